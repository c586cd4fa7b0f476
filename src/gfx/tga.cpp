/*
 * Converts between TGA files with an 18-byte header and pixels in memory. decodeTga checks the
 * header and the announced length before it copies anything; readTgaFile feeds it a whole file.
 * writeTgaFile starts its files with the same prefix that decodeTga demands.
 */
#include "gfx/tga.h"

#include <cstdio>
#include <cstring>
#include <utility>

#include "platform/byte_reader.h"

const uint8_t TGA_HEADER_PREFIX[12] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0};

bool decodeTga(const uint8_t* bytes, size_t size, TgaImage& image) {
    // Reset first, so that every failure below leaves an empty image.
    image = TgaImage{};
    if (!bytes) return false;
    ByteReader in(bytes, size);
    const uint8_t* prefix = in.bytes(sizeof TGA_HEADER_PREFIX);
    if (!prefix || std::memcmp(prefix, TGA_HEADER_PREFIX, sizeof TGA_HEADER_PREFIX) != 0) return false;
    int width = in.u16();
    int height = in.u16();
    int bitsPerPixel = in.u8();
    in.u8();   // descriptor: rows are taken in file order whatever it says
    if (!in.ok()) return false;
    // Only 24 and 32 bits fit the three- and four-component uploads.
    if (bitsPerPixel != 24 && bitsPerPixel != 32) return false;
    if (width == 0 || height == 0) return false;
    size_t bytesPerPixel = size_t(bitsPerPixel / 8);
    // Widened before multiplying: 65535 x 65535 x 4 bytes would overflow an int.
    size_t total = size_t(width) * size_t(height) * bytesPerPixel;
    const uint8_t* data = in.bytes(total);
    if (!data) return false;

    image.width = width;
    image.height = height;
    image.components = bytesPerPixel == 3 ? 3 : 4;
    image.pixels.assign(data, data + total);
    // Bytes 0 and 2 of a pixel change places, green and any alpha stay: 10 20 30 40 becomes 30 20
    // 10 40.
    for (size_t i = 0; i < total; i += bytesPerPixel) std::swap(image.pixels[i], image.pixels[i + 2]);
    return true;
}

bool readTgaFile(const char* path, TgaImage& image) {
    image = TgaImage{};
    std::vector<uint8_t> contents;
    if (!readWholeFile(path, contents)) return false;
    return decodeTga(contents.data(), contents.size(), image);
}

bool writeTgaFile(const char* path, int width, int height, uint8_t* rgbPixels) {
    // The header has two bytes for each side, hence the limit of 65535: 800 is stored as 0x20,
    // 0x03.
    if (!path || width < 0 || height < 0 || width > 0xFFFF || height > 0xFFFF) return false;
    if (!rgbPixels && width > 0 && height > 0) return false;
    std::FILE* file = std::fopen(path, "wb");
    if (!file) return false;
    uint8_t header[18];
    std::memcpy(header, TGA_HEADER_PREFIX, sizeof TGA_HEADER_PREFIX);
    header[12] = uint8_t(width & 0xFF);
    header[13] = uint8_t(width >> 8);
    header[14] = uint8_t(height & 0xFF);
    header[15] = uint8_t(height >> 8);
    header[16] = 24;
    header[17] = 0;
    size_t total = size_t(width) * size_t(height) * 3;
    for (size_t i = 0; i < total; i += 3) std::swap(rgbPixels[i], rgbPixels[i + 2]);
    bool ok = std::fwrite(header, 1, sizeof header, file) == sizeof header;
    ok = ok && (total == 0 || std::fwrite(rgbPixels, 1, total, file) == total);
    // fclose stands first in the test so that the file is closed even after a failed write, and
    // its own failure counts.
    ok = std::fclose(file) == 0 && ok;
    return ok;
}
