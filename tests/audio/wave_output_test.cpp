// Captures of what the game's audio really sounds like: openal-soft's own
// mixing, taken from a loopback device (so the capture holds exactly the
// stretch of sound asked for, however loaded the machine), written as a WAV
// file and measured by sox.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "audio/buffer_cache.h"
#include "audio/memory_ogg_stream.h"
#include "audio/sound_effect.h"
#include "audio/sound_source.h"
#include "audio_test_support.h"
#include "common/wav_write.h"
#include "loopback_sound.h"
#include "test_support.h"

namespace {

// Plays one scene on a device of its own and writes what it mixed to
// `output`; true when the scene played and the file was written.
bool captureScene(const std::string& scene, const std::string& input, const std::string& output) {
    LoopbackSound sound;
    if (!sound.ok()) return false;
    std::vector<int16_t> mixed;
    auto capture = [&](int ms) {
        std::vector<int16_t> part = sound.capture(LoopbackSound::rate * ms / 1000);
        mixed.insert(mixed.end(), part.begin(), part.end());
    };
    if (scene == "effect-near" || scene == "effect-far" || scene == "menu-click") {
        SoundEffect effect{};
        effect.load(input.c_str(), scene != "menu-click");
        float x = scene == "effect-far" ? 300.0f : 2.0f;
        effect.setPositionVelocity(x, 0, 0, 0, 0, 0);
        effect.play();
        capture(600);
        effect.release();
    } else if (scene == "memory-stream") {
        MemoryOggStream stream;
        stream.load(input);
        if (!stream.start()) return false;
        for (int frame = 0; frame < 100; ++frame) {
            stream.refill();
            capture(10);
        }
        stream.release();
    } else {
        std::string path = input;
        std::unique_ptr<ScopedWorkingDir> cwd;
        if (scene == "menu-music") {
            // Opened the way start-up opens it, from the folder that holds base/.
            cwd = std::make_unique<ScopedWorkingDir>(std::filesystem::path(input).parent_path().string());
            path = ".\\base\\music\\menu.ogg";
        }
        if (!menuMusic.open(path, true, true)) return false;
        menuMusic.setGain(1.0f);
        menuMusic.play();
        for (int frame = 0; frame < 100; ++frame) {
            menuMusic.update();
            capture(10);
        }
        menuMusic.release();
        menuMusic.looped = menuMusic.streaming = false;
        bufferCache.clear();   // its buffers went with the device
    }
    return alGetError() == AL_NO_ERROR && gen::writeWav(output, mixed, 2, LoopbackSound::rate);
}

struct SoxStats {
    double rmsDb = -INFINITY;
    double lengthSeconds = 0.0;
};

// sox's own statistics of a capture: the overall RMS level and the length.
SoxStats soxStats(const std::string& path) {
    SoxStats stats;
    std::string command = "sox \"" + path + "\" -n stats 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return stats;
    char line[512];
    while (std::fgets(line, sizeof line, pipe)) {
        std::string text = line;
        auto valueAfter = [&](const char* label) { return std::strtod(text.c_str() + std::string(label).size(), nullptr); };
        if (text.rfind("RMS lev dB", 0) == 0) stats.rmsDb = valueAfter("RMS lev dB");
        if (text.rfind("Length s", 0) == 0) stats.lengthSeconds = valueAfter("Length s");
    }
    pclose(pipe);
    return stats;
}

bool haveSox() { return std::system("sox --version >/dev/null 2>&1") == 0; }

class WaveOutputTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!haveSox()) GTEST_SKIP() << "sox is not installed";
    }
    SoxStats capture(const std::string& scene, const std::string& input) {
        std::string output = dir.file(scene + ".wav");
        EXPECT_TRUE(captureScene(scene, input, output)) << scene;
        SoxStats stats = soxStats(output);
        EXPECT_GT(stats.lengthSeconds, 0.3) << scene;
        return stats;
    }
    TempDir dir;
};

TEST_F(WaveOutputTest, EffectSoundsAndIsQuieterFarFromTheListener) {
    std::string tone = dir.file("tone.wav");
    ASSERT_TRUE(gen::writeWav(tone, toneSamples(22050, 1, 22050, 500.0, 0.5), 1, 22050));
    SoxStats near = capture("effect-near", tone);
    SoxStats far = capture("effect-far", tone);
    // The tone's own level is -9 dB RMS: heard, and not made louder by being close.
    EXPECT_GT(near.rmsDb, -20.0);
    EXPECT_LT(near.rmsDb, -8.0);
    // Beside the listener the reference distance and AL_MAX_GAIN keep it at
    // gain 1; at 300 units the inverse distance model gives 30 / 300: 20 dB down.
    EXPECT_NEAR(near.rmsDb - far.rmsDb, 20.0, 3.0) << near.rmsDb << " dB near, " << far.rmsDb << " dB far";
}

TEST_F(WaveOutputTest, StreamedMusicIsNotSilent) {
    std::string music = dir.file("music.ogg");
    // Shorter than one chunk, so the capture crosses the loop and the refills.
    ASSERT_TRUE(writeToneOgg(music, 30000, 2, 44100, 330.0));
    SoxStats stats = capture("stream", music);
    EXPECT_GT(stats.rmsDb, -30.0);
}

TEST_F(WaveOutputTest, TheGameMenuMusicAndClickAreNotSilent) {
    std::string base = buildDir() + "/base";
    if (!std::filesystem::exists(base + "/music/menu.ogg") || !std::filesystem::exists(base + "/sound/menu1.wav"))
        GTEST_SKIP() << "no generated data set in " << base;
    SoxStats music = capture("menu-music", base);
    EXPECT_GT(music.rmsDb, -40.0);
    SoxStats click = capture("menu-click", base + "/sound/menu1.wav");
    EXPECT_GT(click.rmsDb, -60.0);
}

TEST_F(WaveOutputTest, TheGeneratedMusicSoundsFromMemory) {
    const std::string track = buildDir() + "/base/music/menu.ogg";
    if (!std::filesystem::exists(track)) GTEST_SKIP() << "no generated data set";
    SoxStats music = capture("memory-stream", track);
    EXPECT_GT(music.rmsDb, -40.0);
}

}  // namespace
