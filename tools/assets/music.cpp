// The music under base/music/: a calm menu theme and four race tracks, each in a
// key of its own, Ogg Vorbis, stereo, 44.1 kHz.
//
// Every track is rendered as a loop: notes that ring past the end continue at
// the start and the effects run around the loop until they settle, so the last
// sample leads into the first without a seam when the game seeks back to 0.
#include <vorbis/vorbisenc.h>

#include <cstdio>

#include "assets.h"
#include "dsp.h"

namespace art {

namespace {

// Samples per second. Durations in seconds turn into sample counts through it, and the encoder is
// told the same rate, so a change here alters buffer sizes but neither pitch nor tempo.
constexpr int kRate = 44100;

// Equal temperament around A = MIDI 69 = 440 Hz: 12 semitones double the frequency, so 57 gives
// 220 Hz. Fractional notes work as well.
float noteHz(float midi) { return 440.f * std::pow(2.f, (midi - 69.f) / 12.f); }

// A stereo loop buffer; everything written past the end wraps to the start.
struct Bus {
    // Loop length in samples per channel. It must be above zero, because add takes positions
    // modulo n.
    size_t n;
    Signal l, r;
    float gain = 1;   // the level of the instrument now writing to the bus
    explicit Bus(size_t len) : n(len), l(len, 0.f), r(len, 0.f) {}
    // Sums into the buffer instead of overwriting, so notes overlap freely. With n = 1000, a tail
    // sample at 1003 lands on 3, which is what makes the loop seamless.
    void add(size_t pos, float left, float right) {
        pos %= n;
        l[pos] += left * gain;
        r[pos] += right * gain;
    }
    // Both buses need the same n. The parameter hides the member of the same name, so neither
    // bus's own instrument level applies here.
    void mixInto(Bus& out, float gain) const {
        for (size_t i = 0; i < n; ++i) {
            out.l[i] += l[i] * gain;
            out.r[i] += r[i] * gain;
        }
    }
};

// A band-limited sawtooth (polyBLEP) for the synth voices.
struct Saw {
    double phase = 0;
    // Advances the phase by one sample and returns the wave there. The single subtraction keeps
    // the phase below 1 only while freq stays under the sample rate.
    float next(float freq) {
        double dt = freq / kRate;
        phase += dt;
        if (phase >= 1) phase -= 1;
        double t = phase;
        double v = 2 * t - 1;
        // The first sample after the wrap. The naive wave jumps from +1 to -1 there; the two
        // corrections bend both sides towards 0, which removes most of the aliasing a hard step
        // would cause. Right at the wrap, t = 0 gives -1 + 1 = 0.
        if (t < dt) {
            t /= dt;
            v -= t + t - t * t - 1;
        } else if (t > 1 - dt) {
            // The last sample before the wrap, with t rescaled to -1..0. As t nears 0 the
            // correction nears 1, so the wave comes down from +1 to 0 and meets the other side.
            t = (t - 1) / dt;
            v -= t * t + t + t + 1;
        }
        return float(v);
    }
};

// A state-variable low-pass filter whose cutoff may move every sample.
struct Svf {
    // Filter memory carried from sample to sample. Each voice and channel needs an Svf of its own,
    // or their signals would mix.
    float low = 0, band = 0;
    float process(float x, float cutoff, float q) {
        // The cutoff is capped at a fifth of the sample rate, 8820 Hz, because this form of filter
        // becomes unstable as the coefficient grows; callers may therefore sweep without checking.
        // A larger q means more damping and less resonance.
        float f = 2 * std::sin(kPi * std::min(cutoff, kRate * 0.2f) / kRate);
        // The order matters: low uses the band value of the previous sample, high uses the new
        // low, and band then uses the new high.
        low += f * band;
        float high = x - low - q * band;
        band += f * high;
        return low;
    }
};

// Equal-power panning for p from -1 (left) to 1 (right): the squares of both gains add up to 1, so
// loudness holds across the field. At p = 0 each side gets 0.707, at 0.45 left gets 0.52 and right
// 0.85.
float pan(float p, bool right) { return std::sqrt(right ? 0.5f * (1 + p) : 0.5f * (1 - p)); }

// --- Instruments -------------------------------------------------------------

void kick(Bus& b, size_t at, float vel) {
    double ph = 0;
    for (size_t i = 0; i < size_t(0.45f * kRate); ++i) {
        float t = float(i) / kRate;
        // The pitch falls from 155 Hz towards 45 Hz with a 30 ms time constant. The phase is
        // summed step by step, since computing it as f * t would bend the sweep while f changes.
        float f = 45 + 110 * std::exp(-t / 0.03f);
        ph += f / kRate;
        float v = float(std::sin(2 * kPi * ph)) * std::exp(-t / 0.16f);
        // The beater's click: a short bump rather than a step, so that no hit starts with a jump.
        v += (i < 90 ? 0.4f * std::sin(kPi * float(i) / 90) : 0);
        // The saturation comes after the decay, so the loud start is flattened and the tail stays
        // nearly linear. vel is applied last and changes the level without changing the tone.
        v = std::tanh(v * 1.6f) * vel;
        b.add(at + i, v, v);
    }
}

// Band-passed noise for the rattle plus a shorter 190 Hz sine for the drum's body. The seed picks
// the noise, so hits with different seeds do not sound like copies of one sample.
void snare(Bus& b, size_t at, float vel, uint64_t seed) {
    Signal noise = whiteNoise(size_t(0.3f * kRate), seed);
    Biquad bp = Biquad::bandpass(kRate, 2600, 0.6f);
    for (size_t i = 0; i < noise.size(); ++i) {
        float t = float(i) / kRate;
        float v = bp.process(noise[i]) * 2.2f * std::exp(-t / 0.07f);
        v += std::sin(2 * kPi * 190 * t) * std::exp(-t / 0.04f) * 0.6f;
        v *= vel;
        b.add(at + i, v * 0.95f, v);
    }
}

void hat(Bus& b, size_t at, float vel, bool open, uint64_t seed, float panPos) {
    Signal noise = whiteNoise(size_t((open ? 0.3f : 0.06f) * kRate), seed);
    Biquad hp = Biquad::highpass(kRate, 7000);
    // Both lengths are about 3.3 times their decay (0.3 s to 0.09 s, 0.06 s to 0.018 s), which
    // leaves the noise at under 4% when it stops. Change length and decay together.
    const float decay = open ? 0.09f : 0.018f;
    for (size_t i = 0; i < noise.size(); ++i) {
        float t = float(i) / kRate;
        float v = hp.process(noise[i]) * std::exp(-t / decay) * vel;
        b.add(at + i, v * pan(panPos, false), v * pan(panPos, true));
    }
}

// A saw with a second one an octave below, filtered, then saturated. len is the held time; a 50 ms
// release follows it, so the note rings slightly beyond len.
void bassNote(Bus& b, size_t at, size_t len, float midi, float vel, float brightness) {
    Saw a, c;
    Svf f;
    const float hz = noteHz(midi);
    const size_t total = len + size_t(0.05f * kRate);
    for (size_t i = 0; i < total; ++i) {
        float t = float(i) / kRate;
        // A 4 ms attack avoids a click, and the release starts from full level at i = len. The
        // test on i also keeps the unsigned i - len from wrapping round.
        float env = std::min(1.f, t / 0.004f) * (i < len ? 1.f : std::exp(-float(i - len) / (0.012f * kRate)));
        // The filter opens on the attack and closes again: brightness 0.6 starts at 120 + 1080 +
        // 150 = 1350 Hz and settles at 270 Hz.
        float cut = 120 + brightness * 1800 * std::exp(-t / 0.09f) + brightness * 250;
        float x = a.next(hz) * 0.6f + c.next(hz * 0.5f) * 0.5f;
        float v = std::tanh(f.process(x, cut, 0.6f) * 1.8f) * env * vel;
        b.add(at + i, v, v);
    }
}

// Adds the notes one voice at a time, so the total level grows with the number of notes. Left and
// right get different oscillators, detuned by 0.35% down and up, which makes the width; the octave
// below is shared and stays centred.
void padChord(Bus& b, size_t at, size_t len, const std::vector<float>& notes, float vel, float cutoff) {
    const float attack = 0.35f * kRate, release = 0.8f * kRate;
    // Three release times, 2.4 s, ring on after len, down to about 5%. They overlap the next
    // chord, and at the end of the track they wrap into its first bars.
    const size_t total = len + size_t(release * 3);
    for (size_t k = 0; k < notes.size(); ++k) {
        Saw o1, o2, o3;
        Svf fl, fr;
        const float hz = noteHz(notes[k]);
        // Each voice starts at its own phase, so chords do not click in together.
        o1.phase = 0.13 * double(k);
        o2.phase = 0.41 + 0.07 * double(k);
        o3.phase = 0.77;
        for (size_t i = 0; i < total; ++i) {
            float env = std::min(1.f, float(i) / attack);
            if (i >= len) env *= std::exp(-float(i - len) / release);
            float s1 = o1.next(hz * 0.9965f), s2 = o2.next(hz * 1.0035f), s3 = o3.next(hz * 0.5f);
            // The cutoff drifts by 15% either way at 0.3 Hz, one swing in about 3.3 s, so that a
            // held chord does not stand still.
            float wob = cutoff * (1 + 0.15f * std::sin(2 * kPi * float(i) / kRate * 0.3f));
            float left = fl.process(s1 + 0.5f * s3, wob, 1.0f), right = fr.process(s2 + 0.5f * s3, wob, 1.0f);
            b.add(at + i, left * env * vel, right * env * vel);
        }
    }
}

// Has no held length: the sound dies away by itself and is cut after six decay times, at about
// 0.25% of its level. With decay 0.12 that is 0.72 s.
void pluck(Bus& b, size_t at, float midi, float vel, float decay, float panPos, float brightness) {
    Saw o1, o2;
    Svf f;
    const float hz = noteHz(midi);
    const size_t total = size_t(decay * 6 * kRate);
    for (size_t i = 0; i < total; ++i) {
        float t = float(i) / kRate;
        float env = std::min(1.f, t / 0.002f) * std::exp(-t / decay);
        // The brightness fades faster than the level, as on a plucked string. At brightness 0.8
        // the cutoff falls from 3500 Hz towards 300 Hz.
        float cut = 300 + brightness * 4000 * std::exp(-t / (decay * 0.6f));
        float v = f.process(o1.next(hz) * 0.6f + o2.next(hz * 2.003f) * 0.25f, cut, 0.5f) * env * vel;
        b.add(at + i, v * pan(panPos, false), v * pan(panPos, true));
    }
}

void leadNote(Bus& b, size_t at, size_t len, float midi, float vel) {
    Saw o1, o2;
    Svf f;
    const float hz = noteHz(midi);
    const size_t total = len + size_t(0.12f * kRate);
    for (size_t i = 0; i < total; ++i) {
        float t = float(i) / kRate;
        // The vibrato of 0.4% at 5.5 Hz fades in over a quarter of a second, so short notes stay
        // nearly straight and long ones begin to sing.
        float vib = 1 + 0.004f * std::sin(2 * kPi * 5.5f * t) * std::min(1.f, t / 0.25f);
        float env = std::min(1.f, t / 0.012f) * (i < len ? 1.f : std::exp(-float(i - len) / (0.04f * kRate)));
        float x = o1.next(hz * vib) * 0.6f + o2.next(hz * vib * 1.006f) * 0.5f;
        float v = f.process(x, 2600 + 800 * std::exp(-t / 0.2f), 0.7f) * env * vel;
        b.add(at + i, v * 0.85f, v);
    }
}

// Noise whose level and cutoff both grow with the square of the time. It is loudest at its last
// sample and has no tail, so place it to end on a strong beat.
void riser(Bus& b, size_t at, size_t len, uint64_t seed) {
    Signal noise = whiteNoise(len, seed);
    Svf f;
    for (size_t i = 0; i < len; ++i) {
        float t = float(i) / float(len);
        float v = f.process(noise[i], 300 + 6000 * t * t, 0.5f) * t * t * 0.5f;
        b.add(at + i, v, v);
    }
}

// Ping-pong echo around the loop: y = x + feedback x delayed, iterated until settled.
void echo(Bus& b, size_t delay, float feedback, float wet) {
    // Each pass reads y and fills next, so no sample sees a half-updated delay line. The swap then
    // makes the newest result the input of the next pass.
    Bus y = b, next = b;
    // Each pass adds one more repeat. After ten, the first one missing is the eleventh, at
    // 0.38^11, or about 0.00002 of the source for the stronger echo used below.
    for (int pass = 0; pass < 10; ++pass) {
        for (size_t i = 0; i < b.n; ++i) {
            // Adding n before subtracting keeps the unsigned index from going below zero. Early
            // samples thus read from the end of the loop.
            size_t j = (i + b.n - delay % b.n) % b.n;
            next.l[i] = b.l[i] + feedback * y.r[j];   // cross-fed: the echo alternates sides
            next.r[i] = b.r[i] + feedback * y.l[j];
        }
        std::swap(y, next);
    }
    for (size_t i = 0; i < b.n; ++i) {
        // y already holds the dry signal, so only the difference is scaled and the dry part keeps
        // its level. With feedback 0.38 and wet 0.45 the first repeat comes in at 0.17.
        b.l[i] = b.l[i] + (y.l[i] - b.l[i]) * wet;
        b.r[i] = b.r[i] + (y.r[i] - b.r[i]) * wet;
    }
}

// --- Tracks -----------------------------------------------------------------

struct Track {
    // File name within the music folder; title goes into the file's TITLE tag.
    const char* file;
    const char* title;
    float bpm;
    // Keep this a multiple of the bars one pass through the chords takes, or the harmony breaks
    // off at the loop point: 4 chords need 4 bars in a race track and 8 in the calm one, which
    // holds each for two.
    int bars;
    int root;                                // MIDI note of the key's tonic
    std::vector<std::vector<int>> chords;    // per bar pattern of chords: semitones above the root
    int bassStyle;                           // 0 long notes, 1 pumping eighths, 2 root-fifth, 3 syncopated
    // Picks the slow arrangement throughout render: sparse drums, two bars per chord, a plucked
    // melody and no breakdown.
    bool calm;
    // Start of the melody's random sequence and base of the drum noise seeds. Changing it gives
    // the track another tune.
    uint64_t seed;
};

// Chord shapes relative to the key's root (natural minor).
const std::vector<int> i_ = {0, 3, 7}, iv = {5, 8, 12}, v_ = {7, 10, 14}, V = {7, 11, 14}, VI = {8, 12, 15},
                       III = {3, 7, 10}, VII = {10, 14, 17}, ii0 = {2, 5, 8};

// The position in this list is the index writeMusicTrack takes, and it also enters the stream
// serial, so append new tracks instead of reordering. Each chord needs at least three tones,
// because the arpeggio and the melody pick from the first three.
std::vector<Track> tracks() {
    return {
        {"menu.ogg", "Quellon - After Hours", 84, 16, 62, {i_, VI, III, VII}, 0, true, 1000},      // D minor
        {"1.ogg", "Quellon - Sodium Lights", 136, 24, 64, {i_, VI, III, VII}, 1, false, 1001},     // E minor
        {"2.ogg", "Quellon - Overpass", 140, 24, 67, {i_, iv, VI, V}, 2, false, 1002},             // G minor
        {"3.ogg", "Quellon - Harbour Run", 132, 24, 61, {i_, VII, VI, VII}, 3, false, 1003},       // C# minor
        {"4.ogg", "Quellon - Red Line", 144, 24, 65, {i_, VI, VII, i_}, 1, false, 1004},            // F minor
    };
}

const int kScale[] = {0, 2, 3, 5, 7, 8, 10};   // natural minor

// Walks through the bars and writes every part at its absolute position, then adds the echoes,
// sums the buses and sets the level. The result is exactly one loop long.
Bus render(const Track& t) {
    // Samples per beat, kept as a fraction: 31500 at 84 bpm, about 19455.9 at 136.
    const double beat = 60.0 / t.bpm * kRate;
    const size_t n = size_t(std::llround(beat * 4 * t.bars));
    // Converts beats to samples. Positions are rounded from the start of the track rather than
    // added up, so rounding errors do not build up over the bars.
    auto at = [&](double beats) { return size_t(std::llround(beats * beat)); };
    // Drums, bass, pads and effects go straight into the mix at their own levels;
    // the arpeggio and the melody get echoes of their own first.
    Bus mix(n), arps(n), lead(n);
    // These are references to one and the same bus, so mix.gain has to be set before each group of
    // instruments; the value left by the previous group would otherwise apply.
    Bus& drums = mix;
    Bus& bass = mix;
    Bus& pads = mix;
    Bus& fx = mix;
    const float drumLevel = t.calm ? 0.7f : 1.f, bassLevel = t.calm ? 0.6f : 0.9f;
    // Drawn from by the melody alone, in playing order. One extra or missing draw changes all the
    // notes after it.
    Rng rng(t.seed);

    for (int bar = 0; bar < t.bars; ++bar) {
        // The calm theme changes chord every second bar: bar 5 gives 5 / 2 = 2, the third chord.
        const std::vector<int>& chord = t.chords[size_t(bar / (t.calm ? 2 : 1)) % t.chords.size()];
        const double b0 = bar * 4.0;
        // Sections: the race tracks build, break down at bars 16-19 and come back.
        const bool breakdown = !t.calm && bar >= 16 && bar < 20;
        const bool withLead = t.calm ? bar >= 8 : (bar >= 8 && bar < 16) || bar >= 20;
        const bool withBeat = t.calm ? bar >= 8 : !breakdown;

        // Pad: the chord an octave below the lead, held while the chord lasts.
        if (!t.calm || bar % 2 == 0) {
            std::vector<float> padNotes;
            for (int s : chord) padNotes.push_back(float(t.root + s - 12));
            // One more voice an octave below the chord's lowest pad note, for weight.
            padNotes.push_back(float(t.root + chord[0] - 24));
            mix.gain = 1;
            padChord(pads, at(b0), at(t.calm ? 8 : 4) - 200, padNotes, t.calm ? 0.06f : 0.045f,
                     breakdown ? 900 : (t.calm ? 1400 : 2200));
        }

        // Bass.
        mix.gain = bassLevel;
        // Chords starting more than a fifth above the tonic drop another octave, which keeps the
        // bass line in a narrow low range. With root 62, VI gives 62 + 8 - 24 - 12 = 34, below the
        // tonic's 38, instead of 46.
        const float bassRoot = float(t.root + chord[0] - 24 + (chord[0] > 7 ? -12 : 0));
        switch (t.bassStyle) {
        case 0:
            bassNote(bass, at(b0), at(3.5), bassRoot, 0.5f, 0.25f);
            bassNote(bass, at(b0 + 3.5), at(0.45), bassRoot + 7, 0.35f, 0.2f);
            break;
        case 1:
            // Off-beat eighths jump up an octave. In the breakdown the same pattern goes on,
            // softer and darker.
            for (int e = 0; e < 8; ++e)
                bassNote(bass, at(b0 + e * 0.5), at(0.42), bassRoot + (e % 2 ? 12.f : 0.f), breakdown ? 0.3f : 0.5f,
                         breakdown ? 0.15f : 0.6f);
            break;
        case 2:
            // The fourth and the eighth note of the bar move up a fifth; the rest stay on the
            // root.
            for (int e = 0; e < 8; ++e)
                bassNote(bass, at(b0 + e * 0.5), at(0.4), bassRoot + (e == 3 || e == 7 ? 7.f : 0.f),
                         breakdown ? 0.3f : 0.5f, breakdown ? 0.15f : 0.5f);
            break;
        default: {
            const double steps[] = {0, 0.75, 1.5, 2, 2.75, 3.5};
            // Comparing s with 2.75 is exact, since the value comes straight from the list and has
            // an exact binary form.
            for (double s : steps)
                bassNote(bass, at(b0 + s), at(0.5), bassRoot + (s == 2.75 ? 12.f : 0.f), breakdown ? 0.3f : 0.55f,
                         breakdown ? 0.15f : 0.55f);
        }
        }

        // Drums.
        mix.gain = drumLevel;
        if (withBeat) {
            if (t.calm) {
                kick(drums, at(b0), 0.5f);
                kick(drums, at(b0 + 2.5), 0.35f);
                // Seeds depend on the track and the bar, so successive hits differ while the track
                // stays repeatable.
                snare(drums, at(b0 + 2), 0.22f, t.seed + uint64_t(bar) * 7);
                for (int e = 0; e < 8; ++e) hat(drums, at(b0 + e * 0.5), e % 2 ? 0.05f : 0.09f, false, t.seed + uint64_t(bar * 8 + e), 0.3f);
            } else {
                for (int q = 0; q < 4; ++q) kick(drums, at(b0 + q), 0.75f);
                snare(drums, at(b0 + 1), 0.45f, t.seed + uint64_t(bar) * 11);
                snare(drums, at(b0 + 3), 0.45f, t.seed + uint64_t(bar) * 11 + 1);
                for (int s = 0; s < 16; ++s) {
                    // The open hat falls on the half beats, between the kicks. Odd sixteenths are
                    // softer and sit to the right, the others to the left.
                    bool open = s % 4 == 2;
                    hat(drums, at(b0 + s * 0.25), open ? 0.12f : (s % 2 ? 0.06f : 0.09f), open,
                        t.seed + uint64_t(bar * 16 + s), s % 2 ? 0.35f : -0.25f);
                }
                // An extra hit on the last sixteenth of every fourth bar leads into the next group
                // of four.
                if (bar % 4 == 3) snare(drums, at(b0 + 3.75), 0.3f, t.seed + uint64_t(bar) * 13);
            }
        } else if (!t.calm) {
            for (int s = 0; s < 8; ++s) hat(drums, at(b0 + s * 0.5 + 0.5), 0.05f, false, t.seed + uint64_t(bar * 8 + s), 0.2f);
            mix.gain = 1;
            // Fills the last bar of the breakdown, so its peak meets the return of the beat at bar
            // 20.
            if (bar == 19) riser(fx, at(b0), at(4), t.seed + 99);
        }

        // Arpeggio over the chord, eighths for the menu and sixteenths in the races.
        const int steps = t.calm ? 8 : 16;
        // Positions in the chord, with 3 standing for its first note an octave higher. The figure
        // goes up and down and repeats after eight steps.
        const int order[] = {0, 1, 2, 3, 2, 1, 0, 2};
        for (int s = 0; s < steps; ++s) {
            // The first four bars of the menu theme keep the even steps only, so the figure thins
            // out to 0, 2, 2, 0 in quarter notes.
            if (t.calm && bar < 4 && s % 2) continue;
            int idx = order[s % 8];
            float note = float(t.root + (idx == 3 ? chord[0] + 12 : chord[size_t(idx)]));
            float vel = (s % 4 == 0 ? 0.16f : 0.11f) * (t.calm ? 0.8f : 1.f);
            pluck(arps, at(b0 + s * (4.0 / steps)), note + (t.calm ? 0 : 12), vel, t.calm ? 0.35f : 0.12f,
                  s % 2 ? 0.45f : -0.45f, breakdown ? 0.3f : 0.8f);
        }

        // A melody from the chord tones, with passing notes on the off-beats.
        if (withLead) {
            const double grid = t.calm ? 1.0 : 0.5;
            // Starts the bar's stepwise line on scale degree 0, 2 or 4, the tones of the tonic
            // triad.
            int degree = int(rng.below(3)) * 2;
            for (double pos = 0; pos < 4 - 1e-9; pos += grid) {
                // A rest. The loop still moves on by one grid step, so later notes keep their
                // place.
                if (rng.uniform() < (t.calm ? 0.3f : 0.22f)) continue;
                double len = grid * (rng.uniform() < 0.3f ? 2 : 1);
                // True on whole beats. The calm grid has nothing else, so the menu melody uses
                // chord tones only and the passing notes belong to the races.
                bool strong = std::fmod(pos, 1.0) < 1e-9;
                int note;
                if (strong) {
                    note = chord[size_t(rng.below(3))];
                } else {
                    // Passing notes move one scale step from the previous passing note, not from
                    // the chord tone in between. The clamp limits the line to a little over an
                    // octave.
                    degree = std::clamp(degree + (rng.below(2) ? 1 : -1), 0, 9);
                    // Degrees from 7 on continue in the next octave: degree 8 is kScale[1] + 12 =
                    // 14 semitones.
                    note = kScale[degree % 7] + 12 * (degree / 7);
                }
                float midi = float(t.root + 12 + note);
                if (t.calm)
                    pluck(lead, at(b0 + pos), midi + 12, 0.16f, 0.6f, 0.1f, 0.5f);
                else
                    leadNote(lead, at(b0 + pos), at(std::min(len, 4 - pos) * 0.9), midi, 0.12f);
            }
        }
    }

    // The echo has to wait until every bar is written, because it runs around the whole loop.
    // Delays are in beats, so the repeats stay on the rhythm at any tempo.
    echo(arps, at(0.75), 0.38f, 0.45f);
    echo(lead, at(t.calm ? 1.5 : 0.75), 0.3f, 0.3f);

    Bus& out = mix;
    arps.mixInto(out, 1.0f);
    lead.mixInto(out, 1.0f);
    // Gentle saturation on the sum, then down to 1.5 dB below full scale (the calm
    // menu theme a little lower, as it has fewer peaks to lose).
    Biquad dcl = Biquad::highpass(kRate, 25), dcr = Biquad::highpass(kRate, 25);
    // The high-pass at 25 Hz goes before the peak is measured, since offset and rumble would use
    // up headroom without being heard. Each channel has its own filter state.
    filterLoop(out.l, dcl);
    filterLoop(out.r, dcr);
    // One peak for both channels keeps the stereo balance. Dividing by it needs a signal that is
    // not silent, which the pads in each arrangement provide.
    float peak = std::max(peakOf(out.l), peakOf(out.r));
    for (size_t i = 0; i < n; ++i) {
        out.l[i] = std::tanh(out.l[i] / peak * 1.3f);
        out.r[i] = std::tanh(out.r[i] / peak * 1.3f);
    }
    // Measured again because the saturation changed it: the loudest sample now stands near
    // tanh(1.3) = 0.86.
    peak = std::max(peakOf(out.l), peakOf(out.r));
    const float level = t.calm ? 0.72f : 0.84f;
    for (size_t i = 0; i < n; ++i) {
        out.l[i] *= level / peak;
        out.r[i] *= level / peak;
    }
    // out is a reference, so a plain return would copy both channels. The move hands over the
    // buffers of mix, which is not used afterwards.
    return std::move(out);
}

// Writes one bus as a complete Ogg Vorbis file. True means that every page was written, the end of
// the stream was reached and the file closed without error; after false, a partial file may remain
// at the path.
bool encodeOgg(const std::string& path, const Bus& pcm, const char* title, int serial) {
    if (!gen::makeParentDirs(path)) return false;
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    vorbis_info vi;
    vorbis_info_init(&vi);
    // Two channels at variable bit rate. The last argument is the quality on libvorbis's scale
    // from -0.1 to 1, not a bit rate.
    if (vorbis_encode_init_vbr(&vi, 2, kRate, 0.35f) != 0) {
        std::fclose(f);
        return false;
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_comment_add_tag(&vc, "TITLE", title);
    vorbis_comment_add_tag(&vc, "ARTIST", "Quellon");
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, serial);   // a fixed serial keeps the bytes the same on every run

    bool ok = true;
    auto writePage = [&](const ogg_page& og) {
        // The write stands left of &&, so it runs even after an earlier failure, while ok stays
        // false once it has become false.
        ok = std::fwrite(og.header, 1, size_t(og.header_len), f) == size_t(og.header_len) && ok;
        ok = std::fwrite(og.body, 1, size_t(og.body_len), f) == size_t(og.body_len) && ok;
    };
    ogg_packet header, comments, codebooks;
    // A Vorbis stream has to begin with these three packets in this order; a decoder cannot start
    // without them.
    vorbis_analysis_headerout(&vd, &vc, &header, &comments, &codebooks);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &comments);
    ogg_stream_packetin(&os, &codebooks);
    // Flushing forces the headers out even if their page is not full, so the audio starts on a
    // fresh page, as the Ogg mapping for Vorbis requires.
    ogg_page og;
    while (ogg_stream_flush(&os, &og)) writePage(og);

