// The generated sound effects, loaded through freealut as the game loads them.
#include <gtest/gtest.h>

#include <AL/alut.h>

#include <algorithm>
#include <cstdlib>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "assets_readers.h"

using namespace assets_test;

namespace {

// Decodes each generated sound with freealut and judges the samples by numbers: peak, largest
// steps, RMS level, autocorrelation and energy. The fixture opens an ALUT session that must be
// live before loadWav runs, so each test asserts it first. A file that fails to load is reported
// by loadWav but still comes back as an empty Wav, which is why the loop, engine and one-shot
// tests assert a size before they index samples.
struct Wav {
    ALenum format = 0;
    ALfloat frequency = 0;
    std::vector<int16_t> samples;
};

class AlutSession {
public:
    // freealut's loaders want a current context; the null device gives one without sound hardware.
    AlutSession() {
        // Must run before alutInit, because OpenAL Soft reads the variable when it starts up. The
        // final 0 keeps a driver already chosen in the environment.
        setenv("ALSOFT_DRIVERS", "null", 0);
        ok_ = alutInit(nullptr, nullptr) == AL_TRUE;
    }
    ~AlutSession() {
        if (ok_) alutExit();
    }
    bool ok() const { return ok_; }

private:
    bool ok_ = false;
};

Wav loadWav(const std::string& name) {
    Wav w;
    ALsizei size = 0;
    // The size comes back in bytes, and the buffer belongs to the caller, who releases it with
    // free.
    void* data = alutLoadMemoryFromFile(basePath("sound/" + name).c_str(), &w.format, &size, &w.frequency);
    EXPECT_NE(data, nullptr) << name << ": " << alutGetErrorString(alutGetError());
    if (data) {
        const int16_t* s = static_cast<const int16_t*>(data);
        // Two bytes make one sample, so 44100 bytes give 22050 samples. The data is taken as
        // 16-bit whatever the format says; the first test checks the format.
        w.samples.assign(s, s + size / 2);
        free(data);
    }
    return w;
}

// The range must lie inside s and count must not be zero. The sum is a double because three
// full-scale squares already overflow a 32-bit int.
double rms(const std::vector<int16_t>& s, size_t from, size_t count) {
    double acc = 0;
    for (size_t i = from; i < from + count; ++i) acc += double(s[i]) * s[i];
    return std::sqrt(acc / double(count));
}

const char* const kLooped[] = {"en1.wav", "en2.wav", "en3.wav", "en4.wav", "en_pass.wav", "st.wav", "nitro.wav", "wind.wav"};
const char* const kOneShots[] = {"cr0.wav", "cr1.wav", "cr2.wav", "cr3.wav", "point.wav", "gear.wav", "menu1.wav", "menu2.wav"};

// googletest builds a new fixture for each test, so each one gets its own alutInit and alutExit.
class AssetSounds : public ::testing::Test {
protected:
    AlutSession alut;
};

}  // namespace

TEST_F(AssetSounds, AllSixteenAreMono16BitAt22050Hz) {
    ASSERT_TRUE(alut.ok());
    for (const char* const* list : {kLooped, kOneShots})
        for (int i = 0; i < 8; ++i) {
            Wav w = loadWav(list[i]);
            EXPECT_EQ(w.format, AL_FORMAT_MONO16) << list[i];
            EXPECT_EQ(w.frequency, 22050.f) << list[i];
            EXPECT_GT(w.samples.size(), 400u) << list[i];
            int peak = 0;
            for (int16_t s : w.samples) peak = std::max(peak, std::abs(int(s)));
            EXPECT_GT(peak, 2000) << list[i] << " is nearly silent";
            EXPECT_LT(peak, 32700) << list[i] << " clips";
        }
}

