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
#include "box_models.h"
#include "gl_test_support.h"
#include "ms3d_builder.h"

namespace {

// A block 20 wide, deep and high standing on y = 0 about the z axis; far
// behind it (from an eye up the z axis) a small box it hides and one beside
// it in plain view, and another in front of it; a last far off to the side,
// which makes the model large enough to be drawn in parts.
struct Street {
    Ms3dBuilder builder = emptyBuilder();
    explicit Street(int blockSkipFace = -1, float blockLean = 0.0f) {
        addCube(builder, {0, 10, 0}, 10.0f, true, blockSkipFace);
        if (blockLean != 0) {
            // The block's roof pushed along x: still solid, no longer its box.
            for (auto& v : builder.vertices)
                if (v.y > 19) v.x += blockLean;
        }
        addCube(builder, {0, 10, -150}, 2.0f);
        addCube(builder, {62, 10, -150}, 2.0f);
        addCube(builder, {3.5f, 10, 40}, 1.5f);
        addCube(builder, {301, 1, 0}, 1.0f);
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
