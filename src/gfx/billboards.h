// Camera-facing quads: billboards, glows and the scenery sprites. Each quad is
// a square standing on one corner, built from the unit vector toward the
// camera and two cross products that are not normalised, so it shrinks when
// seen from above or below its reference axis.
#pragma once
#include <cstdint>

#include "gfx/vecmath.h"

struct ScenerySprite {
    float x, y, z;           // centroid of a model triangle
    int32_t materialIndex;   // the texture pair's number
    float distance;          // to the player's car in the X-Z plane
};

constexpr int MAX_SCENERY_SPRITES = 5000;
constexpr int SCENERY_TEXTURE_PAIRS = 10;   // pair k uses texture slots 30 + 2k and 31 + 2k
extern ScenerySprite scenerySprites[MAX_SCENERY_SPRITES];
extern int32_t scenerySpriteCount;
extern int32_t scenerySpriteFrameCounter;

// The two half-axes of a quad at centre facing the camera: side = d x axis and
// up = d x side, d the unit vector from the centre toward the camera.
void cameraFacingAxes(DoubleVector3 camera, DoubleVector3 centre, DoubleVector3 axis, DoubleVector3& side,
                      DoubleVector3& up);

// A camera-facing quad through (x, y, z) seen from the camera at (cx, cy, cz),
// scaled per axis; the checkpoint marker draws with it.
void drawBillboard(float cx, float cy, float cz, float x, float y, float z, float sx, float sy, float sz);
// A camera-facing glow quad of one size (at least 0.2); the street-light glows draw with it.
void drawGlowQuad(float cx, float cy, float cz, float x, float y, float z, float size);
// A camera-facing glow quad of fixed size.
void drawFixedGlowQuad(float cx, float cy, float cz, float x, float y, float z);

// An upright sprite turning about the vertical only, drawn as a darkening
// mask and an added colour from texture pair k; a pair outside the texture
// slots draws nothing.
void drawScenerySprite(float cx, float cy, float cz, float x, float y, float z, float sx, float sy, float sz,
                       int32_t k);
// Orders the sprites far to near from the player's car.
void sortScenerySprites();
// Draws the sprites of the last sort's nearest 300 that lie within 600 units of the player's car.
void drawScenerySprites();
