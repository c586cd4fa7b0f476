// Solid pieces: which pieces of a model bound a solid from outside (closed, or
// open only where they stand), and the buffered drawing leaving out their back
// faces only where nothing but their front faces can show.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "box_models.h"
#include "gfx/closed_surface.h"
#include "gfx/draw_shortcuts.h"
#include "gfx/gl_ext.h"
#include "gfx/model.h"
#include "gl_test_support.h"
#include "ms3d_builder.h"

namespace {

// Whether every triangle the model draws lies in a solid piece without an
// opening: the model encloses its volume from outside.
bool enclosesFromOutside(const MeshModel& model) {
    const SolidPieces solids = findSolidPieces(model);
    return !solids.pieceOf.empty() &&
           std::all_of(solids.pieceOf.begin(), solids.pieceOf.end(), [](int32_t piece) { return piece >= 0; }) &&
           std::all_of(solids.pieces.begin(), solids.pieces.end(),
                       [](const SolidPiece& piece) { return piece.base == -INFINITY; });
}

Ms3dBuilder cube(bool outward = true) {
    Ms3dBuilder b = emptyBuilder();
    addCube(b, {0, 0, 0}, 1.0f, outward);
    return b;
}

// A box of half size 1 about the origin without its floor (the face at y = -1)
// or, with roofless, without its top instead.
Ms3dBuilder floorless(bool outward = true, bool roofless = false) {
    Ms3dBuilder b = emptyBuilder();
    addCube(b, {0, 0, 0}, 1.0f, outward, roofless ? 3 : 2);
    return b;
}

TEST(ClosedSurface, OnlyModelsThatEncloseTheirVolumeFromOutsideCount) {
    struct Case {
        const char* name;
        Ms3dBuilder model;
        bool encloses;
    };
    std::vector<Case> cases;
    cases.push_back({"an outward cube", cube(), true});
    cases.push_back({"an inward cube (a room)", cube(false), false});
    {
        Ms3dBuilder b = emptyBuilder();
        addCube(b, {0, 0, 0}, 1.0f, true, 3);
        cases.push_back({"a cube without one face", b, false});
    }
    {
        Ms3dBuilder b = cube();
        Ms3dBuilder::T flat;
        flat.v[0] = 0, flat.v[1] = 0, flat.v[2] = 1;
        b.groups[0].triangles.push_back(uint16_t(b.triangles.size()));
        b.triangles.push_back(flat);
        cases.push_back({"a cube with a degenerate triangle", b, false});
    }
    {
        Ms3dBuilder b = cube();
        b.groups[0].triangles.push_back(0);   // the first triangle drawn twice
        cases.push_back({"a cube drawing a triangle twice", b, false});
    }
    {
        Ms3dBuilder b = emptyBuilder();
        addCube(b, {0, 0, 0}, 1.0f);
        b.groups.push_back(Ms3dBuilder::G{});
        b.groups.back().material = 0;
        addCube(b, {0.5f, 3, 0}, 0.5f);
        cases.push_back({"two outward cubes in two meshes", b, true});
    }
    {
        Ms3dBuilder b = emptyBuilder();
        addCube(b, {0, 0, 0}, 1.0f);
        addCube(b, {5, 0, 0}, 2.0f, false);
        cases.push_back({"an outward and a larger inward cube", b, false});
    }
    {
        Ms3dBuilder b = Ms3dBuilder::quad();
        Ms3dBuilder::T back1 = b.triangles[0], back2 = b.triangles[1];
        std::swap(back1.v[1], back1.v[2]);
        std::swap(back2.v[1], back2.v[2]);
        b.triangles.push_back(back1);
        b.triangles.push_back(back2);
        b.groups[0].triangles = {0, 1, 2, 3};
        cases.push_back({"a quad and its back, enclosing nothing", b, false});
    }
    {
        // The same corners written twice, as a file may for two bones: positions count, not numbers.
        Ms3dBuilder b = cube();
        const size_t corners = b.vertices.size();
        for (size_t v = 0; v < corners; ++v) b.vertices.push_back(b.vertices[v]);
        for (size_t t = 0; t < b.triangles.size(); t += 2) b.triangles[t].v[0] = uint16_t(b.triangles[t].v[0] + corners);
        cases.push_back({"an outward cube with repeated corners", b, true});
    }
    for (const Case& c : cases) EXPECT_EQ(enclosesFromOutside(*modelFrom(c.model)), c.encloses) << c.name;
    EXPECT_FALSE(enclosesFromOutside(Ms3dModel())) << "an empty model";
}

// A piece counts when it is closed, or open only along its lowest corners, and
// faces outward; each triangle knows its piece and its outward plane.
TEST(ClosedSurface, PiecesOpenOnlyWhereTheyStandCountAsSolids) {
    struct Case {
        const char* name;
        Ms3dBuilder model;
        bool solid;
        float base;
    };
    std::vector<Case> cases;
    cases.push_back({"a closed cube", cube(), true, -INFINITY});
    cases.push_back({"a box without its floor", floorless(), true, -1.0f});
    cases.push_back({"a box without its roof", floorless(true, true), false, 0});
    cases.push_back({"a floorless box turned inward", floorless(false), false, 0});
    cases.push_back({"an upright quad", Ms3dBuilder::quad(), false, 0});
    {
        Ms3dBuilder b = Ms3dBuilder::quad();
        for (auto& v : b.vertices) std::swap(v.y, v.z);
        cases.push_back({"a level quad, open all round at one height", b, false, 0});
    }
    {
        Ms3dBuilder b = floorless();
        for (auto& v : b.vertices)
            if (v.x > 0 && v.y < 0) v.y = -1.5f;   // its opening slopes
        cases.push_back({"a floorless box whose opening slopes", b, false, 0});
    }
    for (const Case& c : cases) {
        const auto model = modelFrom(c.model);
        const SolidPieces solids = findSolidPieces(*model);
        ASSERT_EQ(solids.pieceOf.size(), size_t(model->triangleCount)) << c.name;
        if (!c.solid) {
            EXPECT_TRUE(solids.pieces.empty()) << c.name;
            EXPECT_EQ(std::count(solids.pieceOf.begin(), solids.pieceOf.end(), -1), model->triangleCount) << c.name;
            continue;
        }
        ASSERT_EQ(solids.pieces.size(), 1u) << c.name;
        EXPECT_EQ(solids.pieces[0].base, c.base) << c.name;
        EXPECT_EQ(solids.pieces[0].box.low[1], -1.0f) << c.name;
        EXPECT_EQ(solids.pieces[0].box.high[0], 1.0f) << c.name;
        EXPECT_EQ(std::count(solids.pieceOf.begin(), solids.pieceOf.end(), 0), model->triangleCount) << c.name;
        for (const auto& plane : solids.planes) {
            // Each face of the box about the origin: the origin lies behind it.
            EXPECT_LT(plane[3], 0.0f) << c.name;
        }
    }

    // Two pieces: the sheet's triangles stay out, the cube's count.
    Ms3dBuilder both = Ms3dBuilder::quad();
    addCube(both, {0, 5, 0}, 1.0f);
    const auto model = modelFrom(both);
    const SolidPieces solids = findSolidPieces(*model);
    ASSERT_EQ(solids.pieces.size(), 1u);
    EXPECT_FALSE(enclosesFromOutside(*model));
    EXPECT_EQ(solids.pieceOf[0], -1);
    EXPECT_EQ(solids.pieceOf[1], -1);
    EXPECT_EQ(std::count(solids.pieceOf.begin(), solids.pieceOf.end(), 0), 12);
    EXPECT_EQ(solids.pieces[0].box.low[1], 4.0f);
}

// The exhaust pipes are capped inside the body, and the ends of the body are
// filled edge for edge, so every generated car and wheel counts.
TEST(ClosedSurface, TheGeneratedCarsAndWheelsEncloseTheirVolume) {
    const std::filesystem::path cars = std::filesystem::path(buildDir()) / "base" / "cars";
    if (!std::filesystem::exists(cars / "1" / "car.ms3d")) GTEST_SKIP() << "no generated cars under " << cars;
    for (int car = 1; car <= 12; ++car)
        for (const char* file : {"car.ms3d", "wheel.ms3d"}) {
            Ms3dModel model;
            ASSERT_TRUE(model.load((cars / std::to_string(car) / file).c_str()));
            EXPECT_TRUE(enclosesFromOutside(model)) << file << " of car " << car;
        }
}

class ClosedModelDraw : public GlTest {
protected:
    void SetUp() override {
        GlTest::SetUp();
        if (hasShaderExtensions() && loadShaderEntryPoints()) loadShortcutEntryPoints();
        if (!hasBufferObjects()) GTEST_SKIP() << "no buffer objects: every model is drawn two-sided";
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glDisable(GL_TEXTURE_2D);
    }
    void TearDown() override {
        drawShortcutsAllowed = true;
        glDepthFunc(GL_LESS);
        glDepthMask(GL_TRUE);
        glCullFace(GL_BACK);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_BLEND);
        glDisable(GL_ALPHA_TEST);
        glDisable(GL_STENCIL_TEST);
        glEnable(GL_TEXTURE_2D);
        GlTest::TearDown();
    }
    // The polygons a draw of the model, turned to show three faces and moved
    // along z (toward the eye), sends on; the view is the cube [-10, 10].
    // A tilt of -30 shows the model from below.
    static CapturedPolygons drawn(MeshModel& model, float towardEye = 0.0f, bool mirrored = false, float tilt = 30) {
        return capturePolygons(10.0f, [&] {
            glPushMatrix();
            glTranslatef(0, 0, towardEye);
            if (mirrored) glScalef(-1, 1, 1);
            glRotatef(tilt, 1, 0, 0);
            glRotatef(40, 0, 1, 0);
            model.draw(false);
            glPopMatrix();
        });
    }
};

