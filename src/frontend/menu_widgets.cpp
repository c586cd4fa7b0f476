#include "frontend/menu_widgets.h"

#include <GL/gl.h>

#include <cmath>

#include "gfx/texture.h"
#include "state/race_selection.h"

namespace {

// A two-layer image: its dark half multiplied into the screen, then its light
// half added over it.
void drawMultiplyThenAdd(unsigned int multiplied, unsigned int added, float x0, float y0, float x1, float y1) {
    glBlendFunc(GL_DST_COLOR, GL_ZERO);
    glBindTexture(GL_TEXTURE_2D, multiplied);
    drawMenuQuad(x0, y0, x1, y1);
    glBlendFunc(GL_ONE, GL_ONE);
    glBindTexture(GL_TEXTURE_2D, added);
    drawMenuQuad(x0, y0, x1, y1);
}

void beginOverlay() {
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glDisable(GL_LIGHTING);
    glColor4f(1, 1, 1, 1);
}

// The pulse of the older buttons: a little wider, a lot taller.
void pulseScale(bool highlighted, bool undo) {
    if (!highlighted) return;
    const float sx = 1.0f + 0.02f * std::sin(menuClock);
    const float sy = 1.0f + 0.08f * std::sin(menuClock);
    if (undo) glScalef(1.0f / sx, 1.0f / sy, 0.0f);
    else glScalef(sx, sy, 0.0f);
}

}  // namespace

void drawMenuQuad(float x0, float y0, float x1, float y1, float s1, float t1) {
    glBegin(GL_QUADS);
    glTexCoord2f(0, 0); glVertex2f(x0, y0);
    glTexCoord2f(s1, 0); glVertex2f(x1, y0);
    glTexCoord2f(s1, t1); glVertex2f(x1, y1);
    glTexCoord2f(0, t1); glVertex2f(x0, y1);
    glEnd();
}

void drawMenuButton(bool highlighted) {
    glTranslatef(120, -25, 0);
    beginOverlay();
    drawMultiplyThenAdd(textureSlots[12], textureSlots[17], -120, 0, 120, 60);

    glTranslatef(-67, 30, 0);
    if (highlighted) glRotatef(10.0f * menuClock, 0, 0, 1);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glBindTexture(GL_TEXTURE_2D, tgaTextures[3].name);
    drawMenuQuad(-32, -32, 32, 32);
    if (highlighted) glRotatef(-10.0f * menuClock, 0, 0, 1);
    glTranslatef(67, -30, 0);

    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glTranslatef(-120, 25, 0);
}

void drawStatBar(float value) {
    glBindTexture(GL_TEXTURE_2D, textureSlots[10]);
    drawMenuQuad(0, -1, 700, 16);
    glBindTexture(GL_TEXTURE_2D, textureSlots[33]);
    // The texture stretches with the fill, so its pattern keeps its scale.
    const float fill = value - 0.4f;
    drawMenuQuad(1, 1, fill * 1165.0f, 14, fill * 1.65f, 1);
}

void drawMenuButtonPulse(bool highlighted) {
    glTranslatef(74, 15, 0);
    pulseScale(highlighted, false);
    beginOverlay();
    drawMultiplyThenAdd(textureSlots[12], textureSlots[17], -74, 0, 74, -74);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    pulseScale(highlighted, true);
    glTranslatef(-74, -15, 0);
}

void drawMenuButtonPulseStrong(bool highlighted) {
    pulseScale(highlighted, false);
    beginOverlay();
    drawMultiplyThenAdd(textureSlots[12], textureSlots[17], -50, -10, 50, 10);
    glDisable(GL_BLEND);
    pulseScale(highlighted, true);
}

void drawRowIcons(int row) {
    const float y = 295.0f - 31.0f * float(row);
    for (float x : {520.0f, 675.0f}) {
        glPushMatrix();
        glTranslatef(x, y, 0);
        beginOverlay();
        drawMultiplyThenAdd(textureSlots[31], textureSlots[32], 0, 0, 28, 28);
        glEnable(GL_DEPTH_TEST);
        glDisable(GL_BLEND);
        glPopMatrix();
    }
}
