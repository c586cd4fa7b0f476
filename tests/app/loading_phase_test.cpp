// The loading phase on a fake clock at 100 frames a second: the loading frame
// comes when the loading clock passes 8, and the menu music request waits for
// music to be on and a measured rate above 15.
#include <gtest/gtest.h>

#include <cstdlib>

#include "app/frame.h"
#include "app/window.h"
#include "audio/music_fade.h"
#include "fake_clock.h"
#include "gfx/scene_models.h"
#include "state/frame_clock.h"
#include "state/game_state.h"
#include "state/settings.h"

namespace {

class LoadingPhase : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs an X display (scripts/test starts Xvfb)";
        clock = std::make_unique<FakeClock>();
        ASSERT_TRUE(openGameWindow("Quellon", 800, 600, 32, false, 24));
        loadingPhase = true;
        loadingTimer = 0;
        timeFactor = 0;
        previousFrameClock = 0.01f * elapsedMilliseconds();
        fpsFrameCounter = 0;
        framesPerSecond = 0;
        menuMusicPending = false;
    }
    void TearDown() override {
        closeGameWindow();
        clock.reset();
        musicOn = true;
    }
    void frame() {
        clock->advanceMs(10);
        runFrame();
    }
    std::unique_ptr<FakeClock> clock;
};

TEST_F(LoadingPhase, LoadingFrameComesWhenTheClockPassesEight) {
    musicOn = false;
    int frames = 0;
    float timerBefore = 0;
    while (loadingPhase && frames < 5000) {
        timerBefore = loadingTimer;
        frame();
        ++frames;
    }
    ASSERT_FALSE(loadingPhase);
    EXPECT_LE(timerBefore, 8.0f);
    EXPECT_GT(loadingTimer, 8.0f);
    // About eight seconds of frames at 100 a second, plus the factor's rise.
    EXPECT_GT(frames, 790);
    EXPECT_LT(frames, 860);
    EXPECT_NE(garageModel, nullptr);
    EXPECT_NE(garageLightModel, nullptr);
    EXPECT_TRUE(menuMusicPending);
    EXPECT_FLOAT_EQ(musicVolumeRamp, -1.5f);

    // With music off the request waits, however fast the frames run.
    for (int i = 0; i < 30; ++i) frame();
    EXPECT_GT(framesPerSecond, 15.0f);
    EXPECT_TRUE(menuMusicPending);

    // The first frame with music on takes it and restarts the fade.
    musicOn = true;
    frame();
    EXPECT_FALSE(menuMusicPending);
    EXPECT_NEAR(musicVolumeRamp, -1.5f, 1e-6f);
    frame();
    EXPECT_NEAR(musicVolumeRamp, -1.5f + 0.004f * timeFactor, 1e-4f);
}

}  // namespace
