/*
 * Tests the menu cursor against row bands measured downwards, and gives button heights measured
 * upwards for drawing.
 */
#include "frontend/menu_layout.h"

int cursorX = 0;
int cursorY = 0;

namespace {

bool cursorInside(int left, int top, int right, int bottom) {
    return cursorX > left && cursorX < right && cursorY > top && cursorY < bottom;
}

}  // namespace

bool cursorInButtonRow(int row) {
    if (row < 1 || row > MENU_BUTTON_ROWS) return false;
    // Row 1 accepts y 176 to 209, since both bounds are exclusive.
    const int top = 125 + 50 * row;
    return cursorInside(600, top, 800, top + 35);
}

int buttonRowY(int row) { return 450 - 50 * row; }

bool cursorInOptionRow(OptionRow row) {
    static const int tops[] = {130, 180, 230, 330, 380};
    const int top = tops[int(row)];
    return cursorInside(130, top, 450, top + 30);
}
