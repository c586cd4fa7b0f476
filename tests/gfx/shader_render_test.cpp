// What the three GLSL programs compute, read back from the screen.
#include <gtest/gtest.h>

#include <GL/gl.h>
#include <GL/glu.h>

#include <memory>

#include "gfx/gl_ext.h"
#include "gfx/model.h"
#include "gfx/shaders.h"
#include "gl_test_support.h"
#include "ms3d_builder.h"

namespace {

// The tests here draw with the shader programs into the test window and compare the pixels read
// back with values worked out by hand. The programs are built once per test suite, and the shared
// ready flag stops a test whose programs did not build. One derived fixture draws a lit, textured
// quad model with lighting uniforms set to a dark baseline, so a test changes just the inputs it
// measures. The other draws a texture over a small square to check the blur and bright passes.
// Each test leaves program 0 in use and texture unit 1 empty for the next one.
class ShaderRender : public GlTest {
protected:
    static void SetUpTestSuite() {
        GlTest::SetUpTestSuite();
        if (!glTestContextReady()) return;
        ready = buildTestShaderPrograms();
    }
    void SetUp() override {
        GlTest::SetUp();
        // A fatal failure in SetUp keeps gtest from running the test body, while TearDown still
        // runs.
        ASSERT_TRUE(ready);
    }
    void TearDown() override {
        useProgram(0);
        ext::glActiveTextureARB(GL_TEXTURE1_ARB);
        glBindTexture(GL_TEXTURE_2D, 0);
        // glBindTexture acts on the active unit, so unit 0 has to be active again before other
        // code binds textures.
        ext::glActiveTextureARB(GL_TEXTURE0_ARB);
        GlTest::TearDown();
    }
    static bool ready;
};
bool ShaderRender::ready = false;

class LightProgram : public ShaderRender {
protected:
    void SetUp() override {
        ShaderRender::SetUp();
        const Ms3dBuilder quad = Ms3dBuilder::quad(100.0f);
        std::vector<uint8_t> bytes = quad.bytes();
        model = std::make_unique<Ms3dModel>();
        ASSERT_TRUE(model->loadFromMemory(bytes.data(), bytes.size()));
        grey = solidTexture(128, 128, 128);
        model->materials[0].texture = grey;

        useProgram(lightProgram);
        // glUniform calls write to the program in use, so this and setMaterial must come after
        // useProgram.
        parkLightUniforms();
        setMaterial(0);
    }
    void TearDown() override {
        // The fixture made this texture and deletes it itself, so the model drops the name first.
        model->materials[0].texture = 0;
        glDeleteTextures(1, &grey);
        LightProgram::ShaderRender::TearDown();
    }
    // Varies the ambient light alone. At 0 the quad is black until a light or the reflection adds
    // something, at 1 the texture shows at full strength.
    void setMaterial(float ambient) {
        const float a[4] = {ambient, ambient, ambient, 1}, one[4] = {1, 1, 1, 1}, zero[4] = {0, 0, 0, 1};
        setMaterialUniforms(a, one, one, zero, zero, 0.0f);
    }
    // Draws with whatever program and uniforms are set, with the model's origin moved to pixel
    // (400, 300), the default place to read. Red alone is enough because the model's texture is
    // grey.
    int drawnRed(int x = 400, int y = 300) {
        glClear(GL_COLOR_BUFFER_BIT);
        glPushMatrix();
        glTranslatef(400, 300, 0);
        model->draw(false);
        glPopMatrix();
        return readPixel(x, y)[0];
    }
    std::unique_ptr<Ms3dModel> model;
    GLuint grey = 0;
};

TEST_F(LightProgram, AmbientScalesTheTexture) {
    setMaterial(1.0f);
    EXPECT_NEAR(drawnRed(), 128, 1);
    const float ambient[4] = {0.2f, 0.2f, 0.2f, 1}, matAmbient[4] = {0.5f, 0.5f, 0.5f, 1};
    const float one[4] = {1, 1, 1, 1}, zero[4] = {0, 0, 0, 1};
    setMaterialUniforms(ambient, matAmbient, one, zero, zero, 0.0f);   // the race values
    // 128 * 0.2 * 0.5 = 12.8, which rounds to 13.
    EXPECT_NEAR(drawnRed(), 13, 1);
}

TEST_F(LightProgram, ParkedLightsAddNothing) {
    EXPECT_LE(drawnRed(), 1);
}

TEST_F(LightProgram, FillLightFacingTheSurface) {
    ext::glUniform4fARB(lightUniforms.lightPos[4], 0, 0, 1000, 1);
    ext::glUniform4fARB(lightUniforms.lightColor[4], 0.5f, 0.5f, 0.5f, 1);
    // The light is far out on the quad's axis, so it strikes the centre head on: 128 * 0.5 = 64.
    EXPECT_NEAR(drawnRed(), 64, 2);
}

TEST_F(LightProgram, SpotLightLightsAPoolBelowIt) {
    // A street light 20 units in front of the quad's centre, pointing at it.
    ext::glUniform4fARB(lightUniforms.lightPos[0], 0, 0, 20, 1);
    ext::glUniform3fARB(lightUniforms.lightOri[0], 0, 0, -1);
    int centre = drawnRed(400, 300);
    // This point is 80 units to the side of a light 20 units up, about 76 degrees off the light's
    // axis.
    int edge = drawnRed(480, 300);
    EXPECT_GT(centre, 30);
    EXPECT_LE(edge, 2) << "the focus narrows the cone";
    // The same light seen from behind its cone lights nothing.
    ext::glUniform3fARB(lightUniforms.lightOri[0], 0, 0, 1);
    EXPECT_LE(drawnRed(400, 300), 1);
}

TEST_F(LightProgram, BackFacesAreLitLikeFrontFaces) {
    ext::glUniform4fARB(lightUniforms.lightColor[4], 0.5f, 0.5f, 0.5f, 1);
    // Turned around, the quad shows its back; the light stands on the viewer's side,
    // which is the quad's -z side in its own space.
    ext::glUniform4fARB(lightUniforms.lightPos[4], 0, 0, -1000, 1);
    // The steps of drawnRed are repeated because the turn must follow the translation: the quad
    // then turns about its own centre and stays at pixel (400, 300).
    glClear(GL_COLOR_BUFFER_BIT);
    glPushMatrix();
    glTranslatef(400, 300, 0);
    glRotatef(180, 0, 1, 0);
    model->draw(false);
    glPopMatrix();
    EXPECT_NEAR(readPixel(400, 300)[0], 64, 2);
}

TEST_F(LightProgram, ReflectionIsAddedByRefInt) {
    GLuint red = solidTexture(255, 0, 0);
    ext::glActiveTextureARB(GL_TEXTURE1_ARB);
    glBindTexture(GL_TEXTURE_2D, red);
    ext::glActiveTextureARB(GL_TEXTURE0_ARB);
    // The red texture is already bound here, so the brightness measured next comes from refInt
    // alone.
    EXPECT_LE(drawnRed(), 1);
    ext::glUniform1fARB(lightUniforms.refInt, 1.0f);
    EXPECT_GE(drawnRed(), 250);
    std::array<int, 3> pixel = readPixel(400, 300);
    // Red without green shows that the light comes from the reflection texture, not from the grey
    // one.
    EXPECT_LE(pixel[1], 1);
    glDeleteTextures(1, &red);
}

TEST_F(LightProgram, DepthAgreesWithTheFixedFunctionPasses) {
    setMaterial(1.0f);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(60, 800.0 / 600.0, 0.1, 1000);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslatef(0, 0, -300);
    glRotatef(60, 1, 0.3f, 0);   // a tilted quad: every pixel has its own depth
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);

