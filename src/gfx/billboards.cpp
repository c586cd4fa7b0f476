#include "gfx/billboards.h"

ScenerySprite scenerySprites[MAX_SCENERY_SPRITES];
int32_t scenerySpriteCount = 0;

void drawBillboard(float cx, float cy, float cz, float x, float y, float z, float sx, float sy, float sz) {}
void drawGlowQuad(float cx, float cy, float cz, float x, float y, float z, float size) {}
void drawFixedGlowQuad(float cx, float cy, float cz, float x, float y, float z) {}
