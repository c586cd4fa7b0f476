// Windows bitmap (DIB) files read into plain RGB: whatever the file's depth or
// palette, the result holds width x height x 3 bytes, red, green, blue, rows
// from the bottom of the image to the top, each row exactly width x 3 bytes.
// Reading only; uploading is the texture code's business.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

struct RgbImage {
    int32_t width;
    int32_t height;
    uint8_t* data;   // malloc'd; the caller frees data, then the record, with free()
};

// Decodes a bitmap held in memory: uncompressed 1, 4 and 8-bit palettes, 16, 24
// and 32 bits (with or without bit-field masks), bottom-up or top-down.
// Run-length and embedded compressed files are refused. Null, with the reason
// in *error when given, for anything that is not a readable bitmap.
RgbImage* dibDecode(const uint8_t* bytes, size_t size, std::string* error = nullptr);

// Reads a bitmap file. A failure is shown in a message box captioned "Error"
// and returns null.
RgbImage* dibLoadImage(const char* path);

// Frees an image from either reader (null is fine).
void dibFreeImage(RgbImage* image);
