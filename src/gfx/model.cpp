/*
 * Reads MS3D models into the arrays of MeshModel and frees them again. loadFromMemory empties the
 * model, has parse fill a separate ParsedModel while checking counts and indices, and takes the
 * arrays over only on success, so a failed load leaves an empty model. Textures and transparency
 * classes are separate steps after loading: loadMaterialTextures fills in the GL names that clear
 * later deletes, and classifyTransparency copies each mesh's class to its triangles.
 */
#include "gfx/model.h"

#include <GL/gl.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "gfx/model_buffers.h"
#include "gfx/texture.h"
#include "platform/byte_reader.h"
#include "platform/paths.h"

namespace {

constexpr char MS3D_ID[10] = {'M', 'S', '3', 'D', '0', '0', '0', '0', '0', '0'};
constexpr size_t HEADER_SIZE = 14;
// The record sizes must match what parse reads. A vertex is 1 + 12 + 1 + 1 = 15 bytes, a triangle
// 2 + 6 + 36 + 12 + 12 + 1 + 1 = 70.
constexpr size_t VERTEX_RECORD = 15;
constexpr size_t TRIANGLE_RECORD = 70;
constexpr size_t GROUP_FIXED_PART = 36;   // flags, name, count, material: without the index list
// In the order parse reads them: 32 + 64 + 8 + 1 + 2 * 128 = 361 bytes.
constexpr size_t MATERIAL_RECORD = 361;
constexpr size_t TEXTURE_FIELD = 128;

// The arrays under construction; handed to the model only when the whole file checked out.
struct ParsedModel {
    std::unique_ptr<Vertex[]> vertices;
    std::unique_ptr<Triangle[]> triangles;
    std::unique_ptr<Mesh[]> meshes;
    std::unique_ptr<Material[]> materials;
    int32_t vertexCount = 0, triangleCount = 0, meshCount = 0, materialCount = 0;

    ~ParsedModel() {
        // The index lists and file names are raw pointers that the unique_ptrs do not free. The
        // array tests cover a count that was read before its array existed, and arrays already
        // released.
        for (int32_t i = 0; meshes && i < meshCount; ++i) delete[] meshes[i].triangleIndices;
        for (int32_t i = 0; materials && i < materialCount; ++i) delete[] materials[i].textureFileName;
    }
};

void readFloats(ByteReader& in, float* out, int count) {
    for (int i = 0; i < count; ++i) out[i] = in.f32();
}

// The block's uint16 count, refused when the file cannot hold that many fixed-size records.
bool readCount(ByteReader& in, size_t recordSize, int32_t& count) {
    // A count of 100 vertices needs 1500 unread bytes; checking this before the arrays are made
    // keeps a short file from causing a large allocation.
    count = in.u16();
    return in.ok() && in.remaining() / recordSize >= size_t(count);
}

bool parse(const uint8_t* data, size_t size, ParsedModel& m) {
    ByteReader in(data, size);
    const uint8_t* id = in.bytes(sizeof MS3D_ID);
    if (!id || std::memcmp(id, MS3D_ID, sizeof MS3D_ID) != 0) return false;
    int32_t version = in.i32();
    if (!in.ok() || (version != 3 && version != 4)) return false;

    if (!readCount(in, VERTEX_RECORD, m.vertexCount)) return false;
    m.vertices.reset(new Vertex[m.vertexCount]);
    for (int32_t i = 0; i < m.vertexCount; ++i) {
        Vertex& v = m.vertices[i];
        in.u8();
        readFloats(in, v.position, 3);
        v.boneId = in.i8();
        in.u8();
    }

    if (!readCount(in, TRIANGLE_RECORD, m.triangleCount)) return false;
    m.triangles.reset(new Triangle[m.triangleCount]);
    for (int32_t i = 0; i < m.triangleCount; ++i) {
        Triangle& t = m.triangles[i];
        in.u16();
        for (int k = 0; k < 3; ++k) {
            t.vertexIndices[k] = in.u16();
            // The drawing code indexes vertices with this value without a check of its own.
            if (t.vertexIndices[k] >= m.vertexCount) return false;
        }
        for (int k = 0; k < 3; ++k) readFloats(in, t.normals[k], 3);
        readFloats(in, t.s, 3);
        for (int k = 0; k < 3; ++k) t.t[k] = 1.0f - in.f32();
        t.transparencyClass = 0;
        in.u8();
        in.u8();
    }

    if (!readCount(in, GROUP_FIXED_PART, m.meshCount)) return false;
    m.meshes.reset(new Mesh[m.meshCount]);
    // Every list pointer must be null before the first early return below, since ~ParsedModel
    // deletes them all.
    for (int32_t i = 0; i < m.meshCount; ++i) m.meshes[i] = Mesh{-1, 0, nullptr};
    for (int32_t i = 0; i < m.meshCount; ++i) {
        Mesh& mesh = m.meshes[i];
        in.skip(1 + 32);
        int32_t count = in.u16();
        // readCount covered only the fixed part of the groups; the list adds 2 bytes per index.
        if (!in.ok() || in.remaining() / 2 < size_t(count)) return false;
        mesh.triangleIndices = new int32_t[count];
        mesh.triangleCount = count;
        for (int32_t k = 0; k < count; ++k) {
            mesh.triangleIndices[k] = in.u16();
            if (mesh.triangleIndices[k] >= m.triangleCount) return false;
        }
        mesh.materialIndex = in.i8();
        if (!in.ok()) return false;
    }

    if (!readCount(in, MATERIAL_RECORD, m.materialCount)) return false;
    m.materials.reset(new Material[m.materialCount]);
    // Null for the same reason as the mesh lists: a return midway must not delete an unset
    // pointer.
    for (int32_t i = 0; i < m.materialCount; ++i) m.materials[i].textureFileName = nullptr;
    for (int32_t i = 0; i < m.materialCount; ++i) {
        Material& mat = m.materials[i];
        in.skip(32);
        readFloats(in, mat.ambient, 4);
        readFloats(in, mat.diffuse, 4);
        readFloats(in, mat.specular, 4);
        readFloats(in, mat.emissive, 4);
        mat.shininess = in.f32();
        mat.transparency = in.f32();
        in.u8();
        const uint8_t* texture = in.bytes(TEXTURE_FIELD);
        in.skip(TEXTURE_FIELD);
        if (!texture) return false;
        // A name may fill all 128 bytes without a terminator, so the scan is bounded and the copy
        // gets its own.
        size_t length = 0;
        while (length < TEXTURE_FIELD && texture[length] != 0) ++length;
        mat.textureFileName = new char[length + 1];
        std::memcpy(mat.textureFileName, texture, length);
        mat.textureFileName[length] = '\0';
        mat.texture = 0;
    }
    if (!in.ok()) return false;

    // Material indices are checked once the material count is known: -1 is "none".
    for (int32_t i = 0; i < m.meshCount; ++i) {
        int32_t index = m.meshes[i].materialIndex;
        if (index < -1 || index >= m.materialCount) return false;
    }
    return true;
}

}  // namespace

