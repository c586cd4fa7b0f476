// A race from start to end: the grid, the step, the teardown and a second race.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <set>
#include "app/window.h"
#include "audio/music_fade.h"
#include "generated_map.h"
#include "gfx/model.h"
#include "gfx/scene_models.h"
#include "ms3d_writer.h"
#include "platform/heading.h"
#include "platform/platform.h"
#include "platform/random.h"
#include "race/camera.h"
#include "race/waypoints.h"
#include "race_test_helpers.h"
#include "state/frame_clock.h"
#include "state/game_state.h"
#include "state/race_selection.h"
#include "state/settings.h"
#include "test_support.h"

namespace {

// Races in an empty folder: no map files, so the tests lay their own ground.
struct RaceFixture : ::testing::Test {
    TempDir dir;
    // Declared after dir because it is built from dir.path(); being the later member, it is also
    // destroyed first.
    ScopedWorkingDir cwd{dir.path()};
    std::unique_ptr<FlatGround> ground;

    // The race state lives in globals that outlast a test, so the ones these tests depend on are
    // set here. No race is started: a test adjusts the globals first and then calls startRace
    // itself.
    void SetUp() override {
        gameState = 0;
        soundOn = false;
        musicOn = false;
        timeFactor = 1.0f;
        // With this flag true the grid follows selectedRace; with it false it follows
        // quickRaceMap.
        careerRewardPending = true;
        selectedRace = 1;
        quickRaceMap = 1;
        selectedCar = 0;
        // A fixed seed, so the random choice of computer cars repeats from run to run.
        gameSrand(1234);
    }
    void TearDown() override {
        // Many tests end their race themselves, which leaves raceSimulator null; only a race still
        // running is ended here. It ends before the members go, so ground outlives the simulator
        // that was given its mesh.
        if (raceSimulator) endRace();
    }
    // Ground just under the grid of map N, where the cars rest.
    void layGround(int map) {
        // Call this after startRace, since it hands the mesh to the running simulator, and again
        // for each new race. The square is 1200 units wide, centred on the grid and 0.8 below the
        // start point: map 14 starts at y -6.2, so its ground lies at -7.0.
        PhysVector3 p = raceStartPoint(map);
        ground = std::make_unique<FlatGround>(p[1] - 0.8f, p[0] - 600, p[2] - 600, p[0] + 600, p[2] + 600, 4);
        raceSimulator->setTerrainMesh(ground->mesh());
    }
    void writeCourse(int map, int count) {
        std::string folder = dir.file("base/maps/" + std::to_string(map) + "/points");
        std::filesystem::create_directories(folder);
        std::FILE* f = std::fopen((folder + "/level.ai").c_str(), "wb");
        // One count, then five values per waypoint, so count may be 3 at most; a larger one would
        // read past the array. Waypoint i begins at values[1 + 5 * i]: waypoint 2 begins at
        // values[11], which is 11.
        int32_t values[1 + 5 * 3] = {count, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
        std::fwrite(values, 4, size_t(1 + 5 * count), f);   // the test machine is little-endian
        std::fclose(f);
    }
};

}   // namespace

TEST_F(RaceFixture, StartPutsFourCarsOnTheGridAndArmsTheCountdown) {
    // Leftovers of an earlier race are planted before the start, so the checks below show that
    // startRace resets them and does not merely find them at their defaults.
    selectedRace = 14;
    selectedCar = 7;
    raceTimer = 3.0f;
    raceFinished = true;
    lapClock.seconds = 12;
    bestLap.minutes = 2;
    newCarWonShown = true;
    startRace(14);
    ASSERT_NE(raceSimulator, nullptr);
    EXPECT_EQ(raceSimulator->rigidBodyCount(), 4);
    EXPECT_NE(mapCollisionModel, nullptr);
    EXPECT_NE(mapVisualModel, nullptr);
    EXPECT_NE(mapLightModel, nullptr);
    EXPECT_EQ(mapVariant, 1);
    EXPECT_EQ(raceLapCount, 4);
    EXPECT_EQ(playerPlace, 4);
    EXPECT_TRUE(countdownActive);
    EXPECT_FALSE(raceFinished);
    EXPECT_EQ(raceTimer, 0.0f);
    EXPECT_EQ(lapClock.seconds, 0);
    EXPECT_EQ(bestLap.minutes, 0);
    EXPECT_FALSE(newCarWonShown);
    EXPECT_EQ(cameraHeading.x, -5.5f);
    EXPECT_EQ(cameraHeading.z, -1.0f);
    EXPECT_EQ(cameraHeadingTarget.x, 1.0f);
    EXPECT_EQ(cameraHeadingTarget.z, 0.0f);
    EXPECT_EQ(musicVolumeRamp, -1.5f);

    // Map 14 starts at (-369, -6.2, 552); car i stands 4.5 i along +z, facing +x.
    std::set<int32_t> models;
    for (int i = 0; i < RACE_CAR_COUNT; ++i) {
        const RaceCar& car = raceCars[i];
        // The ASSERT leaves the test on a null body, before the lines below dereference it.
        ASSERT_NE(car.body, nullptr);
        EXPECT_EQ(car.carIndex, i);
        PhysVector3 p = car.body->getPosition();
        EXPECT_FLOAT_EQ(p[0], -369.0f);
        EXPECT_FLOAT_EQ(p[1], -6.2f);
        EXPECT_FLOAT_EQ(p[2], 552.0f + 4.5f * i);
        // Two diagonal entries of 1 are enough to pin the whole rotation: the rows are unit length
        // and at right angles, so the other entries must be zero and the third axis follows.
        EXPECT_FLOAT_EQ(car.startRotation.row(0)[0], 1.0f);
        EXPECT_FLOAT_EQ(car.startRotation.row(2)[2], 1.0f);
        EXPECT_EQ(car.nitro, 100.0f);
        EXPECT_EQ(car.lapCount, 0);
        EXPECT_EQ(car.nextWaypoint, 0);
        models.insert(car.modelIndex);
        // Car 0 is the player's and may have any model; the computer cars draw from 1 to 11, never
        // 0.
        if (i > 0) {
            EXPECT_GE(car.modelIndex, 1);
            EXPECT_LE(car.modelIndex, 11);
        }
    }
    EXPECT_EQ(raceCars[0].modelIndex, 7);
    EXPECT_EQ(models.size(), 4u);   // three computer models, all different, none the player's
}

TEST_F(RaceFixture, ComputerModelsDifferForEveryPlayerCar) {
    for (int player : {0, 7, 11, 1}) {
        // The seed is set once per test, not per race, so the five rounds go on through the random
        // sequence and try different draws for the same player car.
        for (int round = 0; round < 5; ++round) {
            selectedCar = player;
            startRace(2);
            std::set<int32_t> models;
            for (const RaceCar& car : raceCars) models.insert(car.modelIndex);
            EXPECT_EQ(models.size(), 4u) << player;
            EXPECT_EQ(raceCars[0].modelIndex, player);
            // Model 0 stays out of the computer cars even when the player has not taken it, as
            // with player car 7.
            for (int i = 1; i < 4; ++i) EXPECT_NE(raceCars[i].modelIndex, 0);
            endRace();
        }
    }
}

TEST_F(RaceFixture, ModelIndexStaysInsideTheCarTable) {
    // Values above and below the table are given as the player's choice. The test does not fix
    // which index replaces them, only that all four cars end up between 0 and lastCarIndex.
    for (int bad : {12, 40, -1, -300}) {
        selectedCar = bad;
        startRace(1);
        for (const RaceCar& car : raceCars) {
            EXPECT_GE(car.modelIndex, 0) << bad;
            EXPECT_LE(car.modelIndex, lastCarIndex) << bad;
        }
        endRace();
    }
}

TEST_F(RaceFixture, GridPointFollowsTheKindOfRace) {
    // The first two cases differ only in the career flag: race 7 puts car 0 at x 392, quick map 2
    // at -59. The last two, 19 in a career and 30 in a quick race, share the point at x -14.
    struct Case {
        bool career;
        int race, quick;
        float x;
    } cases[] = {{true, 7, 2, 392.0f}, {false, 7, 2, -59.0f}, {true, 19, 2, -14.0f}, {false, 1, 30, -14.0f}};
    for (const Case& c : cases) {
        careerRewardPending = c.career;
        selectedRace = c.race;
        quickRaceMap = c.quick;
        startRace(c.career ? c.race : c.quick);
        EXPECT_FLOAT_EQ(raceCars[0].body->getPosition()[0], c.x) << c.race << " " << c.quick;
        endRace();
    }
}

TEST_F(RaceFixture, LapsAndSkyByMap) {
    // Laps rise by one every three maps and stay at 4 from map 10 on. The variants repeat in fours
    // as (map - 1) % 4: map 7 gives 6 % 4 = 2, map 9 gives 8 % 4 = 0.
    struct Case {
        int map, laps, variant;
    } cases[] = {{1, 1, 0}, {3, 1, 2}, {4, 2, 3}, {6, 2, 1}, {7, 3, 2}, {9, 3, 0}, {10, 4, 1}, {15, 4, 2}};
    for (const Case& c : cases) {
        selectedRace = c.map;
        startRace(c.map);
        EXPECT_EQ(raceLapCount, c.laps) << c.map;
        EXPECT_EQ(mapVariant, c.variant) << c.map;
        endRace();
    }
    EXPECT_EQ(lapCountForMap(12), 4);
    EXPECT_EQ(lapCountForMap(20), 4);
}

TEST_F(RaceFixture, StartLoadsTheMapsCourse) {
    // The course file must be in place before startRace, which reads it.
    writeCourse(3, 3);
    selectedRace = 3;
    startRace(3);
    EXPECT_EQ(waypointCount, 3);
    EXPECT_EQ(waypoints[2].x, 11.0f);
    endRace();
    // selectedRace is still 3, whose file exists, so a count of 0 shows that the course goes by
    // the argument and that the three waypoints of the last race are gone.
    startRace(4);   // no course file for map 4
    EXPECT_EQ(waypointCount, 0);
}

TEST_F(RaceFixture, CarsStandOnTheGroundAndTheStepSteersTheFrontAxes) {
    startRace(1);
    layGround(1);
    const float groundY = raceStartPoint(1)[1] - 0.8f;
    for (int i = 0; i < 300; ++i) stepRace();   // 8.4 s of race time
    for (const RaceCar& car : raceCars) {
        PhysVector3 p = car.body->getPosition();
        // The resting height is the mean of the two wheel readings below: 1 - 0.2 = 0.8 in front
        // and 1 - 1/6 = 0.833 behind, so the body settles about 0.817 above the ground.
        EXPECT_NEAR(p[1] - groundY, 1.0f - (0.2f + 1.0f / 6.0f) / 2.0f, 0.02f) << car.carIndex;
        EXPECT_LT(car.body->getVelocity().length(), 0.4f) << car.carIndex;
        EXPECT_NEAR(car.wheelCompression[0], 0.8f, 0.01f);
        EXPECT_NEAR(car.wheelCompression[3], 0.833f, 0.01f);
        // No steering: the front wheels roll along the body's forward axis.
        PhysVector3 forward = car.body->getRotation().row(0);
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(car.frontWheelAxis[k], forward[k], 1e-3f);
    }

    // A steered car's front axis turns to its left (toward -z for a car facing +x):
    // the player's car once the countdown is over, its driver holding Left.
    countdownActive = false;
    keys[37] = true;
    raceCars[0].steering = 0.45f;
    stepRace();
    // keys is global, so the key is let go at once, or the later steps and tests would still see
    // it held.
    keys[37] = false;
    EXPECT_NEAR(raceCars[0].steering, 0.5f, 1e-5f);
    PhysMatrix3 r = raceCars[0].body->getRotation();
    // The angle between the body's forward axis and the front wheel axis equals the steering
    // value, 0.5.
    EXPECT_NEAR(headingDifference(r.row(0), raceCars[0].frontWheelAxis), 0.5, 0.01);
}

TEST_F(RaceFixture, ClocksRunOnlyBetweenCountdownAndFinish) {
    startRace(1);
    layGround(1);
    stepRace();
    EXPECT_EQ(raceClock.hundredths, 0.0f);   // the countdown holds them
    countdownActive = false;
    // Each step adds timeFactor to the hundredths, so two steps at 2.5 give 5.0. The step made
    // during the countdown added nothing.
    timeFactor = 2.5f;
    stepRace();
    stepRace();
    EXPECT_FLOAT_EQ(raceClock.hundredths, 5.0f);
    EXPECT_FLOAT_EQ(lapClock.hundredths, 5.0f);
    raceFinished = true;
    stepRace();
    EXPECT_FLOAT_EQ(raceClock.hundredths, 5.0f);

    // In the first case 99.5 + 1.2 = 100.7 passes 100, so the second goes up and the hundredths
    // restart at 0, not 0.7. In the second case the new second is the 60th, so it carries on into
    // the minute.
    struct Case {
        RaceClock before;
        float dt;
        RaceClock after;
    } cases[] = {
        {{0, 10, 99.5f}, 1.2f, {0, 11, 0.0f}},   // the excess is dropped
        {{0, 59, 99.9f}, 0.2f, {1, 0, 0.0f}},
        {{3, 20, 40.0f}, 1.0f, {3, 20, 41.0f}},
        {{0, 0, 0.0f}, 0.0f, {0, 0, 0.0f}},
    };
    for (const Case& c : cases) {
        // A copy, because advanceRaceClock changes the clock it is given.
        RaceClock k = c.before;
        advanceRaceClock(k, c.dt);
        EXPECT_EQ(k.minutes, c.after.minutes);
        EXPECT_EQ(k.seconds, c.after.seconds);
        EXPECT_FLOAT_EQ(k.hundredths, c.after.hundredths);
    }
}

TEST_F(RaceFixture, AFrameAtTimeFactorZeroStillRunsTheCarPhysics) {
    startRace(1);
    layGround(1);
    timeFactor = 0.0f;
    // Cleared first, so the 0.8 found afterwards can only have been written by this step.
    for (RaceCar& car : raceCars) car.wheelCompression[1] = 0.0f;
    PhysVector3 before = raceCars[0].body->getPosition();
    stepRace();
    // The wheels were read: the ground lies 0.2 into their lines.
    for (const RaceCar& car : raceCars) EXPECT_NEAR(car.wheelCompression[1], 0.8f, 1e-4f);
    PhysVector3 after = raceCars[0].body->getPosition();
    // Exact equality is meant: a step of zero time must not move the body at all.
    for (int k = 0; k < 3; ++k) EXPECT_EQ(after[k], before[k]);
}

TEST_F(RaceFixture, EachCarsPhysicsRunsFourTimesPerStep) {
    startRace(1);
    layGround(1);
    timeFactor = 1.0f;
    // Starting from zero makes the cooldown a counter of physics runs: four runs of 0.01 at
    // timeFactor 1 give 0.04, while a single run would give 0.01.
    for (RaceCar& car : raceCars) car.impactCooldown = 0.0f;   // each run adds 0.01 x timeFactor
    stepRace();
    for (const RaceCar& car : raceCars) EXPECT_NEAR(car.impactCooldown, 0.04f, 1e-6f) << car.carIndex;
}

TEST_F(RaceFixture, EndReleasesTheRaceAndAsksForTheMenuMusicOnlyFromAMenu) {
    // The menu music is asked for only when the music is on and gameState is 2; each of the other
    // cases lacks at least one of the two.
    struct Case {
        int state;
        bool music;
        bool pending;
    } cases[] = {{2, true, true}, {0, true, false}, {2, false, false}, {1, false, false}};
    for (const Case& c : cases) {
        musicOn = c.music;
        startRace(5);
        layGround(5);
        for (int i = 0; i < 10; ++i) stepRace();
        // Changed after the steps and just before endRace, so the restored values checked below
        // are the work of endRace. gameState is set here too, because endRace reads it to decide
        // about the music.
        countdownActive = false;
        raceFinished = true;
        raceTimer = 4.0f;
        menuMusicPending = false;
        gameState = c.state;
        endRace();
        EXPECT_EQ(raceSimulator, nullptr);
        EXPECT_EQ(mapCollisionModel, nullptr);
        EXPECT_EQ(mapVisualModel, nullptr);
        EXPECT_EQ(mapLightModel, nullptr);
        for (const RaceCar& car : raceCars) EXPECT_EQ(car.body, nullptr);
        EXPECT_TRUE(countdownActive);
        EXPECT_FALSE(raceFinished);
        EXPECT_EQ(raceTimer, 0.0f);
        EXPECT_EQ(menuMusicPending, c.pending) << c.state << " " << c.music;
        stepRace();   // no race: nothing to step, nothing to crash
    }
}

TEST_F(RaceFixture, ASecondRaceStartsClean) {
    soundOn = true;   // the looping sounds start with every set-up
    startRace(4);
    layGround(4);
    countdownActive = false;
    // Every car gets values that no fresh race has, so anything startRace leaves alone shows up in
    // the checks on the second race.
    for (RaceCar& car : raceCars) {
        car.lapCount = 2;
        car.nextWaypoint = 5;
        car.waypointsPassed = 17;
        car.aiTargetWaypoint = 6;
        car.engineForce = 80.0f;
        car.steering = 0.3f;
        car.nitro = 10.0f;
        car.gear = 3;
        car.impactCooldown = 0.5f;
    }
    for (int i = 0; i < 50; ++i) stepRace();
    // The drivers may have changed gear in those frames; whatever they left carries over.
    int32_t gearsBefore[RACE_CAR_COUNT];
    for (int i = 0; i < RACE_CAR_COUNT; ++i) gearsBefore[i] = raceCars[i].gear;
    raceFinished = true;
    gameState = 0;   // a Restart
    endRace();

    selectedRace = 10;
    startRace(10);
    layGround(10);
    EXPECT_EQ(raceSimulator->rigidBodyCount(), 4);
    EXPECT_EQ(raceLapCount, 4);
    EXPECT_FALSE(raceFinished);
    for (int i = 0; i < RACE_CAR_COUNT; ++i) {
        const RaceCar& car = raceCars[i];
        EXPECT_EQ(car.lapCount, 0);
        EXPECT_EQ(car.nextWaypoint, 0);
        EXPECT_EQ(car.waypointsPassed, 0);
        EXPECT_EQ(car.aiTargetWaypoint, 0);
        EXPECT_EQ(car.engineForce, 0.0f);
        EXPECT_EQ(car.steering, 0.0f);
        EXPECT_EQ(car.nitro, 100.0f);
        EXPECT_EQ(car.gear, gearsBefore[i]);   // gears carry over from race to race
        // Like the gear, the cooldown is not put back to zero: it still stands above the 0.5 given
        // to it in the first race.
        EXPECT_GT(car.impactCooldown, 0.5f);
        EXPECT_FLOAT_EQ(car.body->getPosition()[2], 305.0f + 4.5f * i);   // map 10: P2
        EXPECT_EQ(car.body->getVelocity().length(), 0.0f);
    }
    for (int i = 0; i < 100; ++i) stepRace();
    // The bound is loose because the cars are still settling on their wheels, but a car flung off
    // by leftover forces would exceed it.
    for (const RaceCar& car : raceCars) EXPECT_LT(car.body->getVelocity().length(), 1.0f);
}

TEST_F(RaceFixture, TheTerrainComesFromTheMapsCollisionModel) {
    // A square of two triangles under map 2's grid at (-59, -6.3, 305).
    const float y = -6.3f - 0.8f;
    // Four corners, 600 units a side, centred on x -59, z 305. The triangles share the diagonal
    // from corner 0 to corner 2, and their corner order makes both face up.
    std::vector<float> xyz = {-359, y, 5, -359, y, 605, 241, y, 605, 241, y, 5};
    ASSERT_TRUE(writeCollisionMs3d(dir.file("base/maps/2/map.ms3d"), xyz, {{0, 1, 2}, {0, 2, 3}}));
    selectedRace = 2;
    startRace(2);
    ASSERT_EQ(mapCollisionModel->triangleCount, 2);
    // layGround is not called here, so these two triangles can only have come from the file
    // through startRace.
    EXPECT_EQ(raceSimulator->terrainTriangleCount(), 2);
    EXPECT_EQ(mapVisualModel->triangleCount, 0);   // no visual model file: an empty model
    for (int i = 0; i < 200; ++i) stepRace();
    for (const RaceCar& car : raceCars)
        EXPECT_NEAR(car.body->getPosition()[1] - y, 1.0f - (0.2f + 1.0f / 6.0f) / 2.0f, 0.02f) << car.carIndex;
    endRace();

    // A collision model cut short loads as nothing: a race without ground, no crash.
    std::filesystem::resize_file(dir.file("base/maps/2/map.ms3d"), 40);
    startRace(2);
    EXPECT_EQ(raceSimulator->terrainTriangleCount(), 0);
    for (int i = 0; i < 20; ++i) stepRace();
    EXPECT_LT(raceCars[0].body->getPosition()[1], -6.3f);   // falling
}

// The generated data set, when the build tree has it.
using RaceOnGeneratedMap = GeneratedMapTest;

TEST_F(RaceOnGeneratedMap, CarsStandOnMapOne) {
    if (!mapGenerated(1)) GTEST_SKIP() << "map 1 is not generated";
    ASSERT_TRUE(startMapRace(1));
    EXPECT_GT(raceSimulator->terrainTriangleCount(), 0);
    // Taken before the first step as the reference height. Settling on the wheels fits within the
    // 3 units allowed below, while a car that missed the ground would go on falling past them.
    float startY = raceCars[0].body->getPosition()[1];
    for (int i = 0; i < 300; ++i) stepRace();
    for (const RaceCar& car : raceCars) {
        EXPECT_GT(car.body->getPosition()[1], startY - 3.0f) << car.carIndex;
        EXPECT_LT(car.body->getVelocity().length(), 1.0f) << car.carIndex;
    }
    endRace();
}

