// Textures and image files: the TGA loader, the BMP reader and the texture tables.
#pragma once

constexpr int TITLE_TEXTURES = 4;
extern unsigned int titleTextures[TITLE_TEXTURES];

// Loads tex00.bmp to tex50.bmp into the texture slots; all or nothing.
bool loadTextureSlots();
