// Parts of a large model hidden behind its box-shaped solids: left out of the
// draw where nothing of them can show, with the same picture as drawing them.
// A small model of many triangles is drawn in parts too, for the view alone.
#include <gtest/gtest.h>

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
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
Ms3dBuilder street(int blockSkipFace = -1, float blockLean = 0.0f) {
    Ms3dBuilder b = emptyBuilder();
    addCube(b, {0, 10, 0}, 10.0f, true, blockSkipFace);
    if (blockLean != 0) {
        // The block's roof pushed along x: still solid, no longer its box.
        for (auto& v : b.vertices)
            if (v.y > 19) v.x += blockLean;
    }
    addCube(b, {0, 10, -150}, 2.0f);
    addCube(b, {62, 10, -150}, 2.0f);
    addCube(b, {3.5f, 10, 40}, 1.5f);
    addCube(b, {301, 1, 0}, 1.0f);
    return b;
}

// The block again, and a small box that only an eye close beside the block
// sees it hide, through the part of its side wall clear of the eye.
Ms3dBuilder alley() {
    Ms3dBuilder b = emptyBuilder();
    addCube(b, {0, 10, 0}, 10.0f);
    addCube(b, {-126, 10, -141}, 2.0f);
    addCube(b, {301, 1, 0}, 1.0f);
    return b;
}

// A long block seen at a slant, and a small box standing in front of its far end.
Ms3dBuilder slantedBlock() {
    Ms3dBuilder b = emptyBuilder();
    addBox(b, {-100, 0, -10}, {100, 40, 10});
    addBox(b, {40, 15, 14}, {44, 19, 18});
    return b;
}

