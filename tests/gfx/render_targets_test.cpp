// The projection, the render targets, the glow chain, the reflection render
// and the sky, read back from Mesa.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "gfx/draw_shortcuts.h"
#include "gfx/gl_ext.h"
#include "gfx/lean_programs.h"
#include "gfx/lights.h"
#include "gfx/model.h"
#include "gfx/render_targets.h"
#include "gfx/scene_models.h"
#include "gfx/shaders.h"
#include "gfx/texture.h"
#include "gl_test_support.h"
#include "ms3d_builder.h"
#include "platform/physics.h"
#include "state/camera_state.h"
#include "state/frame_clock.h"
#include "state/game_state.h"
#include "state/race_cars.h"
#include "state/race_selection.h"
#include "state/race_status.h"

namespace {

constexpr double PI = 3.14159265358979;

std::array<float, 16> projectionMatrix() {
    std::array<float, 16> m{};
    glGetFloatv(GL_PROJECTION_MATRIX, m.data());
    return m;
}

TEST_F(GlTest, ProjectionForTheRaceAndTheMenus) {
    struct Case {
        const char* what;
        int state;
        float speed;
        int width, height;
        double fovDegrees, aspect, farPlane;
        int viewportHeight;
    };
    const Case cases[] = {
        {"menus", 1, 0, 800, 600, 35, 800.0 / 600.0, 100, 600},
        {"menus ignore the speed", 2, 50, 800, 600, 35, 800.0 / 600.0, 100, 600},
        {"race standing", 0, 0, 800, 600, 80, 800.0 / 600.0, 15000, 600},
        {"race at speed 20", 0, 20, 800, 600, 90, 800.0 / 600.0, 15000, 600},
        {"height 0 taken as 1", 1, 0, 800, 0, 35, 800.0, 100, 1},
    };
    for (const Case& c : cases) {
        gameState = c.state;
        playerSpeed = c.speed;
        resizeViewport(c.width, c.height);
        GLint viewport[4];
        glGetIntegerv(GL_VIEWPORT, viewport);
        EXPECT_EQ(viewport[2], c.width) << c.what;
        EXPECT_EQ(viewport[3], c.viewportHeight) << c.what;
        const std::array<float, 16> m = projectionMatrix();
        const double f = 1.0 / std::tan(c.fovDegrees / 2 * PI / 180);
        const double n = 0.1;
        EXPECT_NEAR(m[5], f, 1e-5 * f) << c.what;
        EXPECT_NEAR(m[0], f / c.aspect, 1e-5 * f) << c.what;
        EXPECT_NEAR(m[10], -(c.farPlane + n) / (c.farPlane - n), 1e-6) << c.what;
        EXPECT_NEAR(m[14], -2 * c.farPlane * n / (c.farPlane - n), 1e-6) << c.what;
        GLint mode = 0;
        glGetIntegerv(GL_MATRIX_MODE, &mode);
        EXPECT_EQ(mode, GL_MODELVIEW) << c.what;
    }
    gameState = 1;
    playerSpeed = 0;
    glViewport(0, 0, GL_TEST_WIDTH, GL_TEST_HEIGHT);
}

const uint8_t* texel(const std::vector<uint8_t>& pixels, int width, int x, int y) {
    return &pixels[(size_t(y) * width + x) * 3];
}

class RenderPasses : public GlTest {
protected:
    static void SetUpTestSuite() {
        GlTest::SetUpTestSuite();
        if (!glTestContextReady()) return;
        ready = buildTestShaderPrograms();
        if (!ready) return;
        // The shortcuts' entry points and lean builds, as the game's set-up
        // makes them: with the shortcuts on, the passes draw off screen as in
        // the game.
        loadShortcutEntryPoints();
        TempDir dir;
        copyShaders(dir.path());
        ScopedWorkingDir cwd(dir.path());
        buildLeanPrograms();
        createRenderTargets();
    }
    void SetUp() override {
        GlTest::SetUp();
        ASSERT_TRUE(ready);
    }
    void TearDown() override {
        useProgram(0);
        glViewport(0, 0, GL_TEST_WIDTH, GL_TEST_HEIGHT);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(0, GL_TEST_WIDTH, 0, GL_TEST_HEIGHT, -100, 100);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glDisable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
        glDisable(GL_CULL_FACE);
        glDisable(GL_BLEND);
        glowOnCpuAllowed = true;
        GlTest::TearDown();
    }
    static void runGlowChain() {
        postProcessPass(3, 0);
        postProcessPass(3, 1);
        postProcessPass(2, 1);
        postProcessPass(2, 2);
    }
    static void fillLuminance(uint8_t value) {
        const std::vector<uint8_t> pixels(256 * 256, value);
        glBindTexture(GL_TEXTURE_2D, luminanceTexture);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_LUMINANCE, 256, 256, 0, GL_LUMINANCE, GL_UNSIGNED_BYTE, pixels.data());
    }
    // A white square of side 16 at the centre of a black 800 x 600 picture, in the screen copy.
    static void brightSpotInTheScreenCopy() {
        glClear(GL_COLOR_BUFFER_BIT);
        glBindTexture(GL_TEXTURE_2D, 0);
        glDisable(GL_TEXTURE_2D);
        glColor4f(1, 1, 1, 1);
        glRectf(392, 292, 408, 308);
        glEnable(GL_TEXTURE_2D);
        copyScreenToTexture();
    }
    // The glow texture after the whole chain, with the shortcuts or without,
    // over the picture drawScene draws untextured on a black screen. With
    // them, the passes draw off screen and the bright pass reads the screen
    // shrunk to the glow's size; without, the full screen copy.
    static std::vector<uint8_t> glowOf(bool shortcuts, const std::function<void()>& drawScene) {
        drawShortcutsAllowed = shortcuts;
        glClear(GL_COLOR_BUFFER_BIT);
        glBindTexture(GL_TEXTURE_2D, 0);
        glDisable(GL_TEXTURE_2D);
        drawScene();
        glColor4f(1, 1, 1, 1);
        glEnable(GL_TEXTURE_2D);
        copyScreenAndRunGlowPasses();
        drawShortcutsAllowed = true;
        return textureRgb(glowTexture, 256, 256);
    }
    struct GlowDifference {
        int largest = 0;       // in 255ths
        size_t apart = 0;      // values that differ at all
        size_t lit = 0;        // values of the first glow above zero
    };
    static GlowDifference differenceOf(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
        GlowDifference d;
        EXPECT_EQ(a.size(), b.size());
        for (size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
            const int difference = std::abs(int(a[i]) - int(b[i]));
            d.largest = std::max(d.largest, difference);
            d.apart += difference != 0;
            d.lit += a[i] != 0;
        }
        return d;
    }
    static bool ready;
};
bool RenderPasses::ready = false;

