// Independent readers for the generated data set (MS3D models, pictures,
// point files) and a little geometry to check them with. They share no code
// with the generator on purpose.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "test_support.h"

namespace modeltest {

struct V3 {
    float x = 0, y = 0, z = 0;
};
V3 operator+(V3 a, V3 b);
V3 operator-(V3 a, V3 b);
V3 operator*(V3 a, float f);
float dot(V3 a, V3 b);
V3 cross(V3 a, V3 b);
float length(V3 a);

struct Ms3dTriangle {
    uint16_t v[3];
    float normal[3][3];
    float s[3], t[3];
    uint8_t group;
};
struct Ms3dGroup {
    std::string name;
    std::vector<uint16_t> triangles;
    int material;   // -1 for none
};
struct Ms3dMaterial {
    std::string name;
    float ambient[4], diffuse[4], specular[4], emissive[4];
    float shininess, transparency;
    std::string texture;
};
struct Ms3dFile {
    std::string error;   // empty when the file read cleanly
    int version = 0;
    std::vector<V3> vertices;
    std::vector<Ms3dTriangle> triangles;
    std::vector<Ms3dGroup> groups;
    std::vector<Ms3dMaterial> materials;
    bool ok() const { return error.empty(); }
    V3 corner(size_t triangle, int k) const { return vertices[triangles[triangle].v[k]]; }
};

// Reads the file as the game's format describes it; every read is bounds-checked.
Ms3dFile parseMs3d(const std::vector<uint8_t>& bytes);
Ms3dFile readMs3d(const std::string& path);

struct Picture {
    std::string error;
    std::string kind;   // "bmp" or "tga"
    int width = 0, height = 0, bits = 0;
    std::vector<uint8_t> rgb;   // top row first
    bool ok() const { return error.empty(); }
};
// 24-bit uncompressed BMP or uncompressed true-colour TGA, as the game reads them.
Picture readPicture(const std::string& path);

std::vector<float> readFloat32s(const std::string& path);   // after the leading int32 count

// The base folder of the build tree's data set.
std::string baseFolder();
bool fileExists(const std::string& path);

// Triangles of a model for ray casts, binned over the x-z plane.
class TriangleSet {
public:
    explicit TriangleSet(const Ms3dFile& model, float binSize = 20);
    // Distance along dir (unit) to the nearest triangle, or a negative value.
    float castRay(V3 origin, V3 dir, float maxDistance) const;
    // Height of the highest upward-facing triangle over (x, z), or -1e9.
    float groundHeight(float x, float z) const;
    const std::vector<V3>& corners() const { return corners_; }   // three per triangle
    size_t size() const { return corners_.size() / 3; }

private:
    std::vector<V3> corners_;
    float binSize_, minX_, minZ_;
    int binsX_, binsZ_;
    std::vector<std::vector<int>> bins_;
};

// Triangles of the drawn map whose material uses one of the given texture
// names (for instance the asphalt), projected on the x-z plane.
bool overTextured(const Ms3dFile& model, const std::vector<std::string>& textureParts, float x, float z);

// The game's start points, by map 1..20 (maps 16 to 20 take map 1's).
V3 startPoint(int map);

}  // namespace modeltest
