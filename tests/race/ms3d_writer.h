// Writes a minimal MS3D file (version 4): vertices, triangles, one group
// holding every triangle without a material, no materials. Enough for a
// collision model.
#pragma once
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

// Indices into the vertex list, counted from 0. Being 16 bits wide, they can reach no vertex
// beyond 65535.
struct Ms3dTriangleIndices {
    uint16_t a, b, c;
};

inline bool writeCollisionMs3d(const std::string& path, const std::vector<float>& xyz,
                               const std::vector<Ms3dTriangleIndices>& triangles) {
    // The whole file is built in memory and written in one go. xyz holds three floats per vertex;
    // a leftover one or two are ignored.
    std::vector<unsigned char> out;
    auto bytes = [&](const void* p, size_t n) {
        const unsigned char* c = static_cast<const unsigned char*>(p);
        out.insert(out.end(), c, c + n);
    };
    auto u8 = [&](uint8_t v) { out.push_back(v); };
    // Low byte first by shifting, whatever the machine's own byte order: 0x1234 goes out as 34 12.
    auto u16 = [&](uint16_t v) { u8(uint8_t(v)), u8(uint8_t(v >> 8)); };
    auto u32 = [&](uint32_t v) { for (int k = 0; k < 4; ++k) u8(uint8_t(v >> (8 * k))); };
    auto f32 = [&](float f) {
        // Copies the float's bits, not its value: 1.0f becomes 0x3f800000.
        uint32_t v;
        std::memcpy(&v, &f, 4);
        u32(v);
    };
    bytes("MS3D000000", 10);
    u32(4);
    u16(uint16_t(xyz.size() / 3));
    for (size_t i = 0; i + 2 < xyz.size(); i += 3) {
        u8(0);
        f32(xyz[i]), f32(xyz[i + 1]), f32(xyz[i + 2]);
        u8(0xff);   // no bone
        u8(0);
    }
    u16(uint16_t(triangles.size()));
    for (const auto& t : triangles) {
        u16(0);
        u16(t.a), u16(t.b), u16(t.c);
        for (int k = 0; k < 3; ++k) f32(0), f32(1), f32(0);   // normals
        for (int k = 0; k < 6; ++k) f32(0);                   // s, t
        u8(1);
        u8(0);
    }
    u16(1);   // one group
    u8(0);
    // The name field has a fixed 32 bytes; the initialiser fills the rest with zeros.
    char name[32] = "ground";
    bytes(name, 32);
    u16(uint16_t(triangles.size()));
    for (size_t i = 0; i < triangles.size(); ++i) u16(uint16_t(i));
    u8(0xff);   // no material
    u16(0);     // no materials
    // fopen creates no folders, so they must exist first.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(out.data(), 1, out.size(), f) == out.size();
    // fclose comes first so the file is closed even after a short write, and because buffered data
    // may fail only then.
    return std::fclose(f) == 0 && ok;
}
