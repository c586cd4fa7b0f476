// The computer drivers round the courses of maps 16 to 20, which no race of
// the game's menus starts (the race tests drive maps 1 to 15): every course
// of the data set can be lapped.
#include <AL/al.h>
#include <AL/alc.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "null_sound.h"
#include "app/window.h"
#include "message_boxes.h"
#include "models_support.h"
#include "platform/platform.h"
#include "race/lifecycle.h"
#include "race/places.h"
#include "race/race_car.h"
#include "race/waypoints.h"
#include "state/frame_clock.h"
#include "state/game_state.h"
#include "state/race_selection.h"
#include "state/settings.h"
#include "test_support.h"

using namespace modeltest;

TEST(ModelsDrive, ComputerCarsLapTheCoursesNoMenuStarts) {
    if (!fileExists(baseFolder() + "/maps/20/points/level.ai")) GTEST_SKIP() << "the maps are not generated";
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs an X display (scripts/test starts Xvfb)";
    ScopedWorkingDir cwd(buildDir());
    // The city's textures load into a GL context and the race music opens on
    // a sound device; any message box is answered and reported.
    MessageBoxRecorder boxes;
    ASSERT_TRUE(openGameWindow("Quellon", 800, 600, 32, false, 24));
    NullSoundDevice sound;
    sound.open();

    for (int map = 16; map <= 20; ++map) {
        SCOPED_TRACE("map " + std::to_string(map));
        std::fill(std::begin(keys), std::end(keys), false);   // the player's car stays on the grid
        soundOn = musicOn = false;
        playerPower = 0.5f;
        careerRewardPending = false;
        quickRaceMap = map;
        selectedCar = 0;
        gameState = 0;
        alGetError();   // stops of effects this test never loaded leave an error behind
        startRace(map);
        ASSERT_NE(raceSimulator, nullptr);
        ASSERT_GT(waypointCount, 2);
        timeFactor = 2.0f;
        for (int f = 0; f < 150; ++f) stepRace();   // the grid settles during the countdown
        countdownActive = false;
        // Two minutes of game time at 50 frames a second for a lap.
        const int target = waypointCount + 1;
        int frames = 0;
        auto lapped = [&] {
            for (int i = 1; i < RACE_CAR_COUNT; ++i)
                if (raceCars[i].waypointsPassed < target) return false;
            return true;
        };
        for (; frames < 6000 && !lapped(); ++frames) {
            updatePlaceTable();
            stepRace();
        }
        for (int i = 1; i < RACE_CAR_COUNT; ++i)
            EXPECT_GE(raceCars[i].waypointsPassed, target) << "car " << i << " stuck before waypoint " << raceCars[i].nextWaypoint;
        gameState = 1;
        endRace();
    }

    sound.close();
    closeGameWindow();
    for (const MessageBoxRecord& box : boxes.records) ADD_FAILURE() << box.caption << ": " << box.text;
}
