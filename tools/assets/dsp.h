// Small signal tools shared by the sound effects and the music.
#pragma once
#include <cmath>
#include <cstdint>
#include <vector>

#include "paint.h"

namespace art {

using Signal = std::vector<float>;

// Second-order filter (the usual cookbook forms).
struct Biquad {
    float b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
    float z1 = 0, z2 = 0;
    float process(float x) {
        float y = b0 * x + z1;
        z1 = b1 * x - a1 * y + z2;
        z2 = b2 * x - a2 * y;
        return y;
    }
    static Biquad lowpass(float sampleRate, float freq, float q = 0.7071f);
    static Biquad highpass(float sampleRate, float freq, float q = 0.7071f);
    static Biquad bandpass(float sampleRate, float freq, float q);   // unity gain at the peak
    static Biquad peak(float sampleRate, float freq, float q, float gainDb);
};

// Filters a signal that repeats: runs it through twice to settle, so the
// result is itself periodic and loops without a click.
void filterLoop(Signal& s, Biquad f);
void filterOnce(Signal& s, Biquad f);

Signal whiteNoise(size_t n, uint64_t seed);
float peakOf(const Signal& s);
float rmsOf(const Signal& s);
void scaleToPeak(Signal& s, float peak);
void fadeEdges(Signal& s, size_t fadeIn, size_t fadeOut);
float softClip(float x);

// A sine whose frequency follows freqAt(t) (t in samples) and that completes a
// whole number of cycles over n samples, so that a loop of it joins cleanly.
template <class FreqAt>
Signal loopedTone(size_t n, float sampleRate, FreqAt freqAt, float phase0 = 0) {
    std::vector<double> inc(n);
    double total = 0;
    for (size_t i = 0; i < n; ++i) total += inc[i] = double(freqAt(float(i))) / sampleRate;
    const double fix = total > 0.5 ? std::round(total) / total : 1.0;
    Signal out(n);
    double ph = phase0;
    for (size_t i = 0; i < n; ++i) {
        out[i] = float(std::sin(2 * 3.14159265358979 * ph));
        ph += inc[i] * fix;
    }
    return out;
}

}  // namespace art