TEST_F(RenderPasses, TargetsHaveTheirSizesAndFormats) {
    struct Case {
        unsigned int texture;
        int width, height;
    };
    for (Case c : {Case{screenCopyTexture, 800, 600}, Case{glowTexture, 256, 256}, Case{reflectionTexture, 256, 256}}) {
        ASSERT_NE(c.texture, 0u);
        glBindTexture(GL_TEXTURE_2D, c.texture);
        GLint width = 0, height = 0, format = 0, minFilter = 0, wrapS = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &format);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minFilter);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &wrapS);
        EXPECT_EQ(width, c.width);
        EXPECT_EQ(height, c.height);
        EXPECT_EQ(format, GL_RGBA);
        EXPECT_EQ(minFilter, GL_LINEAR);
        EXPECT_EQ(wrapS, GL_CLAMP_TO_EDGE);
    }
    glBindTexture(GL_TEXTURE_CUBE_MAP, environmentCubeMap);
    for (unsigned int face : cubeMapFaceTargets) {
        GLint width = 0, format = 0;
        glGetTexLevelParameteriv(face, 0, GL_TEXTURE_WIDTH, &width);
        glGetTexLevelParameteriv(face, 0, GL_TEXTURE_INTERNAL_FORMAT, &format);
        EXPECT_EQ(width, 256);
        EXPECT_EQ(format, GL_RGB);
    }
    GLint minFilter = 0, generate = 0;
    glGetTexParameteriv(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, &minFilter);
    glGetTexParameteriv(GL_TEXTURE_CUBE_MAP, GL_GENERATE_MIPMAP, &generate);
    EXPECT_EQ(minFilter, GL_NEAREST);
    EXPECT_EQ(generate, GL_TRUE);
    glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
}

TEST_F(RenderPasses, ABrightSpotGlowsAroundItselfAndNowhereElse) {
    fillLuminance(0);
    brightSpotInTheScreenCopy();
    runGlowChain();
    const std::vector<uint8_t> glow = textureRgb(glowTexture, 256, 256);
    // The spot lies at the glow texture's centre, about five texels wide.
    EXPECT_GT(texel(glow, 256, 128, 128)[0], 60);
    EXPECT_GT(texel(glow, 256, 128 + 5, 128)[0], 0) << "blurred sideways";
    EXPECT_GT(texel(glow, 256, 128, 128 + 5)[0], 0) << "blurred up and down";
    for (auto [x, y] : {std::array<int, 2>{20, 20}, {128, 20}, {240, 200}, {128 + 12, 128}})
        EXPECT_EQ(texel(glow, 256, x, y)[0], 0) << x << " " << y;
}

