// Uncompressed true-colour TGA files: reading into RGB(A) pixels and writing
// 24-bit files. No GL here; the texture code uploads what this reads.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

// The twelve header bytes every readable file starts with: no image-id field,
// no colour map, image type 2 (uncompressed true-colour), origin 0, 0.
extern const uint8_t TGA_HEADER_PREFIX[12];

struct TgaImage {
    int32_t width = 0;
    int32_t height = 0;
    int32_t components = 0;        // 3 (RGB) or 4 (RGBA)
    std::vector<uint8_t> pixels;   // rows in file order, blue and red already swapped
};

// False for a foreign header, a depth other than 24 or 32 bits, a zero size or
// pixel data shorter than the header announces.
bool decodeTga(const uint8_t* bytes, size_t size, TgaImage& image);
bool readTgaFile(const char* path, TgaImage& image);
// Writes a 24-bit file. The caller's RGB buffer is left in BGR order.
bool writeTgaFile(const char* path, int width, int height, uint8_t* rgbPixels);
