// Every generated model read back through the tests' own reader: the format,
// the game's capacities and the textures the materials name.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "models_support.h"
#include "test_support.h"

using namespace modeltest;

namespace {

enum class Kind { Collision, Drawn, Light };

struct ModelFile {
    std::string path;   // relative to base/
    Kind kind;
};

std::vector<ModelFile> allModels() {
    std::vector<ModelFile> out;
    for (int map = 1; map <= 20; ++map) {
        std::string f = "maps/" + std::to_string(map) + "/";
        out.push_back({f + "map.ms3d", Kind::Collision});
        out.push_back({f + "mapvisual.ms3d", Kind::Drawn});
        out.push_back({f + "light.ms3d", Kind::Light});
    }
    for (int car = 1; car <= 12; ++car) {
        std::string f = "cars/" + std::to_string(car) + "/";
        out.push_back({f + "car.ms3d", Kind::Drawn});
        out.push_back({f + "wheel.ms3d", Kind::Drawn});
    }
    out.push_back({"garage/garage.ms3d", Kind::Drawn});
    out.push_back({"garage/light.ms3d", Kind::Light});
    for (const char* part : {"body", "head", "right_arm", "left_arm", "right_forearm", "left_forearm", "right_thigh",
                             "left_thigh", "right_leg", "left_leg"})
        out.push_back({std::string("zombies/1/") + part + ".ms3d", Kind::Drawn});
    return out;
}

bool powerOfTwo(int v) { return v > 0 && (v & (v - 1)) == 0; }

float area(const Ms3dFile& m, size_t t) {
    return 0.5f * length(cross(m.corner(t, 1) - m.corner(t, 0), m.corner(t, 2) - m.corner(t, 0)));
}

}  // namespace

TEST(ModelsDataset, EveryModelReadsAndHoldsTogether) {
    for (const auto& f : allModels()) {
        SCOPED_TRACE(f.path);
        Ms3dFile m = readMs3d(baseFolder() + "/" + f.path);
        ASSERT_TRUE(m.ok()) << m.error;
        EXPECT_EQ(4, m.version);
        ASSERT_FALSE(m.triangles.empty());
        // Every triangle in exactly one group, and its own group byte says which.
        std::vector<int> owner(m.triangles.size(), -1);
        for (size_t g = 0; g < m.groups.size(); ++g)
            for (uint16_t t : m.groups[g].triangles) {
                EXPECT_EQ(-1, owner[t]) << "triangle " << t << " in two groups";
                owner[t] = int(g);
            }
        size_t badGroup = 0, badNormal = 0, tiny = 0;
        for (size_t t = 0; t < m.triangles.size(); ++t) {
            if (owner[t] < 0 || m.triangles[t].group != owner[t]) ++badGroup;
            for (const auto& n : m.triangles[t].normal)
                if (std::fabs(std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]) - 1) > 0.01f) ++badNormal;
            if (area(m, t) < 1e-5f) ++tiny;
        }
        EXPECT_EQ(0u, badGroup);
        EXPECT_EQ(0u, badNormal);
        EXPECT_EQ(0u, tiny) << "triangles without area";
        for (const auto& g : m.groups) EXPECT_GE(g.material, 0) << g.name << " has no material";
    }
}

TEST(ModelsDataset, DrawnModelsAreTexturedWithPicturesTheGameCanRead) {
    std::map<std::string, Picture> checked;
    for (const auto& f : allModels()) {
        if (f.kind != Kind::Drawn) continue;
        SCOPED_TRACE(f.path);
        Ms3dFile m = readMs3d(baseFolder() + "/" + f.path);
        ASSERT_TRUE(m.ok()) << m.error;
        for (const auto& g : m.groups) {
            ASSERT_GE(g.material, 0);
            const std::string& tex = m.materials[g.material].texture;
            SCOPED_TRACE(g.name + ": " + tex);
            // Paths are relative to the game's working folder, the build tree.
            ASSERT_EQ(0u, tex.rfind("base/", 0));
            EXPECT_EQ(std::string::npos, tex.find('\\'));
            EXPECT_EQ(std::string::npos, tex.find(".TGA"));
            auto it = checked.find(tex);
            if (it == checked.end()) it = checked.emplace(tex, readPicture(buildDir() + "/" + tex)).first;
            const Picture& p = it->second;
            ASSERT_TRUE(p.ok()) << p.error;
            EXPECT_EQ(tex.find(".tga") != std::string::npos ? "tga" : "bmp", p.kind);
            EXPECT_TRUE(powerOfTwo(p.width) && powerOfTwo(p.height)) << p.width << " x " << p.height;
        }
    }
    EXPECT_GT(checked.size(), 20u);
}

