// The results after the finish: the career rewards, paid once and saved at
// once, the new-car line, and the way back to the menus for each kind of race.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

#include "audio/sound_source.h"
#include "generated_map.h"
#include "race/lifecycle.h"
#include "race/results.h"
#include "state/frame_clock.h"
#include "state/game_state.h"
#include "state/menu_state.h"
#include "state/race_selection.h"
#include "state/settings.h"
#include "test_support.h"

namespace {

// A career as a new player has it, with 250 money; tests that need other values set them
// afterwards.
CareerState newCareer() {
    CareerState state;
    resetCareerToNew(state);
    return state;
}

TEST(CareerRewards, AsTheCareerRulesGiveThem) {
    // Places 1, 2 and 3 pay 750, 500 and 250 each time. Only the first podium in a race adds 100
    // to the score, unlocks one more race and stores the place. Cars follow the score, one per
    // hundred: in the first row 190 + 100 = 290 reaches car 2. In the rows ending at 1500 and 1600
    // flags above car 11 are set, yet no new car is reported.
    struct Case {
        const char* what;
        int race, place;
        int bestBefore, score, money, unlocked;
        int ownedUpTo;   // cars 0 .. ownedUpTo owned before
        int bestAfter, scoreAfter, moneyAfter, unlockedAfter, ownedUpToAfter;
        bool newCar;
    };
    const Case cases[] = {
        {"first podium, second place", 3, 2, 0, 190, 0, 3, 1, 2, 290, 500, 4, 2, true},
        {"a repeat podium only pays", 3, 1, 2, 290, 500, 4, 2, 2, 290, 1250, 4, 2, false},
        {"fourth place pays nothing", 5, 4, 0, 290, 100, 4, 2, 0, 290, 100, 4, 2, false},
        {"third place pays 250", 6, 3, 0, 0, 0, 1, 0, 3, 100, 250, 2, 1, true},
        {"a stored 4 counts as no podium", 7, 1, 4, 300, 0, 5, 3, 1, 400, 750, 6, 4, true},
        {"the unlocks stop at 15", 15, 1, 0, 1400, 0, 15, 11, 1, 1500, 750, 15, 15, false},
        {"car 11 at a score of 1100", 11, 2, 0, 1000, 0, 11, 10, 2, 1100, 500, 12, 11, true},
        {"flags up to 16 at 1600, no car among them", 14, 3, 0, 1500, 0, 14, 15, 3, 1600, 250, 15, 16, false},
    };
    for (const Case& c : cases) {
        CareerState state = newCareer();
        for (int k = 0; k <= c.ownedUpTo; ++k) state.carOwned[k] = true;
        // Race numbers start at 1 and slots at 0. A repeat podium keeps the stored place: with 2
        // stored, a win still leaves 2.
        state.raceResults[c.race - 1].bestPlace = c.bestBefore;
        // Set beforehand to show that the rewards leave the flag alone.
        state.raceResults[c.race - 1].flag = true;
        state.careerScore = c.score;
        state.careerMoney = c.money;
        state.racesUnlocked = c.unlocked;

        EXPECT_EQ(applyCareerRewards(state, c.race, c.place), c.newCar) << c.what;
        EXPECT_EQ(state.raceResults[c.race - 1].bestPlace, c.bestAfter) << c.what;
        EXPECT_TRUE(state.raceResults[c.race - 1].flag) << c.what;
        EXPECT_EQ(state.careerScore, c.scoreAfter) << c.what;
        EXPECT_EQ(state.careerMoney, c.moneyAfter) << c.what;
        EXPECT_EQ(state.racesUnlocked, c.unlockedAfter) << c.what;
        for (int k = 0; k < CAR_SLOTS; ++k) EXPECT_EQ(state.carOwned[k], k <= c.ownedUpToAfter) << c.what << " car " << k;
        // Slots of the other races must stay at 0, which catches an index off by one.
        for (int s = 0; s < RACE_SLOTS; ++s)
            EXPECT_EQ(state.raceResults[s].bestPlace, s == c.race - 1 ? c.bestAfter : 0) << c.what << " slot " << s;
    }
}

TEST(CareerRewards, ARaceNumberWithoutASlotTouchesNoSlot) {
    // These would give the slot indexes -1, 24 and -4, all outside the table.
    for (int race : {0, 25, -3}) {
        CareerState state = newCareer();
        state.careerScore = 100;
        applyCareerRewards(state, race, 1);
        for (const RaceResultSlot& slot : state.raceResults) EXPECT_EQ(slot.bestPlace, 0) << race;
        EXPECT_EQ(state.careerScore, 100) << race;
        EXPECT_EQ(state.racesUnlocked, 1) << race;
        // The new career's 250 plus the win's 750: the prize is paid even without a slot, but
        // neither score nor unlocks move.
        EXPECT_EQ(state.careerMoney, 250 + 750) << race;
        EXPECT_TRUE(state.carOwned[1]) << "the score's cars still come";
    }
}

// The results frames with a GL context for their text, a sound device for the
// race end, and a folder of their own for the career file.
class Results : public GeneratedMapTest {
protected:
    // If the base set-up skips or fails, cwd_ stays null and the working directory is unchanged.
    // The base folder is made first because the career file is written inside it.
    void SetUp() override {
        GeneratedMapTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        std::filesystem::create_directory(dir_.file("base"));
        cwd_ = std::make_unique<ScopedWorkingDir>(dir_.path());
        prepare();
    }
    void TearDown() override {
        // The working directory goes back before the base class cleans up; resetting a null cwd_
        // does nothing.
        cwd_.reset();
        GeneratedMapTest::TearDown();
    }
    // A career of score 190 on race 3, and a player just over the finish line.
    void prepare() {
        // Also called between the cases of one test, so a file left by the last case must not
        // count as written by the next.
        std::filesystem::remove(careerFile());
        soundOn = musicOn = false;
        career = newCareer();
        career.careerMoney = 0;
        // One first podium brings this to 290, enough for cars 1 and 2 but not for car 3.
        career.careerScore = 190;
        career.racesUnlocked = 3;
        gameState = 0;
        raceFinished = true;
        countdownActive = false;
        raceTimer = 0.0f;
        timeFactor = 1.0f;
        newCarWonShown = false;
    }
    // The pending flag is what lets the results pay; paying clears it, which keeps the reward to a
    // single time.
    void finishCareerRace(int race, int place) {
        careerMode = careerRewardPending = true;
        selectedRace = race;
        playerPlace = place;
    }
    void finishQuickRace(int place) {
        careerMode = careerRewardPending = false;
        selectedCar = 4;
        selectedRace = 7;
        playerPlace = place;
    }
    // Result frames until the results leave the race, at most the limit.
    int runResults(int limit) {
        // The limit ends the loop if the results never leave the race; the frame count then equals
        // the limit and fails the caller's check.
        int frames = 0;
        while (gameState == 0 && frames < limit) {
            showRaceResults();
            ++frames;
        }
        return frames;
    }
    std::string careerFile() const { return dir_.file("base/career.inf"); }

private:
    TempDir dir_;
    std::unique_ptr<ScopedWorkingDir> cwd_;
};

TEST_F(Results, RewardsComeOnceAfterTheFirstSecondAndReachTheFileAtOnce) {
    finishCareerRace(3, 2);
    // The first call finds the timer at exactly 1.0 and pays nothing; the timer then moves on by
    // 0.01, so the second call is past the second and pays.
    raceTimer = 1.0f;
    showRaceResults();
    EXPECT_EQ(career.careerMoney, 0) << "at exactly one second nothing is paid";
    EXPECT_TRUE(careerRewardPending);
    EXPECT_FALSE(std::filesystem::exists(careerFile()));

    showRaceResults();
    EXPECT_EQ(career.careerScore, 290);
    EXPECT_EQ(career.raceResults[2].bestPlace, 2);
    EXPECT_EQ(career.racesUnlocked, 4);
    EXPECT_EQ(career.careerMoney, 500);
    EXPECT_TRUE(career.carOwned[1] && career.carOwned[2] && !career.carOwned[3]);
    EXPECT_FALSE(careerRewardPending);
    EXPECT_TRUE(newCarWonShown) << "cars 1 and 2 are new";

    // The file holds them right away, in its own layout.
    std::vector<int32_t> values = readInt32s(careerFile());
    // Value k is the owned flag of car k. Two values per race start at 72, the best place second,
    // so race 3 is at 72 + 4 + 1 = 77. Unlocked races, score and money are the last three.
    ASSERT_EQ(values.size(), 123u);
    EXPECT_EQ(values[1], 1);
    EXPECT_EQ(values[2], 1);
    EXPECT_EQ(values[3], 0);
    EXPECT_EQ(values[72 + 2 * 2 + 1], 2) << "race 3's best place";
    EXPECT_EQ(values[120], 4);
    EXPECT_EQ(values[121], 290);
    EXPECT_EQ(values[122], 500);

    // However many frames follow, nothing more is paid.
    for (int i = 0; i < 300; ++i) showRaceResults();
    // About 302 frames of 0.01 bring the timer from 1 to roughly 4, still short of the ten seconds
    // at which the results leave.
    EXPECT_EQ(gameState, 0);
    EXPECT_EQ(career.careerMoney, 500);
    EXPECT_EQ(career.careerScore, 290);
    EXPECT_EQ(readInt32s(careerFile())[122], 500);
}

TEST_F(Results, EachKindOfRaceLeavesItsSelectionAfterTenSeconds) {
    // The fields after place are the values expected once the results have left. Career races go
    // to state 2 and quick races to state 1. Fourth place pays nothing, but the career file is
    // still written.
    struct Case {
        bool career;
        int place;
        int state, car, race, money;
        bool fileWritten;
    } cases[] = {
        {true, 1, 2, 6, 4, 750, true},    // a first podium unlocks race 4, preselected
        {true, 4, 2, 6, 3, 0, true},      // fourth: the newest race is still 3
        {false, 1, 1, 0, 1, 0, false},    // a quick race changes no career value
    };
    for (const Case& c : cases) {
        prepare();
        c.career ? finishCareerRace(3, c.place) : finishQuickRace(c.place);
        // Replaces the car set by finishQuickRace, so every case starts from car 6: a career race
        // must keep it and a quick race must go back to car 0.
        selectedCar = 6;
        // All set, so that the menu reset has something to clear.
        for (bool& flag : menuHover) flag = true;
        const CareerState before = career;

        // Twice the expected number of frames, so that a late exit shows as a wrong count; the
        // tolerance of 2 allows for rounding in the summed timer.
        const int frames = runResults(2000);
        // Ten seconds of 0.01 per frame at a time factor of 1.
        EXPECT_NEAR(frames, 1000, 2) << c.career << c.place;
        EXPECT_EQ(gameState, c.state);
        EXPECT_EQ(selectedCar, c.car);
        EXPECT_EQ(selectedRace, c.race);
        EXPECT_EQ(career.careerMoney, c.money);
        EXPECT_FALSE(careerMode);
        EXPECT_FALSE(careerRewardPending);
        EXPECT_EQ(std::filesystem::exists(careerFile()), c.fileWritten);
        if (!c.career) {
            EXPECT_EQ(career.careerScore, before.careerScore);
            EXPECT_EQ(career.racesUnlocked, before.racesUnlocked);
            for (int k = 0; k < CAR_SLOTS; ++k) EXPECT_EQ(career.carOwned[k], before.carOwned[k]);
            EXPECT_FALSE(newCarWonShown);
        }
        // The race end ran, and the menu reset after it.
        EXPECT_EQ(raceTimer, 0.0f);
        // prepare set both this and the countdown the other way round, so these values can only
        // come from the reset.
        EXPECT_FALSE(raceFinished);
        EXPECT_TRUE(countdownActive);
        for (bool flag : menuHover) EXPECT_FALSE(flag);
    }
}

}  // namespace
