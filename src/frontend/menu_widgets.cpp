/*
 * Draws buttons, stat bars and icons from textures around the origin in force. Most widgets
 * reverse their shifts, spins and scales by hand, using menuClock again, so the clock must not
 * change in the middle of one. The button and icon functions leave blending off.
 */
#include "frontend/menu_widgets.h"

#include <GL/gl.h>

#include <cmath>

#include "gfx/screen_quads.h"
#include "gfx/texture.h"
#include "state/race_selection.h"

namespace {

void beginOverlay() {
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glDisable(GL_LIGHTING);
    glColor4f(1, 1, 1, 1);
}

// The pulse of the older buttons: a little wider, a lot taller.
void pulseScale(bool highlighted, bool undo) {
    if (!highlighted) return;
    // The width factor stays within 0.98 to 1.02 and the height factor within 0.92 to 1.08, so
    // neither divisor below can be 0.
    const float sx = 1.0f + 0.02f * std::sin(menuClock);
    const float sy = 1.0f + 0.08f * std::sin(menuClock);
    if (undo) glScalef(1.0f / sx, 1.0f / sy, 0.0f);
    else glScalef(sx, sy, 0.0f);
}

}  // namespace

void drawMenuButton(bool highlighted) {
    glTranslatef(120, -25, 0);
    beginOverlay();
    drawMultiplyThenAdd(textureSlots[12], textureSlots[17], -120, 0, 120, 60);

    // A rotation turns about the current origin, so the origin first moves to the icon's centre,
    // at (53, 5) from the caller's.
    glTranslatef(-67, 30, 0);
    if (highlighted) glRotatef(10.0f * menuClock, 0, 0, 1);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glBindTexture(GL_TEXTURE_2D, tgaTextures[3].name);
    drawTexturedRect(-32, -32, 32, 32);
    if (highlighted) glRotatef(-10.0f * menuClock, 0, 0, 1);
    glTranslatef(67, -30, 0);

    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glTranslatef(-120, 25, 0);
}

void drawStatBar(float value) {
    glBindTexture(GL_TEXTURE_2D, textureSlots[10]);
    drawTexturedRect(0, -1, 700, 16);
    glBindTexture(GL_TEXTURE_2D, textureSlots[33]);
    // The texture stretches with the fill, so its pattern keeps its scale.
    const float fill = value - 0.4f;
    // A value of 0.7 gives a fill of 0.3: the bar ends at x 349.5 and shows 0.495 of the texture's
    // width.
    drawTexturedRect(1, 1, fill * 1165.0f, 14, fill * 1.65f, 1);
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
    // Row 0 lies at 295 and row 2 at 233, as y grows upwards.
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
