// The lean builds of the Light program draw what the full program draws,
// including the builds for spots of another focus and those that take the
// face terms, or the diffuse light too, from the vertex program, made on first
// need.
#include "gfx/lean_programs.h"

#include <gtest/gtest.h>

#include <GL/gl.h>

#include <cstdlib>
#include <memory>

#include "gfx/draw_shortcuts.h"
#include "gfx/gl_ext.h"
#include "gfx/model.h"
#include "gfx/model_buffers.h"
#include "gfx/shaders.h"
#include "gl_test_support.h"
#include "ms3d_builder.h"
#include "test_support.h"

namespace {

class LeanPrograms : public GlTest {
protected:
    static void SetUpTestSuite() {
        GlTest::SetUpTestSuite();
        if (!glTestContextReady()) return;
        shaderDir = std::make_unique<TempDir>();
        copyShaders(shaderDir->path());
        ready = buildTestShaderPrograms();
        ScopedWorkingDir cwd(shaderDir->path());
        if (ready) {
            loadShortcutEntryPoints();
            buildLeanPrograms();
        }
    }
    static void TearDownTestSuite() { shaderDir.reset(); }
    void SetUp() override {
        GlTest::SetUp();
        ASSERT_TRUE(ready);
        const Ms3dBuilder quad = Ms3dBuilder::quad(100.0f);
        const std::vector<uint8_t> bytes = quad.bytes();
        model = std::make_unique<Ms3dModel>();
        ASSERT_TRUE(model->loadFromMemory(bytes.data(), bytes.size()));
        grey = solidTexture(200, 200, 200);
        model->materials[0].texture = grey;
    }
    void TearDown() override {
        setLeanFaceTerms(LeanFaceTerms::None);
        useProgram(0);
        drawShortcutsAllowed = true;
        model->materials[0].texture = 0;
        glDeleteTextures(1, &grey);
        GlTest::TearDown();
    }
    // The quad lit by one spot of the focus over its middle (the others parked
    // far below), drawn with the shortcuts or without; the program bound
    // during the draw comes back in drawnWith.
    // A shiny material has white highlights of shininess 20.
    std::vector<uint8_t> drawLit(int focus, bool shortcuts, GLint& drawnWith,
                                 LeanFaceTerms faceTerms = LeanFaceTerms::None, bool shiny = false) {
        ScopedWorkingDir cwd(shaderDir->path());
        drawShortcutsAllowed = shortcuts;
        setLeanFaceTerms(faceTerms);
        useProgram(lightProgram);
        parkLightUniforms();
        const LightUniforms& u = lightUniforms;
        ext::glUniform4fARB(u.lightPos[0], 0, 0, 40, 1);
        for (int k = 0; k < 4; ++k) ext::glUniform3fARB(u.lightOri[k], 0, 0, -3);
        ext::glUniform1iARB(u.lightFocus[0], focus);
        setPlainMaterialUniforms(0.1f);
        if (shiny) {
            const float ambient[4] = {0.1f, 0.1f, 0.1f, 1}, matAmbient[4] = {0.5f, 0.5f, 0.5f, 1};
            const float white[4] = {1, 1, 1, 1}, black[4] = {0, 0, 0, 1};
            setMaterialUniforms(ambient, matAmbient, white, white, black, 20.0f);
        }
        glClear(GL_COLOR_BUFFER_BIT);
        glPushMatrix();
        glTranslatef(400, 300, 0);
        drawnWith = 0;
        if (beginLeanLightDraw()) {
            glGetIntegerv(GL_CURRENT_PROGRAM, &drawnWith);
            endLeanLightDraw();
        }
        model->draw(false);
        glPopMatrix();
        useProgram(0);
        drawShortcutsAllowed = true;
        setLeanFaceTerms(LeanFaceTerms::None);
        return readFrame();
    }
    static int largestDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
        int largest = a.size() == b.size() ? 0 : 255;
        for (size_t i = 0; i < a.size() && i < b.size(); ++i) largest = std::max(largest, std::abs(int(a[i]) - int(b[i])));
        return largest;
    }
    static std::unique_ptr<TempDir> shaderDir;
    static bool ready;
    std::unique_ptr<Ms3dModel> model;
    GLuint grey = 0;
};
std::unique_ptr<TempDir> LeanPrograms::shaderDir;
bool LeanPrograms::ready = false;

