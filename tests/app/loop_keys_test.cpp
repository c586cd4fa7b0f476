// The main loop's own keys: Escape pauses a running race, C and F act once per
// press through a latch that only clears when no latch key is held.
#include <gtest/gtest.h>

#include <cstring>

#include "app/entry.h"
#include "race/lifecycle.h"
#include "state/camera_state.h"
#include "state/game_state.h"

namespace {

// Drives handleLoopKeys directly, without a window or a clock: a test writes the global key table
// and game state, calls it, and reads back gameState, cameraMode, showFps or keyLatch. One call
// stands for one pass of the main loop, so a release counts only once a call has run with the key
// cleared. These globals outlive a test, so SetUp resets them and TearDown leaves no key held for
// later tests.
class LoopKeys : public ::testing::Test {
protected:
    void SetUp() override {
        std::memset(keys, 0, sizeof keys);
        keyLatch = false;
        cameraMode = 0;
        showFps = false;
        gameState = 0;
        countdownActive = false;
        raceFinished = false;
    }
    void TearDown() override { std::memset(keys, 0, sizeof keys); }
};

TEST_F(LoopKeys, EscapePausesOnlyARunningRace) {
    struct Case { int state; bool countdown; bool finished; int expected; };
    const Case cases[] = {
        {0, false, false, 4},   // racing: pause
        {0, true, false, 0},    // countdown
        {0, false, true, 0},    // finished
        {1, false, false, 1},   // main menu
        {4, false, false, 4},   // already paused
    };
    for (const Case& c : cases) {
        gameState = c.state;
        countdownActive = c.countdown;
        raceFinished = c.finished;
        keys[27] = true;
        handleLoopKeys();
        EXPECT_EQ(gameState, c.expected) << "state " << c.state;
    }
}

TEST_F(LoopKeys, CameraKeyStepsOncePerPressAndWraps) {
    keys['C'] = true;
    for (int i = 0; i < 5; ++i) handleLoopKeys();
    EXPECT_EQ(cameraMode, 1);
    keys['C'] = false;
    // This pass sees the key up and clears the latch. Without it the next press would pass for the
    // same hold and cameraMode would stay 1 instead of wrapping to 0.
    handleLoopKeys();
    keys['C'] = true;
    handleLoopKeys();
    EXPECT_EQ(cameraMode, 0);
}

TEST_F(LoopKeys, CameraKeyOnlyInARace) {
    gameState = 1;
    keys['C'] = true;
    handleLoopKeys();
    EXPECT_EQ(cameraMode, 0);
    EXPECT_FALSE(keyLatch);
}

TEST_F(LoopKeys, HeldLatchKeyKeepsTheLatch) {
    keys['C'] = true;
    keys[' '] = true;
    handleLoopKeys();
    EXPECT_EQ(cameraMode, 1);
    keys['C'] = false;   // Space still held
    handleLoopKeys();
    keys['C'] = true;
    handleLoopKeys();
    // Had Space not kept the latch set, this second press would have wrapped the mode from 1 to 0.
    EXPECT_EQ(cameraMode, 1);
    keys['C'] = false;
    keys[' '] = false;
    handleLoopKeys();
    EXPECT_FALSE(keyLatch);
}

TEST_F(LoopKeys, CameraKeyWinsOverTheOverlayKeyInOnePass) {
    keys['C'] = true;
    keys['F'] = true;
    handleLoopKeys();
    EXPECT_EQ(cameraMode, 1);
    EXPECT_FALSE(showFps);
}

TEST_F(LoopKeys, OverlayKeyTogglesInEveryState) {
    for (int state : {0, 1, 2, 4, 90}) {
        // The state before left F down, the latch set and the overlay on, so each state needs a
        // fresh start.
        SetUp();
        gameState = state;
        keys['F'] = true;
        handleLoopKeys();
        // F is still held: a second toggle here would turn the overlay off again.
        handleLoopKeys();
        EXPECT_TRUE(showFps) << state;
    }
}

}  // namespace
