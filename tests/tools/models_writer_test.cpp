// The MS3D and point-file writers of the data-set generator, read back
// through the tests' own readers.
#include <gtest/gtest.h>

#include <cstring>

#include "common/ms3d_write.h"
#include "common/points_write.h"
#include "models_support.h"
#include "test_support.h"

using namespace modeltest;

namespace {

// A valid model that is small enough to check by hand, yet has a group with a material and one
// without. The tests depend on its exact values and counts, so a change here means changing their
// expectations too.
gen::Ms3dModel smallModel() {
    gen::Ms3dModel m;
    for (int i = 0; i < 4; ++i) {
        gen::Ms3dVertex v;
        v.position[0] = float(i);
        v.position[1] = float(i % 2);
        // Gives vertex 3 a z of -4.5, the value the round trip looks for.
        v.position[2] = -1.5f * i;
        m.vertices.push_back(v);
    }
    gen::Ms3dTriangle a, b;
    a.vertexIndices[0] = 0; a.vertexIndices[1] = 1; a.vertexIndices[2] = 2;
    b.vertexIndices[0] = 0; b.vertexIndices[1] = 2; b.vertexIndices[2] = 3;
    for (int k = 0; k < 3; ++k) {
        a.s[k] = 0.1f * k;
        a.t[k] = 0.25f;
        b.s[k] = 1.0f;
        // Runs 0.8, 0.7, 0.6 over the corners, so a reader or writer that mixes up corners is
        // noticed.
        b.t[k] = 0.8f - 0.1f * k;
        a.normals[k][0] = 1; a.normals[k][1] = 0; a.normals[k][2] = 0;
    }
    m.triangles = {a, b};
    gen::Ms3dGroup g0, g1;
    g0.name = "painted";
    // The groups list the triangles in reverse order, so triangle 0 belongs to group 1 and
    // triangle 1 to group 0. Equal numbering would hide a mix-up of the two indices.
    g0.triangles = {1};
    g0.materialIndex = 0;
    g1.name = "bare";
    g1.triangles = {0};
    g1.materialIndex = -1;
    m.groups = {g0, g1};
    gen::Ms3dMaterial mat;
    mat.name = "paint";
    mat.emissive[0] = 0.5f;
    mat.texture = "base/cars/1/body.tga";
    m.materials = {mat};
    return m;
}

}  // namespace

// Checks the raw bytes first and then the parsed content. The size check matters on its own,
// because parseMs3d stops after the materials and would not notice a wrong or missing final block.
TEST(ModelsWriter, WritesWhatTheFormatHolds) {
    TempDir dir;
    const gen::Ms3dModel m = smallModel();
    ASSERT_TRUE(gen::writeMs3d(dir.file("sub/model.ms3d"), m));
    std::vector<uint8_t> bytes = readFileBytes(dir.file("sub/model.ms3d"));
    // Has to stop the test on failure, since the next lines read the first 14 bytes directly.
    ASSERT_GE(bytes.size(), 14u);
    EXPECT_EQ(0, std::memcmp(bytes.data(), "MS3D000000", 10));
    EXPECT_EQ(4, bytes[10] | (bytes[11] << 8) | (bytes[12] << 16) | (bytes[13] << 24));
    // Header, 4 vertices of 15 bytes, 2 triangles of 70, the groups, the material, the animation block.
    const size_t groups = 2 + (36 + 2) * 2, expected = 14 + 2 + 4 * 15 + 2 + 2 * 70 + groups + 2 + 361 + 14;
    // The sum comes to 673 bytes, of which the groups take 78: a two-byte count, then 36 bytes and
    // one two-byte triangle index for each of the two.
    EXPECT_EQ(expected, bytes.size());

    Ms3dFile r = parseMs3d(bytes);
    ASSERT_TRUE(r.ok()) << r.error;
    ASSERT_EQ(4u, r.vertices.size());
    EXPECT_FLOAT_EQ(-4.5f, r.vertices[3].z);
    ASSERT_EQ(2u, r.triangles.size());
    EXPECT_FLOAT_EQ(0.25f, r.triangles[0].t[1]);   // written as given; the game stores 1 - t
    EXPECT_FLOAT_EQ(0.6f, r.triangles[1].t[2]);
    EXPECT_FLOAT_EQ(0.2f, r.triangles[0].s[2]);
    EXPECT_EQ(1, r.triangles[0].group);            // the writer fills in each triangle's group
    EXPECT_EQ(0, r.triangles[1].group);
    ASSERT_EQ(2u, r.groups.size());
    EXPECT_EQ("painted", r.groups[0].name);
    EXPECT_EQ(0, r.groups[0].material);
    EXPECT_EQ(-1, r.groups[1].material);           // stored as the byte 255
    ASSERT_EQ(1u, r.materials.size());
    EXPECT_EQ("base/cars/1/body.tga", r.materials[0].texture);
    EXPECT_FLOAT_EQ(0.5f, r.materials[0].emissive[0]);
}