TEST_F(ClosedModelDraw, AClosedModelSeenFromOutsideSendsOnlyTheFacesTowardTheEye) {
    auto model = modelFrom(cube());
    glCullFace(GL_FRONT);
    for (const bool mirrored : {false, true}) {
        const CapturedPolygons polygons = drawn(*model, 0.0f, mirrored);
        ASSERT_EQ(polygons.polygons.size(), 6u) << (mirrored ? "mirrored" : "as it is");
        for (const auto& polygon : polygons.polygons) {
            float z = 0;
            for (const auto& corner : polygon) z += corner[2] / float(polygon.size());
            EXPECT_GT(z, 0.0f) << "a face toward the eye" << (mirrored ? ", mirrored" : "");
        }
    }
    EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));
    GLint mode = 0;
    glGetIntegerv(GL_CULL_FACE_MODE, &mode);
    EXPECT_EQ(mode, GL_FRONT) << "the cull face is given back";
}

static float meanZ(const std::vector<std::array<float, 3>>& polygon) {
    float z = 0;
    for (const auto& corner : polygon) z += corner[2] / float(polygon.size());
    return z;
}

// Seen from above its opening, a floorless box shows only its front faces;
// from below, the insides show through the opening, and it is drawn whole.
TEST_F(ClosedModelDraw, AFloorlessBoxLeavesOutItsBackFacesOnlyForAnEyeAboveItsOpening) {
    auto box = modelFrom(floorless());
    const CapturedPolygons above = drawn(*box);
    ASSERT_EQ(above.polygons.size(), 6u) << "the roof and two walls";
    for (const auto& polygon : above.polygons) EXPECT_GT(meanZ(polygon), 0.0f) << "a face toward the eye";
    EXPECT_EQ(drawn(*box, 0.0f, false, -30).polygons.size(), 10u) << "seen from below, the roof and four walls";
}

