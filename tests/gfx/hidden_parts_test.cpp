// Parts of a large model hidden behind its box-shaped solids: left out of the
// draw where nothing of them can show, with the same picture as drawing them.
#include <gtest/gtest.h>

#include <GL/gl.h>
#include <GL/glu.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "gfx/closed_surface.h"
#include "gfx/draw_shortcuts.h"
#include "gfx/gl_ext.h"
#include "gfx/model.h"
#include "gfx/model_buffers.h"
#include "gl_test_support.h"
#include "ms3d_builder.h"

namespace {

using Point = std::array<float, 3>;

// The six faces of the box from low to high, turned outward, into the builder's last group.
void addBox(Ms3dBuilder& b, const Point& low, const Point& high, int skipFace = -1) {
    const Point centre{0.5f * (low[0] + high[0]), 0.5f * (low[1] + high[1]), 0.5f * (low[2] + high[2])};
    for (int axis = 0; axis < 3; ++axis)
        for (int side = 0; side < 2; ++side) {
            if (skipFace == axis * 2 + side) continue;
            const int u = (axis + 1) % 3, v = (axis + 2) % 3;
            const int around[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
            std::array<Point, 4> q;
            for (int k = 0; k < 4; ++k) {
                q[k][axis] = side ? high[axis] : low[axis];
                q[k][u] = around[k][0] ? high[u] : low[u];
                q[k][v] = around[k][1] ? high[v] : low[v];
            }
            // Counter-clockwise seen from outside.
            const Point e1{q[1][0] - q[0][0], q[1][1] - q[0][1], q[1][2] - q[0][2]};
            const Point e2{q[2][0] - q[0][0], q[2][1] - q[0][1], q[2][2] - q[0][2]};
            const float n[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2], e1[0] * e2[1] - e1[1] * e2[0]};
            if (n[axis] * (q[0][axis] - centre[axis]) < 0) std::swap(q[1], q[3]);
            const uint16_t first = uint16_t(b.vertices.size());
            for (const Point& p : q) b.vertices.push_back({p[0], p[1], p[2]});
            for (const std::array<int, 3> corners : {std::array<int, 3>{0, 1, 2}, std::array<int, 3>{0, 2, 3}}) {
                Ms3dBuilder::T t;
                for (int c = 0; c < 3; ++c) t.v[c] = uint16_t(first + corners[c]);
                b.groups.back().triangles.push_back(uint16_t(b.triangles.size()));
                b.triangles.push_back(t);
            }
        }
}

std::unique_ptr<Ms3dModel> modelFrom(const Ms3dBuilder& b) {
    auto model = std::make_unique<Ms3dModel>();
    const std::vector<uint8_t> bytes = b.bytes();
    EXPECT_TRUE(model->loadFromMemory(bytes.data(), bytes.size()));
    return model;
}

Ms3dBuilder emptyBuilder() {
    Ms3dBuilder b;
    b.groups = {Ms3dBuilder::G{}};
    b.groups[0].material = 0;
    b.materials = {Ms3dBuilder::M{}};
    return b;
}

// A block 20 wide, deep and high standing on y = 0 about the z axis; far
// behind it (from an eye up the z axis) a small box it hides and one beside
// it in plain view, and another in front of it; a last far off to the side,
// which makes the model large enough to be drawn in parts.
struct Street {
    Ms3dBuilder builder = emptyBuilder();
    explicit Street(int blockSkipFace = -1, float blockLean = 0.0f) {
        addBox(builder, {-10, 0, -10}, {10, 20, 10}, blockSkipFace);
        if (blockLean != 0) {
            // The block's roof pushed along x: still solid, no longer its box.
            for (auto& v : builder.vertices)
                if (v.y > 19) v.x += blockLean;
        }
        addBox(builder, {-2, 8, -152}, {2, 12, -148});
        addBox(builder, {60, 8, -152}, {64, 12, -148});
        addBox(builder, {2, 8, 38}, {5, 12, 42});
        addBox(builder, {300, 0, -2}, {302, 2, 2});
    }
};

class HiddenParts : public GlTest {
protected:
    void SetUp() override {
        GlTest::SetUp();
        if (hasShaderExtensions() && loadShaderEntryPoints()) loadShortcutEntryPoints();
        if (!hasBufferObjects()) GTEST_SKIP() << "no buffer objects: models are drawn whole";
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glDisable(GL_TEXTURE_2D);
    }
    void TearDown() override {
        drawShortcutsAllowed = true;
        glDisable(GL_BLEND);
        glDepthFunc(GL_LESS);
        glDisable(GL_DEPTH_TEST);
        glEnable(GL_TEXTURE_2D);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(0, 800, 0, 600, -1, 1);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        GlTest::TearDown();
    }
    // The model seen from (0, eyeHeight, 100) toward (0, 10, 0), in grey
    // levels by depth so that a box drawn over another shows; the window's pixels.
    static std::vector<uint8_t> picture(MeshModel& model, float eyeHeight) {
        glClearColor(0.1f, 0.2f, 0.3f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        gluPerspective(60.0, 800.0 / 600.0, 1.0, 1000.0);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        gluLookAt(0, eyeHeight, 100, 0, 10, 0, 0, 1, 0);
        glEnable(GL_FOG);
        glFogi(GL_FOG_MODE, GL_LINEAR);
        glFogf(GL_FOG_START, 50.0f);
        glFogf(GL_FOG_END, 300.0f);
        const float white[4] = {1, 1, 1, 1};
        glFogfv(GL_FOG_COLOR, white);
        glColor3f(0.0f, 0.0f, 0.0f);
        model.draw(false);
        glDisable(GL_FOG);
        glClearColor(0, 0, 0, 0);
        std::vector<uint8_t> pixels(800 * 600 * 4);
        glReadPixels(0, 0, 800, 600, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        return pixels;
    }
};

TEST(HiddenPartsPieces, APieceFillsItsBoxOnlyWhenEachFaceLiesInAFaceOfTheBox) {
    struct Case {
        const char* name;
        Ms3dBuilder model;
        bool fills;
    };
    const Case cases[] = {
        {"a closed block", Street().builder, true},
        {"a block without its floor", Street(2).builder, true},
        {"a block whose roof leans over", Street(-1, 5.0f).builder, false},
    };
    for (const Case& c : cases) {
        const auto model = modelFrom(c.model);
        const SolidPieces solids = findSolidPieces(*model);
        ASSERT_EQ(solids.pieces.size(), 5u) << c.name;
        EXPECT_EQ(solids.pieces[0].fillsBox, c.fills) << c.name;
        EXPECT_TRUE(solids.pieces[1].fillsBox) << c.name;
    }
}

TEST_F(HiddenParts, WhatTheBlockHidesIsLeftOutForTheSamePicture) {
    auto street = modelFrom(Street().builder);
    drawShortcutsAllowed = false;
    const std::vector<uint8_t> plain = picture(*street, 10.0f);
    drawShortcutsAllowed = true;
    const std::vector<uint8_t> shortcut = picture(*street, 10.0f);
    ASSERT_NE(street->buffers, nullptr);
    EXPECT_EQ(street->buffers->partsLeftHidden, 1) << "the small box behind the block, and only it";
    EXPECT_TRUE(shortcut == plain) << "the same picture";
    keepScreenshot("hidden_parts_street.png");
}

// Where anything of a part could show, or change a pixel, it is drawn.
TEST_F(HiddenParts, NothingIsLeftOutWhereItCouldShow) {
    auto street = modelFrom(Street().builder);
    auto floorless = modelFrom(Street(2).builder);
    auto leaning = modelFrom(Street(-1, 5.0f).builder);
    struct Case {
        const char* name;
        MeshModel* model;
        float eyeHeight;
        void (*state)();
        int leftOut;
    };
    const Case cases[] = {
        {"a floorless block, the eye above its opening", floorless.get(), 10.0f, [] {}, 1},
        {"a floorless block, the eye below its opening", floorless.get(), -5.0f, [] {}, 0},
        {"a block that is not its box", leaning.get(), 10.0f, [] {}, 0},
        {"blending", street.get(), 10.0f, [] { glEnable(GL_BLEND); }, 0},
        {"depth writes off", street.get(), 10.0f, [] { glDepthMask(GL_FALSE); }, 0},
        {"a depth test that keeps the farthest", street.get(), 10.0f, [] { glDepthFunc(GL_GREATER); }, 0},
    };
    for (const Case& c : cases) {
        drawShortcutsAllowed = false;
        c.state();
        const std::vector<uint8_t> plain = picture(*c.model, c.eyeHeight);
        drawShortcutsAllowed = true;
        const std::vector<uint8_t> shortcut = picture(*c.model, c.eyeHeight);
        ASSERT_NE(c.model->buffers, nullptr) << c.name;
        EXPECT_EQ(c.model->buffers->partsLeftHidden, c.leftOut) << c.name;
        EXPECT_TRUE(shortcut == plain) << "the same picture: " << c.name;
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
        glDepthFunc(GL_LEQUAL);
    }
}

}  // namespace