// Every case breaks one rule of an otherwise valid model, and both the checker and the writer must
// object.
TEST(ModelsWriter, RefusesModelsTheFormatCannotHold) {
    struct Case {
        const char* what;
        void (*spoil)(gen::Ms3dModel&);
    };
    // Most limits are tested just past the edge: vertex 4 of four, triangle 2 of two, material 1
    // of one. A 128-character texture name leaves no room for a closing zero in its 128-byte
    // field, and 65536 vertices would wrap to 0 in a 16-bit count. Resizing keeps the existing
    // entries, so the old indices stay valid and the count alone is at fault.
    const Case cases[] = {
        {"triangle in no group", [](gen::Ms3dModel& m) { m.groups[0].triangles.clear(); }},
        {"triangle in two groups", [](gen::Ms3dModel& m) { m.groups[0].triangles.push_back(0); }},
        {"vertex past the end", [](gen::Ms3dModel& m) { m.triangles[0].vertexIndices[2] = 4; }},
        {"material past the end", [](gen::Ms3dModel& m) { m.groups[1].materialIndex = 1; }},
        {"group triangle past the end", [](gen::Ms3dModel& m) { m.groups[1].triangles.push_back(2); }},
        {"texture name too long", [](gen::Ms3dModel& m) { m.materials[0].texture = std::string(128, 'a'); }},
        {"too many vertices", [](gen::Ms3dModel& m) { m.vertices.resize(65536); }},
        {"too many materials", [](gen::Ms3dModel& m) { m.materials.resize(128); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        gen::Ms3dModel m = smallModel();
        // Shows that the model was acceptable before the change, so the later refusal can only
        // come from spoil.
        EXPECT_TRUE(gen::ms3dProblem(m).empty());
        c.spoil(m);
        EXPECT_FALSE(gen::ms3dProblem(m).empty());
        TempDir dir;
        EXPECT_FALSE(gen::writeMs3d(dir.file("bad.ms3d"), m));
        // A refused model must not leave a partial file behind.
        EXPECT_FALSE(fileExists(dir.file("bad.ms3d")));
    }
}

TEST(ModelsWriter, PointFilesAreCountThenRecords) {
    TempDir dir;
    std::vector<gen::CoursePoint> course = {{10, 0, -20, 0, 7}, {-557, -5, 3, 0, 0}};
    ASSERT_TRUE(gen::writeCourse(dir.file("points/level.ai"), course));
    std::vector<int32_t> ints = readInt32s(dir.file("points/level.ai"));
    // Comparing the whole list covers the count, the field order and the absence of trailing data:
    // one count plus two records of five integers.
    EXPECT_EQ((std::vector<int32_t>{2, 10, 0, -20, 0, 7, -557, -5, 3, 0, 0}), ints);

    std::vector<gen::MapObjectRecord> objects = {{3, 10, -2, 40}};
    ASSERT_TRUE(gen::writeMapObjects(dir.file("points/objects.dat"), objects));
    EXPECT_EQ((std::vector<int32_t>{1, 3, 10, -2, 40}), readInt32s(dir.file("points/objects.dat")));

    std::vector<gen::SpawnPointRecord> spawn = {{1.5f, -6.25f, 300.0f}, {0, 0, -1}};
    ASSERT_TRUE(gen::writeSpawnPoints(dir.file("points/dudes.dat"), spawn));
    EXPECT_EQ(4u + 12u * 2, readFileBytes(dir.file("points/dudes.dat")).size());
    // The count is an integer although the records are floats, so the same file is read both ways.
    EXPECT_EQ(2, readInt32s(dir.file("points/dudes.dat"))[0]);
    // These values are exactly representable in binary, which makes plain equality suitable.
    EXPECT_EQ((std::vector<float>{1.5f, -6.25f, 300.0f, 0, 0, -1}), readFloat32s(dir.file("points/dudes.dat")));
}
