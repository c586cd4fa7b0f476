// The lens flare over a depth buffer made here: the sun's visibility from the
// depth samples around it, and the flare read back from the frame buffer.
#include <cmath>

#include "gfx/lens_flare.h"
#include "gfx/shadows.h"
#include "gl_test_support.h"

namespace {

class LensFlare : public GlTest {
protected:
    void SetUp() override {
        GlTest::SetUp();
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glDisable(GL_TEXTURE_2D);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    void TearDown() override {
        glDisable(GL_LIGHTING);
        glDisable(GL_CULL_FACE);
        glDisable(GL_DEPTH_TEST);
        GlTest::TearDown();
    }
    // A parallel view in which the sun (50, 320, 0) lands on window pixel
    // (x, y) of a width x height viewport, at depth 0.5.
    void viewSunAt(double x, double y, int width, int height) {
        glViewport(0, 0, width, height);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        const double left = 50.0 - 100.0 * x / width, bottom = 320.0 - 100.0 * y / height;
        glOrtho(left, left + 100.0, bottom, bottom + 100.0, -1.0, 1.0);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
    }
};

TEST_F(LensFlare, AllSamplesSeenWithTheSunInTheMiddleGiveNineTenths) {
    viewSunAt(400, 300, 800, 600);
    double fx = 1, fy = 1;
    EXPECT_NEAR(lensFlareIntensity(fx, fy), 0.9f, 1e-6f);
    // GL keeps its matrices in single precision.
    EXPECT_NEAR(fx, 0.0, 1e-6);
    EXPECT_NEAR(fy, 0.0, 1e-6);

    drawLensFlare();
    keepScreenshot("lens_flare_centre.bmp");
    // Away from the star and the streak only the glare shows: 0.3 x 0.9 of white over black.
    const auto corner = readPixel(5, 595);
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(corner[c], 0.27 * 255, 1.5) << c;
    // The star's centre is white.
    EXPECT_EQ(readPixel(400, 300), (std::array<int, 3>{255, 255, 255}));
    // The flare leaves the state it promises and the matrices as they were.
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    GLdouble projection[16];
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    EXPECT_NEAR(projection[0], 2.0 / 100.0, 1e-8);
}

TEST_F(LensFlare, ASunHiddenAtItsOwnPointGivesNoFlare) {
    viewSunAt(400, 300, 800, 600);
    // A speck in front of the sun covers its own pixel and no other sample.
    glColor3f(0.2f, 0.2f, 0.2f);
    glBegin(GL_QUADS);
    glVertex3f(49.9f, 319.9f, 0.5f);
    glVertex3f(50.1f, 319.9f, 0.5f);
    glVertex3f(50.1f, 320.1f, 0.5f);
    glVertex3f(49.9f, 320.1f, 0.5f);
    glEnd();
    double fx, fy;
    EXPECT_EQ(lensFlareIntensity(fx, fy), 0.0f);

    drawLensFlare();
    EXPECT_EQ(readPixel(5, 595), (std::array<int, 3>{0, 0, 0}));
    EXPECT_EQ(readPixel(410, 300), (std::array<int, 3>{0, 0, 0}));
    EXPECT_EQ(readPixel(400, 300), (std::array<int, 3>{51, 51, 51}));
}

TEST_F(LensFlare, SamplesOutsideTheViewportDoNotCount) {
    // The viewport is the lower left quarter of the window; the rest of the
    // window's depth buffer is clear too, so a sample read there would count.
    // The sun sits half a pixel inside the viewport's right edge: the columns
    // i = 1 to 4 fall outside, 45 of the 81 samples remain.
    viewSunAt(399.5, 150, 400, 300);
    double fx, fy;
    const float intensity = lensFlareIntensity(fx, fy);
    EXPECT_NEAR(fx, 0.9975, 1e-6);
    EXPECT_NEAR(fy, 0.0, 1e-6);
    const double distanceFactor = (1.2 - 0.9975) * 0.75;
    EXPECT_NEAR(intensity, distanceFactor * 45.0 / 81.0, 1e-6);

    drawLensFlare();
    keepScreenshot("lens_flare_edge.bmp");
    const auto corner = readPixel(5, 295);
    EXPECT_NEAR(corner[0], 0.3 * intensity * 255, 1.0);
    // Nothing is drawn outside the viewport.
    EXPECT_EQ(readPixel(600, 450), (std::array<int, 3>{0, 0, 0}));
    glViewport(0, 0, GL_TEST_WIDTH, GL_TEST_HEIGHT);
}

}  // namespace