// The game keeps s and stores 1 - t, and uploads pictures bottom row first, so
// a picture stands upright on a wall when t grows from the wall's top to its foot.
TEST(ModelsDataset, PicturesStandUprightOnEveryWall) {
    for (const auto& f : allModels()) {
        if (f.kind != Kind::Drawn) continue;
        SCOPED_TRACE(f.path);
        Ms3dFile m = readMs3d(baseFolder() + "/" + f.path);
        ASSERT_TRUE(m.ok()) << m.error;
        size_t walls = 0, upsideDown = 0;
        for (size_t t = 0; t < m.triangles.size(); ++t) {
            V3 e1 = m.corner(t, 1) - m.corner(t, 0), e2 = m.corner(t, 2) - m.corner(t, 0);
            V3 n = cross(e1, e2);
            if (std::fabs(n.y) > 0.5f * length(n)) continue;   // not a wall
            // The direction on the triangle in which t grows; only pictures
            // laid out up the wall (not round a tyre, say) have an upright.
            const auto& tc = m.triangles[t].t;
            float d1 = tc[1] - tc[0], d2 = tc[2] - tc[0];
            float a11 = dot(e1, e1), a12 = dot(e1, e2), a22 = dot(e2, e2), det = a11 * a22 - a12 * a12;
            if (det <= 0) continue;
            V3 g = e1 * ((d1 * a22 - d2 * a12) / det) + e2 * ((d2 * a11 - d1 * a12) / det);
            if (length(g) < 1e-6f || std::fabs(g.y) < 0.7f * length(g)) continue;
            ++walls;
            if (g.y > 0) ++upsideDown;
        }
        EXPECT_GT(walls, 0u);
        EXPECT_EQ(0u, upsideDown);
    }
}

TEST(ModelsDataset, LightModelsFitTheStreetLightList) {
    for (const auto& f : allModels()) {
        if (f.kind != Kind::Light) continue;
        SCOPED_TRACE(f.path);
        Ms3dFile m = readMs3d(baseFolder() + "/" + f.path);
        ASSERT_TRUE(m.ok()) << m.error;
        EXPECT_GE(m.triangles.size(), 1u);
        EXPECT_LE(m.triangles.size(), 200u);   // the light list's capacity (and far below 5000 flat triangles)
        for (const auto& g : m.groups) {
            ASSERT_GE(g.material, 0);
            const float* e = m.materials[g.material].emissive;
            EXPECT_GT(e[0] + e[1] + e[2], 0.5f) << g.name << ": the emissive colour is the light's colour";
        }
    }
}

TEST(ModelsDataset, CollisionModelHoldsTheCityInAFewThousandTriangles) {
    for (int map = 1; map <= 20; ++map) {
        SCOPED_TRACE(map);
        Ms3dFile m = readMs3d(baseFolder() + "/maps/" + std::to_string(map) + "/map.ms3d");
        ASSERT_TRUE(m.ok()) << m.error;
        EXPECT_GE(m.triangles.size(), 1000u);
        EXPECT_LE(m.triangles.size(), 10000u);
        if (map > 1) continue;   // the same city under every map
        TriangleSet set(m);
        // Ground everywhere inside the wall.
        for (float x = -610; x <= 610; x += 37)
            for (float z = -610; z <= 610; z += 37) ASSERT_GT(set.groundHeight(x, z), -20) << x << ", " << z;
        // Walls all round: a car leaving the middle in any direction meets something.
        const V3 origin{0, set.groundHeight(0, 0) + 1, 20};
        for (int k = 0; k < 16; ++k) {
            float a = 2 * 3.14159265f * k / 16;
            float hit = set.castRay(origin, {std::cos(a), 0, std::sin(a)}, 900);
            EXPECT_GT(hit, 0) << "direction " << k;
        }
    }
}
