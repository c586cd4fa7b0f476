/*
 * Builds each picture completely in memory, header first and then rows from bottom to top, and
 * passes the bytes to writeFile, which creates the folders and reports failure. The put helpers
 * fix the headers' byte order as little-endian on any machine.
 */
#include "common/image_write.h"

#include <cstdio>
#include <filesystem>

namespace gen {
namespace {

void put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}
void put32(std::vector<uint8_t>& out, uint32_t v) {
    put16(out, v & 0xffff);
    put16(out, v >> 16);
}

}  // namespace

bool writeFile(const std::string& path, const void* bytes, size_t size) {
    if (!makeParentDirs(path)) return false;
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(bytes, 1, size, f) == size;
    // fclose flushes buffered data, so a full disk may show up only here. It runs even after a
    // short write, so the handle is released.
    ok = (std::fclose(f) == 0) && ok;
    return ok;
}

bool makeParentDirs(const std::string& path) {
    std::error_code ec;
    auto parent = std::filesystem::path(path).parent_path();
    // A bare file name has no parent and needs no folder; ec then stays clear and the result is
    // true.
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);
    return !ec;
}

bool writeBmp(const std::string& path, const Image& image) {
    // BMP rows are padded to a multiple of 4 bytes: a width of 5 needs 15 bytes and takes 16.
    const uint32_t rowBytes = (uint32_t(image.width) * 3 + 3) & ~3u;
    const uint32_t dataBytes = rowBytes * uint32_t(image.height);
    std::vector<uint8_t> out;
    out.reserve(54 + dataBytes);
    out.push_back('B');
    out.push_back('M');
    // 54 is the 14-byte file header plus the 40-byte info header, and also the offset of the
    // pixels written below.
    put32(out, 54 + dataBytes);
    put32(out, 0);
    put32(out, 54);
    put32(out, 40);
    put32(out, uint32_t(image.width));
    put32(out, uint32_t(image.height));   // positive: bottom row first
    put16(out, 1);
    put16(out, 24);
    put32(out, 0);                         // BI_RGB
    put32(out, dataBytes);
    put32(out, 2835);
    put32(out, 2835);
    put32(out, 0);
    put32(out, 0);
    for (int y = image.height - 1; y >= 0; --y) {
        for (int x = 0; x < image.width; ++x) {
            const uint8_t* p = image.at(x, y);
            // Both formats store blue, green, red, while Image holds red first.
            out.push_back(p[2]);
            out.push_back(p[1]);
            out.push_back(p[0]);
        }
        for (uint32_t pad = uint32_t(image.width) * 3; pad < rowBytes; ++pad) out.push_back(0);
    }
    return writeFile(path, out);
}

bool writeTga(const std::string& path, const Image& image) {
    const int bpp = image.channels == 4 ? 32 : 24;
    std::vector<uint8_t> out;
    out.reserve(18 + size_t(image.width) * image.height * (bpp / 8));
    out.push_back(0);   // no id field
    out.push_back(0);   // no colour map
    out.push_back(2);   // uncompressed true colour
    for (int i = 0; i < 5; ++i) out.push_back(0);
    put16(out, 0);
    put16(out, 0);
    put16(out, uint32_t(image.width));
    put16(out, uint32_t(image.height));
    out.push_back(uint8_t(bpp));
    // The low four bits give the alpha depth. Leaving the origin bits zero means bottom left,
    // which is why the loop below starts at the last row.
    out.push_back(bpp == 32 ? 8 : 0);   // alpha bits; origin bottom left
    for (int y = image.height - 1; y >= 0; --y) {
        for (int x = 0; x < image.width; ++x) {
            const uint8_t* p = image.at(x, y);
            out.push_back(p[2]);
            out.push_back(p[1]);
            out.push_back(p[0]);
            if (bpp == 32) out.push_back(image.channels == 4 ? p[3] : 255);
        }
    }
    return writeFile(path, out);
}

}  // namespace gen
