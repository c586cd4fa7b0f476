/*
 * Draws textured quads turned towards the camera: single billboards, glows and scenery sprites.
 * cameraFacingAxes finds a quad's two axes, facingQuad makes the vertices from them, and the
 * drawing functions differ in the axis and half sizes they pass. Scenery sprites blend without
 * writing depth, so the array is sorted farthest first from time to time as drawScenerySprites
 * counts its frames. Without a body for car 0 they are neither sorted nor drawn.
 */
#include "gfx/billboards.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "gfx/texture.h"
#include "state/camera_state.h"
#include "state/race_cars.h"

ScenerySprite scenerySprites[MAX_SCENERY_SPRITES];
int32_t scenerySpriteCount = 0;
int32_t scenerySpriteFrameCounter = 0;

namespace {

constexpr int SPRITE_COLOR_SLOT = 30;
constexpr int SPRITES_CONSIDERED = 300;
constexpr float SPRITE_RANGE = 600.0f;

DoubleVector3 d3(double x, double y, double z) { return DoubleVector3{x, y, z}; }

// The half sizes scale the world's x, y and z parts of the axis, not lengths along the quad.
void vertexAt(DoubleVector3 c, DoubleVector3 h, DoubleVector3 v, double sign) {
    glVertex3d(c.x + sign * h.x * v.x, c.y + sign * h.y * v.y, c.z + sign * h.z * v.z);
}

// One GL quad: (0, 0) at centre + h.side, (1, 0) at centre - h.up, (1, 1) at
// centre - h.side, (0, 1) at centre + h.up.
void facingQuad(DoubleVector3 camera, DoubleVector3 centre, DoubleVector3 axis, DoubleVector3 half) {
    DoubleVector3 side, up;
    cameraFacingAxes(camera, centre, axis, side, up);
    glBegin(GL_QUADS);
    glTexCoord2f(0, 0); vertexAt(centre, half, side, 1.0);
    glTexCoord2f(1, 0); vertexAt(centre, half, up, -1.0);
    glTexCoord2f(1, 1); vertexAt(centre, half, side, -1.0);
    glTexCoord2f(0, 1); vertexAt(centre, half, up, 1.0);
    glEnd();
}

bool playerPosition(PhysVector3& p) {
    if (!raceCars[0].body) return false;
    p = raceCars[0].body->getPosition();
    return true;
}

// Height is left out, so a sprite far above or below the car still counts as near.
float planarDistance(const ScenerySprite& sprite, const PhysVector3& p) {
    const float dx = sprite.x - p[0], dz = sprite.z - p[2];
    return std::sqrt(dx * dx + dz * dz);
}

}  // namespace

void cameraFacingAxes(DoubleVector3 camera, DoubleVector3 centre, DoubleVector3 axis, DoubleVector3& side,
                      DoubleVector3& up) {
    // The cross products are not normalised afterwards: the quad shrinks as the view nears the
    // axis and collapses to its centre when the two are parallel.
    const DoubleVector3 toCamera = differenceD(camera, centre);
    const DoubleVector3 d = normalizedD(toCamera.x, toCamera.y, toCamera.z);
    side = crossD(d, axis);
    up = crossD(d, side);
}

void drawBillboard(float cx, float cy, float cz, float x, float y, float z, float sx, float sy, float sz) {
    facingQuad(d3(cx, cy, cz), d3(x, y, z), d3(0, 1, 0), d3(sx, sy, sz));
}

void drawGlowQuad(float cx, float cy, float cz, float x, float y, float z, float size) {
    // Sizes under 0.2 count as 0.2, so the half size is at least 1; a size of 1 gives 5.
    const double h = 5.0 * double(std::max(size, 0.2f));
    facingQuad(d3(cx, cy, cz), d3(x, y, z), d3(1, 1, 1), d3(h, h, h));
}

void drawFixedGlowQuad(float cx, float cy, float cz, float x, float y, float z) {
    facingQuad(d3(cx, cy, cz), d3(x, y, z), d3(0, 0, 1), d3(1, 1, 1));
}

void drawScenerySprite(float cx, float cy, float cz, float x, float y, float z, float sx, float sy, float sz,
                       int32_t k) {
    if (k < 0 || k >= SCENERY_TEXTURE_PAIRS) return;
    // The camera taken level with the sprite: it turns about the vertical only.
    const DoubleVector3 camera = d3(cx, y, cz), centre = d3(x, y, z), half = d3(sx, sy, sz);
    // The first texture darkens the background and the second is added on top. The other order
    // would darken the added colours too. For k 2 the slots are 35, then 34.
    glBlendFunc(GL_DST_COLOR, GL_ZERO);
    glBindTexture(GL_TEXTURE_2D, textureSlots[SPRITE_COLOR_SLOT + 1 + 2 * k]);
    facingQuad(camera, centre, d3(0, 1, 0), half);
    glBlendFunc(GL_ONE, GL_ONE);
    glBindTexture(GL_TEXTURE_2D, textureSlots[SPRITE_COLOR_SLOT + 2 * k]);
    facingQuad(camera, centre, d3(0, 1, 0), half);
}

void sortScenerySprites() {
    PhysVector3 p;
    if (!playerPosition(p)) return;
    const int32_t count = std::min<int32_t>(scenerySpriteCount, MAX_SCENERY_SPRITES);
    for (int32_t i = 0; i < count; ++i) scenerySprites[i].distance = planarDistance(scenerySprites[i], p);
    // Whole sprites are swapped, so an index into the array does not keep its sprite across a
    // sort.
    for (int32_t i = 0; i + 1 < count; ++i)
        for (int32_t j = i + 1; j < count; ++j)
            if (scenerySprites[i].distance < scenerySprites[j].distance) std::swap(scenerySprites[i], scenerySprites[j]);
}

void drawScenerySprites() {
    PhysVector3 p;
    if (!playerPosition(p)) return;
    // The first sort comes on the fifth drawn frame, and later ones every 21 frames.
    if (scenerySpriteFrameCounter == 4) sortScenerySprites();
    if (scenerySpriteFrameCounter > 20) scenerySpriteFrameCounter = 0;

    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    glDisable(GL_LIGHTING);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glColor4f(1, 1, 1, 1);
    const int32_t count = std::min<int32_t>(scenerySpriteCount, MAX_SCENERY_SPRITES);
    // The nearest sprites are at the end after a sort: of 500, only 200 to 499 are looked at.
    for (int32_t i = std::max(0, count - SPRITES_CONSIDERED); i < count; ++i) {
        ScenerySprite& sprite = scenerySprites[i];
        // Refreshed each frame, so the range test follows the car even between sorts.
        sprite.distance = planarDistance(sprite, p);
        if (sprite.distance < SPRITE_RANGE)
            drawScenerySprite(cameraEye[0], cameraEye[1], cameraEye[2], sprite.x, sprite.y, sprite.z, 10.2f, 11.9f,
                              10.2f, sprite.materialIndex);
    }
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glEnable(GL_CULL_FACE);
    glEnable(GL_LIGHTING);
    glDepthMask(GL_TRUE);
    ++scenerySpriteFrameCounter;
}