    const size_t chunk = 4096;
    size_t pos = 0;
    bool eos = false;
    // Bounds the loop: if no page marked as last turns up after two end-of-stream calls, it stops,
    // and the missing mark makes the result false.
    int endCalls = 0;
    while (!eos && endCalls < 2) {
        // Becomes 0 once all samples are handed over, which switches to the end-of-stream branch.
        const size_t count = std::min(chunk, pcm.n - pos);
        if (count > 0) {
            // The library owns this buffer. It is filled one array per channel, and
            // vorbis_analysis_wrote then reports how much of it is valid.
            float** buf = vorbis_analysis_buffer(&vd, int(count));
            for (size_t i = 0; i < count; ++i) {
                buf[0][i] = pcm.l[pos + i];
                buf[1][i] = pcm.r[pos + i];
            }
            vorbis_analysis_wrote(&vd, int(count));
            pos += count;
        } else {
            vorbis_analysis_wrote(&vd, 0);   // end of stream: the last page carries the exact length
            ++endCalls;
        }
        // Input and blocks do not match one to one: a chunk may yield no block or several, so
        // drain all that are ready before feeding more.
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            // No packet is taken here, because the bitrate calls that follow hand the packets out.
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet op;
            while (vorbis_bitrate_flushpacket(&vd, &op)) {
                ogg_stream_packetin(&os, &op);
                while (!eos && ogg_stream_pageout(&os, &og)) {
                    writePage(og);
                    if (ogg_page_eos(&og)) eos = true;
                }
            }
        }
    }
    ok = eos && ok;
    // The block and the analysis state refer to vi, so vi is cleared last.
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    // Buffered data may fail to reach the disk only at this point, so the result of closing
    // counts. Standing first, the close also runs when ok is already false.
    ok = (std::fclose(f) == 0) && ok;
    return ok;
}

}  // namespace

// index must be 0 to 4, a position in tracks(); base is given without a trailing slash. The index
// also makes the serial differ from track to track.
bool writeMusicTrack(const std::string& base, int index) {
    const std::vector<Track> all = tracks();
    const Track& t = all[size_t(index)];
    Bus pcm = render(t);
    return encodeOgg(base + "/music/" + t.file, pcm, t.title, 0x51a00 + index);
}

}  // namespace art