// The later passes draw only where the first bright pass let something
// through, and the glow must come out as the whole quads give it: spots in
// the middle, at the edges and in a corner, near and far from each other.
TEST_F(RenderPasses, TheGlowPassesOverTheirCoverGiveTheWholeGlow) {
    auto spots = [] {
        for (auto [x, y, size, grey] : {std::array<float, 4>{392, 292, 16, 1.0f}, {0, 0, 9, 0.9f}, {795, 300, 5, 0.8f},
                                        {200, 596, 30, 1.0f}, {240, 560, 4, 0.6f}, {600, 100, 2, 1.0f}}) {
            glColor4f(grey, grey * 0.7f, 1.0f - grey * 0.5f, 1);
            glRectf(x, y, x + size, y + size);
        }
        // Dots of one glow texel, three texels before the end of a block of
        // sixteen, in every other block: their glow reaches blocks with no dot.
        glColor4f(1, 1, 1, 1);
        for (int k = 0; k < 16; k += 2)
            for (int m = 1; m < 16; m += 4) {
                const float x = std::floor(3.125f * (16 * k + 13.5f)), y = std::floor(2.34375f * (16 * m + 13.5f));
                glRectf(x - 1, y - 1, x + 2, y + 2);
            }
    };
    ASSERT_TRUE(screenShrunkForGlow());
    fillLuminance(0);
    const std::vector<uint8_t> whole = glowOf(false, spots);
    // From the shrunk screen by the processor and off screen, and off screen
    // from the full copy, as where the driver has no scaling copy.
    const PFNGLBLITFRAMEBUFFEREXTPROC blit = ext::glBlitFramebufferEXT;
    for (const char* source : {"shrunk screen, on the processor", "shrunk screen", "full copy"}) {
        SCOPED_TRACE(source);
        ext::glBlitFramebufferEXT = std::strcmp(source, "full copy") != 0 ? blit : nullptr;
        glowOnCpuAllowed = std::strcmp(source, "shrunk screen") != 0;
        fillLuminance(0);
        const std::vector<uint8_t> glow = glowOf(true, spots);
        const GlowDifference d = differenceOf(whole, glow);
        EXPECT_LE(d.largest, 1);
        EXPECT_GT(d.lit, 300u) << "the spots glowed";
        // The luminance holds the glow for the next frame, in the glow's own format.
        EXPECT_EQ(textureRgb(luminanceTexture, 256, 256), glow);
        GLint format = 0;
        glBindTexture(GL_TEXTURE_2D, luminanceTexture);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &format);
        EXPECT_EQ(format, GL_RGBA);
    }
    ext::glBlitFramebufferEXT = blit;
}

// Both bright passes run as one pass with the shortcuts: the glow comes out as
// the two passes give it, over brightness ramps through the threshold and its
// knee, in every hue, under a luminance ramp through the adaptation's range.
TEST_F(RenderPasses, TheBrightPassesInOneGiveWhatTheTwoGive) {
    ASSERT_TRUE(brightPassesInOne());
    std::vector<uint8_t> luminance(256 * 256);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) luminance[size_t(y) * 256 + x] = uint8_t(190 + (y * 65) / 255);
    auto fillLuminanceRamp = [&] {
        glBindTexture(GL_TEXTURE_2D, luminanceTexture);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_LUMINANCE, 256, 256, 0, GL_LUMINANCE, GL_UNSIGNED_BYTE, luminance.data());
    };
    // Six bands, each dark on the left and at full strength on the right.
    auto ramps = [] {
        const float hues[6][3] = {{1, 1, 1}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0.6f, 0.2f}, {0.3f, 0.8f, 1}};
        glBegin(GL_QUADS);
        for (int band = 0; band < 6; ++band) {
            const float y0 = 100.0f * float(band), y1 = y0 + 100.0f;
            glColor3f(0.3f * hues[band][0], 0.3f * hues[band][1], 0.3f * hues[band][2]);
            glVertex2f(0, y0);
            glColor3fv(hues[band]);
            glVertex2f(800, y0);
            glVertex2f(800, y1);
            glColor3f(0.3f * hues[band][0], 0.3f * hues[band][1], 0.3f * hues[band][2]);
            glVertex2f(0, y1);
        }
        glEnd();
    };
    fillLuminanceRamp();
    const std::vector<uint8_t> two = glowOf(false, ramps);
    // On the glow's frame buffer, and worked out by the processor.
    for (const bool onCpu : {false, true}) {
        SCOPED_TRACE(onCpu ? "on the processor" : "on the frame buffer");
        glowOnCpuAllowed = onCpu;
        fillLuminanceRamp();
        const GlowDifference d = differenceOf(two, glowOf(true, ramps));
        EXPECT_LE(d.largest, 1);
        EXPECT_LE(d.apart, two.size() / 100) << "at most one value in a hundred a step apart";
        EXPECT_GT(d.lit, two.size() / 10) << "the ramps glowed";
    }
}

