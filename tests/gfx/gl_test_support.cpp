/*
 * Gives the GL tests one window and context, and the helpers to draw into it and read it back. The
 * first suite to start creates both, later suites share them, and a global environment closes them
 * after the last test. Before each test the fixture puts a fixed set of GL state in place, and
 * afterwards it reports a pending GL error. The helpers that call GL need that context current,
 * and the shader programs must be built before the light uniforms are parked.
 */
#include "gl_test_support.h"

#include <cstdlib>
#include <filesystem>

#include "gfx/gl_ext.h"
#include "gfx/shaders.h"
#include "platform/platform.h"

namespace {
// Tried without ready means that an earlier attempt failed; it is not repeated, and each GL test
// then fails in SetUp.
bool contextReady = false;
bool contextTried = false;

// Closes the window and the video system after the last test, so that the
// sanitizer build's leak check sees the platform layer shut down.
class GlWindowCloser : public ::testing::Environment {
public:
    void TearDown() override {
        if (!contextTried) return;
        if (platformHasGLContext()) {
            // The context is released before it is deleted, and the window goes after the context
            // made for it. The checks are needed because creation may have stopped at any step.
            platformMakeCurrent(false);
            platformDeleteGLContext();
        }
        if (platformHasWindow()) platformDestroyWindow();
        platformUnregisterWindowClass();
        contextReady = false;
    }
};
const auto* const windowCloser = ::testing::AddGlobalTestEnvironment(new GlWindowCloser);
}  // namespace

bool glTestContextReady() { return contextReady; }

void GlTest::SetUpTestSuite() {
    if (contextTried) return;
    contextTried = true;
    if (!platformRegisterWindowClass()) return;
    PixelFormatRequest format;
    if (!platformCreateWindow("gfx test", GL_TEST_WIDTH, GL_TEST_HEIGHT, false, format)) return;
    if (!platformCreateGLContext() || !platformMakeCurrent(true)) return;
    platformShowWindow();
    contextReady = true;
}

void GlTest::SetUp() {
    ASSERT_TRUE(contextReady) << "no GL window: is DISPLAY set to a running X server (Xvfb)?";
    // glGetError hands out one recorded error per call, so it is repeated until none is left and
    // an older error is not blamed on this test.
    while (glGetError() != GL_NO_ERROR) {
    }
    useProgram(0);
    glViewport(0, 0, GL_TEST_WIDTH, GL_TEST_HEIGHT);
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // One unit is one pixel, with the origin at the lower left, so drawing and readPixel share
    // coordinates.
    glOrtho(0, GL_TEST_WIDTH, 0, GL_TEST_HEIGHT, -100, 100);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glDisable(GL_LIGHTING);
    glDisable(GL_FOG);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, 0);
    glColor4f(1, 1, 1, 1);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
}

void GlTest::TearDown() {
    if (!contextReady) return;
    GLenum error = glGetError();
    EXPECT_EQ(error, GLenum(GL_NO_ERROR)) << "GL error 0x" << std::hex << error;
}

std::array<int, 3> readPixel(int x, int y) {
    uint8_t p[3] = {0, 0, 0};
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, p);
    return {p[0], p[1], p[2]};
}

void keepScreenshot(const char* name) {
    const char* dir = std::getenv("QUELLON_SCREENSHOT_DIR");
    if (dir && *dir) {
        EXPECT_TRUE(saveFrame(std::string(dir) + "/" + name));
    }
}

gen::Image solidImage(int width, int height, uint8_t r, uint8_t g, uint8_t b, int channels) {
    gen::Image image(width, height, channels);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t* p = image.at(x, y);
            p[0] = r;
            p[1] = g;
            p[2] = b;
            if (channels == 4) p[3] = 255;
        }
    return image;
}

void copyShaders(const std::string& dir) {
    namespace fs = std::filesystem;
    fs::create_directories(fs::path(dir) / "base" / "shaders");
    // The sources, or the build tree's copy of them when the source folder is not known.
    fs::path from = fs::path(sourceDir()) / "data" / "shaders";
    if (!fs::is_directory(from)) from = fs::path(buildDir()) / "base" / "shaders";
    for (const auto& entry : fs::directory_iterator(from))
        fs::copy_file(entry.path(), fs::path(dir) / "base" / "shaders" / entry.path().filename(),
                      fs::copy_options::overwrite_existing);
}