    useProgram(0);
    glColor4f(0, 0, 1, 1);   // the grey texture tinted blue
    model->draw(false);
    std::vector<uint8_t> fixedPass = readFrame();

    // Nothing is cleared between the passes, since the second one is tested against the depth the
    // first one left.
    useProgram(lightProgram);
    glEnable(GL_TEXTURE_2D);
    glDepthFunc(GL_EQUAL);   // the shader pass shows only where its depth is the very same
    model->draw(false);
    std::vector<uint8_t> shaderPass = readFrame();
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_DEPTH_TEST);

    // A covered pixel holds the first pass's (0, 0, 128). It counts as replaced once its red is
    // 128 too, which only the untinted shader pass gives.
    int covered = 0, replaced = 0;
    for (size_t i = 0; i < fixedPass.size(); i += 3)
        if (fixedPass[i] == 0 && fixedPass[i + 2] == 128) {
            ++covered;
            if (shaderPass[i] == 128 && shaderPass[i + 2] == 128) ++replaced;
        }
    // Without this check an empty frame would pass, with 0 replaced of 0 covered.
    EXPECT_GT(covered, 10000);
    EXPECT_EQ(replaced, covered);
}

class PostProcessPrograms : public ShaderRender {
protected:
    // Draws the texture over 256 x 256 pixels, so a texel of a 256-wide texture lands on one
    // pixel. The caller selects the program and leaves unit 0 active. The viewport is put back,
    // the matrices are not.
    void drawScreenQuad(GLuint texture) {
        glViewport(0, 0, 256, 256);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(0, 256, 0, 256, -1, 1);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glBindTexture(GL_TEXTURE_2D, texture);
        glClear(GL_COLOR_BUFFER_BIT);
        glBegin(GL_QUADS);
        glTexCoord2f(0, 0);
        glVertex2f(0, 0);
        glTexCoord2f(1, 0);
        glVertex2f(256, 0);
        glTexCoord2f(1, 1);
        glVertex2f(256, 256);
        glTexCoord2f(0, 1);
        glVertex2f(0, 256);
        glEnd();
        glViewport(0, 0, GL_TEST_WIDTH, GL_TEST_HEIGHT);
    }
};

