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
