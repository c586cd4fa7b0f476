#include "gfx/billboards.h"

ScenerySprite scenerySprites[MAX_SCENERY_SPRITES];
int32_t scenerySpriteCount = 0;
