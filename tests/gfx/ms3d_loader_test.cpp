// The MS3D loader and the model operations that need no GL.
#include <gtest/gtest.h>

#include <memory>

#include "gfx/billboards.h"
#include "gfx/model.h"
#include "ms3d_builder.h"
#include "test_support.h"

namespace {

// Runs files made by Ms3dBuilder through the loader and checks the arrays it fills, then tries the
// operations that rework a loaded model: transparency classes, flat triangles, sorting and
// sprites. loadBytes() is the usual way in; it returns the model even when loading failed, so
// callers look at ok before touching the arrays. Its buffer is gone once it returns, so whatever a
// test reads afterwards must belong to the model. A rejected file has to leave nothing behind,
// which expectEmpty() checks.
std::unique_ptr<Ms3dModel> loadBytes(const std::vector<uint8_t>& bytes, bool* ok = nullptr) {
    auto model = std::make_unique<Ms3dModel>();
    // An exact-size copy, so that a sanitizer catches any read past the end.
    std::vector<uint8_t> copy(bytes);
    bool loaded = model->loadFromMemory(copy.empty() ? nullptr : copy.data(), copy.size());
    if (ok) *ok = loaded;
    return model;
}

// Pointers are checked along with the counts, since a zero count over a leftover array would still
// be a half-loaded model.
void expectEmpty(const MeshModel& m) {
    EXPECT_EQ(m.vertexCount, 0);
    EXPECT_EQ(m.triangleCount, 0);
    EXPECT_EQ(m.meshCount, 0);
    EXPECT_EQ(m.materialCount, 0);
    EXPECT_EQ(m.vertices, nullptr);
    EXPECT_EQ(m.triangles, nullptr);
    EXPECT_EQ(m.meshes, nullptr);
    EXPECT_EQ(m.materials, nullptr);
}

TEST(Ms3dLoader, ReadsEveryRecordAsTheFileHasIt) {
    Ms3dBuilder b = Ms3dBuilder::quad(2.0f);
    // The changed values differ from the builder's defaults and from their neighbours, so a field
    // read from the wrong offset does not pass by chance.
    b.vertices[1].bone = 3;
    b.triangles[0].t[1] = 0.25f;
    b.triangles[0].n[2][1] = 0.5f;
    b.materials[0].texture = "base/cars/1/body.bmp";
    b.materials[0].shininess = 12.5f;
    b.materials[0].transparency = 0.75f;
    // Bytes after the last material must not make the load fail.
    b.trailer = {1, 2, 3, 4, 5};
    bool ok = false;
    auto m = loadBytes(b.bytes(), &ok);
    ASSERT_TRUE(ok);
    ASSERT_EQ(m->vertexCount, 4);
    EXPECT_EQ(m->vertices[1].boneId, 3);
    EXPECT_FLOAT_EQ(m->vertices[2].position[0], 2.0f);
    EXPECT_FLOAT_EQ(m->vertices[2].position[1], 2.0f);
    ASSERT_EQ(m->triangleCount, 2);
    const Triangle& t = m->triangles[0];
    EXPECT_EQ(t.vertexIndices[0], 0);
    EXPECT_EQ(t.vertexIndices[2], 2);
    EXPECT_FLOAT_EQ(t.t[1], 0.75f);   // 1 - 0.25
    EXPECT_FLOAT_EQ(t.s[1], 1.0f);    // s unchanged
    EXPECT_FLOAT_EQ(t.normals[2][1], 0.5f);
    // Stays 0 after loading whatever the material's transparency is; classifyTransparency() sets
    // it as a separate step.
    EXPECT_EQ(t.transparencyClass, 0);
    ASSERT_EQ(m->meshCount, 1);
    EXPECT_EQ(m->meshes[0].materialIndex, 0);
    ASSERT_EQ(m->meshes[0].triangleCount, 2);
    EXPECT_EQ(m->meshes[0].triangleIndices[1], 1);
    ASSERT_EQ(m->materialCount, 1);
    const Material& mat = m->materials[0];
    EXPECT_FLOAT_EQ(mat.ambient[1], 0.2f);
    EXPECT_FLOAT_EQ(mat.diffuse[2], 0.6f);
    EXPECT_FLOAT_EQ(mat.emissive[0], 0.7f);
    EXPECT_FLOAT_EQ(mat.shininess, 12.5f);
    EXPECT_FLOAT_EQ(mat.transparency, 0.75f);
    // Loading records the file name and nothing more. Making the texture needs GL and is left to
    // loadMaterialTextures().
    EXPECT_EQ(mat.texture, 0u);
    EXPECT_STREQ(mat.textureFileName, "base/cars/1/body.bmp");
}

TEST(Ms3dLoader, VersionsThreeAndFourOnly) {
    for (int version : {0, 1, 2, 3, 4, 5, -1}) {
        Ms3dBuilder b = Ms3dBuilder::quad();
        // Written as 32 bits, so -1 goes out as FF FF FF FF and also tests a version with the sign
        // bit set.
        b.version = version;
        bool ok = false;
        auto m = loadBytes(b.bytes(), &ok);
        EXPECT_EQ(ok, version == 3 || version == 4) << version;
        if (!ok) expectEmpty(*m);
    }
    std::vector<uint8_t> foreign = Ms3dBuilder::quad().bytes();
    // Changes the last of the ten id characters, so comparing just the "MS3D" prefix would not be
    // enough to reject the file.
    foreign[9] = '1';   // "MS3D000001"
    bool ok = true;
    auto m = loadBytes(foreign, &ok);
    EXPECT_FALSE(ok);
}

TEST(Ms3dLoader, EmptyModelAndNoMaterialGroup) {
    bool ok = false;
    auto empty = loadBytes(Ms3dBuilder{}.bytes(), &ok);
    // A file with four zero counts is valid, so empty arrays alone do not tell a failed load from
    // a good one; the return value does.
    EXPECT_TRUE(ok);
    EXPECT_EQ(empty->vertexCount + empty->triangleCount + empty->meshCount + empty->materialCount, 0);

    Ms3dBuilder b = Ms3dBuilder::quad();
    b.groups[0].material = 255;
    b.materials.clear();
    auto m = loadBytes(b.bytes(), &ok);
    ASSERT_TRUE(ok);
    // 255 read as a signed byte. It needs no material list, unlike the other indices.
    EXPECT_EQ(m->meshes[0].materialIndex, -1);
}

TEST(Ms3dLoader, TextureFieldWithoutTerminatorIsCutAt128) {
    Ms3dBuilder b = Ms3dBuilder::quad();
    b.materials[0].fillTextureField = true;
    bool ok = false;
    auto m = loadBytes(b.bytes(), &ok);
    ASSERT_TRUE(ok);
    // The model's buffer needs a 129th character for the NUL. An exact match also shows that the
    // alpha map name stored next did not leak in.
    EXPECT_EQ(std::string(m->materials[0].textureFileName), std::string(128, 'x'));
}

TEST(Ms3dLoader, EveryTruncationFailsAndLeavesTheModelEmpty) {
    Ms3dBuilder b = Ms3dBuilder::quad();
    // A second material and a second group let cuts fall after a complete record as well as inside
    // one.
    b.materials.push_back(Ms3dBuilder::M{});
    Ms3dBuilder::G second;
    second.triangles = {1};
    second.material = 1;
    b.groups.push_back(second);
    std::vector<uint8_t> file = b.bytes();
    // Tries each length from 0 to 1021 of the 1022 bytes. Cuts between records must fail too,
    // because the counts still announce more. The trailer stays empty, as losing ignored bytes
    // would be no error.
    for (size_t length = 0; length < file.size(); ++length) {
        bool ok = true;
        auto m = loadBytes(std::vector<uint8_t>(file.begin(), file.begin() + length), &ok);
        EXPECT_FALSE(ok) << length;
        expectEmpty(*m);
    }
    // The uncut file loads, which shows that the failures above come from the cuts.
    bool ok = false;
    loadBytes(file, &ok);
    EXPECT_TRUE(ok);
}

TEST(Ms3dLoader, IndicesPastTheirArraysAreRejected) {
    struct Case {
        const char* what;
        void (*change)(Ms3dBuilder&);
    };
    // A quad has 4 vertices, 2 triangles and 1 material, so 4, 2 and 1 are the first indices out
    // of range. Bytes 254 and 128 read as -2 and -128; of the negative values just -1 means no
    // material.
    const Case cases[] = {
        {"vertex index = vertex count", [](Ms3dBuilder& b) { b.triangles[1].v[2] = 4; }},
        {"vertex index 65535", [](Ms3dBuilder& b) { b.triangles[0].v[0] = 65535; }},
        {"triangle index = triangle count", [](Ms3dBuilder& b) { b.groups[0].triangles[1] = 2; }},
        {"material index = material count", [](Ms3dBuilder& b) { b.groups[0].material = 1; }},
        {"material index -2", [](Ms3dBuilder& b) { b.groups[0].material = 254; }},
        {"material index -128", [](Ms3dBuilder& b) { b.groups[0].material = 128; }},
        {"material named without materials", [](Ms3dBuilder& b) { b.materials.clear(); }},
    };
    for (const Case& c : cases) {
        Ms3dBuilder b = Ms3dBuilder::quad();
        c.change(b);
        bool ok = true;
        auto m = loadBytes(b.bytes(), &ok);
        EXPECT_FALSE(ok) << c.what;
        // Groups come before materials in the file, so a bad material index can be found only
        // after vertices and triangles have been read. Those must be released as well.
        expectEmpty(*m);
    }
}

TEST(Ms3dLoader, CountsLargerThanTheFileFailEarly) {
    // A header that announces 65535 records of every kind, with nothing behind it.
    std::vector<uint8_t> file = Ms3dBuilder{}.bytes();
    // Offset 14 is the vertex count. 65535 vertices of 15 bytes would need 983025 bytes, and 6 are
    // left.
    file[14] = file[15] = 0xFF;
    bool ok = true;
    auto m = loadBytes(file, &ok);
    EXPECT_FALSE(ok);
    expectEmpty(*m);
}

TEST(Ms3dLoader, FilesFromDisk) {
    TempDir dir;
    std::string path = dir.file("model.ms3d");
    ASSERT_TRUE(writeBytes(path, Ms3dBuilder::quad().bytes()));
    Ms3dModel model;
    EXPECT_TRUE(model.load(path.c_str()));
    EXPECT_EQ(model.triangleCount, 2);
    // Uses the model that has just loaded a quad, so a failed load must also drop the earlier
    // contents.
    EXPECT_FALSE(model.load(dir.file("missing.ms3d").c_str()));
    expectEmpty(model);
    // On Linux a directory can be opened for reading with fopen, so a successful open is not proof
    // of a usable file.
    EXPECT_FALSE(model.load(dir.path().c_str()));
    EXPECT_FALSE(model.load(nullptr));
}

TEST(ModelOperations, TransparencyClasses) {
    struct Case {
        float transparency;
        int expected;
    };
    // Lower bounds belong to the higher class: 0.1 gives 1, 0.333 gives 2 and 0.666 gives 3. 1.0
    // is still 3, while values above it or below 0.1 give 0.
    const Case cases[] = {{0.05f, 0}, {0.1f, 1}, {0.2f, 1}, {0.333f, 2}, {0.5f, 2},
                          {0.666f, 3}, {0.9f, 3}, {1.0f, 3}, {1.5f, 0}, {-1.0f, 0}};
    for (const Case& c : cases) {
        Ms3dBuilder b = Ms3dBuilder::quad();
        b.materials[0].transparency = c.transparency;
        // Keeps the default material 255, so triangle 1 has no transparency to classify.
        Ms3dBuilder::G untextured;
        untextured.triangles = {1};
        b.groups[0].triangles = {0};
        b.groups.push_back(untextured);
        bool ok = false;
        auto m = loadBytes(b.bytes(), &ok);
        ASSERT_TRUE(ok);
        m->classifyTransparency();
        EXPECT_EQ(m->triangles[0].transparencyClass, c.expected) << c.transparency;
        EXPECT_EQ(m->triangles[1].transparencyClass, 0) << "mesh without a material";
    }
}

// The vertices lie on a line, (i, 2i, -i), and triangle i uses vertices i to i + 2. Its centroid
// is therefore vertex i + 1, which gives the tests below whole numbers to compare: triangle 3 has
// (4, 8, -4).
Ms3dBuilder twoMeshModel() {
    // Meshes of 2 and 3 triangles, materials 0 and 1.
    Ms3dBuilder b;
    for (int i = 0; i < 7; ++i) b.vertices.push_back({float(i), float(2 * i), float(-i)});
    for (int i = 0; i < 5; ++i) {
        Ms3dBuilder::T t;
        t.v[0] = uint16_t(i), t.v[1] = uint16_t(i + 1), t.v[2] = uint16_t(i + 2);
        b.triangles.push_back(t);
    }
    Ms3dBuilder::G first, second;
    first.triangles = {0, 1};
    first.material = 0;
    second.triangles = {2, 3, 4};
    second.material = 1;
    b.groups = {first, second};
    b.materials = {Ms3dBuilder::M{}, Ms3dBuilder::M{}};
    return b;
}

TEST(ModelOperations, FlatTrianglesFollowTheMeshes) {
    bool ok = false;
    auto m = loadBytes(twoMeshModel().bytes(), &ok);
    ASSERT_TRUE(ok);
    m->buildFlatTriangles();
    ASSERT_EQ(m->flatTriangleCount, 5);
    for (int i = 0; i < 5; ++i) {
        const FlatTriangle& f = m->flatTriangles[i];
        // Triangles 0 and 1 come from the first mesh, 2 to 4 from the second; the flat record
        // carries the material because it no longer belongs to a mesh.
        EXPECT_EQ(f.materialIndex, i < 2 ? 0 : 1);
        EXPECT_FLOAT_EQ(f.corners[2].position[0], float(i + 2));
        EXPECT_FLOAT_EQ(f.corners[1].position[1], float(2 * (i + 1)));
        EXPECT_FLOAT_EQ(f.centroid[0], float(i + 1));
        EXPECT_FLOAT_EQ(f.centroid[2], -float(i + 1));
        EXPECT_FLOAT_EQ(f.corners[1].s, 1.0f);
        EXPECT_FLOAT_EQ(f.corners[1].t, 1.0f);   // file t 0
        EXPECT_FLOAT_EQ(f.corners[0].normal[2], 1.0f);
    }
}

TEST(ModelOperations, FlatTrianglesStopAtTheArraysEnd) {
    Ms3dBuilder b = Ms3dBuilder::quad();
    // A valid file, as a group may repeat a triangle. The number has to stay above
    // MAX_FLAT_TRIANGLES for the limit to be reached.
    b.groups[0].triangles.assign(6000, 1);   // one triangle listed 6000 times
    bool ok = false;
    auto m = loadBytes(b.bytes(), &ok);
    ASSERT_TRUE(ok);
    m->buildFlatTriangles();
    EXPECT_EQ(m->flatTriangleCount, MAX_FLAT_TRIANGLES);
    m->sortFlatTriangles(0, 0, 0);   // walks only the filled records
    EXPECT_EQ(m->flatTriangleCount, MAX_FLAT_TRIANGLES);
}

// The order 3, 5, 4 is sorted in neither direction, so a sort that does nothing or merely reverses
// the list fails.
TEST(ModelOperations, SortRunsFarthestFirst) {
    Ms3dBuilder b;
    // Three triangles whose centroids lie 3, 5 and 4 units from the origin along x.
    for (float x : {3.0f, 5.0f, 4.0f})
        for (int k = 0; k < 3; ++k) b.vertices.push_back({x, 0, 0});
    Ms3dBuilder::G g;
    for (uint16_t i = 0; i < 3; ++i) {
        Ms3dBuilder::T t;
        t.v[0] = uint16_t(3 * i), t.v[1] = uint16_t(3 * i + 1), t.v[2] = uint16_t(3 * i + 2);
        b.triangles.push_back(t);
        g.triangles.push_back(i);
    }
    // The group has no material and the file lists none, so flattening and sorting must cope with
    // index -1.
    b.groups = {g};
    bool ok = false;
    auto m = loadBytes(b.bytes(), &ok);
    ASSERT_TRUE(ok);
    m->buildFlatTriangles();
    // The arguments are the viewpoint. Distances are expected as plain lengths, not squares: 5,
    // not 25.
    m->sortFlatTriangles(0, 0, 0);
    EXPECT_FLOAT_EQ(m->flatTriangles[0].distance, 5.0f);
    EXPECT_FLOAT_EQ(m->flatTriangles[1].distance, 4.0f);
    EXPECT_FLOAT_EQ(m->flatTriangles[2].distance, 3.0f);
}

TEST(ModelOperations, SpritesAtTriangleCentroidsUpToTheListsSize) {
    bool ok = false;
    auto m = loadBytes(twoMeshModel().bytes(), &ok);
    ASSERT_TRUE(ok);
    m->buildSprites();
    // The sprites go into a global list and not into the model, so the checks read the globals.
    ASSERT_EQ(scenerySpriteCount, 5);
    EXPECT_FLOAT_EQ(scenerySprites[3].x, 4.0f);
    EXPECT_FLOAT_EQ(scenerySprites[3].y, 8.0f);
    // Sprites 1 and 2 stand on either side of the boundary between the meshes.
    EXPECT_EQ(scenerySprites[1].materialIndex, 0);
    EXPECT_EQ(scenerySprites[2].materialIndex, 1);

    Ms3dBuilder big = Ms3dBuilder::quad();
    // Ten more than the list holds; the surplus must be dropped without writing past the end.
    big.groups[0].triangles.assign(MAX_SCENERY_SPRITES + 10, 0);
    auto many = loadBytes(big.bytes(), &ok);
    ASSERT_TRUE(ok);
    many->buildSprites();
    EXPECT_EQ(scenerySpriteCount, MAX_SCENERY_SPRITES);
}

}  // namespace
