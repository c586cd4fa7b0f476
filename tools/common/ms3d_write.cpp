/*
 * Turns a model into the bytes of an MS3D file in one forward pass over a buffer whose exact size
 * is worked out first. writeMs3d runs ms3dProblem before ms3dBytes, and that order matters: the
 * byte writer indexes its arrays and narrows counts without checking them, so it relies on a model
 * that has passed. Numbers go out low byte first whatever the machine's own order.
 */
#include "common/ms3d_write.h"

#include <cstdio>
#include <cstring>

#include "common/image_write.h"

namespace gen {
namespace {

// Writes into a buffer sized beforehand (the generator writes large models
// and also runs unoptimised in debug trees).
struct ByteWriter {
    std::vector<uint8_t> out;
    // Next byte to write. Each method moves it on by its field's full size and none compares it
    // with the buffer's end, so the size given to the constructor must cover everything written.
    size_t pos = 0;
    explicit ByteWriter(size_t size) : out(size, 0) {}
    void u8(uint8_t v) { out[pos++] = v; }
    void u16(uint16_t v) {
        uint8_t* p = &out[pos];
        p[0] = uint8_t(v);
        p[1] = uint8_t(v >> 8);
        pos += 2;
    }
    void u32(uint32_t v) {
        uint8_t* p = &out[pos];
        p[0] = uint8_t(v);
        p[1] = uint8_t(v >> 8);
        p[2] = uint8_t(v >> 16);
        p[3] = uint8_t(v >> 24);
        pos += 4;
    }
    void f32(float f) {
        uint32_t v;
        std::memcpy(&v, &f, 4);
        u32(v);
    }
    // A fixed-size text field, NUL padded; the text is cut to leave a NUL.
    void text(const std::string& s, size_t size) {
        // With size 32, a name of 31 characters is copied whole and one of 40 gives n = 31, so the
        // last byte stays zero.
        size_t n = s.size() < size ? s.size() : size - 1;
        std::memcpy(&out[pos], s.data(), n);   // the rest is already zero
        pos += size;
    }
};

}  // namespace

std::string ms3dProblem(const Ms3dModel& m) {
    if (m.vertices.size() > kMs3dMaxVertices) return "too many vertices";
    if (m.triangles.size() > kMs3dMaxTriangles) return "too many triangles";
    if (m.groups.size() > kMs3dMaxGroups) return "too many groups";
    if (m.materials.size() > kMs3dMaxMaterials) return "too many materials";
    for (const auto& t : m.triangles)
        for (uint16_t v : t.vertexIndices)
            if (v >= m.vertices.size()) return "vertex index out of range";
    std::vector<int> owner(m.triangles.size(), -1);
    for (size_t g = 0; g < m.groups.size(); ++g) {
        const auto& group = m.groups[g];
        if (group.triangles.size() > 65535) return "group too large";
        // The cast to int keeps -1 (no material) negative; compared with an unsigned size it would
        // turn huge and be refused.
        if (group.materialIndex >= int(m.materials.size())) return "material index out of range";
        if (group.materialIndex < -1) return "bad material index";
        for (uint16_t t : group.triangles) {
            if (t >= m.triangles.size()) return "triangle index out of range";
            // This also refuses a triangle listed twice in the same group.
            if (owner[t] != -1) return "triangle in two groups";
            owner[t] = int(g);
        }
    }
    for (int o : owner)
        if (o == -1) return "triangle in no group";
    for (const auto& mat : m.materials)
        if (mat.texture.size() > 127) return "texture path too long";
    return {};
}

std::vector<uint8_t> ms3dBytes(const Ms3dModel& m) {
    // One byte is enough, since a checked model has at most 255 groups, numbered 0 to 254.
    std::vector<uint8_t> groupOf(m.triangles.size(), 0);
    for (size_t g = 0; g < m.groups.size(); ++g)
        for (uint16_t t : m.groups[g].triangles) groupOf[t] = uint8_t(g);
    std::vector<int> references(m.vertices.size(), 0);
    for (const auto& t : m.triangles)
        for (uint16_t v : t.vertexIndices) ++references[v];

    // Header 14 (10 + 4); vertex 15 (1 + 12 + 1 + 1); triangle 70 (2 + 6 + 36 + 12 + 12 + 1 + 1);
    // material 361 (32 + 64 + 8 + 1 + 128 + 128); animation block 14 (4 + 4 + 4 + 2). A group
    // takes 36 plus two bytes per triangle index. A change to a field written below must change
    // these sums too.
    size_t size = 14 + 2 + m.vertices.size() * 15 + 2 + m.triangles.size() * 70 + 2 + 2 + m.materials.size() * 361 + 14;
    for (const auto& g : m.groups) size += 36 + 2 * g.triangles.size();
    ByteWriter w(size);
    for (char c : std::string("MS3D000000")) w.u8(uint8_t(c));   // no NUL
    w.u32(4);

    w.u16(uint16_t(m.vertices.size()));
    for (size_t i = 0; i < m.vertices.size(); ++i) {
        const auto& v = m.vertices[i];
        w.u8(0);
        for (float p : v.position) w.f32(p);
        w.u8(uint8_t(v.boneId));
        // The field is a byte, so a vertex used by 300 corners is stored as 255 rather than
        // wrapping to 44.
        w.u8(uint8_t(references[i] > 255 ? 255 : references[i]));
    }

    w.u16(uint16_t(m.triangles.size()));
    for (size_t i = 0; i < m.triangles.size(); ++i) {
        const auto& t = m.triangles[i];
        w.u16(0);
        for (uint16_t v : t.vertexIndices) w.u16(v);
        for (const auto& n : t.normals)
            for (float c : n) w.f32(c);
        for (float s : t.s) w.f32(s);
        for (float tc : t.t) w.f32(tc);
        w.u8(t.smoothingGroup);
        w.u8(groupOf[i]);
    }

    w.u16(uint16_t(m.groups.size()));
    for (const auto& g : m.groups) {
        w.u8(0);
        w.text(g.name, 32);
        w.u16(uint16_t(g.triangles.size()));
        for (uint16_t t : g.triangles) w.u16(t);
        // -1 becomes the byte 255, which reads back as -1 when taken as signed.
        w.u8(uint8_t(g.materialIndex));
    }

    w.u16(uint16_t(m.materials.size()));
    for (const auto& mat : m.materials) {
        w.text(mat.name, 32);
        for (float c : mat.ambient) w.f32(c);
        for (float c : mat.diffuse) w.f32(c);
        for (float c : mat.specular) w.f32(c);
        for (float c : mat.emissive) w.f32(c);
        w.f32(mat.shininess);
        w.f32(mat.transparency);
        w.u8(1);   // mode
        w.text(mat.texture, 128);
        w.text("", 128);
    }

    // Animation block: 24 frames a second, at frame 1 of 1, no joints.
    w.f32(24.0f);
    w.f32(0.0f);
    w.u32(1);
    w.u16(0);
    w.out.resize(w.pos);
    return w.out;
}

bool writeMs3d(const std::string& path, const Ms3dModel& model) {
    if (!ms3dProblem(model).empty()) return false;
    return writeFile(path, ms3dBytes(model));
}

}  // namespace gen