// With the shortcuts the luminance keeps the glow's own format; the HDR pass
// reads its red channel, which holds the same values either way.
TEST_F(RenderPasses, OnlyTheSecondBlurPassRefreshesTheLuminance) {
    std::vector<uint8_t> refreshed[2];
    for (const bool shortcuts : {false, true}) {
        SCOPED_TRACE(shortcuts ? "shortcuts on" : "shortcuts off");
        drawShortcutsAllowed = shortcuts;
        fillLuminance(77);
        brightSpotInTheScreenCopy();
        postProcessPass(3, 0);
        postProcessPass(3, 1);
        postProcessPass(2, 1);
        std::vector<uint8_t> luminance = textureRgb(luminanceTexture, 256, 256);
        EXPECT_EQ(texel(luminance, 256, 20, 20)[0], 77);
        EXPECT_EQ(texel(luminance, 256, 128, 128)[0], 77);
        postProcessPass(2, 2);
        GLint format = 0;
        glBindTexture(GL_TEXTURE_2D, luminanceTexture);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &format);
        EXPECT_EQ(format, shortcuts ? GL_RGBA : GL_LUMINANCE);
        luminance = textureRgb(luminanceTexture, 256, 256);
        const std::vector<uint8_t> glow = textureRgb(glowTexture, 256, 256);
        EXPECT_EQ(texel(luminance, 256, 20, 20)[0], 0);
        EXPECT_GT(texel(luminance, 256, 128, 128)[0], 100);
        EXPECT_NEAR(texel(luminance, 256, 128, 128)[0], texel(glow, 256, 128, 128)[0], 2);
        for (size_t i = 0; i < luminance.size(); i += 3) refreshed[shortcuts].push_back(luminance[i]);
    }
    drawShortcutsAllowed = true;
    EXPECT_TRUE(refreshed[0] == refreshed[1]) << "the red channel holds the same luminance in either format";
}

class ReflectionRender : public RenderPasses {
protected:
    void SetUp() override {
        RenderPasses::SetUp();
        if (HasFatalFailure()) return;
        simulator = Simulator::create(SimulatorSizeInfo(), nullptr, makePhysVector3(0, -8, 0));
        raceCars[0].body = simulator->createRigidBody();
        raceCars[0].body->setPosition(makePhysVector3(0, 0, 0));
        cameraPosition = makePhysVector3(0, 0, -10);   // the view runs down -z: +x is to its right
        streetLightCount = 0;
        red = solidTexture(255, 0, 0);
        // A red square left of the view's centre, facing it.
        Ms3dBuilder b = Ms3dBuilder::quad(1.5f);
        for (Ms3dBuilder::V& v : b.vertices) {
            v.x -= 3;
            v.z -= 10;
        }
        const std::vector<uint8_t> bytes = b.bytes();
        model = std::make_unique<Ms3dModel>();
        ASSERT_TRUE(model->loadFromMemory(bytes.data(), bytes.size()));
        model->materials[0].texture = red;
        useProgram(lightProgram);
        selectShaderLights();
        const float one[4] = {1, 1, 1, 1}, zero[4] = {0, 0, 0, 1};
        setMaterialUniforms(one, one, one, zero, zero, 0.0f);
        useProgram(0);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);   // as the game's set-up leaves it, for the depth pre-pass
    }
    void TearDown() override {
        model->materials[0].texture = 0;
        glDeleteTextures(1, &red);
        mapVisualModel = garageModel = nullptr;
        raceCars[0].body = nullptr;
        Simulator::destroy(simulator);
        cameraPosition = PhysVector3{};
        RenderPasses::TearDown();
    }
    // Red texels of the reflection texture, in its left and its right half.
    std::array<int, 2> redHalves() {
        const std::vector<uint8_t> pixels = textureRgb(reflectionTexture, 256, 256);
        std::array<int, 2> halves{0, 0};
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 256; ++x) {
                const uint8_t* p = texel(pixels, 256, x, y);
                if (p[0] > p[1] + 30 && p[0] > p[2] + 30) ++halves[x < 128 ? 0 : 1];
            }
        return halves;
    }
    Simulator* simulator = nullptr;
    std::unique_ptr<Ms3dModel> model;
    GLuint red = 0;
};