// How the model is looked at.
struct View {
    Point eye, at;
    double nearPlane = 1.0;
    bool mirrored = false;   // the projection turned left to right, as the reflection's
    bool parallel = false;
    int width = 800, height = 600;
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
        glViewport(0, 0, 800, 600);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(0, 800, 0, 600, -1, 1);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        GlTest::TearDown();
    }
    // The model as the view shows it, in grey levels by depth (fog) so that a
    // box drawn over another shows; the viewport's pixels.
    static std::vector<uint8_t> picture(MeshModel& model, const View& view) {
        glViewport(0, 0, view.width, view.height);
        glClearColor(0.1f, 0.2f, 0.3f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        if (view.mirrored) glScalef(-1.0f, 1.0f, 1.0f);
        const double aspect = double(view.width) / double(view.height);
        if (view.parallel) glOrtho(-120.0 * aspect, 120.0 * aspect, -120.0, 120.0, view.nearPlane, 1000.0);
        else gluPerspective(60.0, aspect, view.nearPlane, 1000.0);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        gluLookAt(view.eye[0], view.eye[1], view.eye[2], view.at[0], view.at[1], view.at[2], 0, 1, 0);
        glEnable(GL_FOG);
        glFogi(GL_FOG_MODE, GL_LINEAR);
        glFogf(GL_FOG_START, 0.0f);
        glFogf(GL_FOG_END, 400.0f);
        const float white[4] = {1, 1, 1, 1};
        glFogfv(GL_FOG_COLOR, white);
        glColor3f(0.0f, 0.0f, 0.0f);
        if (view.mirrored) glFrontFace(GL_CW);
        model.draw(false);
        glFrontFace(GL_CCW);
        glDisable(GL_FOG);
        glClearColor(0, 0, 0, 0);
        std::vector<uint8_t> pixels(size_t(view.width) * size_t(view.height) * 4);
        glReadPixels(0, 0, view.width, view.height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        glViewport(0, 0, 800, 600);
        return pixels;
    }
    // Draws the model both ways: how many parts the shortcut left out, and whether the pictures match.
    static int leftOutForTheSamePicture(MeshModel& model, const View& view, const char* name) {
        drawShortcutsAllowed = false;
        const std::vector<uint8_t> plain = picture(model, view);
        drawShortcutsAllowed = true;
        const std::vector<uint8_t> shortcut = picture(model, view);
        EXPECT_TRUE(shortcut == plain) << "the same picture: " << name;
        EXPECT_NE(model.buffers, nullptr) << name;
        return model.buffers ? model.buffers->partsLeftHidden : -1;
    }
};

TEST(HiddenPartsPieces, APieceFillsItsBoxOnlyWhenEachFaceLiesInAFaceOfTheBox) {
    struct Case {
        const char* name;
        Ms3dBuilder model;
        bool fills;
    };
    const Case cases[] = {
        {"a closed block", street(), true},
        {"a block without its floor", street(2), true},
        {"a block whose roof leans over", street(-1, 5.0f), false},
    };
    for (const Case& c : cases) {
        const auto model = modelFrom(c.model);
        const SolidPieces solids = findSolidPieces(*model);
        ASSERT_EQ(solids.pieces.size(), 5u) << c.name;
        EXPECT_EQ(solids.pieces[0].fillsBox, c.fills) << c.name;
        EXPECT_TRUE(solids.pieces[1].fillsBox) << c.name;
    }
}

// What a block hides is left out, and nothing else: the pictures match pixel for pixel.
TEST_F(HiddenParts, WhatTheBlocksHideIsLeftOutForTheSamePicture) {
    auto streetModel = modelFrom(street());
    auto floorless = modelFrom(street(2));
    auto leaning = modelFrom(street(-1, 5.0f));
    auto alleyModel = modelFrom(alley());
    auto slanted = modelFrom(slantedBlock());
    const View upTheStreet{{0, 10, 100}, {0, 10, 0}};
    View mirrored = upTheStreet;
    mirrored.mirrored = true;
    View uneven = upTheStreet;   // cells that hang over the viewport's edges
    uneven.width = 402;
    uneven.height = 301;
    View parallel = upTheStreet;
    parallel.parallel = true;
    View fromBelow = upTheStreet;
    fromBelow.eye[1] = -5.0f;
    struct Case {
        const char* name;
        MeshModel* model;
        View view;
        int leftOut;
    };
    const Case cases[] = {
        {"the small box behind the block", streetModel.get(), upTheStreet, 1},
        {"the same, mirrored", streetModel.get(), mirrored, 1},
        {"the same in a viewport of uneven cells", streetModel.get(), uneven, 1},
        {"a floorless block, the eye above its opening", floorless.get(), upTheStreet, 1},
        {"beside the block, by the part of its wall clear of the eye",
         alleyModel.get(), {{15, 10, 0}, {-126, 10, -141}, 0.1}, 1},
        {"a parallel view", streetModel.get(), parallel, 0},
        {"a floorless block, the eye below its opening", floorless.get(), fromBelow, 0},
        {"a block that is not its box", leaning.get(), upTheStreet, 0},
        {"a box in front of a slanted block's far end", slanted.get(), {{-150, 20, 80}, {60, 15, 0}, 0.1}, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(leftOutForTheSamePicture(*c.model, c.view, c.name), c.leftOut) << c.name;
    keepScreenshot("hidden_parts_street.png");
}

// Where the depths can go either way, or a later draw sees through, nothing is left out.
TEST_F(HiddenParts, NothingIsLeftOutWhereTheDepthTestCouldLetItThrough) {
    auto streetModel = modelFrom(street());
    const View upTheStreet{{0, 10, 100}, {0, 10, 0}};
    struct Case {
        const char* name;
        void (*state)();
    };
    const Case cases[] = {
        {"blending", [] { glEnable(GL_BLEND); }},
        {"depth writes off", [] { glDepthMask(GL_FALSE); }},
        {"a depth test that keeps the farthest", [] { glDepthFunc(GL_GREATER); }},
    };
    for (const Case& c : cases) {
        c.state();
        EXPECT_EQ(leftOutForTheSamePicture(*streetModel, upTheStreet, c.name), 0) << c.name;
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
        glDepthFunc(GL_LEQUAL);
    }
}

// A room of boxes some twenty units across, as the garage is, looked at from
// one corner: the parts outside the view are left out, with the same picture,
// and none as hidden behind the boxes, which only the city's squares are
// searched for.
TEST_F(HiddenParts, ASmallModelOfManyTrianglesLeavesOutThePartsOutsideTheView) {
    Ms3dBuilder b = emptyBuilder();
    for (int x = 0; x < 5; ++x)
        for (int z = 0; z < 5; ++z) addCube(b, {-10.0f + 5.0f * x, 1, -10.0f + 5.0f * z}, 1.0f);
    auto room = modelFrom(b);
    ASSERT_GE(room->triangleCount, 256);
    const View intoTheCorner{{-8, 3, -8}, {-20, 1, -12}, 0.1};
    EXPECT_EQ(leftOutForTheSamePicture(*room, intoTheCorner, "the corner of the room"), 0);
    ASSERT_NE(room->buffers, nullptr);
    const std::vector<uint8_t>& inView = room->buffers->partInView;
    const auto shown = std::count(inView.begin(), inView.end(), uint8_t(1));
    EXPECT_GT(shown, 0);
    EXPECT_LT(size_t(shown), inView.size() / 2) << "most of the room lies outside the view";
}

}  // namespace
