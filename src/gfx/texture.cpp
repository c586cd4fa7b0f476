#include "gfx/texture.h"

unsigned int titleTextures[TITLE_TEXTURES] = {};

// Loads the world textures tex00.bmp to tex50.bmp.
bool loadTextureSlots() { return false; }
