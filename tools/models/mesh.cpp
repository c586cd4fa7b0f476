/*
 * Gathers triangles under material numbers and converts them into an indexed model. Materials must
 * be added first, because triangles refer to them by the index that addMaterial returns.
 * Smoothing, when wanted, belongs after the last triangle and before build, as it rewrites the
 * corner normals of what has been collected so far. Both smoothing and building match corners
 * through the same rounded position key, so corners that are smoothed together also share a
 * vertex.
 */
#include "mesh.h"

#include <cmath>
#include <unordered_map>

namespace models {
namespace {

// Triangles smaller than this are left out: they draw nothing and a physics
// mesh must not hold them.
constexpr float kMinArea = 1e-4f;

// Positions are matched after rounding to 1/4096 of a unit, so that corners
// computed along different paths still meet.
struct PositionKey {
    int64_t x, y, z;
    bool operator==(const PositionKey& o) const { return x == o.x && y == o.y && z == o.z; }
};
// The shifted terms make the order of the coordinates matter, so (1, 2, 3) and (3, 2, 1) are not
// bound to collide; the arithmetic wraps by design of unsigned types.
struct PositionKeyHash {
    size_t operator()(const PositionKey& k) const {
        uint64_t h = uint64_t(k.x) * 0x9E3779B97F4A7C15ull;
        h ^= uint64_t(k.y) * 0xC2B2AE3D27D4EB4Full + (h << 6) + (h >> 2);
        h ^= uint64_t(k.z) * 0x165667B19E3779F9ull + (h << 6) + (h >> 2);
        return size_t(h);
    }
};
PositionKey positionKey(Vec3 p) {
    // 1.0001 becomes 4096.41 and rounds to 4096, the key of 1.0, while 1.0002 becomes 4096.82 and
    // gets 4097. Two close values on either side of a rounding step therefore stay apart.
    auto q = [](float v) { return int64_t(std::llround(double(v) * 4096.0)); };
    return {q(p.x), q(p.y), q(p.z)};
}

}  // namespace

float triangleArea(Vec3 a, Vec3 b, Vec3 c) { return 0.5f * length(cross(b - a, c - a)); }

// The name is the identity: a second material with a known name returns the first one's index, and
// its other fields are ignored.
int MeshBuilder::addMaterial(const MaterialInfo& info) {
    for (size_t i = 0; i < materials_.size(); ++i)
        if (materials_[i].name == info.name) return int(i);
    materials_.push_back(info);
    return int(materials_.size()) - 1;
}

// Only the sign against facing is used, so facing need not have unit length; a perpendicular or
// zero facing keeps the given winding.
void MeshBuilder::tri(int material, Vec3 a, Vec3 b, Vec3 c, Vec2 ta, Vec2 tb, Vec2 tc, Vec3 facing) {
    if (triangleArea(a, b, c) < kMinArea) return;
    Vec3 n = normalize(cross(b - a, c - a));
    if (dot(n, facing) < 0) {
        std::swap(b, c);
        // Texture corners move with their positions, otherwise the picture would be sheared on
        // turned triangles.
        std::swap(tb, tc);
        n = -n;
    }
    MeshTriangle t;
    t.material = material;
    t.c[0] = {a, ta, n};
    t.c[1] = {b, tb, n};
    t.c[2] = {c, tc, n};
    triangles_.push_back(t);
}

// Corners must run round the edge. The halves are tested separately, so a quad with two equal
// corners can still leave one triangle.
void MeshBuilder::quad(int material, Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec2 ta, Vec2 tb, Vec2 tc, Vec2 td,
                       Vec3 facing) {
    tri(material, a, b, c, ta, tb, tc, facing);
    tri(material, a, c, d, ta, tc, td, facing);
}

// Keeps the winding and normals as given; only the area test is shared with tri().
void MeshBuilder::triSmooth(int material, const Corner& a, const Corner& b, const Corner& c) {
    if (triangleArea(a.p, b.p, c.p) < kMinArea) return;
    MeshTriangle t;
    t.material = material;
    t.c[0] = a;
    t.c[1] = b;
    t.c[2] = c;
    triangles_.push_back(t);
}

// Works in two passes: the first stores face normals and lists the corners at each position, the
// second averages. The averages read only the stored face normals, so the order of triangles does
// not alter which faces are counted. Normals given through triSmooth() are replaced too.
void MeshBuilder::smooth(float maxAngleDegrees) {
    const float cosLimit = std::cos(maxAngleDegrees * kPi / 180.0f);
    std::vector<Vec3> faceNormal(triangles_.size());
    std::vector<float> faceArea(triangles_.size());
    std::unordered_map<PositionKey, std::vector<std::pair<int, int>>, PositionKeyHash> byPosition;
    for (size_t i = 0; i < triangles_.size(); ++i) {
        const auto& t = triangles_[i];
        Vec3 n = cross(t.c[1].p - t.c[0].p, t.c[2].p - t.c[0].p);
        // This is twice the area; the factor drops out when the sum is normalised. Weighting by
        // area keeps small slivers from tilting the result.
        faceArea[i] = length(n);
        faceNormal[i] = normalize(n);
        for (int k = 0; k < 3; ++k) byPosition[positionKey(t.c[k].p)].push_back({int(i), k});
    }
    for (size_t i = 0; i < triangles_.size(); ++i) {
        for (int k = 0; k < 3; ++k) {
            Vec3 sum;
            for (auto [j, kk] : byPosition[positionKey(triangles_[i].c[k].p)]) {
                (void)kk;
                // Each face is compared with the corner's own triangle: at 60 degrees the limit is
                // 0.5, so box sides at right angles score 0 and keep a hard edge.
                if (dot(faceNormal[j], faceNormal[i]) >= cosLimit) sum += faceNormal[j] * faceArea[j];
            }
            Vec3 n = normalize(sum);
            // Opposing faces can cancel to zero under a wide limit; the face's own normal then
            // stands in.
            triangles_[i].c[k].n = length(n) > 0 ? n : faceNormal[i];
        }
    }
}

void MeshBuilder::append(const MeshBuilder& other) {
    std::vector<int> remap;
    // Material numbers differ between builders, so each triangle is renumbered through this table
    // before it is added.
    for (const auto& m : other.materials_) remap.push_back(addMaterial(m));
    for (auto t : other.triangles_) {
        t.material = remap[t.material];
        triangles_.push_back(t);
    }
}

gen::Ms3dModel MeshBuilder::build() const {
    gen::Ms3dModel model;
    std::unordered_map<PositionKey, uint16_t, PositionKeyHash> vertexIndex;
    // The first corner seen at a rounded position supplies the stored coordinates. Normals and
    // texture positions stay with the triangle corners, so sharing a vertex does not blur hard
    // edges.
    auto vertexOf = [&](Vec3 p) -> uint16_t {
        PositionKey key = positionKey(p);
        auto it = vertexIndex.find(key);
        if (it != vertexIndex.end()) return it->second;
        gen::Ms3dVertex v;
        v.position[0] = p.x;
        v.position[1] = p.y;
        v.position[2] = p.z;
        // Indices past the format's limit wrap; ms3dProblem reports the count.
        uint16_t index = uint16_t(model.vertices.size());
        model.vertices.push_back(v);
        vertexIndex.emplace(key, index);
        return index;
    };

    std::vector<int> groupOfMaterial(materials_.size(), -1);
    for (size_t m = 0; m < materials_.size(); ++m) {
        bool used = false;
        for (const auto& t : triangles_) used = used || t.material == int(m);
        // Materials without triangles are skipped, which shifts later numbers: if only 1 of 0, 1
        // and 2 is unused, the table holds 0, -1, 1.
        if (!used) continue;
        gen::Ms3dMaterial mat;
        const auto& info = materials_[m];
        mat.name = info.name;
        mat.texture = info.texture;
        auto put = [](float* dst, Vec3 c) { dst[0] = c.x; dst[1] = c.y; dst[2] = c.z; dst[3] = 1; };
        put(mat.ambient, info.ambient);
        put(mat.diffuse, info.diffuse);
        put(mat.specular, info.specular);
        put(mat.emissive, info.emissive);
        mat.shininess = info.shininess;
        mat.transparency = 1;
        gen::Ms3dGroup group;
        group.name = info.name;
        // The index is stored in a signed byte, so 127 is the highest material it can hold.
        group.materialIndex = int8_t(model.materials.size());
        groupOfMaterial[m] = int(model.groups.size());
        model.materials.push_back(mat);
        model.groups.push_back(group);
    }

    // Triangles are written material by material, so each group is one run.
    for (size_t m = 0; m < materials_.size(); ++m) {
        for (const auto& t : triangles_) {
            if (t.material != int(m)) continue;
            gen::Ms3dTriangle out;
            for (int k = 0; k < 3; ++k) {
                out.vertexIndices[k] = vertexOf(t.c[k].p);
                out.normals[k][0] = t.c[k].n.x;
                out.normals[k][1] = t.c[k].n.y;
                out.normals[k][2] = t.c[k].n.z;
                out.s[k] = t.c[k].uv.x;
                out.t[k] = t.c[k].uv.y;
            }
            auto& group = model.groups[groupOfMaterial[m]];
            group.triangles.push_back(uint16_t(model.triangles.size()));
            model.triangles.push_back(out);
        }
    }
    return model;
}

}  // namespace models
