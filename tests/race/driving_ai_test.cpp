// The computer drivers under the real physics on flat ground: a lap of a
// course, the back-up from a wall, the flip-back from the roof, and their
// braking, steering, timers and finish on a real body.
#include <gtest/gtest.h>

#include <cmath>

#include "driving_world.h"
#include "gfx/particles.h"
#include "platform/heading.h"
#include "race/ai_driving.h"
#include "race/lifecycle.h"
#include "race/race_car.h"
#include "race/waypoints.h"
#include "state/frame_clock.h"
#include "state/race_selection.h"

namespace {

// The player's parked car at z = 1200 needs ground under it too, so the field has to reach well
// past the courses driven here.
constexpr float GROUND = 1500.0f;

// Builds a fresh flat world for each test and parks car 0 out of the way. The tests place the
// computer cars themselves and either run whole race frames or call the driver directly.
class ComputerDriving : public ::testing::Test {
protected:
    void SetUp() override {
        resetDrivingState();
        buildFlatWorld(GROUND);
        // The player's car waits far from everything.
        placeCar(0, makePhysVector3(0.0f, 0.9f, 1200.0f), 0);
    }
    void TearDown() override { destroyWorld(); }
    RaceCar& car(int i) { return raceCars[i]; }
};

TEST_F(ComputerDriving, EveryComputerCarLapsTheCourse) {
    // The three computer cars line up 4.5 apart in z at the corner where the course begins, so
    // they also have to get round while driving close to each other.
    setCourse(rectangleCourse(-300.0f, 0.0f, 200.0f, -250.0f, 25.0f));
    for (int i = 1; i < RACE_CAR_COUNT; ++i) placeCar(i, makePhysVector3(-300.0f, 0.9f, 4.5f * i), i + 2);
    // A lap is waypoint 0 passed twice; it must take under 60 s of game time.
    const int target = waypointCount + 1;
    int frames = 0;
    // The lap is done only when the slowest computer car has its target. With 4 waypoints that is
    // 5 passes: 0, 1, 2, 3 and 0 again.
    auto allDone = [&] {
        for (int i = 1; i < RACE_CAR_COUNT; ++i)
            if (car(i).waypointsPassed < target) return false;
        return true;
    };
    // A frame is 0.01 s here, so 6000 frames are the 60 s limit. Progress is checked every ten
    // frames, so the reported count is rounded up to ten.
    while (!allDone() && frames < 6000) {
        runRaceFrames(10);
        frames += 10;
    }
    for (int i = 1; i < RACE_CAR_COUNT; ++i) {
        EXPECT_GE(car(i).waypointsPassed, target) << "car " << i << " after " << frames << " frames";
        EXPECT_EQ(car(i).aiTargetWaypoint, car(i).nextWaypoint) << "car " << i;
        // This element is the height part of the body's up axis: 1 when level, -1 on the roof.
        // Above 0.9 means a tilt of less than about 26 degrees.
        EXPECT_GT(car(i).body->getRotation().row(1)[1], 0.9f) << "car " << i << " not upright";
    }
}

TEST_F(ComputerDriving, ACarDrivenIntoAWallBacksUp) {
    // SetUp has already built a world without a wall. It has to go before the second one is built,
    // and the player's car must be placed again in the new one.
    destroyWorld();
    buildFlatWorld(GROUND, {{40.0f, -60.0f, 40.0f, 60.0f, 6.0f}});
    placeCar(0, makePhysVector3(0.0f, 0.9f, 1200.0f), 0);
    // Both waypoints lie straight behind the wall at x = 40, so the driver keeps aiming through it
    // and cannot get on by steering a little.
    setCourse({makePhysVector3(400.0f, 0.0f, 0.0f), makePhysVector3(800.0f, 0.0f, 0.0f)});
    placeCar(1, makePhysVector3(0.0f, 0.9f, 0.0f), 3);

    float nearest = 0.0f;
    bool backedUp = false;
    float xWhenBackingStarted = 0.0f, leastXWhileBacking = 1e9f;
    for (int frame = 0; frame < 1500; ++frame) {
        runRaceFrames(1);
        const float x = carPosition(1)[0];
        nearest = std::max(nearest, x);
        // The start is kept from the first backing frame only, while the minimum runs over every
        // backing frame, later back-ups included.
        if (car(1).aiReversing) {
            if (!backedUp) xWhenBackingStarted = x;
            backedUp = true;
            leastXWhileBacking = std::min(leastXWhileBacking, x);
        }
    }
    EXPECT_LT(nearest, 40.0f) << "went through the wall";
    // Positions are of the body's centre, so a car with its nose against the wall stops somewhat
    // short of 40.
    EXPECT_GT(nearest, 30.0f) << "never reached the wall";
    ASSERT_TRUE(backedUp);
    EXPECT_LT(leastXWhileBacking, xWhenBackingStarted - 2.0f) << "did not move away from the wall";
}

TEST_F(ComputerDriving, ACarOnItsRoofIsFlippedBackAfterTheStuckTime) {
    placeCar(1, makePhysVector3(0.0f, 2.0f, 0.0f), 4);
    // A half turn about the x axis: y and z are both negated, which keeps this a proper rotation.
    // Negating y alone would give a mirror image.
    PhysMatrix3 roof;
    roof.rows[0] = makePhysVector3(1, 0, 0);
    roof.rows[1] = makePhysVector3(0, -1, 0);
    roof.rows[2] = makePhysVector3(0, 0, -1);
    car(1).body->setRotation(roof);
    int flippedAt = -1;
    for (int frame = 0; frame < 900 && flippedAt < 0; ++frame) {
        runRaceFrames(1);
        if (car(1).body->getRotation().row(1)[1] > 0.99f) flippedAt = frame;
    }
    // 4.5 s below speed 0.3, counted from when the roll-over settles.
    ASSERT_GE(flippedAt, 450);
    // At 0.01 s a frame 450 frames are the 4.5 s, and the rest up to 800 is room for the roll-over
    // to settle. A car never flipped leaves -1 and fails the lower bound.
    EXPECT_LT(flippedAt, 800);
    // All nine elements are compared because the flip-back restores the start rotation, heading
    // included, and does not merely turn the car upright.
    const PhysMatrix3 r = car(1).body->getRotation();
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) EXPECT_NEAR(r.row(i)[j], car(1).startRotation.row(i)[j], 1e-2f);
    runRaceFrames(100);
    EXPECT_GT(car(1).body->getRotation().row(1)[1], 0.9f) << "landed on its wheels";
}

