// The window procedure driven by scripted messages, and the main loop's
// handling of messages, the quit message and the quit flag.
#include <gtest/gtest.h>

#include <cstring>

#include "app/entry.h"
#include "app/frame.h"
#include "app/winproc.h"
#include "audio/music_fade.h"
#include "state/camera_state.h"
#include "state/game_state.h"
#include "state/settings.h"

namespace {

WindowMessage message(MessageType type, uint32_t wParam = 0, uint32_t lParam = 0) {
    return WindowMessage{type, wParam, lParam};
}

// Packs the activation argument the way Win32 does: the low word holds the active state and the
// high word the minimised flag. Active and minimised together give 0x10001, so a test of the whole
// value against zero could not tell that case from a plain activation.
uint32_t activation(bool active, bool minimized) { return (active ? 1u : 0u) | (minimized ? 1u << 16 : 0u); }

class WindowProcedure : public ::testing::Test {
protected:
    // Puts the globals these tests touch into a known state. The 0.5 in musicVolumeRamp is a
    // marker: it differs from the -1.5 that a restarted fade writes, so an untouched level can be
    // recognised.
    void SetUp() override {
        std::memset(keys, 0, sizeof keys);
        windowActive = true;
        quitRequested = false;
        loadingPhase = false;
        musicOn = false;
        gameState = 1;
        menuMusicPending = false;
        musicVolumeRamp = 0.5f;
        WindowMessage drain;
        // The message queue outlives a single test, so a quit message left by one test would end
        // the main loop pass of the next. Reading until the queue is empty prevents that.
        while (platformPeekMessage(drain)) {
        }
    }
    // The same reset runs afterwards, so changed globals and queued messages do not reach whatever
    // test runs next in the process.
    void TearDown() override { SetUp(); }
};

TEST_F(WindowProcedure, KeysFollowDownAndUp) {
    EXPECT_EQ(windowProc(message(MessageType::KeyDown, 38)), 0);
    EXPECT_TRUE(keys[38]);
    windowProc(message(MessageType::KeyDown, 38));   // a repeat
    EXPECT_TRUE(keys[38]);
    windowProc(message(MessageType::KeyUp, 38));
    EXPECT_FALSE(keys[38]);
    // A code outside the table never indexes it.
    EXPECT_EQ(windowProc(message(MessageType::KeyDown, 4000)), 0);
}

TEST_F(WindowProcedure, CloseRequestPostsQuitWithZero) {
    // The procedure does not end anything itself on a close request. It queues a quit message,
    // which the test then takes from the queue in place of the main loop.
    windowProc(message(MessageType::Close));
    WindowMessage m;
    ASSERT_TRUE(platformPeekMessage(m));
    EXPECT_EQ(m.type, MessageType::Quit);
    EXPECT_EQ(m.wParam, 0u);
}

TEST_F(WindowProcedure, ActivationStopsAndStartsFrames) {
    windowProc(message(MessageType::Activate, activation(false, false)));
    EXPECT_FALSE(windowActive);
    windowProc(message(MessageType::Activate, activation(true, false)));
    EXPECT_TRUE(windowActive);
    // Active but minimised counts as a deactivation.
    windowProc(message(MessageType::Activate, activation(true, true)));
    EXPECT_FALSE(windowActive);
}

TEST_F(WindowProcedure, MusicOffLeavesTheMusicStateAlone) {
    windowProc(message(MessageType::Activate, activation(false, false)));
    windowProc(message(MessageType::Activate, activation(true, false)));
    EXPECT_FALSE(menuMusicPending);
    EXPECT_FLOAT_EQ(musicVolumeRamp, 0.5f);
}

TEST_F(WindowProcedure, MusicOnRestartsTheFadeOutsideTheLoadingPhase) {
    musicOn = true;
    windowProc(message(MessageType::Activate, activation(false, false)));
    EXPECT_TRUE(menuMusicPending);
    EXPECT_FLOAT_EQ(musicVolumeRamp, -1.5f);
    // Both values are moved away from what the deactivation left, so the checks below can pass
    // only if the activation writes them again.
    menuMusicPending = false;
    musicVolumeRamp = 0.3f;
    windowProc(message(MessageType::Activate, activation(true, false)));
    EXPECT_TRUE(menuMusicPending);
    EXPECT_FLOAT_EQ(musicVolumeRamp, -1.5f);

    // During the loading phase activation starts nothing.
    loadingPhase = true;
    menuMusicPending = false;
    musicVolumeRamp = 0.3f;
    windowProc(message(MessageType::Activate, activation(true, false)));
    EXPECT_FALSE(menuMusicPending);
    EXPECT_FLOAT_EQ(musicVolumeRamp, 0.3f);
}

TEST_F(WindowProcedure, ClicksAndScreenSaverReturnZero) {
    // The left click is sent under both values of gameState, since its handling may depend on the
    // state while the result must stay 0.
    gameState = 0;
    EXPECT_EQ(windowProc(message(MessageType::LButtonDown)), 0);
    gameState = 1;
    EXPECT_EQ(windowProc(message(MessageType::LButtonDown)), 0);
    EXPECT_EQ(windowProc(message(MessageType::RButtonDown)), 0);
    EXPECT_EQ(windowProc(message(MessageType::SysCommand, SysCommandScreenSave)), 0);
    EXPECT_EQ(windowProc(message(MessageType::SysCommand, SysCommandMonitorPower)), 0);
}

TEST_F(WindowProcedure, MainLoopDispatchesOneMessagePerPassAndSkipsItsKeys) {
    windowActive = false;   // no frames: this test has no GL context
    gameState = 0;
    keys['C'] = false;
    cameraMode = 0;
    keyLatch = false;
    platformInjectMessage(message(MessageType::KeyDown, 'C'));
    // The exit code starts at -5, a value no test expects back, so a 0 found later must have been
    // written by the pass.
    int exitCode = -5;
    EXPECT_TRUE(mainLoopPass(exitCode));
    EXPECT_TRUE(keys['C']);
    EXPECT_EQ(cameraMode, 0);   // the pass that found a message looks at no keys
    // The queue is empty now, so this pass gets as far as the keys, finds C still held from the
    // first pass and moves cameraMode from 0 to 1.
    EXPECT_TRUE(mainLoopPass(exitCode));
    EXPECT_EQ(cameraMode, 1);
    gameState = 1;
}

TEST_F(WindowProcedure, MainLoopEndsOnTheQuitMessageWithItsCode) {
    platformPostQuitMessage(0);
    int exitCode = -5;
    EXPECT_FALSE(mainLoopPass(exitCode));
    EXPECT_EQ(exitCode, 0);
}

TEST_F(WindowProcedure, MainLoopEndsOnTheQuitFlag) {
    windowActive = false;
    // SetUp emptied the queue, so the pass finds no message and the flag alone has to end the
    // loop, with exit code 0.
    quitRequested = true;
    int exitCode = -5;
    EXPECT_FALSE(mainLoopPass(exitCode));
    EXPECT_EQ(exitCode, 0);
}

}  // namespace
