// A whole race in-process on generated map 1 with the real physics, through
// the race frame's HUD, step, countdown and results in the frame driver's
// order: the countdown holds the grid and lets it go at 6 seconds, the
// scripted player finishes, the results pay and save the career, and ten
// seconds later the game is back in the menus with the race released.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ostream>
#include <filesystem>
#include <string>

#include "audio/sound_source.h"
#include "driving_world.h"
#include "generated_map.h"
#include "gfx/scene_models.h"
#include "platform/heading.h"
#include "platform/random.h"
#include "race/hud.h"
#include "race/lifecycle.h"
#include "race/race_car.h"
#include "race/results.h"
#include "race/waypoints.h"
#include "state/frame_clock.h"
#include "state/game_state.h"
#include "state/race_selection.h"
#include "state/settings.h"
#include "test_support.h"

namespace {

struct RaceKind {
    const char* name;
    bool career;
};
void PrintTo(const RaceKind& kind, std::ostream* out) { *out << kind.name; }

class WholeRace : public GeneratedMapTest, public ::testing::WithParamInterface<RaceKind> {
protected:
    // The part of a race frame that runs the race, as the frame driver orders it.
    void raceFrame() {
        player_.chooseKeys();
        drawRaceHud();
        if (timeFactor < 6.5f) stepRace();
        if ((countdownActive || (raceTimer > 0.0f && raceTimer < 10.0f)) && !raceFinished) drawCountdown();
        if (raceFinished) showRaceResults();
    }
    void startKindOfRace(bool careerRace) {
        resetCareerToNew(career);
        gameSrand(8);   // the same three computer cars every run
        if (careerRace) {
            ASSERT_TRUE(startMapRace(1));
            careerMode = true;
        } else {
            // As the main menu's Quick race starts one.
            resetDrivingState();
            musicOn = false;
            careerMode = careerRewardPending = false;
            quickRaceMap = 1;
            selectedCar = 3;
            selectedRace = 5;
            gameState = 0;
            startRace(quickRaceMap);
            ASSERT_NE(raceSimulator, nullptr);
        }
    }

private:
    ScriptedPlayer player_;
};

TEST_P(WholeRace, RunsFromTheCountdownToTheMenus) {
    if (!mapGenerated(1)) GTEST_SKIP() << "map 1 is not generated";
    const bool careerRace = GetParam().career;
    startKindOfRace(careerRace);
    if (HasFatalFailure()) return;
    // Everything the race needs is loaded; the career file goes to a folder of the test's own.
    TempDir dir;
    std::filesystem::create_directory(dir.file("base"));
    ScopedWorkingDir cwd(dir.path());
    timeFactor = 2.0f;   // 50 frames a second

    // The countdown holds the grid for six seconds.
    int frames = 0;
    PhysVector3 held;
    while (countdownActive && frames < 1000) {
        raceFrame();
        if (++frames == 50) held = raceCars[0].body->getPosition();
    }
    ASSERT_FALSE(countdownActive);
    EXPECT_NEAR(frames, 300, 2) << "six seconds at 0.02 a frame";
    EXPECT_GT(raceTimer, 6.0f);
    EXPECT_LE(raceTimer, 6.03f);
    PhysVector3 released = raceCars[0].body->getPosition();
    EXPECT_LT(std::hypot(released[0] - held[0], released[2] - held[2]), 0.05) << "the countdown let the car roll";

    // The scripted player drives the lap.
    frames = 0;
    while (!raceFinished && frames < 9000) {
        raceFrame();
        ++frames;
    }
    ASSERT_TRUE(raceFinished) << "after " << frames << " frames, " << raceCars[0].waypointsPassed
                              << " waypoints of " << waypointCount;
    EXPECT_EQ(raceCars[0].waypointsPassed, waypointCount + 1) << "the lap is the whole course and the line again";
    const int place = playerPlace;
    ASSERT_GE(place, 1);
    ASSERT_LE(place, 4);
    RecordProperty("place", place);
    if (careerRace) {
        EXPECT_LT(place, 4) << "the scripted player reaches the podium of map 1";
    }

    // The results: the place stays the one of the finish, in the HUD too.
    frames = 0;
    int lastRaceFrame = 0;
    while (gameState == 0 && frames < 1000) {
        raceFrame();
        ++frames;
        if (gameState == 0) {
            lastRaceFrame = frames;
            EXPECT_EQ(playerPlace, place);
            HudTexts texts;
            formatHudTexts(texts);
            EXPECT_EQ(std::atoi(texts.placeNumber), place);
        }
    }
    EXPECT_NEAR(lastRaceFrame, 500, 2) << "ten seconds of results";

    // Back in the menus with the race released.
    EXPECT_EQ(raceSimulator, nullptr);
    EXPECT_EQ(mapCollisionModel, nullptr);
    EXPECT_EQ(mapVisualModel, nullptr);
    EXPECT_EQ(mapLightModel, nullptr);
    for (const RaceCar& car : raceCars) EXPECT_EQ(car.body, nullptr);
    EXPECT_FALSE(raceMusic.isOpen());
    EXPECT_FALSE(raceFinished);
    EXPECT_FALSE(careerMode);
    EXPECT_FALSE(careerRewardPending);

    CareerState fresh;
    resetCareerToNew(fresh);
    if (careerRace) {
        EXPECT_EQ(gameState, 2) << "the garage";
        EXPECT_EQ(career.careerMoney, fresh.careerMoney + 1000 - 250 * place);
        EXPECT_EQ(career.racesUnlocked, place < 4 ? 2 : 1);
        EXPECT_EQ(career.raceResults[0].bestPlace, place < 4 ? place : 0);
        EXPECT_EQ(selectedRace, career.racesUnlocked) << "the newest race is preselected";
        // The career file already holds what the race paid.
        CareerState saved = career;
        resetCareerToNew(career);
        loadCareer();
        EXPECT_EQ(career.careerMoney, saved.careerMoney);
        EXPECT_EQ(career.racesUnlocked, saved.racesUnlocked);
        EXPECT_EQ(career.careerScore, saved.careerScore);
    } else {
        EXPECT_EQ(gameState, 1) << "the main menu";
        EXPECT_EQ(selectedCar, 0);
        EXPECT_EQ(selectedRace, 1);
        EXPECT_EQ(career.careerMoney, fresh.careerMoney);
        EXPECT_EQ(career.racesUnlocked, 1);
        EXPECT_EQ(career.raceResults[0].bestPlace, 0);
        EXPECT_FALSE(std::filesystem::exists(dir.file("base/career.inf")));
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, WholeRace, ::testing::Values(RaceKind{"Career", true}, RaceKind{"QuickRace", false}),
                         [](const ::testing::TestParamInfo<RaceKind>& info) { return std::string(info.param.name); });

}  // namespace
