// The sixteen sound effects under base/sound/: 16-bit mono RIFF PCM at 22050 Hz.
//
// The engines are played with the pitch (rpm - 1000) x 0.0002 + 0.35, which is 1
// at 4250 rpm. Each engine loop is therefore a whole number of four-stroke cycles
// of 624 samples (two crank turns at 4240 rpm): at pitch 1 it sounds as that
// engine at about 4250 rpm, and the loop joins sample-exactly.
#include <functional>

#include "assets.h"
#include "common/wav_write.h"
#include "dsp.h"

namespace art {

namespace {

constexpr float kSr = 22050;
constexpr int kCycle = 624;
// 64 cycles of 624 samples make a loop of 39936 samples, about 1.8 s, so the random differences
// between firings repeat only at that interval.
constexpr int kCycles = 64;

// Clamping comes before the scaling, because a sample beyond 1 would overflow the 16-bit range.
// The result runs from -32767 to 32767.
bool saveWav(const std::string& base, const char* name, const Signal& s) {
    std::vector<int16_t> pcm(s.size());
    for (size_t i = 0; i < s.size(); ++i) pcm[i] = int16_t(std::lround(std::clamp(s[i], -1.f, 1.f) * 32767.f));
    return gen::writeWav(base + "/sound/" + name, pcm, 1, int(kSr));
}

// fireAt and fireGain run in parallel: engineLoop takes the gain at the index of the firing point,
// so there must be at least one gain per point. A pulse should stay shorter than the gap between
// firings, or neighbours merge.
struct Engine {
    std::vector<float> fireAt;     // firing points as fractions of the cycle
    std::vector<float> fireGain;   // strength of each cylinder's pulse
    float pulseWidth;              // samples
    float formant1, formant2;      // exhaust resonances, Hz
    float rasp;                    // combustion noise
    float drive;                   // saturation before the muffler
    float lowpass;                 // muffler, Hz
    uint64_t seed;
};

// One loop of the engine; throttle 1 is on the gas, 0 the same engine coasting.
Signal engineLoop(const Engine& e, float throttle) {
    const size_t n = size_t(kCycle) * kCycles;
    // The throttle is only compared with 0.5, so values between 0 and 1 do not blend. Coasting
    // shifts the seed, which gives it its own jitter rather than a quieter copy of the loaded
    // engine's.
    Rng rng(e.seed + (throttle > 0.5f ? 0 : 77));
    Signal pulses(n, 0.f);
    const float width = e.pulseWidth * (throttle > 0.5f ? 1.f : 0.7f);
    for (int c = 0; c < kCycles; ++c)
        for (size_t f = 0; f < e.fireAt.size(); ++f) {
            float amp = e.fireGain[f] * (1 + rng.range(-0.07f, 0.07f));
            float w = width;
            if (throttle < 0.5f) {
                amp *= 0.45f;
                // For the six, 384 firings at 3.5 percent give about 13 pops per loop. A pop is
                // loud but only 9 samples wide against the usual 36, which makes it a crack
                // instead of a thud.
                if (rng.uniform() < 0.035f) {   // an overrun pop now and then
                    amp = 1.3f;
                    w = 9;
                }
            }
            const float t0 = float(c * kCycle) + e.fireAt[f] * kCycle + rng.range(-1.5f, 1.5f);
            // Each pulse is a sine-squared bump that starts at zero and ends at or near it, so it
            // adds no click of its own.
            for (int k = 0; k < int(w) + 1; ++k) {
                float ph = float(k) / w;
                float v = std::sin(kPi * ph);
                // Pulses wrap round the loop. Jitter can put the first one at -1, and adding n
                // before the modulo turns that into 39935 instead of a negative index; a tail
                // running past the end lands at the start.
                size_t idx = size_t(std::lround(t0) + k + long(n)) % n;
                pulses[idx] += amp * v * v;
            }
        }
    Signal body1 = pulses, body2 = pulses, direct = pulses;
    filterLoop(body1, Biquad::bandpass(kSr, e.formant1, 1.6f));
    filterLoop(body2, Biquad::bandpass(kSr, e.formant2, 2.2f));
    filterLoop(direct, Biquad::lowpass(kSr, 700));
    Signal env = pulses;
    filterLoop(env, Biquad::lowpass(kSr, 300));
    Signal noise = whiteNoise(n, e.seed * 31 + 5);
    // The noise follows the low-passed pulses, so the rasp swells with each firing instead of
    // hissing steadily. The absolute value is needed because a filtered signal can swing below
    // zero.
    for (size_t i = 0; i < n; ++i) noise[i] *= std::fabs(env[i]);
    filterLoop(noise, Biquad::bandpass(kSr, 1900, 0.8f));
    Signal out(n);
    const float raspAmount = e.rasp * (throttle > 0.5f ? 1.f : 0.35f);
    for (size_t i = 0; i < n; ++i) {
        float x = direct[i] * 1.2f + body1[i] * 2.2f + body2[i] * 1.2f + noise[i] * raspAmount * 6;
        out[i] = softClip(x * e.drive);
    }
    // Coasting closes the muffler to 45 percent of its cutoff, for the six from 3600 to 1620 Hz.
    filterLoop(out, Biquad::lowpass(kSr, throttle > 0.5f ? e.lowpass : e.lowpass * 0.45f));
    // The pulses are all positive and leave a constant offset, which this removes. The cycle rate
    // of about 35 Hz lies above the cutoff and survives. Scaling follows the filters because they
    // change the peak.
    filterLoop(out, Biquad::highpass(kSr, 28));
    scaleToPeak(out, throttle > 0.5f ? 0.72f : 0.5f);
    return out;
}

// The points stop short of 1, since 1 would be the first firing of the next cycle: a count of 4
// gives 0, 0.25, 0.5 and 0.75.
std::vector<float> evenFiring(int count) {
    std::vector<float> v;
    for (int i = 0; i < count; ++i) v.push_back(float(i) / float(count));
    return v;
}

// Four engines: a smooth straight six for the player, a buzzy four, a burbling
// cross-plane V8 and a rumbling flat four with unequal headers.
Engine straightSix() { return {evenFiring(6), {1, 0.97f, 1.02f, 0.99f, 1.01f, 0.98f}, 52, 420, 1150, 0.25f, 1.6f, 3600, 11}; }
Engine inlineFour() { return {evenFiring(4), {1, 0.93f, 1.04f, 0.95f}, 70, 560, 1650, 0.45f, 2.2f, 4200, 12}; }
// The firings are evenly spaced, 78 samples apart. The burble comes from the unequal gains, whose
// pattern repeats once per cycle, far slower than the firing rate.
Engine crossPlaneV8() {
    return {evenFiring(8), {1.0f, 0.72f, 0.94f, 1.08f, 0.78f, 1.0f, 0.66f, 0.96f}, 40, 260, 760, 0.2f, 2.4f, 2600, 13};
}
// The firing points are uneven too, with gaps of 0.27, 0.23, 0.24 and 0.26 of a cycle.
Engine flatFour() { return {{0.f, 0.27f, 0.5f, 0.74f}, {1, 0.78f, 1.05f, 0.82f}, 80, 330, 980, 0.3f, 2.f, 3000, 14}; }

// Converts a time to a sample count and drops the fraction: 0.045 s is 992.25 samples and becomes
// 992.
size_t seconds(float s) { return size_t(s * kSr); }

Signal tyreSqueal() {
    const size_t n = seconds(1.5f);   // 33075 samples: every modulation below fits whole periods
    const float L = float(n);
    // k1 and k2 must be whole numbers, so that the pitch at the end of the clip meets the pitch at
    // its start. The second sine adds 0.4 of the depth, so a depth of 55 can move the tone by up
    // to 77 Hz.
    auto wobble = [&](float base, float depth, float k1, float k2) {
        return [=](float t) {
            return base + depth * std::sin(2 * kPi * k1 * t / L) + depth * 0.4f * std::sin(2 * kPi * k2 * t / L + 1);
        };
    };
    Signal a = loopedTone(n, kSr, wobble(1180, 55, 3, 11));
    Signal b = loopedTone(n, kSr, wobble(1745, 70, 4, 9));
    Signal noise = whiteNoise(n, 99);
    filterLoop(noise, Biquad::bandpass(kSr, 2400, 1.5f));
    Signal out(n);
    for (size_t i = 0; i < n; ++i) {
        float t = float(i) / L;
        // The level stays between 0.5 and 1. Its factors 2 and 5 are whole periods per clip, for
        // the same seamless join.
        float amp = 0.75f + 0.25f * std::sin(2 * kPi * 2 * t) * std::sin(2 * kPi * 5 * t + 0.5f);
        out[i] = softClip((a[i] * 0.7f + b[i] * 0.4f) * amp * 1.4f + noise[i] * 0.9f);
    }
    filterLoop(out, Biquad::highpass(kSr, 300));
    scaleToPeak(out, 0.6f);
    return out;
}

Signal windRush() {
    const size_t n = seconds(3);
    const float L = float(n);
    Signal s = whiteNoise(n, 123);
    filterLoop(s, Biquad::lowpass(kSr, 520));
    // The second pass doubles the steepness of the cutoff, leaving a dull rumble where one pass
    // would still let hiss through.
    filterLoop(s, Biquad::lowpass(kSr, 520));
    filterLoop(s, Biquad::peak(kSr, 180, 0.8f, 6));
    for (size_t i = 0; i < n; ++i) {
        float t = float(i) / L;
        // The gusts keep the gain between 0.4 and 1, so the wind does not drop to silence.
        s[i] *= 0.7f + 0.2f * std::sin(2 * kPi * 2 * t) + 0.1f * std::sin(2 * kPi * 5 * t + 1.3f);
    }
    filterLoop(s, Biquad::highpass(kSr, 40));
    scaleToPeak(s, 0.6f);
    return s;
}

Signal nitroHiss() {
    const size_t n = seconds(1.5f);
    const float L = float(n);
    Signal hiss = whiteNoise(n, 321), whoosh = whiteNoise(n, 322);
    filterLoop(hiss, Biquad::highpass(kSr, 1800));
    filterLoop(hiss, Biquad::peak(kSr, 4600, 1.2f, 6));
    filterLoop(whoosh, Biquad::bandpass(kSr, 420, 0.9f));
    Signal s(n);
    for (size_t i = 0; i < n; ++i) {
        // 36 periods in 1.5 s make a flutter of 24 Hz, and the whole number keeps the loop
        // continuous.
        float flutter = 1 + 0.12f * std::sin(2 * kPi * 36 * float(i) / L);
        s[i] = (hiss[i] * 0.8f + whoosh[i] * 0.9f) * flutter;
    }
    scaleToPeak(s, 0.55f);
    return s;
}

// A decaying partial for the one-shot sounds.
void addPartial(Signal& s, size_t start, float freq, float amp, float decaySeconds) {
    for (size_t i = start; i < s.size(); ++i) {
        float t = float(i - start) / kSr;
        float e = std::exp(-t / decaySeconds);
        // The partial is inaudible after about nine decay times, so the rest of the buffer is
        // skipped. The sine starts at phase zero, so it enters without a step.
        if (e < 1e-4f) break;
        s[i] += amp * e * std::sin(2 * kPi * freq * t);
    }
}

// A burst of filtered noise with a sharp attack.
void addBurst(Signal& s, size_t start, float decaySeconds, float amp, Biquad shape, uint64_t seed) {
    // start must not exceed the length of s: the subtraction is unsigned and would wrap to a huge
    // size.
    Signal b = whiteNoise(s.size() - start, seed);
    // Filtering before the decay is applied leaves the envelope, and with it the sharp attack,
    // unsmeared.
    filterOnce(b, shape);
    for (size_t i = 0; i < b.size(); ++i) {
        float t = float(i) / kSr;
        s[start + i] += amp * b[i] * std::exp(-t / decaySeconds);
    }
}

// A low thump whose pitch drops as it dies.
void addThump(Signal& s, size_t start, float freq, float amp, float decaySeconds) {
    double ph = 0;
    for (size_t i = start; i < s.size(); ++i) {
        float t = float(i - start) / kSr;
        float e = std::exp(-t / decaySeconds);
        if (e < 1e-4f) break;
        // The phase is summed in cycles because the frequency changes; multiplying the current
        // frequency by t would bend the pitch wrongly. The pitch starts at 1.8 times freq and
        // settles within a few hundredths of a second: 70 Hz begins at 126.
        ph += (freq * (1 + 0.8f * std::exp(-t / 0.015f))) / kSr;
        s[i] += amp * e * float(std::sin(2 * kPi * ph));
    }
}

Signal gearClunk() {
    Signal s(seconds(0.32f), 0.f);
    addThump(s, 0, 70, 0.9f, 0.035f);
    addBurst(s, 0, 0.004f, 0.8f, Biquad::bandpass(kSr, 2600, 1.2f), 41);
    // A second, duller knock 45 ms after the first, together with the ringing partials below,
    // makes the two-stage clunk.
    addBurst(s, seconds(0.045f), 0.006f, 0.5f, Biquad::bandpass(kSr, 1800, 1.5f), 42);
    for (float f : {820.f, 1290.f, 2150.f, 3020.f}) addPartial(s, seconds(0.045f), f, 0.12f, 0.05f);
    fadeEdges(s, 8, seconds(0.03f));
    scaleToPeak(s, 0.7f);
    return s;
}

Signal checkpointChime() {
    Signal s(seconds(0.9f), 0.f);
    auto bell = [&](size_t start, float f, float amp) {
        const float ratios[] = {1, 2.0f, 3.01f, 4.17f, 5.43f};
        const float gains[] = {1, 0.45f, 0.25f, 0.12f, 0.06f};
        // Higher partials are weaker and die sooner, as in a struck bell: the first decays in 0.32
        // s, the fifth in about 0.09 s.
        for (int k = 0; k < 5; ++k) addPartial(s, start, f * ratios[k], amp * gains[k], 0.32f / (1 + 0.6f * k));
    };
    bell(0, 1318.5f, 0.5f);            // E6
    bell(seconds(0.09f), 1975.5f, 0.45f);   // B6
    fadeEdges(s, 16, seconds(0.1f));
    scaleToPeak(s, 0.7f);
    return s;
}

// Crashes from a light bump to a heavy smash: longer, lower and denser each time.
Signal crash(int weight) {
    // weight must be 0 to 3, as it indexes this table. The random generator is seeded from it, so
    // each crash comes out the same on every run.
    const float len[] = {0.4f, 0.7f, 1.0f, 1.5f};
    Signal s(seconds(len[weight]), 0.f);
    Rng rng(500 + uint64_t(weight));
    addThump(s, 0, 90.f - 12.f * float(weight), 0.7f + 0.1f * float(weight), 0.05f + 0.03f * float(weight));
    addBurst(s, 0, 0.02f + 0.02f * float(weight), 0.6f, Biquad::bandpass(kSr, 900 - 100.f * float(weight), 0.7f),
             600 + uint64_t(weight));
    // Body panels ringing: inharmonic partials.
    int panels = 3 + 3 * weight;
    for (int i = 0; i < panels; ++i)
        addPartial(s, size_t(rng.range(0, 0.03f) * kSr), rng.range(240, 2600), rng.range(0.05f, 0.14f),
                   rng.range(0.05f, 0.12f + 0.06f * float(weight)));
    // Further impacts and debris for the heavier ones.
    for (int i = 0; i < weight * 2; ++i) {
        // The latest start is 0.39 s for weight 3, well inside its 1.5 s; addBurst needs a start
        // within the buffer. Weight 0 has no further impacts.
        size_t at = seconds(rng.range(0.04f, 0.15f + 0.08f * float(weight)));
        addThump(s, at, rng.range(50, 110), 0.35f, 0.04f);
        addBurst(s, at, 0.015f, 0.35f, Biquad::bandpass(kSr, rng.range(600, 1600), 0.9f), 700 + uint64_t(i));
    }
    for (int i = 0; i < weight * 10; ++i) {
        // Debris starts no later than 70 percent of the length, which keeps it inside the buffer
        // and leaves a tail to ring out.
        size_t at = seconds(rng.range(0.1f, len[weight] * 0.7f));
        addBurst(s, at, 0.003f, rng.range(0.05f, 0.15f), Biquad::bandpass(kSr, rng.range(1500, 5000), 2),
                 800 + uint64_t(i));
    }
    if (weight == 3) {   // glass
        for (int i = 0; i < 40; ++i)
            addPartial(s, seconds(rng.range(0.02f, 0.5f)), rng.range(3000, 7500), rng.range(0.02f, 0.06f),
                       rng.range(0.01f, 0.05f));
        addBurst(s, seconds(0.02f), 0.18f, 0.25f, Biquad::highpass(kSr, 3500), 900);
    }
    // Many layers add up here, and the soft clip rounds off their peaks before the fade and the
    // final scaling. Peaks rise from 0.55 to 0.94 with the weight.
    for (float& x : s) x = softClip(x * 1.3f);
    fadeEdges(s, 8, seconds(0.08f));
    scaleToPeak(s, 0.55f + 0.13f * float(weight));
    return s;
}

Signal menuClick() {
    Signal s(seconds(0.05f), 0.f);
    addPartial(s, 0, 2200, 0.7f, 0.006f);
    addPartial(s, 0, 1100, 0.4f, 0.01f);
    addBurst(s, 0, 0.002f, 0.5f, Biquad::highpass(kSr, 3000), 51);
    fadeEdges(s, 4, seconds(0.01f));
    scaleToPeak(s, 0.6f);
    return s;
}

// Higher, shorter and with less than half the peak of menuClick, and without its noise burst.
Signal menuHover() {
    Signal s(seconds(0.04f), 0.f);
    addPartial(s, 0, 3300, 0.6f, 0.005f);
    addPartial(s, 0, 4950, 0.2f, 0.003f);
    fadeEdges(s, 24, seconds(0.01f));   // a soft attack: a tick, not a click
    scaleToPeak(s, 0.25f);
    return s;
}

}  // namespace

bool writeSoundEffects(const std::string& base) {
    const Engine six = straightSix();
    struct Item {
        const char* name;
        // One callable type lets plain functions and lambdas share the table. Each sound is built
        // only when the loop below calls it.
        std::function<Signal()> make;
    };
    const Item items[] = {
        {"en1.wav", [&] { return engineLoop(six, 1); }},
        {"en2.wav", [] { return engineLoop(inlineFour(), 1); }},
        {"en3.wav", [] { return engineLoop(crossPlaneV8(), 1); }},
        {"en4.wav", [] { return engineLoop(flatFour(), 1); }},
        {"en_pass.wav", [&] { return engineLoop(six, 0); }},
        {"cr0.wav", [] { return crash(0); }},
        {"cr1.wav", [] { return crash(1); }},
        {"cr2.wav", [] { return crash(2); }},
        {"cr3.wav", [] { return crash(3); }},
        {"st.wav", tyreSqueal},
        {"point.wav", checkpointChime},
        {"gear.wav", gearClunk},
        {"nitro.wav", nitroHiss},
        {"wind.wav", windRush},
        {"menu1.wav", menuClick},
        {"menu2.wav", menuHover},
    };
    bool ok = true;
    // saveWav stands on the left of the && so that it runs even after a failure. With ok first,
    // one failed file would skip all the later ones.
    for (const Item& it : items) ok = saveWav(base, it.name, it.make()) && ok;
    return ok;
}

}  // namespace art
