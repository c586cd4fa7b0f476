// Captures of what the game's audio really sounds like, through openal-soft's
// wave writer. The writer is chosen when the library first starts, so each
// capture runs in a child process: this test executable again, with only the
// child test selected and the writer named in its environment.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "audio/memory_ogg_stream.h"
#include "audio/sound_effect.h"
#include "audio/sound_source.h"
#include "audio_test_support.h"
#include "common/wav_write.h"
#include "test_support.h"

extern char** environ;

namespace {

const char* const sceneVariable = "QUELLON_WAVE_SCENE";
const char* const inputVariable = "QUELLON_WAVE_INPUT";

std::string envOr(const char* name, const char* fallback) {
    const char* value = std::getenv(name);
    return value ? value : fallback;
}

// Runs one scene in a child process whose sound goes to `output`; true when
// the child played it and exited cleanly.
bool captureScene(const TempDir& dir, const std::string& scene, const std::string& input, const std::string& output) {
    std::string conf = dir.file(scene + ".conf");
    if (!writeBytes(conf, "[general]\ndrivers=wave\n[wave]\nfile=" + output + "\n")) return false;

    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        std::string entry = *e;
        for (const char* replaced : {"ALSOFT_DRIVERS=", "ALSOFT_CONF=", "QUELLON_WAVE_SCENE=", "QUELLON_WAVE_INPUT="})
            if (entry.rfind(replaced, 0) == 0) entry.clear();
        if (!entry.empty()) env.push_back(entry);
    }
    env.push_back("ALSOFT_DRIVERS=wave");
    env.push_back("ALSOFT_CONF=" + conf);
    env.push_back(std::string(sceneVariable) + "=" + scene);
    env.push_back(std::string(inputVariable) + "=" + input);
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);

    std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    std::string filter = "--gtest_filter=WaveCaptureChild.Play";
    std::vector<char*> argv = {self.data(), filter.data(), nullptr};
    pid_t child = 0;
    if (posix_spawn(&child, self.c_str(), nullptr, nullptr, argv.data(), envp.data()) != 0) return false;
    int status = 0;
    if (waitpid(child, &status, 0) != child) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 && std::filesystem::exists(output);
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
        EXPECT_TRUE(captureScene(dir, scene, input, output)) << scene;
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

// The child side: plays one scene into whatever output the environment names.
TEST(WaveCaptureChild, Play) {
    const std::string scene = envOr(sceneVariable, "");
    if (scene.empty()) GTEST_SKIP() << "runs only as the child of a capture";
    const std::string input = envOr(inputVariable, "");
    OpenAlSession session;
    ASSERT_TRUE(session.ok());

    if (scene == "memory-stream") {
        MemoryOggStream stream;
        stream.load(input);
        ASSERT_TRUE(stream.start());
        for (int frame = 0; frame < 100; ++frame) {
            stream.refill();
            sleepMs(10);
        }
        stream.release();
        EXPECT_EQ(alGetError(), AL_NO_ERROR);
    } else if (scene == "effect-near" || scene == "effect-far" || scene == "menu-click") {
        SoundEffect effect{};
        effect.load(input.c_str(), scene != "menu-click");
        float x = scene == "effect-far" ? 300.0f : 2.0f;
        effect.setPositionVelocity(x, 0, 0, 0, 0, 0);
        effect.play();
        sleepMs(600);
        effect.release();
    } else {
        std::string path = input;
        std::unique_ptr<ScopedWorkingDir> cwd;
        if (scene == "menu-music") {
            // Opened the way start-up opens it, from the folder that holds base/.
            cwd = std::make_unique<ScopedWorkingDir>(std::filesystem::path(input).parent_path().string());
            path = ".\\base\\music\\menu.ogg";
        }
        ASSERT_TRUE(menuMusic.open(path, true, true));
        menuMusic.setGain(1.0f);
        menuMusic.play();
        for (int frame = 0; frame < 100; ++frame) {
            menuMusic.update();
            sleepMs(10);
        }
        EXPECT_EQ(alGetError(), AL_NO_ERROR);
        menuMusic.release();
    }
}

}  // namespace