TEST_F(LeanPrograms, EveryFocusDrawsAsTheFullProgram) {
    for (int focus : {5, 3, 0}) {
        GLint full = 0, lean = 0;
        const std::vector<uint8_t> plain = drawLit(focus, false, full);
        const std::vector<uint8_t> shortcut = drawLit(focus, true, lean);
        EXPECT_EQ(full, 0) << "no lean draw without the shortcuts";
        EXPECT_NE(lean, 0) << "focus " << focus;
        EXPECT_NE(GLuint(lean), lightProgram) << "focus " << focus << ": drawn by a lean build";
        EXPECT_LE(largestDifference(plain, shortcut), 1) << "focus " << focus;
        // The spot's pool shows in the middle and not at the corner.
        EXPECT_GT(readPixel(400, 300)[0], readPixel(310, 210)[0] + 20) << "focus " << focus;
    }
}

TEST_F(LeanPrograms, TheFaceTermsFromTheVertexProgramDrawAsTheFullProgram) {
    struct Case {
        int focus;
        bool shiny;
    };
    for (const Case c : {Case{5, false}, Case{5, true}, Case{3, true}, Case{0, false}}) {
        GLint full = 0, perPixel = 0, perFace = 0;
        const std::vector<uint8_t> plain = drawLit(c.focus, false, full, LeanFaceTerms::All, c.shiny);
        const std::vector<uint8_t> pixelTerms = drawLit(c.focus, true, perPixel, LeanFaceTerms::None, c.shiny);
        const std::vector<uint8_t> faceTerms = drawLit(c.focus, true, perFace, LeanFaceTerms::All, c.shiny);
        const std::string name = "focus " + std::to_string(c.focus) + (c.shiny ? ", shiny" : "");
        EXPECT_EQ(full, 0) << name << ": no lean draw without the shortcuts";
        EXPECT_NE(perFace, 0) << name;
        EXPECT_NE(GLuint(perFace), lightProgram) << name;
        EXPECT_NE(perFace, perPixel) << name << ": its own build";
        EXPECT_LE(largestDifference(plain, faceTerms), 1) << name;
        EXPECT_LE(largestDifference(pixelTerms, faceTerms), 1) << name;
        EXPECT_GT(readPixel(400, 300)[0], readPixel(310, 210)[0] + 20) << name;
    }
}

// A lean draw's build now, with the Light program's present uniforms.
GLint programOfLeanDraw(LeanFaceTerms faceTerms, std::initializer_list<bool> meshes = {}) {
    setLeanFaceTerms(faceTerms);
    GLint program = 0;
    if (beginLeanLightDraw()) {
        for (bool largeFaces : meshes) leanFaceTermsForMesh(largeFaces);
        glGetIntegerv(GL_CURRENT_PROGRAM, &program);
        endLeanLightDraw();
    }
    setLeanFaceTerms(LeanFaceTerms::None);
    return program;
}

TEST_F(LeanPrograms, UnderLargeFacesEachMeshTakesTheBuildOfItsFaces) {
    // A large quad, and beside it a mesh of small faces.
    Ms3dBuilder two = Ms3dBuilder::quad(100.0f);
    const uint16_t base = uint16_t(two.vertices.size());
    const Ms3dBuilder little = Ms3dBuilder::quad(1.0f);
    for (const Ms3dBuilder::V& v : little.vertices) two.vertices.push_back({v.x + 150, v.y, v.z});
    for (int k = 0; k < 2; ++k) {
        Ms3dBuilder::T t = two.triangles[size_t(k)];
        for (uint16_t& corner : t.v) corner = uint16_t(corner + base);
        two.triangles.push_back(t);
    }
    Ms3dBuilder::G small;
    small.triangles = {2, 3};
    small.material = 0;
    two.groups.push_back(small);
    const std::vector<uint8_t> bytes = two.bytes();
    model->materials[0].texture = 0;   // the model would delete it
    ASSERT_TRUE(model->loadFromMemory(bytes.data(), bytes.size()));
    model->materials[0].texture = grey;
    ModelBuffers* buffers = makeModelBuffers(*model);
    ASSERT_NE(buffers, nullptr);
    EXPECT_EQ(buffers->meshHasLargeFaces, (std::vector<uint8_t>{1, 0}));
    freeModelBuffers(buffers);

    {
        ScopedWorkingDir cwd(shaderDir->path());
        useProgram(lightProgram);
        parkLightUniforms();
        setPlainMaterialUniforms(0.1f);
        const GLint perFace = programOfLeanDraw(LeanFaceTerms::All);
        const GLint perPixel = programOfLeanDraw(LeanFaceTerms::None);
        ASSERT_NE(perFace, 0);
        ASSERT_NE(perPixel, 0);
        ASSERT_NE(perFace, perPixel);
        EXPECT_EQ(programOfLeanDraw(LeanFaceTerms::LargeFaces), perPixel);
        EXPECT_EQ(programOfLeanDraw(LeanFaceTerms::LargeFaces, {true}), perFace);
        EXPECT_EQ(programOfLeanDraw(LeanFaceTerms::LargeFaces, {true, false}), perPixel);
        EXPECT_EQ(programOfLeanDraw(LeanFaceTerms::None, {true}), perPixel);
        EXPECT_EQ(programOfLeanDraw(LeanFaceTerms::All, {false}), perFace);
        useProgram(0);
    }

    // Drawn so, both meshes look as the full program draws them.
    GLint full = 0, lean = 0;
    const std::vector<uint8_t> plain = drawLit(5, false, full);
    const std::vector<uint8_t> mixed = drawLit(5, true, lean, LeanFaceTerms::LargeFaces);
    EXPECT_LE(largestDifference(plain, mixed), 1);
    EXPECT_GT(readPixel(400, 300)[0], readPixel(310, 210)[0] + 20);
    EXPECT_GT(readPixel(550, 300)[0], 0) << "the small mesh is drawn";
}

