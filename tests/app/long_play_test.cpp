// A long play in-process, the way a player goes through the game: the start's
// sound, the window and the loading frames, then rounds of the menus and
// races on the generated maps through the real frame driver, the real
// physics and the menu controller's clicks at the buttons' places. A round is
// a new career, the garage, the race map, the first career race driven to
// the finish by the scripted player, its results and the way back, then a
// quick race paused, restarted, paused again and left. Then the quit.
//
// After each round the memory the allocator has handed out and not had back
// is compared with that after an earlier round: it may grow only by what the
// sound buffer cache keeps of every race's music, two stream buffers a race.
// A round takes a minute or more, so the play runs only when
// QUELLON_PLAY_ROUNDS gives its rounds (1 to check it still plays, 5 for the
// long play, best in the sanitizer build, where any fault on the way stops
// it); the test suite's sanitizer pass plays one round.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define PLAY_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PLAY_UNDER_ASAN 1
#endif
#endif
#ifdef PLAY_UNDER_ASAN
// The sanitizer runtime's count of the bytes its allocator has handed out;
// GCC ships no header for it.
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

#include "app/entry.h"
#include "app/frame.h"
#include "app/window.h"
#include "audio/sound_source.h"
#include "driving_world.h"
#include "fake_clock.h"
#include "frontend/menu_controller.h"
#include "frontend/menu_layout.h"
#include "platform/platform.h"
#include "race/hud.h"
#include "race/lifecycle.h"
#include "race/results.h"
#include "state/frame_clock.h"
#include "state/game_state.h"
#include "state/race_selection.h"
#include "state/race_status.h"
#include "state/settings.h"
#include "message_boxes.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {

// Bytes the program holds from the allocator: the sanitizer's own count in a
// sanitizer build (its allocator replaces the C library's), else the C
// library's. Neither counts freed memory kept for reuse, as the size of the
// process would.
size_t bytesInUse() {
#ifdef PLAY_UNDER_ASAN
    return __sanitizer_get_current_allocated_bytes();
#else
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
#endif
}

int roundsToPlay() {
    const char* value = std::getenv("QUELLON_PLAY_ROUNDS");
    const int rounds = value ? std::atoi(value) : 1;
    return std::clamp(rounds, 1, 100);
}

// The middle of a button row in the menu space, found from the controller's own hit test.
int rowMiddleY(int row) {
    const int savedX = cursorX, savedY = cursorY;
    int first = -1, last = -1;
    cursorX = 700;
    for (int y = 0; y < 600; ++y) {
        cursorY = y;
        if (!cursorInButtonRow(row)) continue;
        if (first < 0) first = y;
        last = y;
    }
    cursorX = savedX;
    cursorY = savedY;
    return (first + last) / 2;
}

