// The menu screens of every game state.
#pragma once

extern float mapMarkerClock;   // the race map's marker pulse

// Draws the screen of the current game state over the garage background,
// advances the menu clock and reads the mouse into the menu cursor.
void drawMenuScreen();
// Whether this frame's screen clears the back buffer itself, after the garage
// background's reflection; the frame then leaves the clear to it.
bool menuScreenClearsWindow();
// The selected car's ratings with its installed tuning packages, each capped
// at 1.0, into the ratings the next race runs with.
void updateSelectedCarRatings();
// The menu cursor from a mouse position in the window, for the resolution in use.
void menuCursorFromMouse(int mouseX, int mouseY);
