// The menus' own plain state: the buttons' highlight flags and the offsets
// that die away each menu frame, and the reset that clears them. The reset
// lives here, below the race, because the race results call it too.
#pragma once

constexpr int MENU_HOVER_FLAGS = 11;   // the screens use 0 to 4
extern bool menuHover[MENU_HOVER_FLAGS];

constexpr int MENU_OFFSET_ARRAYS = 4;
constexpr int MENU_OFFSET_VALUES = 10;
extern float menuOffsets[MENU_OFFSET_ARRAYS][MENU_OFFSET_VALUES];

// Clears the highlight flags and calls randomizeMenuOffsets.
void resetMenuState();
// Reseeds the random generator from the calendar time in seconds, then fills
// the offsets from it (forty values).
void randomizeMenuOffsets();
// Lets the offsets die away toward 0 by one frame's step.
void decayMenuOffsets();
