// Camera-facing quads: billboards, glows and the scenery sprites.
#pragma once
#include <cstdint>

struct ScenerySprite {
    float x, y, z;           // centroid of a model triangle
    int32_t materialIndex;   // the texture pair's number
    float distance;          // to the player's car in the X-Z plane
};

constexpr int MAX_SCENERY_SPRITES = 5000;
extern ScenerySprite scenerySprites[MAX_SCENERY_SPRITES];
extern int32_t scenerySpriteCount;

// A camera-facing quad through (x, y, z) seen from the camera at (cx, cy, cz),
// scaled per axis; the checkpoint marker draws with it.
void drawBillboard(float cx, float cy, float cz, float x, float y, float z, float sx, float sy, float sz);
// A camera-facing glow quad of one size (at least 0.2); the street-light glows draw with it.
void drawGlowQuad(float cx, float cy, float cz, float x, float y, float z, float size);
// A camera-facing glow quad of fixed size.
void drawFixedGlowQuad(float cx, float cy, float cz, float x, float y, float z);
