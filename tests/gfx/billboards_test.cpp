// Camera-facing quads and the scenery sprites, read back from GL in feedback
// mode: where their corners land for cameras on known sides.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "gfx/billboards.h"
#include "gfx/texture.h"
#include "gl_test_support.h"
#include "platform/physics.h"
#include "state/camera_state.h"
#include "state/race_cars.h"

namespace {

using Point = std::array<float, 3>;

// The distinct corners a drawing sent (a quad may come back as two triangles).
std::vector<Point> corners(const CapturedPolygons& captured) {
    std::vector<Point> out;
    for (const auto& polygon : captured.polygons)
        for (const Point& p : polygon) {
            bool known = false;
            for (const Point& q : out)
                known = known || (std::fabs(p[0] - q[0]) < 1e-2f && std::fabs(p[1] - q[1]) < 1e-2f &&
                                  std::fabs(p[2] - q[2]) < 1e-2f);
            if (!known) out.push_back(p);
        }
    return out;
}

void expectCorners(const std::vector<Point>& got, std::vector<Point> expected) {
    ASSERT_EQ(got.size(), expected.size());
    for (const Point& e : expected) {
        bool found = false;
        for (const Point& g : got)
            found = found || (std::fabs(g[0] - e[0]) < 2e-2f && std::fabs(g[1] - e[1]) < 2e-2f &&
                              std::fabs(g[2] - e[2]) < 2e-2f);
        EXPECT_TRUE(found) << "no corner at (" << e[0] << ", " << e[1] << ", " << e[2] << ")";
    }
}

constexpr float RANGE = 100.0f;

TEST_F(GlTest, BillboardStandsOnACornerFacingTheCamera) {
    // Camera level with the centre, 10 in front along +z: the corners lie left
    // of, above, right of and below the centre, scaled per axis.
    const auto got = corners(capturePolygons(RANGE, [] { drawBillboard(5, 2, 7, 5, 2, -3, 22, 18, 22); }));
    expectCorners(got, {{5 - 22, 2, -3}, {5, 2 + 18, -3}, {5 + 22, 2, -3}, {5, 2 - 18, -3}});
}

TEST_F(GlTest, BillboardSeenFromStraightAboveCollapses) {
    const auto captured = capturePolygons(RANGE, [] { drawBillboard(0, 50, 0, 0, 0, 0, 3, 3, 3); });
    for (const Point& p : corners(captured)) {
        EXPECT_NEAR(p[0], 0, 1e-2);
        EXPECT_NEAR(p[1], 0, 1e-2);
        EXPECT_NEAR(p[2], 0, 1e-2);
    }
}

TEST_F(GlTest, GlowQuadHasALowerBoundOnItsSizeAndTurnsAboutTheDiagonal) {
    // Seen along -z the diagonal axis (1, 1, 1) gives side (-1, 1, 0) and up (-1, -1, 0).
    auto glow = [](float size) {
        return corners(capturePolygons(RANGE, [size] { drawGlowQuad(0, 0, 10, 0, 0, 0, size); }));
    };
    expectCorners(glow(0.1f), {{-1, 1, 0}, {1, 1, 0}, {1, -1, 0}, {-1, -1, 0}});
    expectCorners(glow(0.2f), {{-1, 1, 0}, {1, 1, 0}, {1, -1, 0}, {-1, -1, 0}});
    expectCorners(glow(2.0f), {{-10, 10, 0}, {10, 10, 0}, {10, -10, 0}, {-10, -10, 0}});
}

TEST_F(GlTest, FixedGlowQuadHasUnitHalfAxes) {
    // Seen from +x the axis (0, 0, 1) gives side (0, -1, 0) and up (0, 0, -1).
    const auto got = corners(capturePolygons(RANGE, [] { drawFixedGlowQuad(10, 0, 0, 0, 0, 0); }));
    expectCorners(got, {{0, -1, 0}, {0, 0, 1}, {0, 1, 0}, {0, 0, -1}});
}

TEST_F(GlTest, ScenerySpriteStandsUprightWhateverTheCameraHeight) {
    auto sprite = [](float cameraY, int pair) {
        return capturePolygons(RANGE, [cameraY, pair] { drawScenerySprite(0, cameraY, 10, 0, 0, 0, 2, 3, 2, pair); });
    };
    const CapturedPolygons level = sprite(0, 0), high = sprite(500, 0);
    ASSERT_FALSE(level.polygons.empty());
    expectCorners(corners(high), corners(level));
    expectCorners(corners(level), {{-2, 0, 0}, {0, 3, 0}, {2, 0, 0}, {0, -3, 0}});
    const size_t oneQuad = capturePolygons(RANGE, [] { drawFixedGlowQuad(10, 0, 0, 0, 0, 0); }).vertexCount();
    EXPECT_EQ(level.vertexCount(), 2 * oneQuad) << "the mask and the colour pass";
    // Pairs 0 to 9 have both slots among the 51; others are refused.
    EXPECT_TRUE(sprite(0, -1).polygons.empty());
    EXPECT_TRUE(sprite(0, SCENERY_TEXTURE_PAIRS).polygons.empty());
    EXPECT_FALSE(sprite(0, SCENERY_TEXTURE_PAIRS - 1).polygons.empty());
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
}

class ScenerySprites : public GlTest {
protected:
    void SetUp() override {
        GlTest::SetUp();
        simulator = Simulator::create(SimulatorSizeInfo(), nullptr, makePhysVector3(0, -8, 0));
        raceCars[0].body = simulator->createRigidBody();
        raceCars[0].body->setPosition(makePhysVector3(0, 0, 0));
        cameraEye = makePhysVector3(0, 5, -50);   // beside every sprite, never on one
        scenerySpriteCount = 0;
        scenerySpriteFrameCounter = 0;
    }
    void TearDown() override {
        raceCars[0].body = nullptr;
        cameraEye = PhysVector3{};
        Simulator::destroy(simulator);
        scenerySpriteCount = 0;
        scenerySpriteFrameCounter = 0;
        glBlendFunc(GL_SRC_ALPHA, GL_ONE);
        GlTest::TearDown();
    }
    void addSprite(float x, float z) { scenerySprites[scenerySpriteCount++] = ScenerySprite{x, 0, z, 0, 0}; }
    // Sprites drawn by one drawScenerySprites, each as its mask and its colour quad.
    size_t drawnSprites() {
        const CapturedPolygons captured = capturePolygons(1000, [] { drawScenerySprites(); });
        glDisable(GL_BLEND);
        glDisable(GL_CULL_FACE);
        glDisable(GL_LIGHTING);
        glDisable(GL_DEPTH_TEST);
        return captured.vertexCount() / (2 * verticesPerQuad);
    }
    size_t verticesPerQuad = 0;
    Simulator* simulator = nullptr;
};

TEST_F(ScenerySprites, OnlyThoseWithinSixHundredUnitsAreDrawn) {
    verticesPerQuad = capturePolygons(RANGE, [] { drawFixedGlowQuad(10, 0, 0, 0, 0, 0); }).vertexCount();
    addSprite(599.9f, 0);
    addSprite(0, -600);   // exactly 600 away
    addSprite(300, 300);
    EXPECT_EQ(drawnSprites(), 2u);
}

TEST_F(ScenerySprites, TheFifthCallSortsFarToNearAndTheNearestThreeHundredAreDrawn) {
    verticesPerQuad = capturePolygons(RANGE, [] { drawFixedGlowQuad(10, 0, 0, 0, 0, 0); }).vertexCount();
    // 301 sprites, the nearest first: before the sort the last 300 are considered
    // and the nearest (index 0) is left out.
    for (int i = 0; i < 301; ++i) addSprite(float(i), 0);
    for (int call = 0; call < 4; ++call) EXPECT_EQ(drawnSprites(), 300u) << call;
    EXPECT_EQ(scenerySprites[0].x, 0.0f);
    drawnSprites();   // the fifth call sorts
    EXPECT_EQ(scenerySprites[0].x, 300.0f);
    EXPECT_EQ(scenerySprites[300].x, 0.0f);
    EXPECT_FLOAT_EQ(scenerySprites[0].distance, 300.0f);
}

TEST_F(ScenerySprites, NothingIsDrawnWithoutThePlayersCar) {
    verticesPerQuad = capturePolygons(RANGE, [] { drawFixedGlowQuad(10, 0, 0, 0, 0, 0); }).vertexCount();
    addSprite(10, 0);
    raceCars[0].body = nullptr;
    EXPECT_EQ(drawnSprites(), 0u);
}

}  // namespace
