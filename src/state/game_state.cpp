/*
 * Starts the game in the main menu with no key held.
 */
#include "state/game_state.h"

int32_t gameState = 1;
bool keys[256] = {};
bool windowActive = true;
bool quitRequested = false;
bool showFps = false;
bool keyLatch = false;
