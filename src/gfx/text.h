// The text printer: two fonts of 256 display lists over the font texture
// (tgaTextures[1], a 16 x 16 grid of glyph cells whose upper and lower halves
// are the two glyph sets), printing in an 800 x 600 space, origin bottom left.
#pragma once
#include <cstdint>

extern int textColor;     // 0 white, 1 red, 2 green; others keep the current colour
extern float textAlpha;
extern uint32_t smallFontBase;
extern uint32_t largeFontBase;

constexpr int TEXT_BUFFER_SIZE = 256;   // a formatted text is cut to 255 characters

void buildSmallFont();
void buildLargeFont();
void deleteSmallFont();
void deleteLargeFont();
// Pen at (x, y - 3); glyph set 0 or 1 (above 1 counts as 1).
void printSmall(int x, int y, int glyphSet, const char* format, ...) __attribute__((format(printf, 4, 5)));
// Pen at (x, y).
void printLarge(int x, int y, int glyphSet, const char* format, ...) __attribute__((format(printf, 4, 5)));