// Faces about eight pixels across, as the cars' are, lit at their vertices:
// the picture differs from the full program's by a few levels at most (4 and
// 5 here, where a spot's pool bends fastest), under the 8 the frame's picture
// check allows a pixel. A shiny material keeps its face-term build.
TEST_F(LeanPrograms, TheDiffuseLightFromTheVerticesDrawsSmallFacesAsTheFullProgram) {
    const Ms3dBuilder grid = Ms3dBuilder::grid(100.0f, 24);
    const std::vector<uint8_t> bytes = grid.bytes();
    model->materials[0].texture = 0;   // the model would delete it
    ASSERT_TRUE(model->loadFromMemory(bytes.data(), bytes.size()));
    model->materials[0].texture = grey;
    for (int focus : {5, 3}) {
        GLint full = 0, atVertices = 0, perFace = 0;
        const std::vector<uint8_t> plain = drawLit(focus, false, full);
        const std::vector<uint8_t> faceTerms = drawLit(focus, true, perFace, LeanFaceTerms::All);
        const std::vector<uint8_t> lean = drawLit(focus, true, atVertices, LeanFaceTerms::DiffuseAtVertices);
        const std::string name = "focus " + std::to_string(focus);
        EXPECT_NE(atVertices, 0) << name;
        EXPECT_NE(atVertices, perFace) << name << ": its own build";
        EXPECT_LE(largestDifference(plain, faceTerms), 1) << name;
        EXPECT_LE(largestDifference(plain, lean), 8) << name;
        EXPECT_GT(readPixel(400, 300)[0], readPixel(310, 210)[0] + 20) << name;
        GLint shinyFull = 0, shinyPerFace = 0, shinyAtVertices = 0;
        const std::vector<uint8_t> shinyPlain = drawLit(focus, false, shinyFull, LeanFaceTerms::None, true);
        drawLit(focus, true, shinyPerFace, LeanFaceTerms::All, true);
        const std::vector<uint8_t> shiny = drawLit(focus, true, shinyAtVertices, LeanFaceTerms::DiffuseAtVertices, true);
        EXPECT_EQ(shinyAtVertices, shinyPerFace) << name << ", shiny";
        EXPECT_LE(largestDifference(shinyPlain, shiny), 1) << name << ", shiny";
    }
}

// A form with flat face terms that does not build would draw with smooth ones
// and look the same: only its cost would tell. Each flat form must build here.
TEST_F(LeanPrograms, TheFaceTermFormsBuildWithFlatTermsWhereTheDriverOffersThem) {
    if (!hasFlatVaryings()) GTEST_SKIP() << "the driver has no flat varyings";
    ScopedWorkingDir cwd(shaderDir->path());
    char* vertexText = readShaderSource("base/shaders/LightVS.glsl");
    char* fragmentText = readShaderSource("base/shaders/LightPS.glsl");
    ASSERT_TRUE(vertexText && fragmentText);
    for (const char* highlights : {"", "#define LIGHT_HIGHLIGHTS 0\n"})
        for (const char* reflection : {"", "#define LIGHT_REFLECTION 0\n"})
            for (const char* diffuse : {"", "#define LIGHT_VERTEX_DIFFUSE 1\n"}) {
                // The diffuse light from the vertices goes without highlights.
                if (*diffuse && !*highlights) continue;
                const std::string defines =
                    std::string("#extension GL_EXT_gpu_shader4 : require\n#define FACE_TERM flat varying\n") +
                    "#define LIGHT_UNIT_AXES 1\n#define LIGHT_ONE_ROOT 1\n#define LIGHT_VERTEX_TERMS 1\n" +
                    highlights + reflection + diffuse + "#define LIGHT_FOCUS 5\n";
                EXPECT_NE(buildProgramVariant(vertexText, fragmentText, defines.c_str()), 0u) << defines;
            }
    std::free(vertexText);
    std::free(fragmentText);
}

}  // namespace
