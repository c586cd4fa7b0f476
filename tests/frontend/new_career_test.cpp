// A new career: the values it starts from, the race slots' flags kept, and
// the career file written at once.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "frontend/new_career.h"
#include "state/race_selection.h"
#include "state/settings.h"
#include "test_support.h"

namespace {

// The test fills the career with values that a new one must replace, calls startNewCareer once,
// then checks the result in memory and again in the file. It runs in a temporary folder because
// the career file's path is relative to the working directory.
TEST(NewCareer, StartsFromTheBeginningKeepsSlotFlagsAndSavesAtOnce) {
    TempDir dir;
    std::filesystem::create_directory(dir.file("base"));
    ScopedWorkingDir cwd(dir.path());

    for (int car = 0; car < CAR_SLOTS; ++car) {
        // Car 0 starts unowned and the odd cars owned, so both the grant and the losses show.
        career.carOwned[car] = car % 2 == 1;
        for (int p = 0; p < TUNING_PACKAGES; ++p) career.tuningInstalled[car][p] = 1;
    }
    // Places run 1, 2, 3 and are never 0, so each slot shows its reset; every third flag is set.
    for (int s = 0; s < RACE_SLOTS; ++s) career.raceResults[s] = {s % 3 == 0, 1 + s % 3};
    career.racesUnlocked = 9;
    career.careerScore = 700;
    career.careerMoney = 4321;
    selectedCar = 5;
    selectedRace = 7;

    startNewCareer();

    EXPECT_EQ(selectedCar, 0);
    EXPECT_EQ(selectedRace, 1);
    EXPECT_TRUE(career.carOwned[0]);
    for (int car = 1; car < CAR_SLOTS; ++car) EXPECT_FALSE(career.carOwned[car]) << car;
    for (auto& packages : career.tuningInstalled)
        for (int32_t installed : packages) EXPECT_EQ(installed, 0);
    for (int s = 0; s < RACE_SLOTS; ++s) {
        EXPECT_EQ(career.raceResults[s].bestPlace, 0) << s;
        EXPECT_EQ(career.raceResults[s].flag, s % 3 == 0) << s;
    }
    EXPECT_EQ(career.racesUnlocked, 1);
    EXPECT_EQ(career.careerScore, 0);
    EXPECT_EQ(career.careerMoney, 250);

    // The file holds the same 123 values, in the order of the exit's save.
    std::vector<int32_t> values = readInt32s(dir.file("base/career.inf"));
    // 18 cars, 54 tuning values, 24 slots of two and 3 totals make 123; the indexing below relies
    // on it.
    ASSERT_EQ(values.size(), 123u);
    EXPECT_EQ(values[0], 1);
    for (int car = 1; car < CAR_SLOTS; ++car) EXPECT_EQ(values[car], 0);
    for (int i = 18; i < 72; ++i) EXPECT_EQ(values[i], 0);
    for (int s = 0; s < RACE_SLOTS; ++s) {
        // Flag and place alternate from 72, so slot 23 sits at 118 and 119.
        EXPECT_EQ(values[72 + 2 * s], s % 3 == 0 ? 1 : 0);
        EXPECT_EQ(values[73 + 2 * s], 0);
    }
    EXPECT_EQ(values[120], 1);
    EXPECT_EQ(values[121], 0);
    EXPECT_EQ(values[122], 250);
}

}  // namespace
