// Whole races driven in-process: the scripted player and the computer cars on
// an in-memory course, and on every generated map when the data set is built.
#include <gtest/gtest.h>

#include <string>

#include "driving_world.h"
#include "generated_map.h"
#include "race/camera.h"
#include "race/lifecycle.h"
#include "race/places.h"
#include "race/race_car.h"
#include "race/waypoints.h"
#include "state/game_state.h"
#include "state/race_selection.h"
#include "state/settings.h"

namespace {

void expectPlaceMatchesProgress(const RaceOutcome& outcome) {
    EXPECT_GE(outcome.placeAtFinish, 1 + outcome.carsAheadAtFinish);
    EXPECT_LE(outcome.placeAtFinish, 1 + outcome.carsAheadAtFinish + outcome.carsLevelAtFinish);
}

TEST(ScriptedRace, ThePlayerFinishesALapOfAnInMemoryCourseAgainstThreeCars) {
    resetDrivingState();
    buildFlatWorld(1000.0f);
    setCourse(rectangleCourse(-300.0f, 0.0f, 200.0f, -250.0f, 25.0f));
    for (int i = 0; i < RACE_CAR_COUNT; ++i) placeCar(i, makePhysVector3(-305.0f, 0.9f, 4.5f * i), i == 0 ? 0 : i + 4);
    raceLapCount = 1;
    countdownActive = true;
    runRaceFrames(100);
    countdownActive = false;

    const RaceOutcome outcome = driveScriptedRace(8000, 1.0f);
    ASSERT_TRUE(outcome.finished) << "after " << outcome.frames << " frames, "
                                  << raceCars[0].waypointsPassed << " waypoints of " << waypointCount;
    EXPECT_EQ(raceCars[0].lapCount, 1);
    EXPECT_EQ(raceCars[0].waypointsPassed, waypointCount + 1);
    expectPlaceMatchesProgress(outcome);
    EXPECT_GT(bestLap.seconds + bestLap.minutes * 60, 0) << "the finished lap was timed";
    destroyWorld();
}

// Map races start as the race map's Start does; the grid settles on its
// springs while the countdown holds it, then the test releases the cars as
// the HUD's countdown would.
class MapRaces : public GeneratedMapTest {
protected:
    bool startAndRelease(int map) {
        if (!startMapRace(map)) return false;
        runRaceFrames(300);
        countdownActive = false;
        return true;
    }
};

class ComputerCars : public MapRaces, public ::testing::WithParamInterface<int> {};

// Maps 16 to 20 are never started by the game's menus, but the race start
// takes them and the data set has them.
TEST_P(ComputerCars, LapTheMap) {
    const int map = GetParam();
    if (!mapGenerated(map)) GTEST_SKIP() << "map " << map << " is not generated";
    ASSERT_TRUE(startAndRelease(map)) << "map " << map << " has a course but no terrain to drive on";
    // A lap is waypoint 0 passed twice (the computer cars count no laps, only
    // waypoints). At time factor 2 (50 frames a second)
    // the race clock runs 0.02 s a frame: 6000 frames are two minutes on it,
    // for a lap of about one.
    const int target = waypointCount + 1;
    int frames = 0;
    auto lapped = [&] {
        for (int i = 1; i < RACE_CAR_COUNT; ++i)
            if (raceCars[i].waypointsPassed < target) return false;
        return true;
    };
    while (!lapped() && frames < 6000) {
        runRaceFrames(10, 2.0f);
        frames += 10;
    }
    RecordProperty("frames", frames);
    for (int i = 1; i < RACE_CAR_COUNT; ++i) {
        const PhysVector3 p = carPosition(i);
        EXPECT_GE(raceCars[i].waypointsPassed, target)
            << "map " << map << " car " << i << " stuck near waypoint " << raceCars[i].nextWaypoint << " at ("
            << p[0] << ", " << p[1] << ", " << p[2] << ")";
    }
}

INSTANTIATE_TEST_SUITE_P(MapRaces, ComputerCars, ::testing::Range(1, 21),
                         [](const ::testing::TestParamInfo<int>& info) { return "Map" + std::to_string(info.param); });

TEST_F(MapRaces, TheScriptedPlayerFinishesMapOne) {
    if (!mapGenerated(1)) GTEST_SKIP() << "map 1 is not generated";
    ASSERT_TRUE(startAndRelease(1)) << "map 1 has a course but no terrain";
    EXPECT_EQ(raceLapCount, 1);
    const RaceOutcome outcome = driveScriptedRace(9000, 2.0f);
    RecordProperty("frames", outcome.frames);
    const PhysVector3 p = carPosition(0);
    EXPECT_TRUE(outcome.finished) << "after " << outcome.frames << " frames, " << raceCars[0].waypointsPassed
                                  << " waypoints of " << waypointCount << ", next " << raceCars[0].nextWaypoint
                                  << " at (" << p[0] << ", " << p[1] << ", " << p[2] << ")";
    if (outcome.finished) {
        EXPECT_EQ(raceCars[0].waypointsPassed, waypointCount + 1);
        expectPlaceMatchesProgress(outcome);
    }
}

}  // namespace
