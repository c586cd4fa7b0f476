// Small writers for the picture formats the game reads: 24-bit BMP and
// uncompressed 24/32-bit TGA. Images are held top row first in memory and
// written bottom row first, as both readers expect.
#pragma once
#include <cstdint>
#include <cstddef>
#include <string>
#include <vector>

namespace gen {

struct Image {
    int width = 0;
    int height = 0;
    int channels = 3;              // 3 = RGB, 4 = RGBA
    std::vector<uint8_t> pixels;   // top row first, channels bytes per pixel

    Image() = default;
    Image(int w, int h, int c) : width(w), height(h), channels(c), pixels(size_t(w) * h * c, 0) {}
    uint8_t* at(int x, int y) { return &pixels[(size_t(y) * width + x) * channels]; }
    const uint8_t* at(int x, int y) const { return &pixels[(size_t(y) * width + x) * channels]; }
};

// Both create the parent folders. They return false when the file cannot be written.
bool writeBmp(const std::string& path, const Image& image);   // 24-bit, alpha dropped
bool writeTga(const std::string& path, const Image& image);   // 24 or 32 bits by channels
bool makeParentDirs(const std::string& path);
// Writes bytes to path (parent folders created); false unless every byte was written.
bool writeFile(const std::string& path, const void* bytes, size_t size);
inline bool writeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    return writeFile(path, bytes.data(), bytes.size());
}

}  // namespace gen
