/*
 * Designs second-order filters and applies them to whole signals, alongside noise, level and fade
 * helpers. The design functions compute raw coefficients and pass them through normalised, and the
 * filter functions then run the result sample by sample. Signals are changed in place, while each
 * filter is taken by value, so its running state never reaches the caller.
 */
#include "dsp.h"

#include <algorithm>

namespace art {

namespace {

// Divides by a0 because Biquad::process assumes that coefficient is 1.
Biquad normalised(float b0, float b1, float b2, float a0, float a1, float a2) {
    Biquad f;
    f.b0 = b0 / a0;
    f.b1 = b1 / a0;
    f.b2 = b2 / a0;
    f.a1 = a1 / a0;
    f.a2 = a2 / a0;
    return f;
}

}  // namespace

Biquad Biquad::lowpass(float sr, float freq, float q) {
    float w = 2 * kPi * freq / sr, c = std::cos(w), alpha = std::sin(w) / (2 * q);
    return normalised((1 - c) / 2, 1 - c, (1 - c) / 2, 1 + alpha, -2 * c, 1 - alpha);
}

Biquad Biquad::highpass(float sr, float freq, float q) {
    float w = 2 * kPi * freq / sr, c = std::cos(w), alpha = std::sin(w) / (2 * q);
    return normalised((1 + c) / 2, -(1 + c), (1 + c) / 2, 1 + alpha, -2 * c, 1 - alpha);
}

Biquad Biquad::bandpass(float sr, float freq, float q) {
    float w = 2 * kPi * freq / sr, c = std::cos(w), alpha = std::sin(w) / (2 * q);
    return normalised(alpha, 0, -alpha, 1 + alpha, -2 * c, 1 - alpha);
}

Biquad Biquad::peak(float sr, float freq, float q, float gainDb) {
    // The divisor is 40 because the gain at the centre is A squared: 6 dB gives A of about 1.41
    // and a gain of about 2.
    float A = std::pow(10.f, gainDb / 40), w = 2 * kPi * freq / sr, c = std::cos(w), alpha = std::sin(w) / (2 * q);
    return normalised(1 + alpha * A, -2 * c, 1 - alpha * A, 1 + alpha / A, -2 * c, 1 - alpha / A);
}

void filterLoop(Signal& s, Biquad f) {
    for (int pass = 0; pass < 2; ++pass)
        for (float x : s) f.process(x);
    for (float& x : s) x = f.process(x);
}

void filterOnce(Signal& s, Biquad f) {
    for (float& x : s) x = f.process(x);
}

Signal whiteNoise(size_t n, uint64_t seed) {
    Rng rng(seed);
    Signal s(n);
    for (float& x : s) x = rng.uniform() * 2 - 1;
    return s;
}

float peakOf(const Signal& s) {
    float p = 0;
    for (float x : s) p = std::max(p, std::fabs(x));
    return p;
}

float rmsOf(const Signal& s) {
    double acc = 0;
    for (float x : s) acc += double(x) * x;
    return s.empty() ? 0.f : float(std::sqrt(acc / double(s.size())));
}

void scaleToPeak(Signal& s, float peak) {
    float p = peakOf(s);
    // A silent or empty signal is left alone, avoiding a division by zero.
    if (p <= 0) return;
    for (float& x : s) x *= peak / p;
}

void fadeEdges(Signal& s, size_t fadeIn, size_t fadeOut) {
    const size_t n = s.size();
    // The first sample becomes 0, and a zero fade length skips the loop.
    for (size_t i = 0; i < fadeIn && i < n; ++i) s[i] *= float(i) / float(fadeIn);
    for (size_t i = 0; i < fadeOut && i < n; ++i) s[n - 1 - i] *= float(i) / float(fadeOut);
}

float softClip(float x) { return std::tanh(x); }

}  // namespace art
