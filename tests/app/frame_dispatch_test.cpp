// The frame driver after the loading phase, on a fake clock that gives each
// frame the time factor the test chooses: the race step runs only below 6.5,
// the countdown and the results only when their flags ask for them, and the
// menu frame puts the two menu sounds above the camera's eye.
#include <AL/al.h>
#include <AL/alc.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <memory>
#include <vector>

#include "null_sound.h"
#include "app/frame.h"
#include "app/window.h"
#include "audio/game_sounds.h"
#include "fake_clock.h"
#include "platform/physics.h"
#include "race/lifecycle.h"
#include "race/race_car.h"
#include "state/camera_state.h"
#include "state/frame_clock.h"
#include "state/game_state.h"
#include "state/race_cars.h"
#include "state/race_selection.h"
#include "state/race_status.h"
#include "state/settings.h"
#include "message_boxes.h"
#include "test_support.h"

namespace {

class FrameDispatch : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs an X display (scripts/test starts Xvfb)";
        if (!sound.open()) GTEST_SKIP() << "no OpenAL device";
        cwd = std::make_unique<ScopedWorkingDir>(buildDir());
        ASSERT_TRUE(openGameWindow("Quellon", 800, 600, 32, false, 24));
        // Nothing here is a file: silent effects with sources of their own.
        menuClickSound.load("no-such-menu1.wav", false);
        menuHoverSound.load("no-such-menu2.wav", false);
        loadingPhase = false;
        soundOn = musicOn = false;
        resolutionIndex = 1;
        showFps = false;
    }
    void TearDown() override {
        if (raceSimulator) {
            gameState = 1;
            endRace();
        }
        if (sound.isOpen()) {
            menuClickSound.release();
            menuHoverSound.release();
            menuClickSound = menuHoverSound = SoundEffect{};
            sound.close();
        }
        closeGameWindow();
        cwd.reset();
        loadingPhase = true;
        gameState = 1;
        for (const MessageBoxRecord& box : boxes.records) ADD_FAILURE() << box.caption << ": " << box.text;
    }
    // A race on a map number that has no files: four cars in the air, no
    // ground, no course; enough for the race step to move them.
    void startEmptyRace() {
        gameState = 0;
        careerRewardPending = true;
        careerMode = true;
        selectedRace = 21;
        selectedCar = 0;
        startRace(21);
        ASSERT_NE(raceCars[0].body, nullptr);
    }
    // One frame whose measured time keeps the time factor at tf: a frame
    // time less than 0.1 above the factor leaves it where it is.
    void frameAt(float tf) {
        timeFactor = tf;
        previousFrameClock = 0.01f * elapsedMilliseconds();
        clock.advanceMs(10.0 * tf + 0.5);
        runFrame();
        ASSERT_EQ(timeFactor, tf) << "the fake clock did not hold the time factor";
    }

    MessageBoxRecorder boxes;   // first: it outlives everything that can raise a box
    FakeClock clock;            // before the window: the frame timer starts on it
    NullSoundDevice sound;
    std::unique_ptr<ScopedWorkingDir> cwd;
};

bool samePoint(const PhysVector3& a, const PhysVector3& b) { return a[0] == b[0] && a[1] == b[1] && a[2] == b[2]; }

// Below 6.5 the race step runs: the race clock gains the time factor in
// hundredths and the cars move. From 6.5 on the race stands while it is drawn.
TEST_F(FrameDispatch, TheRaceStepsOnlyBelowATimeFactorOf65) {
    startEmptyRace();
    struct Case {
        float timeFactor;
        bool steps;
    };
    for (Case c : {Case{1.0f, true}, Case{6.4f, true}, Case{6.5f, false}, Case{6.6f, false}, Case{9.0f, false}}) {
        SCOPED_TRACE(c.timeFactor);
        countdownActive = raceFinished = false;
        raceTimer = 0.0f;
        raceClock = RaceClock{};
        raceCars[0].body->setVelocity(makePhysVector3(5, 0, 0));
        const PhysVector3 before = raceCars[0].body->getPosition();
        frameAt(c.timeFactor);
        EXPECT_FLOAT_EQ(raceClock.hundredths, c.steps ? c.timeFactor : 0.0f);
        EXPECT_EQ(!samePoint(raceCars[0].body->getPosition(), before), c.steps);
    }
}

// The countdown runs while (countdownActive, or 0 < raceTimer < 10) and the
// player has not finished; the results only once he has. Each of them moves
// raceTimer by 0.01 x the time factor; the countdown alone clears
// countdownActive, and the results alone clear careerRewardPending (past one
// second) and leave the race (past ten). A frame in which one of them must not
// run shows none of what it does.
TEST_F(FrameDispatch, CountdownAndResultsRunOnlyWhenTheirFlagsSay) {
    startEmptyRace();
    struct Case {
        const char* name;
        bool countdown, finished;
        float timer;
        bool countdownMayRun, resultsMayRun;
    };
    const Case cases[] = {
        {"countdown armed", true, false, 2.0f, true, false},
        {"after the countdown", false, false, 5.0f, true, false},
        {"countdown clock at 0", false, false, 0.0f, false, false},
        {"countdown clock at 10", false, false, 10.0f, false, false},
        {"countdown clock past 10", false, false, 12.0f, false, false},
        {"finished in the countdown", true, true, 7.0f, false, true},
        {"finished", false, true, 3.0f, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gameState = 0;
        countdownActive = c.countdown;
        raceFinished = c.finished;
        raceTimer = c.timer;
        careerRewardPending = true;
        careerMode = true;
        frameAt(1.0f);
        // Exactly one of them runs, or none: each moves the clock by 0.01 a frame.
        const int runners = int(c.countdownMayRun) + int(c.resultsMayRun);
        EXPECT_NEAR(raceTimer, c.timer + 0.01f * float(runners), 1e-5f);
        if (!c.countdownMayRun) {
            EXPECT_EQ(countdownActive, c.countdown);
        }
        if (!c.resultsMayRun) {
            EXPECT_TRUE(careerRewardPending);
            EXPECT_EQ(gameState, 0);
        }
        ASSERT_NE(raceSimulator, nullptr);
    }
}

// A menu frame (here the pause screen over a loaded race) runs no race step,
// and places both menu sounds 2 units above the camera's eye, standing still.
TEST_F(FrameDispatch, MenuFramesPutTheMenuSoundsAboveTheEye) {
    startEmptyRace();
    countdownActive = raceFinished = false;
    raceTimer = 0.0f;
    raceClock = RaceClock{};
    gameState = 4;
    cameraEye = makePhysVector3(12, 3, -40);
    for (SoundEffect* e : {&menuClickSound, &menuHoverSound}) e->setPositionVelocity(999, 999, 999, 9, 9, 9);
    const PhysVector3 carBefore = raceCars[0].body->getPosition();
    frameAt(1.0f);
    EXPECT_EQ(raceClock.hundredths, 0.0f);
    EXPECT_TRUE(samePoint(raceCars[0].body->getPosition(), carBefore));
    for (SoundEffect* e : {&menuClickSound, &menuHoverSound}) {
        std::array<float, 3> p{}, v{};
        alGetSourcefv(e->sourceCopy, AL_POSITION, p.data());
        alGetSourcefv(e->sourceCopy, AL_VELOCITY, v.data());
        EXPECT_EQ(p, (std::array<float, 3>{12, 5, -40}));
        EXPECT_EQ(v, (std::array<float, 3>{0, 0, 0}));
    }
}

}  // namespace
