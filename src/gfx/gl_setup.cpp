#include "gfx/gl_setup.h"

#include <ctime>

#include "app/frame.h"
#include "app/globals.h"
#include "frontend/race_selection.h"
#include "platform/random.h"

bool initGraphics() {
    gameSrand(uint32_t(std::time(nullptr)));
    initTimer();
    // Textures, fonts, GL state, render targets, effects and shader programs
    // come with the graphics core.
    gameState = 1;
    selectedCar = 0;
    selectedRace = 1;
    menuClock = 40.0f;
    return true;
}
