// The menu reset: highlight flags cleared, offsets drawn from a fresh seed,
// and the per-frame decay of the offsets toward 0.
#include <gtest/gtest.h>

#include <ctime>

#include "platform/random.h"
#include "state/frame_clock.h"
#include "state/menu_state.h"

namespace {

TEST(MenuState, ResetClearsEveryHighlightFlag) {
    for (bool& flag : menuHover) flag = true;
    resetMenuState();
    for (bool flag : menuHover) EXPECT_FALSE(flag);
}

TEST(MenuState, OffsetsComeFromTheSeedOfTheCurrentSecondInArrayOrder) {
    // Retried when the clock's second turns over between the two readings.
    for (int attempt = 0; attempt < 5; ++attempt) {
        std::time_t before = std::time(nullptr);
        randomizeMenuOffsets();
        std::time_t after = std::time(nullptr);
        if (before != after) continue;
        gameSrand(uint32_t(before));
        const float bias[4] = {1600, -1600, 1400, -1400};
        for (int a = 0; a < 4; ++a)
            for (int i = 0; i < 10; ++i)
                EXPECT_EQ(menuOffsets[a][i], float(gameRand() % 1800 - 900) + bias[a]) << a << "," << i;
        return;
    }
    FAIL() << "the clock kept turning over";
}

TEST(MenuState, TwoResetsInOneSecondGiveTheSameRandomSequence) {
    for (int attempt = 0; attempt < 5; ++attempt) {
        std::time_t before = std::time(nullptr);
        resetMenuState();
        int first[3] = {gameRand(), gameRand(), gameRand()};
        resetMenuState();
        int second[3] = {gameRand(), gameRand(), gameRand()};
        if (std::time(nullptr) != before) continue;
        for (int k = 0; k < 3; ++k) EXPECT_EQ(first[k], second[k]);
        return;
    }
    FAIL() << "the clock kept turning over";
}

TEST(MenuState, DecayMovesEachArrayTowardZeroFromItsOwnSide) {
    struct Case {
        int array;
        float value;
        float factor;
        float expected;
    };
    const Case cases[] = {
        {0, 1000.0f, 1.0f, 930.0f},   // step 7% of the value
        {0, 1000.0f, 2.0f, 860.0f},   // times the time factor
        {0, 0.5f, 1.0f, 0.45f},       // the step is at least 0.05
        {0, 0.03f, 1.0f, 0.0f},       // crossing 0 stops at 0
        {0, -5.0f, 1.0f, -5.0f},      // the first array only comes down
        {1, -10.0f, 1.0f, -9.3f},
        {1, -0.03f, 1.0f, 0.0f},
        {1, 5.0f, 1.0f, 5.0f},        // the second only goes up
        {2, 1.02f, 1.0f, 0.0f},       // the third snaps to 0 below 1
        {2, 2.0f, 1.0f, 1.86f},
        {2, -3.0f, 1.0f, 0.0f},
        {3, -100.0f, 1.0f, -93.0f},
        {3, 5.0f, 1.0f, 5.0f},
    };
    float saved = timeFactor;
    for (const Case& c : cases) {
        for (auto& row : menuOffsets)
            for (float& v : row) v = 0.0f;
        menuOffsets[c.array][4] = c.value;
        timeFactor = c.factor;
        decayMenuOffsets();
        EXPECT_NEAR(menuOffsets[c.array][4], c.expected, 1e-4f) << "array " << c.array << " from " << c.value;
    }
    timeFactor = saved;
}

}  // namespace
