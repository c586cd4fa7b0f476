// Whole races driven in-process: the scripted player and the computer cars on
// an in-memory course, and on every generated map when the data set is built.
#include <AL/al.h>
#include <AL/alc.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/globals.h"
#include "app/settings.h"
#include "app/window.h"
#include "driving_world.h"
#include "frontend/race_selection.h"
#include "platform/platform.h"
#include "race/camera.h"
#include "race/lifecycle.h"
#include "race/places.h"
#include "race/race_car.h"
#include "race/waypoints.h"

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

bool fileExists(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

std::string mapFolder(int map) { return "base/maps/" + std::to_string(map); }

// Starts a career race on the map and skips the countdown, as the HUD's
// countdown would release the cars.
bool startMapRace(int map) {
    resetDrivingState();
    careerRewardPending = true;
    selectedRace = map;
    selectedCar = 0;
    musicOn = false;
    soundOn = false;
    gameState = 0;
    // The last race's end stopped sound effects this test never loaded; that
    // leaves an OpenAL error behind for the music's open to report.
    alGetError();
    startRace(map);
    if (!raceSimulator || raceSimulator->terrainTriangleCount() == 0 || waypointCount < 2) {
        endRace();
        return false;
    }
    // The grid settles on its springs while the countdown holds it.
    runRaceFrames(300);
    countdownActive = false;
    return true;
}

// What a race on a generated map needs around it: the city's textures load
// into a GL context, the race music opens on a sound device, and any message
// box is answered and reported instead of waiting for a click.
class GeneratedMapRig {
public:
    GeneratedMapRig() {
        platformSetMessageBoxSink([this](const MessageBoxRecord& box) {
            boxes_.push_back(box);
            return int(AnswerOk);
        });
        windowOpen_ = openGameWindow("Quellon", 800, 600, 32, false, 24);
        setenv("ALSOFT_DRIVERS", "null", 0);
        device_ = alcOpenDevice(nullptr);
        context_ = device_ ? alcCreateContext(device_, nullptr) : nullptr;
        alcMakeContextCurrent(context_);
    }
    ~GeneratedMapRig() {
        alcMakeContextCurrent(nullptr);
        if (context_) alcDestroyContext(context_);
        if (device_) alcCloseDevice(device_);
        if (windowOpen_) closeGameWindow();
        platformSetMessageBoxSink(nullptr);
        for (const MessageBoxRecord& box : boxes_) ADD_FAILURE() << box.caption << ": " << box.text;
    }
    bool ready() const { return windowOpen_; }

private:
    std::vector<MessageBoxRecord> boxes_;
    bool windowOpen_ = false;
    ALCdevice* device_ = nullptr;
    ALCcontext* context_ = nullptr;
};

constexpr int MAX_MAPS = 15;

TEST(MapRaces, TheComputerCarsLapEveryGeneratedMap) {
    if (!fileExists("base/maps")) GTEST_SKIP() << "no generated maps under base/maps";
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs an X display (scripts/test starts Xvfb)";
    GeneratedMapRig rig;
    ASSERT_TRUE(rig.ready());
    int raced = 0;
    for (int map = 1; map <= MAX_MAPS; ++map) {
        if (!fileExists(mapFolder(map) + "/points/level.ai")) continue;
        if (!startMapRace(map)) {
            ADD_FAILURE() << "map " << map << " has a course but no terrain to drive on";
            continue;
        }
        ++raced;
        // A lap is waypoint 0 passed twice; 120 s of game time at 50 frames a second.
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
        for (int i = 1; i < RACE_CAR_COUNT; ++i)
            EXPECT_GE(raceCars[i].waypointsPassed, target)
                << "map " << map << " car " << i << " stuck near waypoint " << raceCars[i].nextWaypoint;
        gameState = 1;
        endRace();
    }
    if (raced == 0) GTEST_SKIP() << "no map with a course";
}

TEST(MapRaces, TheScriptedPlayerFinishesMapOne) {
    if (!fileExists(mapFolder(1) + "/points/level.ai")) GTEST_SKIP() << "map 1 is not generated";
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs an X display (scripts/test starts Xvfb)";
    GeneratedMapRig rig;
    ASSERT_TRUE(rig.ready());
    ASSERT_TRUE(startMapRace(1)) << "map 1 has a course but no terrain";
    EXPECT_EQ(raceLapCount, 1);
    const RaceOutcome outcome = driveScriptedRace(9000, 2.0f);
    EXPECT_TRUE(outcome.finished) << "after " << outcome.frames << " frames, " << raceCars[0].waypointsPassed
                                  << " waypoints of " << waypointCount << ", next " << raceCars[0].nextWaypoint;
    if (outcome.finished) {
        EXPECT_EQ(raceCars[0].waypointsPassed, waypointCount + 1);
        expectPlaceMatchesProgress(outcome);
    }
    gameState = 1;
    endRace();
}

}  // namespace