// The driver alone on a standing body, the velocity set for each call.
class ComputerDriverRules : public ComputerDriving {
protected:
    // The car first settles for 50 frames, then is put back exactly at the origin in its start
    // rotation, so that the angles given to aimAt are exact.
    void SetUp() override {
        ComputerDriving::SetUp();
        placeCar(1, makePhysVector3(0.0f, 0.9f, 0.0f), 5);
        runRaceFrames(50);
        car(1).body->setPosition(makePhysVector3(0.0f, 0.9f, 0.0f));
        car(1).body->setRotation(car(1).startRotation);
    }
    // Puts a single waypoint 100 away at the given angle in radians from +x, positive toward -z,
    // which is left. For 0.6 it lies at about x = 82.5, z = -56.5.
    void aimAt(double angle) {
        setCourse({makePhysVector3(float(100.0 * std::cos(angle)), 0.9f, float(-100.0 * std::sin(angle)))});
        car(1).aiTargetWaypoint = 0;
    }
    // No physics step runs, so the force found in one call does not change the speed of the next.
    // Only the driver's own state, such as steering and timers, carries over.
    void driveOnce(const PhysVector3& v) {
        car(1).body->setVelocity(v);
        car(1).updateAi(timeFactor);
    }
    float brakeForce() const { return (1.5f * playerPower + 0.5f) * 120.0f; }
};

TEST_F(ComputerDriverRules, ASharpBendBrakesDownToFourAndSteersTowardIt) {
    aimAt(0.6);
    car(1).steering = 0.0f;
    driveOnce(makePhysVector3(10, 0, 0));
    EXPECT_FLOAT_EQ(car(1).engineForce, -brakeForce());
    EXPECT_FLOAT_EQ(car(1).steering, 0.02f);
    driveOnce(makePhysVector3(4.0f, 0, 0));
    EXPECT_FLOAT_EQ(car(1).engineForce, -brakeForce()) << "speed 4 is still braked";
    driveOnce(makePhysVector3(3.0f, 0, 0));
    EXPECT_FLOAT_EQ(car(1).engineForce, playerPower * 1.3f * 140.0f);
    // Steering moves 0.02 a call. These 40 calls and the three before would make 0.86, so the
    // result shows the limit of 0.7.
    for (int i = 0; i < 40; ++i) driveOnce(makePhysVector3(3.0f, 0, 0));
    EXPECT_FLOAT_EQ(car(1).steering, 0.7f);
}

TEST_F(ComputerDriverRules, AGentleTargetDrivesOnToThirty) {
    aimAt(0.05);
    driveOnce(makePhysVector3(20, 0, 0));
    EXPECT_FLOAT_EQ(car(1).engineForce, playerPower * 1.3f * 80.0f);
    // The target speed itself already counts as too fast, just as 4 does in the sharp bend.
    driveOnce(makePhysVector3(30, 0, 0));
    EXPECT_FLOAT_EQ(car(1).engineForce, -brakeForce());
    // Rolling backward above the target speed the brake pushes forward.
    driveOnce(makePhysVector3(-31, 0, 0));
    EXPECT_FLOAT_EQ(car(1).engineForce, brakeForce());
}