class LongPlay : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("QUELLON_PLAY_ROUNDS")) GTEST_SKIP() << "set QUELLON_PLAY_ROUNDS to play";
        const fs::path base = fs::path(buildDir()) / "base";
        if (!fs::exists(base / "maps" / "9" / "points" / "level.ai") || !fs::exists(base / "sound" / "menu1.wav"))
            GTEST_SKIP() << "no generated data set under " << base;
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs an X display (scripts/test starts Xvfb)";
        linkDataSet(dir_.path());
        cwd_ = std::make_unique<ScopedWorkingDir>(dir_.path());
        setenv("ALSOFT_DRIVERS", "null", 0);

        // The start as the game makes it, in a window rather than full screen.
        gameState = 1;
        quitRequested = false;
        loadSettings();
        loadCareer();
        ASSERT_TRUE(openGameSound());
        soundOpen_ = true;
        ASSERT_TRUE(openGameWindow("Quellon", 800, 600, 32, false, 24));
        windowOpen_ = true;
        loadingPhase = true;
        loadingTimer = 0.0f;
        timeFactor = 5.0f;
        for (int i = 0; i < 1000 && loadingPhase; ++i) frame(5.0f);
        ASSERT_FALSE(loadingPhase);
    }

    void TearDown() override {
        if (raceSimulator) {
            gameState = 1;
            endRace();
        }
        std::fill(std::begin(keys), std::end(keys), false);
        if (soundOpen_) closeGameSound();
        if (windowOpen_) closeGameWindow();
        cwd_.reset();
        for (const MessageBoxRecord& box : messageBoxes_.records)
            ADD_FAILURE() << "message box " << box.caption << ": " << box.text;
    }

    // One pass of the main loop's frame part on a clock that gives the frame
    // the time factor tf: the frame, the buffer swap, the loop's own keys.
    void frame(float tf) {
        timeFactor = tf;
        previousFrameClock = 0.01f * elapsedMilliseconds();
        clock_.advanceMs(10.0 * tf + 0.5);
        runFrame();
        ASSERT_NEAR(timeFactor, tf, 0.01f) << "the fake clock did not hold the time factor";
        platformSwapBuffers();
        handleLoopKeys();
    }
    // A race frame without the picture of the city and the cars, and what it
    // still draws goes to one pixel: nobody looks at it, and a whole picture
    // costs software GL milliseconds even for a clear.
    void raceFrameWithoutScene() {
        clock_.advanceMs(10.0 * raceTimeFactor);
        timeFactor = raceTimeFactor;
        glEnable(GL_SCISSOR_TEST);
        glScissor(0, 0, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glLoadIdentity();
        drawRaceHud();
        if (timeFactor < 6.5f) stepRace();
        if ((countdownActive || (raceTimer > 0.0f && raceTimer < 10.0f)) && !raceFinished) drawCountdown();
        if (raceFinished) showRaceResults();
        glDisable(GL_SCISSOR_TEST);
        handleLoopKeys();
    }
    void menuFrames(int count) {
        for (int i = 0; i < count; ++i) frame(menuTimeFactor);
    }

    // The mouse moved onto a button of the screen shown, then its click.
    void clickButton(int row, int expectedState) {
        menuFrames(3);
        cursorX = 700;
        cursorY = rowMiddleY(row);
        updateMenuHover();
        ASSERT_TRUE(handleMenuClick(1)) << "row " << row << " on screen " << gameState;
        ASSERT_EQ(gameState, expectedState) << "after row " << row;
        if (gameState == 0) ++racesStarted_;
    }

    // Race frames with the scripted player at the keys while the race lasts
    // and until is false; the number of frames.
    template <typename Until>
    int raceFrames(int limit, Until until) {
        ScriptedPlayer player;
        int frames = 0;
        while (gameState == 0 && frames < limit && !until()) {
            player.chooseKeys();
            if (frames % wholeRaceFrameEvery == 0) {
                frame(raceTimeFactor);
                ++wholeRaceFrames_;
            } else {
                raceFrameWithoutScene();
            }
            ++frames;
        }
        std::fill(std::begin(keys), std::end(keys), false);
        return frames;
    }

    // Escape in a race past its countdown: the pause screen.
    void pauseRace() {
        raceFrames(2000, [] { return !countdownActive; });
        raceFrames(50, [] { return false; });
        ASSERT_EQ(gameState, 0);
        keys[27] = true;
        frame(raceTimeFactor);
        keys[27] = false;
        ASSERT_EQ(gameState, 4) << "Escape did not pause the race";
    }

    void careerRace() {
        clickButton(2, 20);   // Career
        clickButton(2, 2);    // New career: the garage
        clickButton(4, 21);   // Race
        ASSERT_EQ(selectedRace, 1);
        const int32_t moneyBefore = career.careerMoney;
        clickButton(4, 0);    // Start
        bool finished = false;
        int place = 0;
        const int frames = raceFrames(20000, [&] {
            if (raceFinished && !finished) place = playerPlace;
            finished = finished || raceFinished;
            return false;
        });
        ASSERT_TRUE(finished) << "the scripted player did not finish in " << frames << " frames";
        ASSERT_EQ(gameState, 2) << "the results did not lead back to the garage";
        ASSERT_EQ(raceSimulator, nullptr);
        EXPECT_EQ(career.careerMoney, moneyBefore + 1000 - 250 * place) << "place " << place;
        std::printf("  career race on map 1 in %d frames, place %d\n", frames, place);
        clickButton(5, 1);    // Back to the main menu
    }

    void quickRace() {
        clickButton(3, 0);    // Quick race
        const int firstMap = quickRaceMap;
        pauseRace();
        if (HasFatalFailure()) return;
        clickButton(3, 0);    // Restart: a new quick race
        const int secondMap = quickRaceMap;
        pauseRace();
        if (HasFatalFailure()) return;
        clickButton(4, 1);    // Exit
        ASSERT_EQ(raceSimulator, nullptr);
        std::printf("  quick races on maps %d and %d\n", firstMap, secondMap);
    }

    // Quit and Yes, then the way down as the program takes it: the sound,
    // the saves, the window.
    void quit() {
        clickButton(5, 90);
        clickButton(2, 90);
        ASSERT_TRUE(quitRequested);
        const CareerState played = career;
        closeGameSound();
        soundOpen_ = false;
        saveSettings();
        saveCareer();
        closeGameWindow();
        windowOpen_ = false;
        resetCareerToNew(career);
        loadCareer();
        EXPECT_EQ(career.careerMoney, played.careerMoney);
        EXPECT_EQ(career.racesUnlocked, played.racesUnlocked);
    }

    // Beyond the cached buffers: their records in the cache and the drivers'
    // own bookkeeping, a few kilobytes a round.
    static constexpr long long slackBytes = 256 * 1024;
    static constexpr long long warmUpBytes = 1024 * 1024;
    static constexpr float menuTimeFactor = 2.0f;
    static constexpr float raceTimeFactor = 2.0f;   // 50 frames a second, as the race tests drive
    // Some race frames are drawn whole; the others run the frame driver's
    // race part alone (HUD, step, countdown, results in its order). A race
    // to the finish is thousands of frames, and a race picture takes tens of
    // milliseconds on software GL, ten times that in the sanitizer build: the
    // short play draws one frame a second of the race, the long one six.
    const int wholeRaceFrameEvery = roundsToPlay() > 1 ? 8 : 50;
    int racesStarted_ = 0;
    int wholeRaceFrames_ = 0;

private:
    MessageBoxRecorder messageBoxes_;   // first: it outlives everything that can raise a box
    FakeClock clock_;                   // before the window: the frame timer starts on it
    TempDir dir_;
    std::unique_ptr<ScopedWorkingDir> cwd_;
    bool soundOpen_ = false;
    bool windowOpen_ = false;
};

