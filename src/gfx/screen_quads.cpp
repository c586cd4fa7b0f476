/*
 * Draws textured rectangles in immediate mode, and two-layer images as a multiply pass followed by
 * an add pass unless the pair can go in one. The order matters: a light layer added first would be
 * darkened too.
 */
#include "gfx/screen_quads.h"

#include <GL/gl.h>

#include "gfx/image_pairs.h"

void drawTexturedRect(float x0, float y0, float x1, float y1, float s1, float t1) {
    glBegin(GL_QUADS);
    glTexCoord2f(0, 0); glVertex2f(x0, y0);
    glTexCoord2f(s1, 0); glVertex2f(x1, y0);
    glTexCoord2f(s1, t1); glVertex2f(x1, y1);
    glTexCoord2f(0, t1); glVertex2f(x0, y1);
    glEnd();
}

void drawMultiplyThenAdd(unsigned int dark, unsigned int light, float x0, float y0, float x1, float y1) {
    if (drawImagePairInOne(dark, light, x0, y0, x1, y1)) return;
    glBlendFunc(GL_DST_COLOR, GL_ZERO);
    glBindTexture(GL_TEXTURE_2D, dark);
    drawTexturedRect(x0, y0, x1, y1);
    glBlendFunc(GL_ONE, GL_ONE);
    glBindTexture(GL_TEXTURE_2D, light);
    drawTexturedRect(x0, y0, x1, y1);
}