TEST_F(ComputerDriverRules, DeadZoneSteeringSettlesJustAboveZero) {
    aimAt(0.0);
    struct Case {
        float start;
        float afterOne;
        float afterTwo;
    };
    // Each call moves the steering 0.02 toward zero, but 0.01 is a resting value: -0.03 goes to
    // -0.01, then to 0.01, and stays there.
    const Case cases[] = {{0.03f, 0.01f, 0.01f}, {-0.03f, -0.01f, 0.01f}, {0.5f, 0.48f, 0.46f}};
    for (const Case& c : cases) {
        car(1).steering = c.start;
        driveOnce(makePhysVector3(10, 0, 0));
        EXPECT_NEAR(car(1).steering, c.afterOne, 1e-6f) << c.start;
        driveOnce(makePhysVector3(10, 0, 0));
        EXPECT_NEAR(car(1).steering, c.afterTwo, 1e-6f) << c.start;
    }
}

TEST_F(ComputerDriverRules, ASlowCarBacksUpAndAStillOneIsOnlyFlippedWhenNearlyStopped) {
    aimAt(0.0);
    int frames = 0;
    while (!car(1).aiReversing && frames < 1000) {
        driveOnce(makePhysVector3(1.0f, 0, 0));
        ++frames;
    }
    // Speed 1 counts as stuck for backing up: about 300 calls of 0.01 s make 3 s. The back-up then
    // lasts about 150 calls, or 1.5 s; the tolerances absorb rounding in the timers.
    EXPECT_NEAR(frames, 301, 2);
    EXPECT_FLOAT_EQ(car(1).engineForce, -160.0f * playerPower * 1.3f);
    int backing = 0;
    while (car(1).aiReversing && backing < 1000) {
        driveOnce(makePhysVector3(1.0f, 0, 0));
        ++backing;
    }
    EXPECT_NEAR(backing, 150, 3);

    // 4.5 s at 0.25: the flip-back is asked for but 0.25 is not below 0.2.
    car(1).aiReverseTimer = 0.0f;
    const PhysVector3 before = carPosition(1);
    for (int i = 0; i < 460; ++i) driveOnce(makePhysVector3(0.25f, 0, 0));
    // 460 calls make 4.6 s, so the timer has restarted near 4.5 and counted only about 0.1 since.
    EXPECT_LT(car(1).aiStuckTimer, 0.2f) << "the timer restarts after its 4.5 s";
    EXPECT_NEAR(carPosition(1)[1], before[1], 1e-4f);
}

TEST_F(ComputerDriverRules, TimersStandStillDuringTheCountdown) {
    aimAt(0.0);
    countdownActive = true;
    // Six seconds at 0.1 would be enough for both the back-up and the flip-back if the timers ran.
    // The driver also clears the velocity that driveOnce sets before each call.
    for (int i = 0; i < 600; ++i) driveOnce(makePhysVector3(0.1f, 0, 0));
    EXPECT_FALSE(car(1).aiReversing);
    EXPECT_EQ(car(1).aiStuckTimer, 0.0f);
    EXPECT_FLOAT_EQ(car(1).engineForce, 0.01f);
    EXPECT_EQ(car(1).body->getVelocity().length(), 0.0f);
}

TEST_F(ComputerDriverRules, AfterTheFinishTheCarCoastsStraight) {
    aimAt(0.6);
    raceFinished = true;
    // The target still lies to the left, yet the steering drops from 0.4 to 0 in one call instead
    // of by 0.02.
    car(1).steering = 0.4f;
    driveOnce(makePhysVector3(10, 0, 0));
    EXPECT_FLOAT_EQ(car(1).engineForce, -1.0f);
    EXPECT_EQ(car(1).steering, 0.0f);
    driveOnce(makePhysVector3(-0.25f, 0, 0));
    EXPECT_FLOAT_EQ(car(1).engineForce, 0.5f);
}

TEST_F(ComputerDriverRules, TheSharedSkidShowsDustOncePastHalf) {
    aimAt(0.0);
    // One call with the rear grip at 0.5 adds 0.005, which takes the skid from just under the 0.5
    // limit to just over it. The dust's life is the skid value itself.
    aiSkid = 0.499f;
    car(1).rearGrip = 0.5f;
    driveOnce(makePhysVector3(10, 0, 0));
    EXPECT_FLOAT_EQ(aiSkid, 0.504f);
    EXPECT_TRUE(dustEffects[1].emitting);
    EXPECT_FLOAT_EQ(dustEffects[1].initialLife, 0.504f);
    driveOnce(makePhysVector3(18, 0, 0));
    EXPECT_EQ(firePipeEffects[1].color[0], 0.0f) << "green fire above 17";
}

TEST_F(ComputerDriverRules, ProgressFollowsTheWaypointsPassed) {
    // Waypoint 0 is within reach of the car at the origin and waypoint 1 is not, so the first call
    // counts one pass and the second call none.
    setCourse({makePhysVector3(5, 0, 0), makePhysVector3(500, 0, 0)});
    driveOnce(makePhysVector3(10, 0, 0));
    EXPECT_EQ(car(1).waypointsPassed, 1);
    EXPECT_EQ(car(1).nextWaypoint, 1);
    EXPECT_EQ(car(1).aiTargetWaypoint, 1);
    driveOnce(makePhysVector3(10, 0, 0));
    EXPECT_EQ(car(1).waypointsPassed, 1);
}

}  // namespace
