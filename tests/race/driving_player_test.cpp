// The player's car under the real physics on flat ground: gears, top speed,
// reverse, steering, nitro, the countdown hold, laps and the finish.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "driving_world.h"
#include "gfx/particles.h"
#include "platform/heading.h"
#include "race/lifecycle.h"
#include "race/places.h"
#include "race/player_driving.h"
#include "race/race_car.h"
#include "race/waypoints.h"
#include "state/game_state.h"
#include "state/race_selection.h"

namespace {

// Puts the player's car on a long flat field. Tests either run whole race frames, where the forces
// move the body, or call driveOnce to read the driver's answer to a chosen speed. Keys stay down
// until a test releases them.
class PlayerDriving : public ::testing::Test {
protected:
    void SetUp() override {
        resetDrivingState();
        buildFlatWorld(2500.0f);
        placeCar(0, makePhysVector3(START_X, 0.9f, 0.0f), 0);
        runRaceFrames(100);   // settle on the springs
    }
    // Close to the low-x edge, so that nearly the whole field lies ahead of a car driving toward
    // +x.
    static constexpr float START_X = -2400.0f;
    void TearDown() override { destroyWorld(); }

    RaceCar& car() { return raceCars[0]; }
    void hold(int key, bool down = true) { keys[key] = down; }
    // One call of the driver with the body moving at v, outside the physics.
    void driveOnce(const PhysVector3& v, float dt = 1.0f) {
        car().body->setVelocity(v);
        car().updatePlayer(dt);
    }
    // The factor on the shared playerPower is 1.15 for the player; the computer cars' tests expect
    // 1.3.
    float power() const { return playerPower * 1.15f; }
};

TEST_F(PlayerDriving, HoldingUpClimbsThroughTheGearsToATopSpeed) {
    hold(KEY_THROTTLE);
    std::vector<int> gears{car().gear};
    float previousSpeed = 0.0f;
    for (int frame = 0; frame < 4000; ++frame) {
        runRaceFrames(1);
        // Only changes are recorded, so the expected list 1 to 5 also rules out a skipped gear and
        // any shift down on the way.
        if (gears.empty() || gears.back() != car().gear) gears.push_back(car().gear);
        if (frame == 3500) previousSpeed = carSpeed(0);
    }
    if (gears.front() == 0) gears.erase(gears.begin());   // a car that never changed gear
    EXPECT_EQ(gears, (std::vector<int>{1, 2, 3, 4, 5}));
    const float top = carSpeed(0);
    // Two rear wheels at 60 x power against the drag settle near 24.7.
    EXPECT_GT(top, 22.0f);
    EXPECT_LT(top, 27.0f);
    // The speed from frame 3500 is compared with the one at the end, 500 frames later, to show
    // that drag has caught up with the drive force.
    EXPECT_NEAR(top, previousSpeed, 0.2f) << "still accelerating";
    EXPECT_GT(car().rpm, 6000.0f);
    EXPECT_GT(carPosition(0)[0], START_X + 1000.0f);
    EXPECT_NEAR(carPosition(0)[2], 0.0f, 1.0f) << "drifted off a straight line";
}

TEST_F(PlayerDriving, SpeedBandsSetTheDriveForceAtTheirEdges) {
    hold(KEY_THROTTLE);
    struct Case {
        float speed;
        float n;
        int gear;
    };
    // The upper edge belongs to the lower gear: 9 is still first gear with 140, 9.01 is second
    // with 120. Each higher gear takes 20 off the factor, down to 60 in fifth.
    const Case cases[] = {{0.5f, 140, 1}, {9.0f, 140, 1}, {9.01f, 120, 2}, {12.9f, 120, 2}, {15.0f, 100, 3},
                          {22.0f, 80, 4}, {22.01f, 60, 5}};
    for (const Case& c : cases) {
        driveOnce(makePhysVector3(c.speed, 0, 0));
        EXPECT_FLOAT_EQ(car().engineForce, power() * c.n) << "speed " << c.speed;
        EXPECT_EQ(car().targetGear, c.gear) << "speed " << c.speed;
    }
    // At rest no band applies: the last force and gear stay.
    driveOnce(makePhysVector3(0, 0, 0));
    // These values come from the last case, 22.01, so the order of the table matters here.
    EXPECT_FLOAT_EQ(car().engineForce, power() * 60);
    EXPECT_EQ(car().targetGear, 5);
}

TEST_F(PlayerDriving, BrakeForceOpposesTheMotion) {
    hold(KEY_BRAKE);
    // Near standstill the brake fades with the speed: 0.25 gives only half of the full 100. The
    // sign is opposite to the motion, so a car rolling backward is pushed forward.
    driveOnce(makePhysVector3(0.25f, 0, 0));
    EXPECT_FLOAT_EQ(car().engineForce, -50.0f);
    driveOnce(makePhysVector3(-4.0f, 0, 0));
    EXPECT_FLOAT_EQ(car().engineForce, 100.0f);
    driveOnce(makePhysVector3(10.0f, 0, 0));
    EXPECT_FLOAT_EQ(car().engineForce, -100.0f);
    // Braking from 6 up shows a full skid; a gripping rear takes the step's fall off it.
    EXPECT_FLOAT_EQ(playerSkid, 1.0f - 0.0125f);
}

// The calls build on each other through brakeHeld and reverseArmed, so their order is the test:
// brake at speed, release, slow below 1, then brake again to get reverse.
TEST_F(PlayerDriving, ReverseLatchArmsOnlyAfterStoppingWithThePedalsReleased) {
    hold(KEY_BRAKE);
    driveOnce(makePhysVector3(5.0f, 0, 0));
    EXPECT_TRUE(car().brakeHeld);
    hold(KEY_BRAKE, false);
    driveOnce(makePhysVector3(3.0f, 0, 0));   // released above 1: not armed yet
    EXPECT_FALSE(car().reverseArmed);
    driveOnce(makePhysVector3(0.5f, 0, 0));   // coasted below 1: armed
    EXPECT_TRUE(car().reverseArmed);
    hold(KEY_BRAKE);
    driveOnce(makePhysVector3(0.5f, 0, 0));
    // The target gear changes in the same call as the force, while the gear itself follows in the
    // next one.
    EXPECT_EQ(car().targetGear, -1);
    EXPECT_FLOAT_EQ(car().engineForce, -140.0f * power());
    driveOnce(makePhysVector3(-3.0f, 0, 0));
    EXPECT_EQ(car().gear, -1) << "the reverse gear engages on the next frame";
    driveOnce(makePhysVector3(-10.0f, 0, 0));   // beyond the reverse band: brake + 0.1 dt
    EXPECT_FLOAT_EQ(car().engineForce, 100.1f);
    hold(KEY_BRAKE, false);
    hold(KEY_THROTTLE);
    // Throttle clears both latches, so reverse needs the whole sequence of stopping and releasing
    // again.
    driveOnce(makePhysVector3(-1.0f, 0, 0));
    EXPECT_FALSE(car().reverseArmed);
    EXPECT_FALSE(car().brakeHeld);
}

TEST_F(PlayerDriving, DownAfterStoppingDrivesBackward) {
    hold(KEY_THROTTLE);
    runRaceFrames(300);
    hold(KEY_THROTTLE, false);
    hold(KEY_BRAKE);
    int frames = 0;
    while (carSpeed(0) >= 1.0f && frames++ < 2000) runRaceFrames(1);
    ASSERT_LT(carSpeed(0), 1.0f);
    // One frame with the key up is enough to arm reverse, since the speed is already below 1.
    // Holding the brake all the way through would not arm it.
    hold(KEY_BRAKE, false);
    runRaceFrames(1);
    EXPECT_TRUE(car().reverseArmed);
    hold(KEY_BRAKE);
    const PhysVector3 start = carPosition(0);
    runRaceFrames(300);
    const PhysVector3 velocity = car().body->getVelocity();
    // The product with the forward axis gives a signed speed, so driving backward shows as
    // negative where a plain speed would not tell the direction.
    EXPECT_LT(velocity.dot(carForward(0)), -3.0f) << "not rolling backward";
    EXPECT_LT(carPosition(0)[0], start[0] - 5.0f);
    EXPECT_EQ(car().gear, -1);
}

TEST_F(PlayerDriving, LeftTurnsTheCarLeft) {
    hold(KEY_THROTTLE);
    runRaceFrames(200);
    const PhysVector3 before = carForward(0);
    hold(KEY_LEFT);
    // At 0.05 a frame the steering needs 14 frames to reach its limit of 0.7, so most of the 60
    // are driven at full lock. The heading must change by more than 0.4 radians, about 23 degrees.
    runRaceFrames(60);
    EXPECT_FLOAT_EQ(car().steering, 0.7f);
    EXPECT_GT(headingDifference(before, carForward(0)), 0.4) << "did not turn left";
    EXPECT_LT(carPosition(0)[2], -1.0f) << "left is toward -z";
}

TEST_F(PlayerDriving, SteeringRatesLimitsAndCentring) {
    hold(KEY_LEFT);
    driveOnce(makePhysVector3(0, 0, 0));
    EXPECT_FLOAT_EQ(car().steering, 0.05f);
    for (int i = 0; i < 20; ++i) driveOnce(makePhysVector3(0, 0, 0));
    EXPECT_FLOAT_EQ(car().steering, 0.7f);
    hold(KEY_RIGHT);   // both held: left wins
    driveOnce(makePhysVector3(0, 0, 0));
    EXPECT_FLOAT_EQ(car().steering, 0.7f);
    hold(KEY_LEFT, false);
    // Going from 0.7 to -0.7 takes 28 steps of 0.05, so 40 calls end at the opposite limit.
    for (int i = 0; i < 40; ++i) driveOnce(makePhysVector3(0, 0, 0));
    EXPECT_FLOAT_EQ(car().steering, -0.7f);
    hold(KEY_RIGHT, false);
    driveOnce(makePhysVector3(0, 0, 0));
    // With no key down each call takes 7.5 percent off the steering: -0.7 becomes -0.6475.
    EXPECT_FLOAT_EQ(car().steering, -0.7f + 0.7f * 0.075f);
    // That shrinking alone would never give exactly 0. From 0.7 it falls below 0.02 after about 46
    // calls, and there the steering is set to 0.
    for (int i = 0; i < 60; ++i) driveOnce(makePhysVector3(0, 0, 0));
    EXPECT_EQ(car().steering, 0.0f) << "snaps to 0 below 0.02";
}

TEST_F(PlayerDriving, SpaceDrainsTheNitroAndAddsForce) {
    hold(KEY_THROTTLE);
    driveOnce(makePhysVector3(5.0f, 0, 0));
    const float plain = car().engineForce;
    hold(KEY_NITRO);
    driveOnce(makePhysVector3(5.0f, 0, 0));
    EXPECT_FLOAT_EQ(car().engineForce, plain * 1.5f);
    EXPECT_FLOAT_EQ(car().nitro, 100.0f - 0.12f);
    EXPECT_EQ(firePipeEffects[0].color[0], 0.0f);
    EXPECT_EQ(firePipeEffects[0].color[1], 1.0f);
    EXPECT_FLOAT_EQ(firePipeEffects[0].initialLife, 1.0f);

    // The reserve lasts about 833 frames; the frame that empties it still boosts.
    int frames = 1;
    while (car().nitro > 0.0f && frames < 2000) {
        driveOnce(makePhysVector3(5.0f, 0, 0));
        ++frames;
    }
    EXPECT_NEAR(frames, 834, 2);
    EXPECT_FLOAT_EQ(car().engineForce, plain * 1.5f);
    driveOnce(makePhysVector3(5.0f, 0, 0));
    // With the reserve empty the held key no longer adds force, and the flame's red part is back
    // at 1.
    EXPECT_FLOAT_EQ(car().engineForce, plain);
    EXPECT_EQ(firePipeEffects[0].color[0], 1.0f);
}

TEST_F(PlayerDriving, NitroMakesTheCarFaster) {
    hold(KEY_THROTTLE);
    hold(KEY_NITRO);
    runRaceFrames(250);
    const float boosted = carSpeed(0);
    // 250 frames at 0.12 use 30 of the 100, which leaves about 70.
    EXPECT_LT(car().nitro, 71.0f);

    destroyWorld();
    // The second run relies on this reset to release the nitro key, since only the throttle is
    // pressed again. Otherwise both runs would be boosted.
    resetDrivingState();
    buildFlatWorld(2500.0f);
    placeCar(0, makePhysVector3(START_X, 0.9f, 0.0f), 0);
    runRaceFrames(100);
    hold(KEY_THROTTLE);
    runRaceFrames(250);
    EXPECT_GT(boosted, carSpeed(0) + 1.5f);
}

TEST_F(PlayerDriving, TheCountdownHoldsEveryCar) {
    for (int i = 1; i < RACE_CAR_COUNT; ++i) placeCar(i, makePhysVector3(START_X, 0.9f, 4.5f * i), i);
    // The cars settle on their springs before the start positions are taken, so that this movement
    // is not counted against the hold.
    runRaceFrames(100);
    PhysVector3 start[RACE_CAR_COUNT];
    for (int i = 0; i < RACE_CAR_COUNT; ++i) start[i] = carPosition(i);
    countdownActive = true;
    hold(KEY_THROTTLE);
    hold(KEY_NITRO);
    runRaceFrames(400);
    for (int i = 0; i < RACE_CAR_COUNT; ++i) {
        PhysVector3 moved;
        subtractVectors(moved, carPosition(i), start[i]);
        // Only the movement along the ground counts; height is left out.
        EXPECT_LT(std::hypot(moved[0], moved[2]), 0.5f) << "car " << i;
        // The held force is a tiny 0.01, not 0, for the player with the throttle down as well as
        // for the computer cars.
        EXPECT_FLOAT_EQ(raceCars[i].engineForce, 0.01f);
        EXPECT_EQ(raceCars[i].steering, 0.0f);
    }
    EXPECT_LT(car().nitro, 100.0f) << "nitro use runs during the countdown too";
    countdownActive = false;
    runRaceFrames(200);
    EXPECT_GT(carSpeed(0), 5.0f);
    // Car 1 has no keys, so this shows that its own driver was released along with the player's.
    EXPECT_GT(carSpeed(1), 5.0f);
}

TEST_F(PlayerDriving, AfterTheFinishTheCarBrakesWithFullLeftLock) {
    raceFinished = true;
    hold(KEY_THROTTLE);
    driveOnce(makePhysVector3(10.0f, 0, 0));
    EXPECT_FLOAT_EQ(car().engineForce, -100.0f);
    // Full lock comes in one call, not in steps of 0.05, and the held throttle is ignored.
    EXPECT_FLOAT_EQ(car().steering, 0.7f);
    driveOnce(makePhysVector3(-2.0f, 0, 0));
    EXPECT_FLOAT_EQ(car().engineForce, 1.0f) << "rolling backward gets only +1";
    driveOnce(makePhysVector3(-0.25f, 0, 0));
    EXPECT_FLOAT_EQ(car().engineForce, 0.5f);
}

// The car is put on each waypoint in turn, as if it had driven there.
class PlayerLaps : public PlayerDriving {
protected:
    void SetUp() override {
        PlayerDriving::SetUp();
        setCourse(rectangleCourse(START_X, 0.0f, START_X + 300.0f, -150.0f, 30.0f));
    }
    // Progress is counted inside updatePlayer from the body's position, so moving the body and
    // making one call is enough to pass a waypoint.
    void reach(int w) {
        car().body->setPosition(makePhysVector3(waypoints[w].x, 0.9f, waypoints[w].z));
        car().updatePlayer(1.0f);
    }
};

TEST_F(PlayerLaps, LapsCountAtWaypointZeroAndTheLastLapFinishes) {
    raceLapCount = 2;
    // The first crossing of waypoint 0 only begins lap 1, so a race of two laps finishes at the
    // third crossing. With 4 waypoints that is 2 x 4 + 1 = 9 passes.
    reach(0);
    EXPECT_EQ(car().lapCount, 1);
    EXPECT_EQ(car().nextWaypoint, 1);
    EXPECT_EQ(car().waypointsPassed, 1);
    for (int lap = 0; lap < 2; ++lap) {
        for (int w = 1; w < waypointCount; ++w) reach(w);
        EXPECT_FALSE(raceFinished);
        EXPECT_EQ(car().nextWaypoint, 0);
        // Has to be set just before the crossing, which takes the lap's time from the clock and
        // then resets it. The two laps read 40 s and 50 s.
        lapClock = {0, 40 + lap * 10, 0.0f};   // the second lap is slower
        reach(0);
    }
    EXPECT_TRUE(raceFinished);
    EXPECT_EQ(car().lapCount, 2) << "held at the race's laps";
    EXPECT_EQ(car().waypointsPassed, 2 * waypointCount + 1);
    EXPECT_EQ(bestLap.seconds, 40) << "the first full lap is the best, a slower one does not replace it";
    EXPECT_EQ(lapClock.seconds, 0);

    // Far from the next waypoint nothing counts.
    car().body->setPosition(makePhysVector3(500.0f, 0.9f, 500.0f));
    car().updatePlayer(1.0f);
    EXPECT_EQ(car().waypointsPassed, 2 * waypointCount + 1);
}

TEST_F(PlayerLaps, ThePlaceIsTakenFromThePlaceTableAtEachWaypoint) {
    raceCars[1].waypointsPassed = 5;
    raceCars[2].waypointsPassed = 3;
    raceCars[3].waypointsPassed = 0;
    car().waypointsPassed = 4;
    car().nextWaypoint = 4;
    // reach does not sort the table, so it must be up to date first. With 5, 4, 3 and 0 passes the
    // player is second.
    updatePlaceTable();
    reach(4);
    EXPECT_EQ(playerPlace, 2);
    // Between waypoints the shown place stays, whatever the table says.
    raceCars[2].waypointsPassed = 9;
    updatePlaceTable();
    car().updatePlayer(1.0f);
    EXPECT_EQ(playerPlace, 2);
}

TEST_F(PlayerLaps, ThePlaceIsLatchedAtTheFinishingStep) {
    // Cars 0 to 3 have passed 5, 5, 6 and 0 waypoints: the table, sorted
    // before the step, puts the player third behind car 1.
    raceLapCount = 1;
    // The player is on the last lap with only waypoint 0 left, so the next reach ends the race.
    car().lapCount = 1;
    car().waypointsPassed = 5;
    car().nextWaypoint = 0;
    raceCars[1].waypointsPassed = 5;
    raceCars[2].waypointsPassed = 6;
    raceCars[3].waypointsPassed = 0;
    updatePlaceTable();
    // Makes sure that the table really disagrees with the result. If it already said 2, the check
    // after the finish would prove nothing.
    ASSERT_EQ(placeOfCar(placeTable, 0), 3);
    reach(0);
    ASSERT_TRUE(raceFinished);
    // Crossing the line the player passes car 1, which has not reached it; car 2 had.
    EXPECT_EQ(playerPlace, 2);

    // Waypoints after the finish do not change it, whatever the table says.
    raceCars[3].waypointsPassed = 40;
    updatePlaceTable();
    reach(1);
    EXPECT_EQ(car().waypointsPassed, 7);
    EXPECT_EQ(playerPlace, 2);
}

TEST_F(PlayerLaps, NoCourseMeansNoProgress) {
    // The waypoints themselves are still stored and reach puts the car right on the first one, so
    // only the count of 0 keeps it from being passed.
    waypointCount = 0;
    car().nextWaypoint = 0;
    for (int i = 0; i < 5; ++i) reach(0);
    EXPECT_EQ(car().waypointsPassed, 0);
    EXPECT_EQ(car().nextWaypoint, 0);
}

TEST_F(PlayerDriving, DriftRefillsTheNitroAndScores) {
    car().nitro = 50.0f;
    playerDrift = 3.0f;
    car().rearGrip = 1.0f;   // not drifting any more: the level falls by 0.02
    driveOnce(makePhysVector3(0, 0, 0));
    EXPECT_FLOAT_EQ(playerDrift, 2.98f);
    // The gain equals a tenth of the level above 1, taken after the fall: (2.98 - 1) x 0.1 =
    // 0.198. Nitro and score get the same amount.
    EXPECT_NEAR(car().nitro, 50.0f + 0.198f, 1e-4);
    EXPECT_NEAR(driftScore, 0.198f, 1e-4);
    playerDrift = 1.0f;
    driveOnce(makePhysVector3(0, 0, 0));
    // A level no longer above 1 sets the score back to 0; the 0.198 from the call before is not
    // kept.
    EXPECT_EQ(driftScore, 0.0f);
}

}  // namespace