TEST_F(ReflectionRender, TheRaceReflectionIsMirroredLeftToRight) {
    mapVisualModel = model.get();
    gameState = 0;
    renderReflection(true);
    gameState = 1;
    const std::array<int, 2> halves = redHalves();
    EXPECT_GT(halves[1], 200) << "the square left of the view shows on the right";
    EXPECT_EQ(halves[0], 0);
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 800) << "the screen's viewport again";
    GLint frontFace = 0;
    glGetIntegerv(GL_FRONT_FACE, &frontFace);
    EXPECT_EQ(frontFace, GL_CCW) << "counter-clockwise faces are the front ones again";
}

TEST_F(ReflectionRender, TheGarageReflectionIsNotMirrored) {
    garageModel = model.get();
    menuClock = 0;   // tilted 10 degrees, not turned
    renderReflection(false);
    const std::array<int, 2> halves = redHalves();
    EXPECT_GT(halves[0], 200);
    EXPECT_EQ(halves[1], 0);
}

TEST_F(RenderPasses, TheSkyIsADarkDomeWithCloudsTintedByTheMap) {
    // Cloud texture in slot 36: a bright texture, so its tint is plain.
    const unsigned int keptCloud = textureSlots[CLOUD_TEXTURE_SLOT];
    textureSlots[CLOUD_TEXTURE_SLOT] = solidTexture(255, 255, 255);
    gameState = 0;
    auto sky = [](int variant) {
        mapVariant = variant;
        resizeViewport(800, 600);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        glLoadIdentity();
        glRotatef(-10, 1, 0, 0);   // looking a little up
        drawSky();
        return readPixel(400, 500);
    };
    // The dome (0, 0, 0.1) under two layers that each add half the map's cloud colour.
    struct Case {
        int variant;
        float r, g, b;
    };
    for (Case c : {Case{0, 0.3f, 0.2f, 0}, Case{1, 0.5f, 0.4f, 0.3f}, Case{2, 0.1f, 0.1f, 0.1f}, Case{3, 0.4f, 0.4f, 0.4f}}) {
        const std::array<int, 3> p = sky(c.variant);
        EXPECT_NEAR(p[0], 255 * c.r, 3) << c.variant;
        EXPECT_NEAR(p[1], 255 * c.g, 3) << c.variant;
        EXPECT_NEAR(p[2], std::min(255.0f, 255 * (0.1f + c.b)), 3) << c.variant;
    }
    // The state the sky leaves: its squash undone, the texture matrix clean, culling back on.
    float modelview[16], texture[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, modelview);
    glGetFloatv(GL_TEXTURE_MATRIX, texture);
    glLoadIdentity();
    glRotatef(-10, 1, 0, 0);
    float expected[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, expected);
    for (int i = 0; i < 16; ++i) {
        EXPECT_NEAR(modelview[i], expected[i], 1e-6f) << i;
        EXPECT_EQ(texture[i], i % 5 == 0 ? 1.0f : 0.0f) << i;
    }
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    EXPECT_FALSE(glIsEnabled(GL_BLEND));

    const float scroll = skyScroll;
    timeFactor = 2.0f;
    drawSky();
    EXPECT_FLOAT_EQ(skyScroll, scroll + 2e-6f);
    timeFactor = 0;
    glDeleteTextures(1, &textureSlots[CLOUD_TEXTURE_SLOT]);
    textureSlots[CLOUD_TEXTURE_SLOT] = keptCloud;
    gameState = 1;
    mapVariant = 0;
}

TEST_F(GlTest, TheSkyBoxHasFiveFacesAndNoFloor) {
    const CapturedPolygons box = capturePolygons(10000, [] { drawSkyBox(0, -1000, 0, 8000, 3000, 8000); });
    ASSERT_FALSE(box.polygons.empty());
    float lowest = 1e9f, highest = -1e9f;
    for (const auto& polygon : box.polygons) {
        bool allOnTheFloor = true;
        for (const auto& v : polygon) {
            allOnTheFloor = allOnTheFloor && std::fabs(v[1] + 1000) < 1;
            lowest = std::min(lowest, v[1]);
            highest = std::max(highest, v[1]);
            EXPECT_LE(std::fabs(v[0]), 4000.5f);
            EXPECT_LE(std::fabs(v[2]), 4000.5f);
        }
        EXPECT_FALSE(allOnTheFloor) << "a floor face";
    }
    EXPECT_NEAR(lowest, -1000, 1);
    EXPECT_NEAR(highest, 2000, 1);
}

}  // namespace
