// Readers of the generated data set for the tests, written from the file
// formats alone (not from the generator's writers): BMP and TGA pictures as the
// game reads them, and raw file bytes.
#pragma once
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "test_support.h"

namespace assets_test {

inline std::string basePath(const std::string& rel) { return buildDir() + "/base/" + rel; }

inline uint32_t le16(const std::vector<uint8_t>& b, size_t at) { return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8; }
inline uint32_t le32(const std::vector<uint8_t>& b, size_t at) { return le16(b, at) | le16(b, at + 2) << 16; }

// A decoded picture, top row first, RGBA (alpha 255 for files without it).
struct Picture {
    int width = 0, height = 0, bitsPerPixel = 0;
    std::vector<uint8_t> rgba;
    const uint8_t* at(int x, int y) const { return &rgba[(size_t(y) * width + x) * 4]; }
    int luma(int x, int y) const {
        const uint8_t* p = at(x, y);
        return (2 * p[0] + 5 * p[1] + p[2]) / 8;
    }
};

inline bool isPowerOfTwo(int v) { return v > 0 && (v & (v - 1)) == 0; }

// 24-bit uncompressed Windows bitmap with a 40-byte info header, bottom row
// first, rows padded to four bytes: what the game's BMP reader is given.
inline std::optional<Picture> readBmp(const std::string& path, std::string* why = nullptr) {
    auto fail = [&](const char* reason) {
        if (why) *why = reason;
        return std::optional<Picture>();
    };
    std::vector<uint8_t> b = readFileBytes(path);
    if (b.size() < 54) return fail("shorter than its headers");
    if (b[0] != 'B' || b[1] != 'M') return fail("no BM signature");
    const uint32_t offset = le32(b, 10);
    if (le32(b, 14) != 40) return fail("info header is not 40 bytes");
    const int32_t w = int32_t(le32(b, 18)), h = int32_t(le32(b, 22));
    if (w <= 0 || h <= 0) return fail("not a bottom-up picture of positive size");
    if (le16(b, 26) != 1 || le16(b, 28) != 24) return fail("not one plane of 24 bits");
    if (le32(b, 30) != 0) return fail("compressed");
    const size_t rowBytes = (size_t(w) * 3 + 3) & ~size_t(3);
    if (b.size() < offset + rowBytes * size_t(h)) return fail("pixel rows are cut short");
    if (le32(b, 2) != b.size()) return fail("file size field is wrong");
    Picture p{w, h, 24, std::vector<uint8_t>(size_t(w) * h * 4)};
    for (int fileRow = 0; fileRow < h; ++fileRow) {
        const int y = h - 1 - fileRow;   // the first row in the file is the bottom one
        for (int x = 0; x < w; ++x) {
            const uint8_t* s = &b[offset + size_t(fileRow) * rowBytes + size_t(x) * 3];
            uint8_t* d = &p.rgba[(size_t(y) * w + x) * 4];
            d[0] = s[2];
            d[1] = s[1];
            d[2] = s[0];
            d[3] = 255;
        }
    }
    return p;
}

// Uncompressed true-colour TGA as the game reads it: the 12 bytes before the
// size must be exactly these, 24 or 32 bits, rows in file order bottom first.
inline std::optional<Picture> readTga(const std::string& path, std::string* why = nullptr) {
    auto fail = [&](const char* reason) {
        if (why) *why = reason;
        return std::optional<Picture>();
    };
    std::vector<uint8_t> b = readFileBytes(path);
    if (b.size() < 18) return fail("shorter than its header");
    const uint8_t prefix[12] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    for (int i = 0; i < 12; ++i)
        if (b[size_t(i)] != prefix[i]) return fail("header prefix differs (id field, colour map, type or origin)");
    const int w = int(le16(b, 12)), h = int(le16(b, 14)), bpp = b[16];
    if (bpp != 24 && bpp != 32) return fail("not 24 or 32 bits per pixel");
    const size_t bytes = size_t(w) * h * size_t(bpp / 8);
    if (b.size() != 18 + bytes) return fail("pixel data does not match the size");
    Picture p{w, h, bpp, std::vector<uint8_t>(size_t(w) * h * 4)};
    const int step = bpp / 8;
    for (int fileRow = 0; fileRow < h; ++fileRow) {
        const int y = h - 1 - fileRow;
        for (int x = 0; x < w; ++x) {
            const uint8_t* s = &b[18 + (size_t(fileRow) * w + x) * size_t(step)];
            uint8_t* d = &p.rgba[(size_t(y) * w + x) * 4];
            d[0] = s[2];
            d[1] = s[1];
            d[2] = s[0];
            d[3] = step == 4 ? s[3] : 255;
        }
    }
    return p;
}

inline std::string slotName(const char* prefix, int index, const char* ext) {
    char name[32];
    std::snprintf(name, sizeof name, "%s%02d.%s", prefix, index, ext);
    return name;
}

}  // namespace assets_test
