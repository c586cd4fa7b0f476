// The chase camera: its views, the heading smoothing, the published globals,
// the orbit after the finish and the listener.
#include <AL/al.h>
#include <AL/alc.h>
#include <gtest/gtest.h>

#include <cmath>

#include "null_sound.h"
#include "driving_world.h"
#include "race/camera.h"
#include "race/lifecycle.h"
#include "race/race_car.h"
#include "state/frame_clock.h"
#include "state/game_state.h"

namespace {

// The tolerance is absolute and applies to each of the three components.
void expectVector(const PhysVector3& v, float x, float y, float z, float tolerance = 1e-4f) {
    EXPECT_NEAR(v[0], x, tolerance);
    EXPECT_NEAR(v[1], y, tolerance);
    EXPECT_NEAR(v[2], z, tolerance);
}

TEST(ChaseCameraView, EveryModePlacesEyeAndCentreAlongTheHeading) {
    const PhysVector3 p = makePhysVector3(10, 1, -20);
    // With the heading along +x, distances behind and ahead show up in x alone and z stays at -20.
    const CameraHeading h{1.0f, 0.0f};
    struct Case {
        int mode;
        float eye[3];
        float centre[3];
    };
    // Relative to the car at (10, 1, -20), mode 0 puts the eye 6.5 behind and 2 up, mode 1 8
    // behind and 2.2 up, mode 2 9 behind and 3 up, and mode 3 14 behind and 500 up. Modes 0 and 1
    // look at a point 30 ahead and 1 below the car; modes 2 and 3 look 15 and 10 ahead at the
    // car's own height.
    const Case cases[] = {
        {0, {3.5f, 3.0f, -20}, {40, 0, -20}},
        {1, {2.0f, 3.2f, -20}, {40, 0, -20}},
        {2, {1.0f, 4.0f, -20}, {25, 1, -20}},
        {3, {-4.0f, 501.0f, -20}, {20, 1, -20}},
    };
    for (const Case& c : cases) {
        PhysVector3 eye, centre;
        ASSERT_TRUE(chaseCameraView(c.mode, p, h, eye, centre));
        expectVector(eye, c.eye[0], c.eye[1], c.eye[2]);
        expectVector(centre, c.centre[0], c.centre[1], c.centre[2]);
    }
    PhysVector3 eye, centre;
    // A mode without a view is reported by the return value.
    EXPECT_FALSE(chaseCameraView(4, p, h, eye, centre));
    EXPECT_FALSE(chaseCameraView(-2, p, h, eye, centre));
}

// steerCameraHeading keeps its state in two globals, the heading and the target it moves towards,
// so both are set anew before each test.
class CameraHeadingSteering : public ::testing::Test {
protected:
    void SetUp() override {
        cameraHeading = {-5.5f, -1.0f};
        cameraHeadingTarget = {1.0f, 0.0f};
    }
};

TEST_F(CameraHeadingSteering, TheFirstFrameClosesOnePercentOfTheGap) {
    // A car at rest leaves the target at (1, 0). The gaps are 6.5 in x and 1 in z, and one percent
    // of each is 0.065 and 0.01.
    steerCameraHeading(makePhysVector3(0, 0, 0), 1.0f);
    EXPECT_NEAR(cameraHeading.x, -5.5f + 0.065f, 1e-5f);
    EXPECT_NEAR(cameraHeading.z, -1.0f + 0.01f, 1e-5f);
    EXPECT_EQ(cameraHeadingTarget.x, 1.0f);
}

// What counts is the horizontal speed: 0.8 is too slow to set a new target and a pure fall has
// none, while 2 is enough.
TEST_F(CameraHeadingSteering, SlowOrFallingCarsKeepTheTarget) {
    steerCameraHeading(makePhysVector3(0, 0, -0.8f), 1.0f);
    EXPECT_EQ(cameraHeadingTarget.x, 1.0f);
    EXPECT_EQ(cameraHeadingTarget.z, 0.0f);
    steerCameraHeading(makePhysVector3(0, -10, 0), 1.0f);
    EXPECT_EQ(cameraHeadingTarget.x, 1.0f);
    // Horizontal 2 under a fall of 10: the target is the 3D unit vector's x and z.
    steerCameraHeading(makePhysVector3(0, -10, 2), 1.0f);
    EXPECT_NEAR(cameraHeadingTarget.x, 0.0f, 1e-6f);
    // The fall counts in the length: 2 / sqrt(4 + 100) is about 0.196, so the target can be much
    // shorter than a unit vector.
    EXPECT_NEAR(cameraHeadingTarget.z, 2.0f / std::sqrt(104.0f), 1e-6f);
}

TEST_F(CameraHeadingSteering, SlowFramesAndSmallGapsLeaveTheHeading) {
    // The second argument is the time factor of the frame; at 10 the heading does not move at all,
    // however large the gap.
    steerCameraHeading(makePhysVector3(20, 0, 0), 10.0f);
    EXPECT_EQ(cameraHeading.x, -5.5f);
    EXPECT_EQ(cameraHeading.z, -1.0f);
    // Each component is only 0.005 from the target, and a gap that small is left open. The heading
    // therefore comes to rest near the target, not exactly on it.
    cameraHeading = {0.995f, 0.005f};
    steerCameraHeading(makePhysVector3(20, 0, 0), 1.0f);
    EXPECT_EQ(cameraHeading.x, 0.995f);
    EXPECT_EQ(cameraHeading.z, 0.005f);
}

// The camera over a real car on flat ground.
class RaceCamera : public ::testing::Test {
protected:
    // The world has to exist before the car is placed in it. The 50 frames give the car time to
    // settle on the ground before a test measures from it.
    void SetUp() override {
        resetDrivingState();
        buildFlatWorld(500.0f);
        placeCar(0, makePhysVector3(0.0f, 0.9f, 0.0f), 0);
        runRaceFrames(50);
    }
    // These globals outlive the fixture and would otherwise carry a finished race or another view
    // into the next test.
    void TearDown() override {
        raceFinished = false;
        cameraMode = 0;
        destroyWorld();
    }
    // Returns the position at the time of the call, so it has to be read again after the race has
    // moved on.
    PhysVector3 player() { return carPosition(0); }
};

TEST_F(RaceCamera, FollowsBehindACarDrivingAlongX) {
    timeFactor = 1.0f;
    // No race frames run here; the camera takes its target from the velocity alone. At one percent
    // a frame a gap of 6.5 falls below 0.01 after about 650 frames, so 3000 leave ample room.
    for (int i = 0; i < 3000; ++i) {
        raceCars[0].body->setVelocity(makePhysVector3(20, 0, 0));
        updateRaceCamera(0);
    }
    EXPECT_NEAR(cameraHeading.x, 1.0f, 0.011f);
    EXPECT_NEAR(cameraHeading.z, 0.0f, 0.011f);
    // The remaining gap of up to 0.011 would shift an eye 6.5 behind the car by some 0.07, far
    // over the tolerance below, so the heading is made exact.
    cameraHeading = {1.0f, 0.0f};
    for (int mode : {0, 1}) {
        cameraMode = mode;
        updateRaceCamera(0);
        const PhysVector3 p = player();
        // Whatever the mode, the published eyes are the two chase eyes.
        expectVector(cameraEye, p[0] - 6.5f, p[1] + 2.0f, p[2]);
        expectVector(cameraPosition, p[0] - 8.0f, p[1] + 2.2f, p[2]);
        // The direction runs from cameraPosition to the point 30 ahead and 1 below the car: 8 + 30
        // = 38 along x and 2.2 + 1 = 3.2 down, scaled to unit length.
        const float n = std::sqrt(38.0f * 38.0f + 3.2f * 3.2f);
        expectVector(cameraDirection, 38.0f / n, -3.2f / n, 0.0f);
    }
}

TEST_F(RaceCamera, TheEyeStartsAheadAndSwingsInBehindDuringTheCountdown) {
    countdownActive = true;
    updateRaceCamera(0);
    PhysVector3 p = player();
    // The heading starts at (-5.5, -1), and the eye lies 6.5 times the heading behind the car:
    // 35.75 ahead in x and 6.5 in z. The tolerances leave room for the first steering step, which
    // takes off about 0.42 and 0.065.
    EXPECT_NEAR(cameraEye[0] - p[0], 35.75f, 0.5f);
    EXPECT_NEAR(cameraEye[2] - p[2], 6.5f, 0.1f);
    // After 600 frames about 0.24 percent of the gap would be left, which puts the eye close to
    // its full 6.5 behind the car.
    for (int i = 0; i < 600; ++i) {
        updateRaceCamera(0);
        runRaceFrames(1);
    }
    p = player();
    EXPECT_LT(cameraEye[0], p[0] - 5.0f) << "not behind the car after the countdown";
    EXPECT_NEAR(cameraEye[2], p[2], 0.5f);
}

TEST_F(RaceCamera, OrbitsTheCarAfterTheFinish) {
    cameraHeading = {1.0f, 0.0f};
    raceFinished = true;
    timeFactor = 1.0f;
    // Only the advance of the angle is checked, so its starting value does not matter.
    const float startOrbit = orbitAngle;
    float leastX = 1e9f, mostX = -1e9f, leastZ = 1e9f, mostZ = -1e9f;
    for (int i = 0; i < 2000; ++i) {
        updateRaceCamera(0);
        runRaceFrames(1);
        const PhysVector3 p = player();
        const float dx = cameraEye[0] - p[0], dz = cameraEye[2] - p[2];
        if (i < 500) continue;   // the heading lags behind a turning target, and shrinks
        leastX = std::min(leastX, dx);
        mostX = std::max(mostX, dx);
        leastZ = std::min(leastZ, dz);
        mostZ = std::max(mostZ, dz);
        // Closing one percent of the gap each frame towards a target that turns by 0.007 settles
        // at about 0.82 of the target's length: 6.5 * 0.82 is about 5.3, inside the bounds of 4
        // and 7.
        EXPECT_GT(std::hypot(dx, dz), 4.0f) << "frame " << i;
        EXPECT_LT(std::hypot(dx, dz), 7.0f) << "frame " << i;
    }
    // 2000 * 0.007 is 14 radians. The 1500 frames measured cover 10.5 of them, more than one full
    // turn, so the eye has to pass every side of the car.
    EXPECT_NEAR(orbitAngle - startOrbit, 2000 * 0.007f, 0.05f);
    // Round the car on every side.
    EXPECT_LT(leastX, -4.0f);
    EXPECT_GT(mostX, 4.0f);
    EXPECT_LT(leastZ, -4.0f);
    EXPECT_GT(mostZ, 4.0f);
}

TEST_F(RaceCamera, SetsTheListenerBehindAndAboveTheCar) {
    // The listener can only be set and read back with an OpenAL context, so this has to stay open
    // for the whole test.
    NullSoundDevice sound;
    if (!sound.open()) GTEST_SKIP() << "no OpenAL device";

    cameraHeading = {1.0f, 0.0f};
    raceCars[0].body->setVelocity(makePhysVector3(20, 0, 0));
    updateRaceCamera(0);
    const PhysVector3 p = player();
    float position[3], velocity[3], orientation[6];
    alGetListenerfv(AL_POSITION, position);
    alGetListenerfv(AL_VELOCITY, velocity);
    alGetListenerfv(AL_ORIENTATION, orientation);
    EXPECT_NEAR(position[0], p[0] - 12.0f, 1e-3f);
    EXPECT_NEAR(position[1], p[1] + 5.0f, 1e-3f);
    EXPECT_NEAR(velocity[0], 20.0f, 1e-3f);
    // The listener is 12 behind and 5 above the car and faces a point 15 ahead of it at the car's
    // height: 27 along x and 5 down.
    const float n = std::sqrt(27.0f * 27.0f + 25.0f);
    EXPECT_NEAR(orientation[0], 27.0f / n, 1e-5f);
    EXPECT_NEAR(orientation[1], -5.0f / n, 1e-5f);
    // OpenAL returns the forward vector in the first three floats and the up vector in the last
    // three, so index 4 is the y of up.
    EXPECT_EQ(orientation[4], 1.0f);

    // With no heading at all the listener looks straight down.
    cameraHeading = {0.0f, 0.0f};
    // The target and the velocity are cleared as well, or steering would pull the heading away
    // from zero. The listener is then right above the car, and only the 5 down is left of its
    // view.
    cameraHeadingTarget = {0.0f, 0.0f};
    raceCars[0].body->setVelocity(makePhysVector3(0, 0, 0));
    updateRaceCamera(0);
    alGetListenerfv(AL_ORIENTATION, orientation);
    EXPECT_NEAR(orientation[1], -1.0f, 1e-6f);
}

}  // namespace