MeshModel::MeshModel() {}

MeshModel::~MeshModel() { clear(); }

void MeshModel::clear() {
    freeModelBuffers(buffers);
    buffers = nullptr;
    // The inner arrays go first, while the outer ones that point to them still exist. Pointers and
    // counts are then zeroed, so calling clear again frees nothing twice.
    for (int32_t i = 0; meshes && i < meshCount; ++i) delete[] meshes[i].triangleIndices;
    for (int32_t i = 0; materials && i < materialCount; ++i) {
        if (materials[i].texture != 0) {
            GLuint texture = materials[i].texture;
            glDeleteTextures(1, &texture);
        }
        delete[] materials[i].textureFileName;
    }
    delete[] meshes;
    meshes = nullptr;
    meshCount = 0;
    delete[] materials;
    materials = nullptr;
    materialCount = 0;
    delete[] triangles;
    triangles = nullptr;
    triangleCount = 0;
    delete[] vertices;
    vertices = nullptr;
    vertexCount = 0;
    flatTriangleCount = 0;
}

void MeshModel::loadMaterialTextures() {
    for (int32_t i = 0; i < materialCount; ++i) {
        Material& mat = materials[i];
        const char* file = mat.textureFileName;
        // A material without a file name gets 0, for which drawing turns texturing off.
        if (!file || file[0] == '\0') {
            mat.texture = 0;
            continue;
        }
        std::string path = gamePath(file);
        mat.texture = std::strstr(file, ".tga") ? loadTgaTexture(path.c_str()) : loadBmpTexture(path.c_str());
    }
}

void MeshModel::classifyTransparency() {
    for (int32_t i = 0; i < meshCount; ++i) {
        const Mesh& mesh = meshes[i];
        int32_t transparencyClass = 0;
        if (mesh.materialIndex >= 0) {
            float t = materials[mesh.materialIndex].transparency;
            // A transparency of 0.5 gives class 2 and 1.0 gives class 3; below 0.1, above 1 or
            // with no material the class is 0.
            if (t >= 0.1f && t < 0.333f) transparencyClass = 1;
            else if (t >= 0.333f && t < 0.666f) transparencyClass = 2;
            else if (t >= 0.666f && t <= 1.0f) transparencyClass = 3;
        }
        // A triangle listed by several meshes keeps the class of the last one.
        for (int32_t k = 0; k < mesh.triangleCount; ++k)
            triangles[mesh.triangleIndices[k]].transparencyClass = transparencyClass;
    }
}

bool Ms3dModel::load(const char* path) {
    // Emptied before reading, so a missing file does not leave the previous model in place.
    clear();
    std::vector<uint8_t> contents;
    if (!readWholeFile(path, contents)) return false;
    return loadFromMemory(contents.data(), contents.size());
}

bool Ms3dModel::loadFromMemory(const uint8_t* data, size_t size) {
    clear();
    if (!data) return false;
    ParsedModel parsed;
    if (!parse(data, size, parsed)) return false;
    // release hands over ownership; ~ParsedModel then finds null arrays and deletes nothing the
    // model now holds.
    vertexCount = parsed.vertexCount;
    vertices = parsed.vertices.release();
    triangleCount = parsed.triangleCount;
    triangles = parsed.triangles.release();
    meshCount = parsed.meshCount;
    meshes = parsed.meshes.release();
    materialCount = parsed.materialCount;
    materials = parsed.materials.release();
    return true;
}
