// The fixed layout of the menu screens in their 800 x 600 menu space: the five
// button rows that the screens draw and the controller hit-tests with the same
// numbers, the Options screen's rows, and the menu cursor.
#pragma once

// The cursor in menu space, x to the right and y down from the top left; the
// menu screen computes it every menu frame from the mouse.
extern int cursorX;
extern int cursorY;

constexpr int MENU_BUTTON_ROWS = 5;

// Row 1 to 5, top-down: the button column 600 < x < 800 and the row's band,
// bounds exclusive.
bool cursorInButtonRow(int row);
// Where a button of row 1 to 5 is drawn, y upwards: 400, 350, 300, 250, 200.
int buttonRowY(int row);

// The Options screen's rows, top-down; they have no highlight.
enum class OptionRow { Resolution, ColorDepth, DepthBuffer, Sound, Music };
bool cursorInOptionRow(OptionRow row);
