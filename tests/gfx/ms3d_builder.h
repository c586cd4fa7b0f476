// Builds MS3D files byte by byte for the model tests.
#pragma once
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

// Holds a model as plain vectors and turns it into the bytes of an MS3D file. A test starts from
// an empty builder, quad() or grid(), changes what it wants to try, and calls bytes(), which
// writes the sections in file order: header, vertices, triangles, groups, materials, trailer.
// Indices, version and counts are written unchecked, so damaged files can be built as easily as
// good ones. writeBytes() puts the result on disk for tests that load by path.
struct Ms3dBuilder {
    struct V {
        float x, y, z;
        int8_t bone = -1;
    };
    struct T {
        uint16_t v[3];
        // Texture coordinates as the file stores them; the loader turns t into 1 - t, so the
        // default corners arrive with t = 1, 1, 0.
        float s[3] = {0, 1, 1};
        float t[3] = {0, 0, 1};
        float n[3][3] = {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}};
    };
    struct G {
        std::vector<uint16_t> triangles;
        // The loader takes this byte as signed: 255 becomes -1, no material, so a group is
        // untextured unless a test names a material.
        uint8_t material = 255;
    };
    struct M {
        float ambient[4] = {0.1f, 0.2f, 0.3f, 1};
        float diffuse[4] = {0.4f, 0.5f, 0.6f, 1};
        float specular[4] = {0, 0, 0, 1};
        float emissive[4] = {0.7f, 0.8f, 0.9f, 1};
        float shininess = 0;
        float transparency = 1;
        std::string texture;        // written into the 128-byte field (cut at 128)
        bool fillTextureField = false;   // 128 characters with no terminating NUL
    };

    int32_t version = 4;
    std::vector<V> vertices;
    std::vector<T> triangles;
    std::vector<G> groups;
    std::vector<M> materials;
    std::vector<uint8_t> trailer;   // joints and the like, which the loader ignores

    std::vector<uint8_t> bytes() const {
        const char id[] = "MS3D000000";
        // Copies ten characters and leaves out the literal's NUL. With the version behind them the
        // header is 14 bytes, which puts the vertex count at offset 14.
        std::vector<uint8_t> out(id, id + 10);
        put32(out, uint32_t(version));
        // Counts are 16 bits wide, so 65536 vertices would be written as 0.
        put16(out, uint16_t(vertices.size()));
        // 15 bytes a vertex: flags, three floats, bone, reference count.
        for (const V& v : vertices) {
            out.push_back(0);
            putF(out, v.x);
            putF(out, v.y);
            putF(out, v.z);
            out.push_back(uint8_t(v.bone));
            out.push_back(1);
        }
        put16(out, uint16_t(triangles.size()));
        // 70 bytes a triangle. The three s values come before the three t values, not in pairs per
        // corner.
        for (const T& t : triangles) {
            put16(out, 0);
            for (uint16_t v : t.v) put16(out, v);
            for (const auto& n : t.n)
                for (float f : n) putF(out, f);
            for (float f : t.s) putF(out, f);
            for (float f : t.t) putF(out, f);
            out.push_back(1);
            out.push_back(0);
        }
        put16(out, uint16_t(groups.size()));
        // 36 bytes plus two for each triangle index. The name goes out as the full 32 bytes,
        // padded with zeros.
        for (const G& g : groups) {
            out.push_back(0);
            char name[32] = "group";
            out.insert(out.end(), name, name + 32);
            put16(out, uint16_t(g.triangles.size()));
            for (uint16_t t : g.triangles) put16(out, t);
            out.push_back(g.material);
        }
        put16(out, uint16_t(materials.size()));
        // 361 bytes a material, so quad() with an empty trailer makes a file of 623 bytes.
        for (const M& m : materials) {
            char name[32] = "material";
            out.insert(out.end(), name, name + 32);
            for (float f : m.ambient) putF(out, f);
            for (float f : m.diffuse) putF(out, f);
            for (float f : m.specular) putF(out, f);
            for (float f : m.emissive) putF(out, f);
            putF(out, m.shininess);
            putF(out, m.transparency);
            out.push_back(0);
            // Starts zeroed and takes at most 127 characters of the name, which leaves a NUL at
            // the end; the fill option uses all 128 bytes and leaves none.
            char texture[128] = {};
            if (m.fillTextureField) std::memset(texture, 'x', sizeof texture);
            else std::memcpy(texture, m.texture.data(), m.texture.size() < 127 ? m.texture.size() : 127);
            out.insert(out.end(), texture, texture + 128);
            // Follows the texture field directly, so a reader that runs past an unterminated
            // texture name picks up this text and the test notices.
            char alpha[128] = "alphamap.bmp";
            out.insert(out.end(), alpha, alpha + 128);
        }
        out.insert(out.end(), trailer.begin(), trailer.end());
        return out;
    }

    // A unit quad of two triangles in the z = 0 plane, one group with material 0.
    static Ms3dBuilder quad(float size = 1.0f) {
        Ms3dBuilder b;
        // Counter-clockwise from the lower left. size is half an edge: quad(100) reaches from -100
        // to 100.
        b.vertices = {{-size, -size, 0}, {size, -size, 0}, {size, size, 0}, {-size, size, 0}};
        T first;
        first.v[0] = 0, first.v[1] = 1, first.v[2] = 2;
        first.s[0] = 0, first.s[1] = 1, first.s[2] = 1;
        first.t[0] = 1, first.t[1] = 1, first.t[2] = 0;   // file t; the model keeps 1 - t
        T second;
        second.v[0] = 0, second.v[1] = 2, second.v[2] = 3;
        second.s[0] = 0, second.s[1] = 1, second.s[2] = 0;
        second.t[0] = 1, second.t[1] = 0, second.t[2] = 0;
        b.triangles = {first, second};
        G g;
        g.triangles = {0, 1};
        g.material = 0;
        b.groups = {g};
        b.materials = {M{}};
        return b;
    }

    // The quad of quad(size) cut into cells x cells squares of two triangles
    // each, in one group, textured as quad() is.
    static Ms3dBuilder grid(float size, int cells) {
        // cells must be at least 1, as it is a divisor, and at most 181: 182 would make 66248
        // triangles, more than 16 bits can number.
        Ms3dBuilder b;
        const int side = cells + 1;
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x)
                b.vertices.push_back({size * (2.0f * float(x) / float(cells) - 1.0f),
                                      size * (2.0f * float(y) / float(cells) - 1.0f), 0});
        // Vertices are stored row by row from the bottom. With 4 cells a row has 5, so corner (1,
        // 2) is vertex 11.
        auto corner = [&](int x, int y) { return uint16_t(y * side + x); };
        auto triangle = [&](int x0, int y0, int x1, int y1, int x2, int y2) {
            T t;
            const int xs[3] = {x0, x1, x2}, ys[3] = {y0, y1, y2};
            for (int k = 0; k < 3; ++k) {
                t.v[k] = corner(xs[k], ys[k]);
                t.s[k] = float(xs[k]) / float(cells);
                t.t[k] = 1.0f - float(ys[k]) / float(cells);
            }
            b.triangles.push_back(t);
        };
        for (int y = 0; y < cells; ++y)
            for (int x = 0; x < cells; ++x) {
                // Both triangles share the diagonal from lower left to upper right and run
                // counter-clockwise, as in quad().
                triangle(x, y, x + 1, y, x + 1, y + 1);
                triangle(x, y, x + 1, y + 1, x, y + 1);
            }
        G g;
        for (size_t k = 0; k < b.triangles.size(); ++k) g.triangles.push_back(uint16_t(k));
        g.material = 0;
        b.groups = {g};
        b.materials = {M{}};
        return b;
    }

    static void put16(std::vector<uint8_t>& out, uint16_t v) {
        // Low byte first whatever the host's byte order: 0x1234 becomes 34 12.
        out.push_back(uint8_t(v));
        out.push_back(uint8_t(v >> 8));
    }
    static void put32(std::vector<uint8_t>& out, uint32_t v) {
        put16(out, uint16_t(v));
        put16(out, uint16_t(v >> 16));
    }
    static void putF(std::vector<uint8_t>& out, float f) {
        uint32_t bits;
        std::memcpy(&bits, &f, 4);
        put32(out, bits);
    }
};

inline bool writeBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    // An empty vector may have a null data pointer, so fwrite is skipped and an empty file counts
    // as success.
    bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose comes first in the expression so that the file is closed even after a short write; it
    // also reports data that could not be flushed.
    return std::fclose(f) == 0 && ok;
}
