// Textured rectangles in the current (usually pixel) projection, for the
// menus and the race HUD alike.
#pragma once

// One quad from (x0, y0) to (x1, y1), counter-clockwise from the lower left,
// with texture coordinates (0, 0) to (s1, t1).
void drawTexturedRect(float x0, float y0, float x1, float y1, float s1 = 1.0f, float t1 = 1.0f);

// A two-layer image on one rectangle: the dark texture multiplied into the
// screen, then the light one added over it. Leaves additive blending set.
void drawMultiplyThenAdd(unsigned int dark, unsigned int light, float x0, float y0, float x1, float y1);
