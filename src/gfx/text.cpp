#include "gfx/text.h"

int textColor = 0;
float textAlpha = 1.0f;

// Builds the small font's display lists.
void buildSmallFont() {}
// Builds the large font's display lists.
void buildLargeFont() {}
// Deletes the small font's display lists.
void deleteSmallFont() {}
// Deletes the large font's display lists.
void deleteLargeFont() {}
// Prints with the small font, pen at (x, y - 3) of the 800 x 600 space.
void printSmall(int x, int y, int glyphSet, const char* format, ...) {}
// Prints with the large font, pen at (x, y).
void printLarge(int x, int y, int glyphSet, const char* format, ...) {}