TEST_F(LongPlay, RoundsOfMenusAndRacesKeepTheirMemory) {
    const int rounds = roundsToPlay();
    // Round 1 is the baseline of round 2, round 2 that of the rounds after it:
    // the second round still fills caches the first did not reach (the GL
    // driver's compiled variants among them; 0.6 to 0.8 MB here, then flat),
    // which warmUpBytes allows once. All of it is handed back at the quit.
    size_t baseline = 0;
    int racesAtBaseline = 0;
    for (int round = 1; round <= rounds; ++round) {
        const auto started = std::chrono::steady_clock::now();
        wholeRaceFrames_ = 0;
        careerRace();
        if (HasFatalFailure()) return;
        quickRace();
        if (HasFatalFailure()) return;
        menuFrames(10);
        // Software GL frees a frame's memory once it has drawn it.
        glFinish();
        const size_t inUse = bytesInUse();
        const long long growth = round == 1 ? 0 : (long long)inUse - (long long)baseline;
        // Each race's music leaves its two stream buffers in the cache.
        const long long kept =
            round == 1 ? 0 : (long long)(racesStarted_ - racesAtBaseline) * 2 * SoundSource::streamChunkBytes;
        const long long allowed = kept + slackBytes + (round == 2 ? warmUpBytes : 0);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        std::printf("round %d (%.0f s, %d race frames drawn whole): in use %.2f MB, %+.3f MB on round %d, "
                    "the cache keeps %.3f MB of that\n",
                    round, seconds, wholeRaceFrames_, inUse / 1048576.0, growth / 1048576.0, round <= 2 ? 1 : 2,
                    kept / 1048576.0);
        std::fflush(stdout);
        if (round > 1) {
            EXPECT_LE(growth, allowed) << "round " << round;
        }
        if (round <= 2) {
            baseline = inUse;
            racesAtBaseline = racesStarted_;
        }
    }
    quit();
}

}  // namespace
