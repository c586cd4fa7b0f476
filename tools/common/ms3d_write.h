// Writer for MS3D models as the game reads them: header "MS3D000000" with
// version 4, then the vertex, triangle, group and material blocks, then an
// empty animation block (no joints) so the file is a complete model.
//
// Texture coordinates are written as given. The game's reader keeps s and
// stores 1 - t, and both image readers upload rows bottom first, so a t that
// runs from 0 at the top of the picture to 1 at its bottom shows it upright.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace gen {

struct Ms3dVertex {
    float position[3] = {0, 0, 0};
    int8_t boneId = -1;
};

struct Ms3dTriangle {
    uint16_t vertexIndices[3] = {0, 0, 0};
    float normals[3][3] = {{0, 1, 0}, {0, 1, 0}, {0, 1, 0}};
    float s[3] = {0, 0, 0};
    float t[3] = {0, 0, 0};
    uint8_t smoothingGroup = 1;
    uint8_t groupIndex = 0;   // filled in by the writer from the group lists
};

struct Ms3dGroup {
    std::string name;                 // at most 31 characters are kept
    std::vector<uint16_t> triangles;
    int8_t materialIndex = -1;        // -1: no material
};

struct Ms3dMaterial {
    std::string name;                 // at most 31 characters are kept
    float ambient[4] = {0.2f, 0.2f, 0.2f, 1};
    float diffuse[4] = {0.8f, 0.8f, 0.8f, 1};
    float specular[4] = {0, 0, 0, 1};
    float emissive[4] = {0, 0, 0, 1};
    float shininess = 0;
    float transparency = 1;
    std::string texture;              // path relative to the game's working folder, forward slashes
};

struct Ms3dModel {
    std::vector<Ms3dVertex> vertices;
    std::vector<Ms3dTriangle> triangles;
    std::vector<Ms3dGroup> groups;
    std::vector<Ms3dMaterial> materials;
};

// Largest counts the format can hold: uint16 counts and indices, a signed
// byte for the material index, a byte for a triangle's group.
constexpr size_t kMs3dMaxVertices = 65535;
constexpr size_t kMs3dMaxTriangles = 65535;
constexpr size_t kMs3dMaxGroups = 255;
constexpr size_t kMs3dMaxMaterials = 127;

// Checks the model against the format (counts, indices, name lengths) and
// returns an empty string when it fits, else what is wrong.
std::string ms3dProblem(const Ms3dModel& model);

// The file's bytes; the model must fit (ms3dProblem empty).
std::vector<uint8_t> ms3dBytes(const Ms3dModel& model);

// Creates the parent folders. False when the model does not fit or the file
// cannot be written.
bool writeMs3d(const std::string& path, const Ms3dModel& model);

}  // namespace gen
