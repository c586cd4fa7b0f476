/*
 * Decodes TGA and BMP files and uploads them as mipmapped GL textures, plus six single-level faces
 * for a cube map. Each 2D load binds a new name, sets its filters and hands the pixels to
 * buildMipmaps. The filter and wrap helpers act on the current GL_TEXTURE_2D binding, so binding
 * comes first. The two BMP tables are read completely before a GL name is made, whereas the TGA
 * table keeps whatever files load. A GL context must be current wherever a texture is made or
 * deleted.
 */
#include "gfx/texture.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "gfx/tga.h"

Texture tgaTextures[TGA_TEXTURES];
unsigned int textureSlots[TEXTURE_SLOTS] = {};
unsigned int titleTextures[TITLE_TEXTURES] = {};
unsigned int fileCubeMap = 0;

namespace {

std::string numberedPath(int k, const char* extension) {
    char path[64];
    std::snprintf(path, sizeof path, "base/textures/tex%02d.%s", k, extension);
    return path;
}

// The power of two the mipmap builder itself would pick: the nearest one.
int mipmapSize(int value) {
    int power = 1;
    for (unsigned int v = unsigned(value); v > 1; v >>= 1) {
        // A 3 here means the top two bits of value are both set, so it rounds up: 6 runs 6, 3 and
        // gives 2 x 4 = 8, while 5 runs 5, 2, 1 and gives 4.
        if (v == 3) return power * 4;
        power *= 2;
    }
    return power;
}

// Rows of RGB images are packed tight, not padded to four bytes. Images whose
// sides are not powers of two are resampled here first: the mipmap builder's
// own resampling leaves the last row black when only the width changes.
void buildMipmaps(int components, int width, int height, const uint8_t* pixels) {
    GLenum format = components == 4 ? GL_RGBA : GL_RGB;
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    // Each side is rounded and limited separately, so the proportions may change: 5000 x 100
    // becomes 4096 x 128, then 2048 x 128 under a limit of 2048.
    int scaledWidth = mipmapSize(width), scaledHeight = mipmapSize(height);
    while (maxSize > 0 && scaledWidth > maxSize) scaledWidth /= 2;
    while (maxSize > 0 && scaledHeight > maxSize) scaledHeight /= 2;
    if (scaledWidth == width && scaledHeight == height) {
        gluBuild2DMipmaps(GL_TEXTURE_2D, components, width, height, format, GL_UNSIGNED_BYTE, pixels);
        return;
    }
    std::vector<uint8_t> scaled(size_t(scaledWidth) * size_t(scaledHeight) * size_t(components));
    // The scaler writes its rows by the pack alignment: at GL's 4, RGB rows of
    // one or two pixels would be padded past the tight buffer.
    GLint packAlignment = 4;
    glGetIntegerv(GL_PACK_ALIGNMENT, &packAlignment);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    gluScaleImage(format, width, height, GL_UNSIGNED_BYTE, pixels, scaledWidth, scaledHeight, GL_UNSIGNED_BYTE,
                  scaled.data());
    // Only the pack alignment is put back; the unpack alignment stays at 1, which the upload below
    // still needs for its tight rows.
    glPixelStorei(GL_PACK_ALIGNMENT, packAlignment);
    gluBuild2DMipmaps(GL_TEXTURE_2D, components, scaledWidth, scaledHeight, format, GL_UNSIGNED_BYTE, scaled.data());
}

void setFilters(GLint minification, GLint magnification) {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minification);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, magnification);
}

void setWrap(GLint mode) {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, mode);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, mode);
}

// Reads every file of the list; on the first failure the rest are not tried.
// Fills images[] (null where not read) and answers whether all were read.
bool readAllBitmaps(const std::string* paths, int count, RgbImage** images) {
    // Null first, so that freeAllBitmaps can walk the whole array after an early stop.
    for (int k = 0; k < count; ++k) images[k] = nullptr;
    for (int k = 0; k < count; ++k) {
        images[k] = loadBmpImage(paths[k].c_str());
        if (!images[k]) return false;
    }
    return true;
}

void freeAllBitmaps(RgbImage** images, int count) {
    for (int k = 0; k < count; ++k) {
        dibFreeImage(images[k]);
        images[k] = nullptr;
    }
}

}  // namespace

bool Texture::loadTga(const char* path, int filter) {
    TgaImage image;
    // The file is decoded before the record changes, so a failed load keeps the earlier pixels and
    // name.
    if (!readTgaFile(path, image)) return false;
    release(false);
    width = image.width;
    height = image.height;
    components = image.components;
    pixels = new uint8_t[image.pixels.size()];
    std::memcpy(pixels, image.pixels.data(), image.pixels.size());

    GLuint texture = 0;
    glGenTextures(1, &texture);
    name = texture;
    glBindTexture(GL_TEXTURE_2D, name);
    switch (filter) {
    case 0: setFilters(GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR); break;
    case 1: setFilters(GL_LINEAR, GL_LINEAR); break;
    case 2: setFilters(GL_NEAREST, GL_NEAREST); break;
    default: break;
    }
    setWrap(GL_CLAMP_TO_EDGE);
    buildMipmaps(components, width, height, pixels);
    return true;
}

