/*
 * Scatters the menu offsets to either side of zero, then draws them in a step at a time. A reset
 * clears the highlights and scatters anew; after it decayMenuOffsets must run every menu frame,
 * with timeFactor already updated, since that scales the step.
 */
#include "state/menu_state.h"

#include <cmath>
#include <cstdint>
#include <ctime>

#include "platform/random.h"
#include "state/frame_clock.h"

bool menuHover[MENU_HOVER_FLAGS] = {};
float menuOffsets[MENU_OFFSET_ARRAYS][MENU_OFFSET_VALUES] = {};

void resetMenuState() {
    for (bool& flag : menuHover) flag = false;
    randomizeMenuOffsets();
}

void randomizeMenuOffsets() {
    gameSrand(uint32_t(std::time(nullptr)));
    // The arrays start off to alternate sides: +1600, -1600, +1400, -1400.
    static const float bias[MENU_OFFSET_ARRAYS] = {1600.0f, -1600.0f, 1400.0f, -1400.0f};
    // With a non-negative gameRand the spread is -900 to 899, less than any bias, so array 0 gets
    // 700 to 2499 and each array stays on its own side.
    for (int a = 0; a < MENU_OFFSET_ARRAYS; ++a)
        for (int i = 0; i < MENU_OFFSET_VALUES; ++i) menuOffsets[a][i] = float(gameRand() % 1800 - 900) + bias[a];
}

void decayMenuOffsets() {
    for (int i = 0; i < MENU_OFFSET_VALUES; ++i) {
        for (int a = 0; a < MENU_OFFSET_ARRAYS; ++a) {
            float& value = menuOffsets[a][i];
            float step = std::fabs(0.07f * value) * timeFactor;
            // A step of 7% alone would shrink with the value and never arrive; the floor of 0.05
            // makes it reach 0, where the clamps below stop it.
            if (step < 0.05f) step = 0.05f;
            if (a == 0 || a == 2) {
                // Lowered toward 0 from above.
                if (value > 0.0f) {
                    value -= step;
                    if (value < 0.0f) value = 0.0f;
                }
                if (a == 2 && value < 1.0f) value = 0.0f;
            } else if (value < 0.0f) {
                value += step;
                if (value > 0.0f) value = 0.0f;
            }
        }
    }
}
