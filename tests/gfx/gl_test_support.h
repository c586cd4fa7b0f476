// A real window with a GL context (Mesa under Xvfb) for the drawing tests, and
// small helpers to make fixture files and read pixels back.
#pragma once
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "common/image_write.h"
#include "frame_pixels.h"
#include "test_support.h"

// Each test starts from the set-up's basic state: nothing bound, identity
// matrices, an orthographic 800 x 600 projection, blending, culling, lighting,
// fog and depth test off, texturing on. Each test must leave glGetError clean.
class GlTest : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    void SetUp() override;
    void TearDown() override;
};

// Whether the shared window and context could be made.
bool glTestContextReady();

// The colour at window pixel (x, y), origin bottom left, of the back buffer.
std::array<int, 3> readPixel(int x, int y);

// Keeps the back buffer as <name> in the folder QUELLON_SCREENSHOT_DIR names, when it names one.
void keepScreenshot(const char* name);
// A solid-colour image.
gen::Image solidImage(int width, int height, uint8_t r, uint8_t g, uint8_t b, int channels = 3);
// Copies data/shaders of the source tree to <dir>/base/shaders.
void copyShaders(const std::string& dir);
// Builds the three shader programs from the source tree's GLSL, with the
// extension entry points they need; false when any step fails.
bool buildTestShaderPrograms();

// What a drawing sent to GL, read back in feedback mode: every polygon's
// vertices in the coordinates of the current modelview's space, taken
// through an orthographic view of the cube [-range, range] on each axis.
struct CapturedPolygons {
    std::vector<std::vector<std::array<float, 3>>> polygons;
    size_t vertexCount() const;
};
CapturedPolygons capturePolygons(float range, const std::function<void()>& draw);

// With the Light program bound: every light parked far below, as the game
// parks unused slots, in white, the fill light dark; the spots pointing down
// with focus 5; the camera 500 units up the z axis; the material texture on
// unit 0, the reflection on unit 1, RefInt 0.
void parkLightUniforms();

// A size x size RGB texture of one colour, nearest filtering; the caller deletes it.
GLuint solidTexture(uint8_t r, uint8_t g, uint8_t b, int size = 4);
