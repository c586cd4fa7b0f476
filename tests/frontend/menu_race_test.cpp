// The buttons that start and end races, on the generated maps: the quick race,
// the race map's Start and the pause screen's Continue, Restart and Exit.
#include <gtest/gtest.h>

#include <filesystem>

#include "audio/music_fade.h"
#include "frontend/menu_layout.h"
#include "menu_fixture.h"
#include "race/car_models.h"
#include "race/lifecycle.h"
#include "race/race_car.h"
#include "state/car_table.h"
#include "state/game_state.h"
#include "state/menu_state.h"
#include "state/race_selection.h"
#include "state/race_status.h"
#include "state/settings.h"

namespace {

// Each test sets gameState to a screen, clicks a button row and reads the shared race state that
// the click leaves behind. SetUp makes the maps a condition and installs tuning on every car, so
// that ratings taken with tuning would show. pauseAndClick acts on a race already started by an
// earlier click, and expectRaceOnMap compares the running race with the map and car chosen for it.
class MenuRace : public MenuTest {
protected:
    MenuRace() : MenuTest(Needs::Race) {}
    void SetUp() override {
        MenuTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        if (!std::filesystem::exists("base/maps/9/map.ms3d")) GTEST_SKIP() << "the maps are not generated";
        fillCarSpecs();
        // Tuning on every car: a quick race must not use it.
        for (auto& packages : career.tuningInstalled)
            for (int32_t& installed : packages) installed = 1;
    }
    // The race runs on map N: its lap count and sky together tell maps 1 to 9 apart.
    static void expectRaceOnMap(int map) {
        // A failed ASSERT here leaves only this helper, so the calling test runs on with the
        // failure recorded.
        ASSERT_NE(raceSimulator, nullptr);
        EXPECT_EQ(raceLapCount, lapCountForMap(map));
        // The sky repeats every four maps: 1, 5 and 9 all give 0, so the lap count has to separate
        // those.
        EXPECT_EQ(mapVariant, (map - 1) % 4);
        EXPECT_EQ(raceCars[0].modelIndex, selectedCar);
    }
    void pauseAndClick(int row) {
        gameState = 4;
        rewindSounds();
        // Set beforehand so that a test can see the click clear it.
        menuHover[7] = true;
        ASSERT_TRUE(clickAt(700, rowMiddleY(row)));
    }
};

TEST_F(MenuRace, QuickRaceTakesACarFromZeroToFiveOnAMapFromOneToNineWithItsOwnRatings) {
    // The second round starts from the state that Exit left, so it also covers starting a race
    // after one has ended.
    for (int run = 0; run < 2; ++run) {
        gameState = 1;
        menuHover[7] = true;
        rewindSounds();
        ASSERT_TRUE(clickAt(700, rowMiddleY(3)));
        EXPECT_EQ(gameState, 0);
        EXPECT_FALSE(careerMode || careerRewardPending);
        EXPECT_GE(quickRaceMap, 1);
        EXPECT_LE(quickRaceMap, 9);
        EXPECT_GE(selectedCar, 0);
        EXPECT_LE(selectedCar, 5);
        expectRaceOnMap(quickRaceMap);
        // Installed packages would raise each rating by 0.05 apiece, up to 1, so equality with the
        // table shows that none was counted.
        EXPECT_FLOAT_EQ(playerPower, carSpecs[selectedCar].power);
        EXPECT_FLOAT_EQ(playerMaxSpeed, carSpecs[selectedCar].maxSpeed);
        EXPECT_FLOAT_EQ(playerSuspension, carSpecs[selectedCar].suspension);
        EXPECT_TRUE(clickSoundPlayed());
        EXPECT_FALSE(menuHover[7]);

        // Exit from a quick race: the main menu, car 0 and race 1 again.
        selectedRace = 4;
        // Race 4 was selected just before, so the return to race 1 is visible.
        pauseAndClick(4);
        EXPECT_EQ(gameState, 1);
        EXPECT_EQ(selectedCar, 0);
        EXPECT_EQ(selectedRace, 1);
        EXPECT_EQ(raceSimulator, nullptr);
        EXPECT_TRUE(clickSoundPlayed());
        EXPECT_FALSE(menuHover[7]);
    }
}

TEST_F(MenuRace, StartRunsTheSelectedCareerRaceAndExitReturnsToTheGarage) {
    career.racesUnlocked = 5;
    selectedRace = 5;
    selectedCar = 0;
    gameState = 21;
    ASSERT_TRUE(clickAt(700, rowMiddleY(4)));
    EXPECT_EQ(gameState, 0);
    EXPECT_TRUE(careerMode && careerRewardPending);
    expectRaceOnMap(5);
    EXPECT_TRUE(clickSoundPlayed());

    pauseAndClick(4);
    EXPECT_EQ(gameState, 2);
    // Unlike the exit from a quick race, this one keeps the selected race.
    EXPECT_EQ(selectedRace, 5);
    EXPECT_FALSE(careerMode || careerRewardPending);
    EXPECT_EQ(raceSimulator, nullptr);
}

TEST_F(MenuRace, RestartRunsTheCareerRaceAgainWithoutAskingForTheMenuMusic) {
    musicOn = true;
    career.racesUnlocked = 3;
    selectedRace = 3;
    gameState = 21;
    clickAt(700, rowMiddleY(4));
    // Cleared after the start, so only the restart could set it again.
    menuMusicPending = false;
    pauseAndClick(3);
    EXPECT_EQ(gameState, 0);
    expectRaceOnMap(3);
    EXPECT_TRUE(careerMode && careerRewardPending);
    EXPECT_FALSE(menuMusicPending);
    EXPECT_TRUE(clickSoundPlayed());
    EXPECT_FALSE(menuHover[7]);
}

TEST_F(MenuRace, RestartOfAQuickRaceDrawsANewRaceAndKeepsTheRatingsBefore) {
    gameState = 1;
    clickAt(700, rowMiddleY(3));
    // Copied before the restart, because the new draw may pick another car while these ratings
    // stay; comparing with carSpecs[selectedCar] afterwards could fail.
    const float power = playerPower, maxSpeed = playerMaxSpeed, suspension = playerSuspension;
    pauseAndClick(3);
    EXPECT_EQ(gameState, 0);
    EXPECT_FALSE(careerMode || careerRewardPending);
    EXPECT_GE(quickRaceMap, 1);
    EXPECT_LE(quickRaceMap, 9);
    EXPECT_LE(selectedCar, 5);
    expectRaceOnMap(quickRaceMap);
    EXPECT_FLOAT_EQ(playerPower, power);
    EXPECT_FLOAT_EQ(playerMaxSpeed, maxSpeed);
    EXPECT_FLOAT_EQ(playerSuspension, suspension);
}

}  // namespace