TEST_F(AssetSounds, LoopedSoundsJoinWithoutAJump) {
    ASSERT_TRUE(alut.ok());
    for (const char* name : kLooped) {
        std::vector<int16_t> s = loadWav(name).samples;
        ASSERT_GT(s.size(), 4410u) << name;
        std::vector<int> steps;
        for (size_t i = 1; i < s.size(); ++i) steps.push_back(std::abs(s[i] - s[i - 1]));
        std::sort(steps.begin(), steps.end());
        // The 99th percentile: of 10000 sorted steps it picks number 9900, so a few odd spikes
        // cannot raise the limit for the join.
        const int typicalLargeStep = steps[steps.size() * 99 / 100];
        EXPECT_LE(std::abs(s.front() - s.back()), typicalLargeStep) << name << ": the loop point clicks";
        // No change of level across the join either.
        const size_t window = 441;
        double tail = rms(s, s.size() - window, window), head = rms(s, 0, window);
        // The floor of 1.0 avoids dividing by zero when one end is silent.
        EXPECT_LT(std::max(tail, head) / std::max(1.0, std::min(tail, head)), 2.0) << name;
    }
}

TEST_F(AssetSounds, EnginesRepeatEveryFourStrokeCycleAtPitchOneRpm) {
    // The race plays the engines at pitch (rpm - 1000) x 0.0002 + 0.35: pitch 1 is
    // 4250 rpm, where two crank turns take 22050 x 120 / 4250 = 622.6 samples. The
    // search stays within 6 % of that, where no other multiple of a firing interval lies.
    ASSERT_TRUE(alut.ok());
    const double cycle = 22050.0 * 120 / 4250;
    for (const char* name : {"en1.wav", "en2.wav", "en3.wav", "en4.wav", "en_pass.wav"}) {
        std::vector<int16_t> s = loadWav(name).samples;
        ASSERT_GT(s.size(), 8000u);
        int bestLag = 0;
        double best = -1;
        for (int lag = 585; lag <= 660; ++lag) {
            double acc = 0, e1 = 0, e2 = 0;
            // Skipping every other start sample halves the work; the lag still moves by single
            // samples, so its precision is kept.
            for (size_t i = 0; i + size_t(lag) < s.size(); i += 2) {
                acc += double(s[i]) * s[i + size_t(lag)];
                e1 += double(s[i]) * s[i];
                e2 += double(s[i + size_t(lag)]) * s[i + size_t(lag)];
            }
            // Normalised by both energies, so loudness drops out and a perfect repeat gives 1.
            // Silence gives NaN, which never beats best, and the check against 0.6 then fails.
            double r = acc / std::sqrt(e1 * e2);
            if (r > best) best = r, bestLag = lag;
        }
        // One percent of 622.6 is about 6.2, so lags 617 to 628 pass.
        EXPECT_NEAR(bestLag, cycle, cycle * 0.01) << name;
        EXPECT_GT(best, 0.6) << name << " has no steady engine cycle";
    }
}

TEST_F(AssetSounds, OneShotsStartAndEndInSilence) {
    ASSERT_TRUE(alut.ok());
    for (const char* name : kOneShots) {
        std::vector<int16_t> s = loadWav(name).samples;
        ASSERT_FALSE(s.empty());
        EXPECT_LT(std::abs(s.front()), 300) << name;
        EXPECT_LT(std::abs(s.back()), 300) << name;
    }
}

TEST_F(AssetSounds, CrashesGrowHeavierAndMenuSoundsStayShort) {
    ASSERT_TRUE(alut.ok());
    double previous = 0;
    for (const char* name : {"cr0.wav", "cr1.wav", "cr2.wav", "cr3.wav"}) {
        std::vector<int16_t> s = loadWav(name).samples;
        double energy = 0;
        // A sum, not a mean, so a longer crash counts as heavier too.
        for (int16_t v : s) energy += double(v) * v;
        // The first crash only has to be non-silent; after that the factors compound, leaving cr3
        // at over 2.19 times the energy of cr0.
        EXPECT_GT(energy, previous * 1.3) << name << " is not heavier than the crash before";
        previous = energy;
    }
    std::vector<int16_t> click = loadWav("menu1.wav").samples, hover = loadWav("menu2.wav").samples;
    // 2205 samples, a tenth of a second.
    EXPECT_LT(click.size(), 22050u / 10);
    EXPECT_LT(hover.size(), 22050u / 10);
    EXPECT_LT(rms(hover, 0, hover.size()), rms(click, 0, click.size())) << "the hover tick should be the softer one";
    EXPECT_LT(loadWav("gear.wav").samples.size(), 22050u / 2);
}
