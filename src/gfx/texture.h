// Textures and image files: the TGA texture record, the BMP loaders and the
// texture tables the rest of the game binds by index.
#pragma once
#include <cstdint>

#include "platform/dib.h"

// A texture name with all bits set: "no texture" for a Texture record.
constexpr uint32_t TEXTURE_NONE = 0xFFFFFFFFu;

struct Texture {
    uint32_t name = TEXTURE_NONE;
    int32_t width = 0;
    int32_t height = 0;
    uint8_t* pixels = nullptr;   // the bytes as uploaded, kept until release
    int32_t components = 0;      // 3 RGB, 4 RGBA, 0 before loading

    Texture() = default;
    ~Texture() { release(true); }
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    // filter 0: trilinear mipmaps; 1: linear; 2: nearest; other: GL's defaults.
    bool loadTga(const char* path, int filter);
    void release(bool deleteName);
    // Writes a 24-bit TGA; the caller's buffer is left in BGR order.
    bool writeTga(const char* path, int width, int height, uint8_t* rgbPixels);
};

constexpr int TGA_TEXTURES = 11;
constexpr int TEXTURE_SLOTS = 51;
constexpr int TITLE_TEXTURES = 4;
constexpr int CLOUD_TEXTURE_SLOT = 36;   // the one slot that repeats

extern Texture tgaTextures[TGA_TEXTURES];          // base/textures/tex00.tga .. tex10.tga
extern unsigned int textureSlots[TEXTURE_SLOTS];   // base/textures/tex00.bmp .. tex50.bmp
extern unsigned int titleTextures[TITLE_TEXTURES]; // tex42, tex41, tex00, tex40 .bmp
extern unsigned int fileCubeMap;

void loadTgaTextures();
void releaseTgaTextures();
// Null for a null path or a file that does not open; otherwise the bitmap reader's result.
RgbImage* loadBmpImage(const char* path);
// Material textures: a new GL name, 0 when the file cannot be used.
unsigned int loadBmpTexture(const char* path);
unsigned int loadTgaTexture(const char* path);
// Loads tex00.bmp to tex50.bmp into the texture slots; all or nothing.
bool loadTextureSlots();
// Loads the four title images; all or nothing.
bool loadTitleTextures();
// Six cube faces from right.bmp .. front.bmp in the working directory.
bool loadCubeMapFaces();