TEST_F(PostProcessPrograms, BlurSpreadsAlongItsDirectionOnlyAndKeepsTheSum) {
    // One white column at x = 128 of a 256 x 256 texture.
    std::vector<uint8_t> pixels(256 * 256 * 3, 0);
    for (int y = 0; y < 256; ++y)
        for (int c = 0; c < 3; ++c) pixels[(size_t(y) * 256 + 128) * 3 + c] = 255;
    GLuint line = solidTexture(0, 0, 0);
    glBindTexture(GL_TEXTURE_2D, line);
    // A row is 768 bytes, a multiple of 4, so the default unpack alignment fits the packed pixels.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 256, 256, 0, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());

    useProgram(blurProgram);
    ext::glUniform1iARB(blurUniforms.decal, 0);
    // 0.0039 is about 1/256, one texel. The last two numbers choose the direction, here x.
    ext::glUniform4fARB(blurUniforms.texOffset, 0.0039f, 0.0039f, 1, 0);
    drawScreenQuad(line);
    int sum = 0;
    for (int x = 118; x <= 138; ++x) {
        int value = readPixel(x, 100)[0];
        sum += value;
        // The blur may reach four texels to each side. Rounding those nine values can shift the
        // sum by 4.5 at most, hence the tolerance of 5.
        if (x < 124 || x > 132) {
            EXPECT_EQ(value, 0) << x;
        }
    }
    EXPECT_NEAR(sum, 255, 5) << "the weights sum to one";
    EXPECT_GT(readPixel(128, 100)[0], readPixel(129, 100)[0]);
    EXPECT_EQ(readPixel(127, 100)[0], readPixel(129, 100)[0]) << "symmetric";

    ext::glUniform4fARB(blurUniforms.texOffset, 0.0039f, 0.0039f, 0, 1);   // along y: the column stays
    drawScreenQuad(line);
    EXPECT_EQ(readPixel(128, 100)[0], 255);
    EXPECT_EQ(readPixel(127, 100)[0], 0);
    glDeleteTextures(1, &line);
}

