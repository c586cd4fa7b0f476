#include "frontend/menu_screens.h"

// Draws the screen of the current game state.
void drawMenuScreen() {}
