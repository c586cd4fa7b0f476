// Collects textured triangles by material and turns them into an MS3D model:
// one group per material, vertices shared by position, per-corner normals.
#pragma once
#include <string>
#include <vector>

#include "common/ms3d_write.h"
#include "geom.h"

namespace models {

struct Corner {
    Vec3 p;
    Vec2 uv;   // u across the picture, v from its top (0) to its bottom (1)
    Vec3 n;
};

struct MeshTriangle {
    Corner c[3];
    int material = 0;
};

struct MaterialInfo {
    std::string name;
    std::string texture;                 // "" for none
    Vec3 diffuse{0.8f, 0.8f, 0.8f};
    Vec3 ambient{0.3f, 0.3f, 0.3f};
    Vec3 emissive{0, 0, 0};
    Vec3 specular{0, 0, 0};
    float shininess = 0;
};

class MeshBuilder {
public:
    int addMaterial(const MaterialInfo& info);
    const std::vector<MaterialInfo>& materials() const { return materials_; }
    const std::vector<MeshTriangle>& triangles() const { return triangles_; }

    // A triangle with a flat normal. The winding is turned so that the normal
    // points to the side of `facing`; triangles of (almost) no area are dropped.
    void tri(int material, Vec3 a, Vec3 b, Vec3 c, Vec2 ta, Vec2 tb, Vec2 tc, Vec3 facing);
    // Two triangles a-b-c and a-c-d.
    void quad(int material, Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec2 ta, Vec2 tb, Vec2 tc, Vec2 td,
              Vec3 facing);
    // A triangle whose corner normals are given (already smooth).
    void triSmooth(int material, const Corner& a, const Corner& b, const Corner& c);

    // Averages corner normals over triangles that share a position and whose
    // faces differ by less than maxAngleDegrees, for rounded bodies.
    void smooth(float maxAngleDegrees);

    void append(const MeshBuilder& other);   // other's materials are matched by name

    gen::Ms3dModel build() const;

private:
    std::vector<MaterialInfo> materials_;
    std::vector<MeshTriangle> triangles_;
};

// Area of a triangle.
float triangleArea(Vec3 a, Vec3 b, Vec3 c);

}  // namespace models