bool buildTestShaderPrograms() {
    TempDir dir;
    copyShaders(dir.path());
    ScopedWorkingDir cwd(dir.path());
    // Order matters: the chain stops at the first failure, and the programs are built only after
    // their entry points are loaded.
    return initMultitexture() && hasShaderExtensions() && loadShaderEntryPoints() && buildShaderPrograms();
}

void parkLightUniforms() {
    // glUniform acts on the program in use, so the light program has to be current here.
    const LightUniforms& u = lightUniforms;
    for (int k = 0; k < 5; ++k) {
        ext::glUniform4fARB(u.lightPos[k], 0, -10000, 0, 1);
        ext::glUniform4fARB(u.lightColor[k], 1, 1, 1, 1);
    }
    ext::glUniform4fARB(u.lightColor[4], 0, 0, 0, 1);
    for (int k = 0; k < 4; ++k) {
        ext::glUniform3fARB(u.lightOri[k], 0, -1, 0);
        ext::glUniform1iARB(u.lightFocus[k], 5);
    }
    ext::glUniform3fARB(u.cameraOri, 0, 0, 500);
    ext::glUniform1iARB(u.decal, 0);
    ext::glUniform1iARB(u.decal2, 1);
    ext::glUniform1fARB(u.refInt, 0);
}

size_t CapturedPolygons::vertexCount() const {
    size_t n = 0;
    for (const auto& p : polygons) n += p.size();
    return n;
}

CapturedPolygons capturePolygons(float range, const std::function<void()>& draw) {
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(-range, range, -range, range, -range, range);
    glMatrixMode(GL_MODELVIEW);
    // Room for 262144 values; an unclipped triangle takes 11 (token, corner count, nine
    // coordinates), so about 23800 fit. On overflow glRenderMode returns a negative number, the
    // loop does not run and the result is empty.
    std::vector<GLfloat> buffer(1 << 18);
    glFeedbackBuffer(GLsizei(buffer.size()), GL_3D, buffer.data());
    glRenderMode(GL_FEEDBACK);
    draw();
    const GLint used = glRenderMode(GL_RENDER);
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);

    CapturedPolygons out;
    // Undoes the viewport and projection. With range 10, a point three quarters across gives 0.75
    // * 20 - 10 = 5, and a depth of 0.25 gives -(0.5 - 1) * 10 = 5, larger z being nearer the eye.
    auto world = [&](const GLfloat* w) {
        return std::array<float, 3>{(w[0] - float(viewport[0])) / float(viewport[2]) * 2 * range - range,
                                    (w[1] - float(viewport[1])) / float(viewport[3]) * 2 * range - range,
                                    -(2 * w[2] - 1) * range};
    };
    for (GLint i = 0; i < used;) {
        const GLint token = GLint(buffer[size_t(i++)]);
        if (token == GL_POLYGON_TOKEN) {
            const GLint n = GLint(buffer[size_t(i++)]);
            std::vector<std::array<float, 3>> polygon;
            for (GLint k = 0; k < n; ++k, i += 3) polygon.push_back(world(&buffer[size_t(i)]));
            out.polygons.push_back(polygon);
        } else if (token == GL_PASS_THROUGH_TOKEN) {
            i += 1;
        } else if (token == GL_POINT_TOKEN || token == GL_BITMAP_TOKEN || token == GL_DRAW_PIXEL_TOKEN ||
                   token == GL_COPY_PIXEL_TOKEN) {
            i += 3;
        } else if (token == GL_LINE_TOKEN || token == GL_LINE_RESET_TOKEN) {
            i += 6;
        } else {
            // The length of an unknown record is unknown too, so reading on would take data for
            // tokens.
            break;
        }
    }
    return out;
}

GLuint solidTexture(uint8_t r, uint8_t g, uint8_t b, int size) {
    std::vector<uint8_t> pixels(size_t(size) * size * 3);
    for (size_t i = 0; i < pixels.size(); i += 3) {
        pixels[i] = r;
        pixels[i + 1] = g;
        pixels[i + 2] = b;
    }
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    // Rows are packed without padding: at size 2 a row is 6 bytes, where the default alignment of
    // 4 would expect 8.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // The default minifying filter needs mipmaps, and with only level 0 present the texture would
    // not take effect.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, size, size, 0, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    return texture;
}