TEST_F(PostProcessPrograms, BrightPassKeepsOnlyTheBrightestParts) {
    useProgram(hdrProgram);
    ext::glUniform1iARB(hdrUniforms.decal, 0);
    ext::glUniform1iARB(hdrUniforms.decal2, 1);
    ext::glUniform1fARB(hdrUniforms.exposure, hdrExposure);
    ext::glUniform1fARB(hdrUniforms.gamma, hdrGamma);
    GLuint black = solidTexture(0, 0, 0), white = solidTexture(255, 255, 255);
    ext::glActiveTextureARB(GL_TEXTURE1_ARB);
    // Unit 1 stands for last frame's glow; black leaves the threshold at its lowest for the cases
    // below.
    glBindTexture(GL_TEXTURE_2D, black);
    ext::glActiveTextureARB(GL_TEXTURE0_ARB);

    struct Case {
        uint8_t level;
        // Both bounds are inclusive. Level 230 gives 230 * 0.8 = 184 and 255 gives 204, while 170
        // lies on the slope between the two limits.
        int low, high;
    };
    // The night scene and the lit street (below 0.45 of full brightness) stay
    // black; from 0.85 on, 0.8 of a pixel glows.
    const Case cases[] = {{0, 0, 0}, {40, 0, 0}, {100, 0, 0}, {170, 45, 80}, {230, 175, 195}, {255, 198, 208}};
    for (const Case& c : cases) {
        GLuint source = solidTexture(c.level, c.level, c.level);
        drawScreenQuad(source);
        int value = readPixel(100, 100)[0];
        EXPECT_GE(value, c.low) << int(c.level);
        EXPECT_LE(value, c.high) << int(c.level);
        glDeleteTextures(1, &source);
    }
    // Run again over its own result, the brightest comes through once more
    // and what only just passed drops out.
    auto twice = [&](uint8_t level) {
        GLuint source = solidTexture(level, level, level);
        drawScreenQuad(source);
        const int once = readPixel(100, 100)[0];
        GLuint result = solidTexture(uint8_t(once), uint8_t(once), uint8_t(once));
        drawScreenQuad(result);
        GLuint both[] = {source, result};
        glDeleteTextures(2, both);
        return readPixel(100, 100)[0];
    };
    // 255 comes out near 204, still 0.8 of full brightness, so it passes again.
    EXPECT_GT(twice(255), 150);
    // 170 comes out at 80 or less, under the cut at about 115 (0.45 * 255).
    EXPECT_EQ(twice(170), 0);
    // A saturated colour glows by its largest channel.
    GLuint green = solidTexture(0, 255, 0);
    drawScreenQuad(green);
    // The expected level is 255 * 0.8 = 204. An average of the channels would be 85 and fall below
    // the cut.
    EXPECT_GT(readPixel(100, 100)[1], 198);
    // Where last frame's glow was near white the threshold is higher.
    GLuint dim = solidTexture(150, 150, 150);
    drawScreenQuad(dim);
    EXPECT_GT(readPixel(100, 100)[0], 0);
    ext::glActiveTextureARB(GL_TEXTURE1_ARB);
    glBindTexture(GL_TEXTURE_2D, white);
    ext::glActiveTextureARB(GL_TEXTURE0_ARB);
    drawScreenQuad(dim);
    // The source is the same as before and only unit 1 changed, so the drop to black comes from
    // the raised threshold.
    EXPECT_EQ(readPixel(100, 100)[0], 0);
    GLuint textures[] = {green, dim, black, white};
    glDeleteTextures(4, textures);
}

}  // namespace
