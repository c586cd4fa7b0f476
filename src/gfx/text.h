// The text printer: two fonts of 256 display lists over the font texture.
#pragma once

extern int textColor;     // 0 white, 1 red, 2 green
extern float textAlpha;

void buildSmallFont();
void buildLargeFont();
void deleteSmallFont();
void deleteLargeFont();
void printSmall(int x, int y, int glyphSet, const char* format, ...);
void printLarge(int x, int y, int glyphSet, const char* format, ...);