void Texture::release(bool deleteName) {
    if (deleteName && name != TEXTURE_NONE) {
        GLuint texture = name;
        glDeleteTextures(1, &texture);
    }
    delete[] pixels;
    // Null here keeps a later release, such as the destructor's, from freeing the buffer twice.
    pixels = nullptr;
}

bool Texture::writeTga(const char* path, int w, int h, uint8_t* rgbPixels) {
    return writeTgaFile(path, w, h, rgbPixels);
}

void loadTgaTextures() {
    for (int k = 0; k < TGA_TEXTURES; ++k) tgaTextures[k].loadTga(numberedPath(k, "tga").c_str(), 0);
}

void releaseTgaTextures() {
    for (Texture& texture : tgaTextures) texture.release(true);
}

RgbImage* loadBmpImage(const char* path) {
    if (!path) return nullptr;
    // Opened only to see whether the file can be read; dibLoadImage takes the path and is not
    // called otherwise.
    std::FILE* file = std::fopen(path, "rb");
    if (!file) return nullptr;
    std::fclose(file);
    return dibLoadImage(path);
}

unsigned int loadBmpTexture(const char* path) {
    RgbImage* image = loadBmpImage(path);
    if (!image || !image->data) {
        dibFreeImage(image);
        // No GL name has been made yet, and GL never hands out 0 for one, so 0 can stand for
        // failure.
        return 0;
    }
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    setFilters(GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR);
    buildMipmaps(3, image->width, image->height, image->data);
    dibFreeImage(image);
    return texture;
}

unsigned int loadTgaTexture(const char* path) {
    TgaImage image;
    if (!readTgaFile(path, image)) return 0;
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    setFilters(GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR);
    setWrap(GL_REPEAT);
    // Unlike Texture::loadTga, no pixels are kept: the local image ends with the function, after
    // GL has copied it.
    buildMipmaps(image.components, image.width, image.height, image.pixels.data());
    return texture;
}

bool loadTextureSlots() {
    std::string paths[TEXTURE_SLOTS];
    for (int k = 0; k < TEXTURE_SLOTS; ++k) paths[k] = numberedPath(k, "bmp");
    RgbImage* images[TEXTURE_SLOTS];
    bool complete = readAllBitmaps(paths, TEXTURE_SLOTS, images);
    // Names are made only when the whole list was read, so one missing file leaves textureSlots
    // untouched.
    if (complete) {
        glGenTextures(TEXTURE_SLOTS, textureSlots);
        for (int k = 0; k < TEXTURE_SLOTS; ++k) {
            glBindTexture(GL_TEXTURE_2D, textureSlots[k]);
            setFilters(GL_LINEAR_MIPMAP_NEAREST, GL_LINEAR);
            setWrap(k == CLOUD_TEXTURE_SLOT ? GL_REPEAT : GL_CLAMP_TO_EDGE);
            buildMipmaps(3, images[k]->width, images[k]->height, images[k]->data);
        }
    }
    freeAllBitmaps(images, TEXTURE_SLOTS);
    return complete;
}

bool loadTitleTextures() {
    // File numbers by table index: titleTextures[0] comes from tex42.bmp and titleTextures[2] from
    // tex00.bmp. Other code binds by index, so the order matters.
    static const int files[TITLE_TEXTURES] = {42, 41, 0, 40};
    std::string paths[TITLE_TEXTURES];
    for (int k = 0; k < TITLE_TEXTURES; ++k) paths[k] = numberedPath(files[k], "bmp");
    RgbImage* images[TITLE_TEXTURES];
    bool complete = readAllBitmaps(paths, TITLE_TEXTURES, images);
    if (complete) {
        glGenTextures(TITLE_TEXTURES, titleTextures);
        for (int k = 0; k < TITLE_TEXTURES; ++k) {
            glBindTexture(GL_TEXTURE_2D, titleTextures[k]);
            setFilters(GL_LINEAR_MIPMAP_NEAREST, GL_LINEAR);
            buildMipmaps(3, images[k]->width, images[k]->height, images[k]->data);
        }
    }
    freeAllBitmaps(images, TITLE_TEXTURES);
    return complete;
}

bool loadCubeMapFaces() {
    static const char* const faceFiles[6] = {"right.bmp", "left.bmp", "top.bmp", "bottom.bmp", "back.bmp", "front.bmp"};
    glEnable(GL_TEXTURE_CUBE_MAP);
    glGenTextures(1, &fileCubeMap);
    glBindTexture(GL_TEXTURE_CUBE_MAP, fileCubeMap);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_R, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Only level 0 is uploaded below, so a mipmap filter would leave the texture incomplete.
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    bool allLoaded = true;
    for (int i = 0; i < 6; ++i) {
        RgbImage* image = loadBmpImage(faceFiles[i]);
        if (!image) {
            // A missing face is skipped and the others are still uploaded; fileCubeMap then keeps
            // its name though the result is false.
            allLoaded = false;
            continue;
        }
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        // GL numbers the face targets +X, -X, +Y, -Y, +Z, -Z in a row, so faceFiles must keep its
        // order: i = 4 puts back.bmp on +Z.
        glTexImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X + i, 0, GL_RGB8, image->width, image->height, 0, GL_RGB,
                     GL_UNSIGNED_BYTE, image->data);
        dibFreeImage(image);
    }
    glDisable(GL_TEXTURE_CUBE_MAP);
    glEnable(GL_TEXTURE_2D);
    return allLoaded;
}
