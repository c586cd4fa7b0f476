/*
 * Turns model, picture and point files into plain structs and answers geometric questions about
 * the models. Malformed input is reported through an error string in the result, so callers test
 * ok() before using the rest. Cursor does the bounds-checked reading for parseMs3d and for the BMP
 * header, while TGA pixels are indexed directly after a size check. TriangleSet and overTextured
 * then look up corners without checks of their own, relying on the index tests that parseMs3d
 * makes.
 */
#include "models_support.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "test_support.h"

namespace modeltest {

V3 operator+(V3 a, V3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
V3 operator-(V3 a, V3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
V3 operator*(V3 a, float f) { return {a.x * f, a.y * f, a.z * f}; }
float dot(V3 a, V3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
V3 cross(V3 a, V3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
float length(V3 a) { return std::sqrt(dot(a, a)); }

bool fileExists(const std::string& path) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    std::fclose(f);
    return true;
}

namespace {

// Little-endian reader over bytes it only references, so the vector must outlive it. A failed read
// is sticky: every later read yields zero or an empty string, which lets a parser test failed once
// at the end.
struct Cursor {
    const std::vector<uint8_t>& b;
    size_t pos = 0;
    bool failed = false;
    bool need(size_t n) {
        // Testing failed first stops a small read from succeeding after a larger one did not fit,
        // which would pick up bytes from the wrong place.
        if (failed || pos + n > b.size()) {
            failed = true;
            return false;
        }
        return true;
    }
    uint8_t u8() { return need(1) ? b[pos++] : 0; }
    uint16_t u16() {
        if (!need(2)) return 0;
        uint16_t v = uint16_t(b[pos] | (b[pos + 1] << 8));
        pos += 2;
        return v;
    }
    uint32_t u32() {
        if (!need(4)) return 0;
        // Each byte is widened before shifting, because a byte of 128 or more shifted by 24 does
        // not fit in a signed int.
        uint32_t v = uint32_t(b[pos]) | (uint32_t(b[pos + 1]) << 8) | (uint32_t(b[pos + 2]) << 16) | (uint32_t(b[pos + 3]) << 24);
        pos += 4;
        return v;
    }
    float f32() {
        uint32_t v = u32();
        float f;
        std::memcpy(&f, &v, 4);
        return f;
    }
    // Reads a fixed-width field: the string ends at the first zero byte, but the position moves by
    // all n. "abc" in a 32-byte field gives three characters and still advances 32.
    std::string text(size_t n) {
        if (!need(n)) return {};
        size_t len = 0;
        while (len < n && b[pos + len] != 0) ++len;
        std::string s(reinterpret_cast<const char*>(&b[pos]), len);
        pos += n;
        return s;
    }
};

}  // namespace

// The blocks follow one another without offsets, so fields that are not kept must still be read to
// stay aligned. Bytes after the materials are not looked at.
Ms3dFile parseMs3d(const std::vector<uint8_t>& bytes) {
    Ms3dFile m;
    Cursor c{bytes};
    if (bytes.size() < 14 || std::memcmp(bytes.data(), "MS3D000000", 10) != 0) {
        m.error = "not an MS3D file";
        return m;
    }
    c.pos = 10;
    m.version = int(c.u32());
    if (m.version != 3 && m.version != 4) {
        m.error = "version " + std::to_string(m.version);
        return m;
    }
    uint16_t nv = c.u16();
    // Checking failed in the loop keeps a large count in a truncated file from adding thousands of
    // zero records.
    for (uint16_t i = 0; i < nv && !c.failed; ++i) {
        c.u8();
        // Braced initialisers are evaluated left to right, so the three reads land in x, y, z
        // order; ordinary function arguments would not guarantee that.
        V3 p{c.f32(), c.f32(), c.f32()};
        c.u8();
        c.u8();
        m.vertices.push_back(p);
    }
    uint16_t nt = c.u16();
    for (uint16_t i = 0; i < nt && !c.failed; ++i) {
        Ms3dTriangle t;
        c.u16();
        for (auto& v : t.v) v = c.u16();
        for (auto& n : t.normal)
            for (auto& f : n) f = c.f32();
        for (auto& s : t.s) s = c.f32();
        for (auto& tt : t.t) tt = c.f32();
        c.u8();
        t.group = c.u8();
        m.triangles.push_back(t);
    }
    uint16_t ng = c.u16();
    for (uint16_t i = 0; i < ng && !c.failed; ++i) {
        Ms3dGroup g;
        c.u8();
        g.name = c.text(32);
        uint16_t n = c.u16();
        for (uint16_t k = 0; k < n && !c.failed; ++k) g.triangles.push_back(c.u16());
        // The signed cast turns byte 255 into -1, the value for no material.
        g.material = int8_t(c.u8());
        m.groups.push_back(g);
    }
    uint16_t nm = c.u16();
    for (uint16_t i = 0; i < nm && !c.failed; ++i) {
        Ms3dMaterial mat;
        mat.name = c.text(32);
        // The list holds pointers to the arrays inside mat, so writing through arr fills the
        // material itself.
        for (auto* arr : {mat.ambient, mat.diffuse, mat.specular, mat.emissive})
            for (int k = 0; k < 4; ++k) arr[k] = c.f32();
        mat.shininess = c.f32();
        mat.transparency = c.f32();
        c.u8();
        mat.texture = c.text(128);
        // The second 128-byte name is dropped, but skipping it would start the next material in
        // the wrong place.
        c.text(128);
        m.materials.push_back(mat);
    }
    // Returning here keeps the truncation message from being replaced by an index error that the
    // missing data caused.
    if (c.failed) {
        m.error = "file ends inside a block";
        return m;
    }
    // These checks are what make corner() and the material lookup in overTextured stay in range.
    // With several bad indices the last message wins.
    for (const auto& t : m.triangles)
        for (uint16_t v : t.v)
            if (v >= m.vertices.size()) m.error = "vertex index out of range";
    for (const auto& g : m.groups) {
        for (uint16_t t : g.triangles)
            if (t >= m.triangles.size()) m.error = "triangle index out of range";
        if (g.material >= int(m.materials.size())) m.error = "material index out of range";
    }
    return m;
}

Ms3dFile readMs3d(const std::string& path) {
    std::vector<uint8_t> bytes = readFileBytes(path);
    if (bytes.empty()) {
        Ms3dFile m;
        m.error = "cannot read " + path;
        return m;
    }
    return parseMs3d(bytes);
}

// Both formats end up as three bytes per pixel in RGB order, top row first. On error rgb stays
// empty, though kind and the sizes may already be set.
Picture readPicture(const std::string& path) {
    Picture p;
    std::vector<uint8_t> b = readFileBytes(path);
    Cursor c{b};
    if (b.size() >= 2 && b[0] == 'B' && b[1] == 'M') {
        p.kind = "bmp";
        c.pos = 10;
        uint32_t dataOffset = c.u32();
        uint32_t headerSize = c.u32();
        int32_t w = int32_t(c.u32()), h = int32_t(c.u32());
        c.u16();
        p.bits = c.u16();
        uint32_t compression = c.u32();
        if (c.failed || headerSize < 40 || w <= 0 || h == 0 || p.bits != 24 || compression != 0) {
            p.error = "not a 24-bit uncompressed BMP";
            return p;
        }
        p.width = w;
        p.height = std::abs(h);
        // BMP rows are padded to a multiple of four bytes: a width of 5 needs 15 bytes and takes
        // 16.
        size_t row = (size_t(w) * 3 + 3) & ~size_t(3);
        if (dataOffset + row * p.height > b.size()) {
            p.error = "BMP pixels cut short";
            return p;
        }
        p.rgb.resize(size_t(w) * p.height * 3);
        for (int y = 0; y < p.height; ++y) {
            // A positive height means the bottom row is stored first, so with four rows y = 0
            // reads file row 3. A negative height means the rows already run downwards.
            int fileRow = h > 0 ? p.height - 1 - y : y;
            const uint8_t* src = &b[dataOffset + row * fileRow];
            for (int x = 0; x < w; ++x) {
                p.rgb[(size_t(y) * w + x) * 3 + 0] = src[x * 3 + 2];
                p.rgb[(size_t(y) * w + x) * 3 + 1] = src[x * 3 + 1];
                p.rgb[(size_t(y) * w + x) * 3 + 2] = src[x * 3 + 0];
            }
        }
        return p;
    }
    static const uint8_t tgaPrefix[12] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    if (b.size() >= 18 && std::memcmp(b.data(), tgaPrefix, 12) == 0) {
        p.kind = "tga";
        p.width = b[12] | (b[13] << 8);
        p.height = b[14] | (b[15] << 8);
        p.bits = b[16];
        int bpp = p.bits / 8;
        if ((bpp != 3 && bpp != 4) || 18 + size_t(p.width) * p.height * bpp > b.size()) {
            p.error = "bad TGA";
            return p;
        }
        p.rgb.resize(size_t(p.width) * p.height * 3);
        for (int y = 0; y < p.height; ++y)
            for (int x = 0; x < p.width; ++x) {
                // The first stored row is taken as the bottom one. Pixels are stored blue, green,
                // red, and a fourth byte is ignored.
                const uint8_t* src = &b[18 + (size_t(p.height - 1 - y) * p.width + x) * bpp];
                uint8_t* dst = &p.rgb[(size_t(y) * p.width + x) * 3];
                dst[0] = src[2];
                dst[1] = src[1];
                dst[2] = src[0];
            }
        return p;
    }
    p.error = b.empty() ? "cannot read " + path : "neither BMP nor TGA";
    return p;
}

std::vector<float> readFloat32s(const std::string& path) {
    std::vector<int32_t> ints = readInt32s(path);
    std::vector<float> out;
    // Starts at 1 to pass over the count, which is not compared with the number of values that
    // follow. The rest are the same 32 bits reinterpreted as floats.
    for (size_t i = 1; i < ints.size(); ++i) {
        float f;
        std::memcpy(&f, &ints[i], 4);
        out.push_back(f);
    }
    return out;
}

std::string baseFolder() { return buildDir() + "/base"; }

// Copies the corners, so the model need not outlive the set. The extents must be known before the
// grid can be sized, hence the two passes over the triangles.
TriangleSet::TriangleSet(const Ms3dFile& model, float binSize) : binSize_(binSize) {
    minX_ = minZ_ = 1e30f;
    float maxX = -1e30f, maxZ = -1e30f;
    for (size_t t = 0; t < model.triangles.size(); ++t)
        for (int k = 0; k < 3; ++k) {
            V3 p = model.corner(t, k);
            corners_.push_back(p);
            minX_ = std::min(minX_, p.x);
            minZ_ = std::min(minZ_, p.z);
            maxX = std::max(maxX, p.x);
            maxZ = std::max(maxZ, p.z);
        }
    // Without triangles the extents would still be the huge starting values, far outside what the
    // int conversions below can hold.
    if (corners_.empty()) {
        minX_ = minZ_ = 0;
        maxX = maxZ = 1;
    }
    // The extra bin gives the far edge a place: an extent of 100 with bins of 20 makes six, and
    // the largest x falls in index 5.
    binsX_ = std::max(1, int((maxX - minX_) / binSize_) + 1);
    binsZ_ = std::max(1, int((maxZ - minZ_) / binSize_) + 1);
    bins_.resize(size_t(binsX_) * binsZ_);
    for (size_t t = 0; t < size(); ++t) {
        float x0 = 1e30f, x1 = -1e30f, z0 = 1e30f, z1 = -1e30f;
        for (int k = 0; k < 3; ++k) {
            V3 p = corners_[t * 3 + k];
            x0 = std::min(x0, p.x); x1 = std::max(x1, p.x);
            z0 = std::min(z0, p.z); z1 = std::max(z1, p.z);
        }
        int i0 = std::clamp(int((x0 - minX_) / binSize_), 0, binsX_ - 1), i1 = std::clamp(int((x1 - minX_) / binSize_), 0, binsX_ - 1);
        int j0 = std::clamp(int((z0 - minZ_) / binSize_), 0, binsZ_ - 1), j1 = std::clamp(int((z1 - minZ_) / binSize_), 0, binsZ_ - 1);
        // A triangle goes into every bin its bounding box touches, so a lookup needs just one bin.
        // One spanning 15 to 45 from the minimum, with bins of 20, is listed in bins 0 to 2.
        for (int i = i0; i <= i1; ++i)
            for (int j = j0; j <= j1; ++j) bins_[size_t(i) * binsZ_ + j].push_back(int(t));
    }
}

// Möller-Trumbore intersection over all triangles, without using the bins. Both faces count as
// hits, and dist is measured in lengths of d, which is why d must be a unit vector.
float TriangleSet::castRay(V3 o, V3 d, float maxDistance) const {
    float best = -1;
    for (size_t t = 0; t < size(); ++t) {
        V3 a = corners_[t * 3], b = corners_[t * 3 + 1], c = corners_[t * 3 + 2];
        V3 e1 = b - a, e2 = c - a, p = cross(d, e2);
        float det = dot(e1, p);
        // A determinant near zero means the ray runs parallel to the triangle or the triangle has
        // no area; dividing by it would give meaningless values.
        if (std::fabs(det) < 1e-12f) continue;
        float inv = 1 / det;
        V3 s = o - a;
        float u = dot(s, p) * inv;
        if (u < 0 || u > 1) continue;
        V3 q = cross(s, e1);
        float v = dot(d, q) * inv;
        if (v < 0 || u + v > 1) continue;
        float dist = dot(e2, q) * inv;
        if (dist >= 0 && dist <= maxDistance && (best < 0 || dist < best)) best = dist;
    }
    return best;
}

float TriangleSet::groundHeight(float x, float z) const {
    int i = int((x - minX_) / binSize_), j = int((z - minZ_) / binSize_);
    if (i < 0 || j < 0 || i >= binsX_ || j >= binsZ_) return -1e9f;
    float best = -1e9f;
    for (int t : bins_[size_t(i) * binsZ_ + j]) {
        V3 a = corners_[t * 3], b = corners_[t * 3 + 1], c = corners_[t * 3 + 2];
        V3 n = cross(b - a, c - a);
        // Compares the normal's vertical share with 0.7, so surfaces steeper than about 45 degrees
        // are skipped. The absolute value makes the winding irrelevant.
        if (std::fabs(n.y) < 0.7f * length(n)) continue;   // walls
        float d = (b.x - a.x) * (c.z - a.z) - (c.x - a.x) * (b.z - a.z);
        if (std::fabs(d) < 1e-9f) continue;
        // Solves for the weights of b and c in the x-z plane. With a = (0, 0), b = (10, 0), c =
        // (0, 10) and the point (2, 5), d is 100, u is 0.2 and v is 0.5; the height is blended
        // with the same weights.
        float u = ((x - a.x) * (c.z - a.z) - (c.x - a.x) * (z - a.z)) / d;
        float v = ((b.x - a.x) * (z - a.z) - (x - a.x) * (b.z - a.z)) / d;
        // The small slack keeps a point on a shared edge from being rejected by both neighbours
        // through rounding.
        if (u < -1e-5f || v < -1e-5f || u + v > 1 + 1e-5f) continue;
        best = std::max(best, a.y + (b.y - a.y) * u + (c.y - a.y) * v);
    }
    return best;
}

// A part matches anywhere inside the texture path, and an empty list matches nothing. There is no
// slope limit here; only triangles that project to almost no area are skipped.
bool overTextured(const Ms3dFile& model, const std::vector<std::string>& parts, float x, float z) {
    for (const auto& g : model.groups) {
        if (g.material < 0) continue;
        const std::string& tex = model.materials[g.material].texture;
        bool match = false;
        for (const auto& p : parts) match = match || tex.find(p) != std::string::npos;
        if (!match) continue;
        for (uint16_t t : g.triangles) {
            V3 a = model.corner(t, 0), b = model.corner(t, 1), c = model.corner(t, 2);
            float d = (b.x - a.x) * (c.z - a.z) - (c.x - a.x) * (b.z - a.z);
            if (std::fabs(d) < 1e-9f) continue;
            float u = ((x - a.x) * (c.z - a.z) - (c.x - a.x) * (z - a.z)) / d;
            float v = ((b.x - a.x) * (z - a.z) - (x - a.x) * (b.z - a.z)) / d;
            if (u >= -1e-4f && v >= -1e-4f && u + v <= 1 + 1e-4f) return true;
        }
    }
    return false;
}

V3 startPoint(int map) {
    static const V3 points[7] = {{-14, -5.5f, -557}, {-59, -6.3f, 305}, {-18, -5, -167}, {-369, -6.2f, 552},
                                 {-27, -5.6f, 13},   {392, -6, -126},   {237, -5, -568}};
    static const int byMap[15] = {1, 2, 3, 4, 1, 5, 6, 4, 7, 2, 3, 5, 6, 4, 3};
    // The entries of byMap count from 1: map 9 gives 7, which is points[6]. Numbers outside 1 to
    // 15, zero and negatives included, use the first point.
    return points[(map >= 1 && map <= 15 ? byMap[map - 1] : 1) - 1];
}

}  // namespace modeltest