// A model of an open sheet, a cube and the sheet again: the same polygons in
// the same order as without the shortcuts, less the cube's faces turned away.
TEST_F(ClosedModelDraw, TheRestAreSentInTheirOrder) {
    Ms3dBuilder b = Ms3dBuilder::quad();
    for (auto& v : b.vertices) v.x += 4;
    addCube(b, {0, 0, 0}, 1.0f);
    b.groups[0].triangles.push_back(0);
    b.groups[0].triangles.push_back(1);
    auto model = modelFrom(b);
    drawShortcutsAllowed = false;
    const CapturedPolygons plain = drawn(*model);
    drawShortcutsAllowed = true;
    ASSERT_EQ(plain.polygons.size(), 16u);
    std::vector<std::vector<std::array<float, 3>>> expected;
    for (size_t i = 0; i < plain.polygons.size(); ++i) {
        const bool ofTheCube = i >= 2 && i < 14;
        if (!ofTheCube || meanZ(plain.polygons[i]) > 0) expected.push_back(plain.polygons[i]);
    }
    EXPECT_EQ(expected.size(), 10u);
    EXPECT_EQ(drawn(*model).polygons, expected);
}

// Wherever a back face could show, or could change a pixel, the model is drawn
// two-sided, as without the shortcuts.
TEST_F(ClosedModelDraw, ItIsDrawnTwoSidedWhereverABackFaceCouldShow) {
    auto closed = modelFrom(cube());
    auto room = modelFrom(cube(false));
    auto inwardFloorless = modelFrom(floorless(false));
    struct Case {
        const char* name;
        MeshModel* model;
        float towardEye;
        void (*state)();
    };
    const Case cases[] = {
        {"blending", closed.get(), 0, [] { glEnable(GL_BLEND); }},
        {"the alpha test", closed.get(), 0, [] { glEnable(GL_ALPHA_TEST); }},
        {"the stencil test", closed.get(), 0, [] { glEnable(GL_STENCIL_TEST); }},
        {"no depth test", closed.get(), 0, [] { glDisable(GL_DEPTH_TEST); }},
        {"a depth test that keeps all", closed.get(), 0, [] { glDepthFunc(GL_ALWAYS); }},
        {"a depth test that keeps the farthest", closed.get(), 0, [] { glDepthFunc(GL_GREATER); }},
        {"depth writes off", closed.get(), 0, [] { glDepthMask(GL_FALSE); }},
        {"the eye inside the model (cut by the near plane)", closed.get(), 10.0f, [] {}},
        {"the shortcuts off", closed.get(), 0, [] { drawShortcutsAllowed = false; }},
        {"a model that does not enclose its volume", room.get(), 0, [] {}},
        {"a floorless box turned inward", inwardFloorless.get(), 0, [] {}},
    };
    for (const Case& c : cases) {
        drawShortcutsAllowed = false;
        const size_t twoSided = drawn(*c.model, c.towardEye).polygons.size();
        drawShortcutsAllowed = true;
        c.state();
        EXPECT_EQ(drawn(*c.model, c.towardEye).polygons.size(), twoSided) << c.name;
        drawShortcutsAllowed = true;
        glDisable(GL_BLEND);
        glDisable(GL_ALPHA_TEST);
        glDisable(GL_STENCIL_TEST);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glDepthMask(GL_TRUE);
    }
    drawShortcutsAllowed = false;
    EXPECT_EQ(drawn(*closed).polygons.size(), 12u) << "two-sided, all twelve";
}

}  // namespace
