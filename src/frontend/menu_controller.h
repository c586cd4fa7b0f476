// The menu controller: clicks and hovering on the menu screens.
#pragma once

// Performs what a left click does on the current menu screen at the menu
// cursor; true when a button or option row acted. clickCount is the click's
// place in a multi-click as the system counts it (1, or 0 when unknown, for a
// single click). A second or later click of a multi-click whose earlier click
// changed the screen does nothing: the buttons of consecutive screens share
// rows, and the player meant only the first.
bool handleMenuClick(int clickCount = 1);
// Sets the current screen's highlight flags from the cursor and plays the
// hover sound for each one that lights.
void updateMenuHover();
