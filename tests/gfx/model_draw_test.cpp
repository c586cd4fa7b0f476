// Model drawing under GL: two-sided, textured per mesh, far culling on the
// X-Z plane, material textures by file name, and the special drawings.
#include <gtest/gtest.h>

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "box_models.h"
#include "gfx/gl_ext.h"
#include "gfx/model.h"
#include "gfx/texture.h"
#include "gl_test_support.h"
#include "ms3d_builder.h"
#include "platform/platform.h"
#include "race/camera.h"

namespace {

// Draws small models through real GL calls and checks the result by reading pixels and GL state
// back. Most tests describe a model with Ms3dBuilder, turn it into a loaded model with modelFrom,
// hand it redTexture through a material and then draw it. A model deletes the textures its
// materials hold when it is destroyed, so a test that lends redTexture sets the material back to 0
// before it ends. The camera position and the message box sink are shared by the whole program, so
// tests set them before the calls that depend on them.
class ModelDraw : public GlTest {
protected:
    void SetUp() override {
        GlTest::SetUp();
        redTexture = solidTexture(255, 0, 0, 2);
        // Creating the texture may leave it bound. With texture 0 bound, a red pixel proves that
        // the model bound redTexture itself.
        glBindTexture(GL_TEXTURE_2D, 0);
    }
    void TearDown() override {
        glDeleteTextures(1, &redTexture);
        GlTest::TearDown();
    }
    GLuint redTexture = 0;
};

// With back faces culled, the turned quad would vanish unless draw() switches culling off. It is
// then expected to stay off, whereas the texturing switch has to come back as the caller left it,
// which is why draw() runs once with it on and once with it off.
TEST_F(ModelDraw, BackFacesShowAndCullingStaysOff) {
    auto model = modelFrom(Ms3dBuilder::quad(100.0f));
    model->materials[0].texture = redTexture;
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glTranslatef(400, 300, 0);
    // Half a turn about y sends the corner (-100, -100) to (100, -100), so the counter-clockwise
    // winding becomes clockwise on screen.
    glRotatef(180, 0, 1, 0);   // the quad now shows its back
    model->draw(false);
    EXPECT_EQ(readPixel(400, 300), (std::array<int, 3>{255, 0, 0}));
    EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));

    glDisable(GL_TEXTURE_2D);
    model->draw(false);
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D)) << "texturing is given back as it was";
    model->materials[0].texture = 0;   // not the model's to delete
}

TEST_F(ModelDraw, EachMeshIsTexturedOnItsOwn) {
    // Three quads side by side: textured, no material, material with texture 0.
    Ms3dBuilder b;
    for (int q = 0; q < 3; ++q) {
        // The parts start at x = 100, 300 and 500 and are 150 wide. Each is one triangle with its
        // right angle at the lower right, so a probe 10 left of that edge and 20 above the base,
        // such as (240, 120), lies well inside.
        float x0 = 100.0f + 200.0f * q, x1 = x0 + 150.0f;
        uint16_t base = uint16_t(b.vertices.size());
        b.vertices.push_back({x0, 100, 0});
        b.vertices.push_back({x1, 100, 0});
        b.vertices.push_back({x1, 300, 0});
        Ms3dBuilder::T t;
        t.v[0] = base, t.v[1] = uint16_t(base + 1), t.v[2] = uint16_t(base + 2);
        b.triangles.push_back(t);
        Ms3dBuilder::G g;
        g.triangles = {uint16_t(q)};
        // 255 is loaded as material index -1, meaning none. Material 1 exists but keeps texture 0,
        // the other way for a mesh to be untextured.
        g.material = q == 0 ? 0 : q == 1 ? 255 : 1;
        b.groups.push_back(g);
    }
    b.materials = {Ms3dBuilder::M{}, Ms3dBuilder::M{}};
    Ms3dBuilder::G again = b.groups[0];   // a fourth mesh textured again after the untextured ones
    // Covers the same pixels as the first mesh, so the red expected at (240, 120) must also
    // survive a redraw after two untextured meshes.
    again.triangles = {0};
    b.groups.push_back(again);
    auto model = modelFrom(b);
    model->materials[0].texture = redTexture;
    // Untextured meshes show the current colour, hence the white expected at the second and third
    // probes.
    glColor4f(1, 1, 1, 1);
    model->draw(false);
    EXPECT_EQ(readPixel(240, 120), (std::array<int, 3>{255, 0, 0}));
    EXPECT_EQ(readPixel(440, 120), (std::array<int, 3>{255, 255, 255}));
    EXPECT_EQ(readPixel(640, 120), (std::array<int, 3>{255, 255, 255}));
    model->materials[0].texture = 0;
}

TEST_F(ModelDraw, FarCullingMeasuresTheFirstVertexInTheGroundPlane) {
    // Distances are measured from this global, so it is set here and not left to what an earlier
    // test put there.
    cameraPosition[0] = 0;
    cameraPosition[1] = 0;
    cameraPosition[2] = 0;
    // First vertices: exactly 400 away (240, 320); 400.01 away; 400 away but 1000 high.
    // The other two corners of each triangle are nearer.
    Ms3dBuilder b;
    auto addTriangle = [&](Ms3dBuilder::V first, Ms3dBuilder::V second, Ms3dBuilder::V third) {
        uint16_t base = uint16_t(b.vertices.size());
        b.vertices.insert(b.vertices.end(), {first, second, third});
        Ms3dBuilder::T t;
        t.v[0] = base, t.v[1] = uint16_t(base + 1), t.v[2] = uint16_t(base + 2);
        b.triangles.push_back(t);
    };
    // 240² + 320² = 160000, so the first vertex is exactly 400 away and the limit itself must
    // count as near.
    addTriangle({240, 0, 320}, {200, 0, 280}, {240, 0, 280});
    addTriangle({400.01f, 0, 0}, {360, 0, 40}, {400, 0, 40});
    addTriangle({0, 1000, 400}, {-40, 0, 360}, {0, 0, 360});
    Ms3dBuilder::G g;
    // All three triangles share one mesh, so the test passes only if culling decides triangle by
    // triangle.
    g.triangles = {0, 1, 2};
    b.groups = {g};
    auto model = modelFrom(b);
    glDisable(GL_TEXTURE_2D);

    // A top view: world x to screen x, world z to screen y, height squashed away.
    const float topView[16] = {1, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 100, 100, 0, 1};
    glLoadMatrixf(topView);
    // Centroids moved by the view's 100 units: the first triangle's is (226.7, 293.3) in x and z,
    // which lands in pixel (326, 393).
    const int centres[3][2] = {{326, 393}, {486, 126}, {86, 473}};
    model->draw(true);
    EXPECT_NE(readPixel(centres[0][0], centres[0][1])[0], 0) << "exactly 400 units away is drawn";
    EXPECT_EQ(readPixel(centres[1][0], centres[1][1])[0], 0) << "400.01 units away is culled";
    EXPECT_NE(readPixel(centres[2][0], centres[2][1])[0], 0) << "height does not count";

    glClear(GL_COLOR_BUFFER_BIT);
    model->draw(false);
    EXPECT_NE(readPixel(centres[1][0], centres[1][1])[0], 0) << "without culling everything is drawn";
}

TEST_F(ModelDraw, MaterialTexturesFollowTheFileName) {
    TempDir dir;
    // Material names are opened relative to the working directory, so the test moves into the
    // folder that holds the images.
    ScopedWorkingDir cwd(dir.path());
    gen::Image image = solidImage(4, 4, 0, 255, 0);
    ASSERT_TRUE(gen::writeTga(dir.file("green.tga.bmp"), image));   // holds ".tga": the TGA reader
    ASSERT_TRUE(gen::writeTga(dir.file("GREEN.TGA"), image));       // capitals: the BMP reader, which fails
    ASSERT_TRUE(gen::writeBmp(dir.file("sub/green.bmp"), image));
    ASSERT_TRUE(gen::writeTga(dir.file("plain.tga"), image));

    std::vector<MessageBoxRecord> shown;
    // The callback answers in place of a dialog and holds a reference to the local vector, so it
    // has to be removed before that vector goes away.
    platformSetMessageBoxSink([&](const MessageBoxRecord& r) {
        shown.push_back(r);
        return int(AnswerOk);
    });
    Ms3dBuilder b = Ms3dBuilder::quad();
    const char* names[] = {"", "green.tga.bmp", "GREEN.TGA", "sub\\green.bmp", "plain.tga", "missing.bmp"};
    b.materials.clear();
    for (const char* name : names) {
        Ms3dBuilder::M m;
        m.texture = name;
        b.materials.push_back(m);
    }
    auto model = modelFrom(b);
    model->loadMaterialTextures();
    platformSetMessageBoxSink({});

    EXPECT_EQ(model->materials[0].texture, 0u);
    EXPECT_NE(model->materials[1].texture, 0u);
    EXPECT_EQ(model->materials[2].texture, 0u);
    EXPECT_NE(model->materials[3].texture, 0u) << "backslashes are folder separators";
    EXPECT_NE(model->materials[4].texture, 0u);
    EXPECT_EQ(model->materials[5].texture, 0u);
    // The empty name and the missing file leave texture 0 without a message. GREEN.TGA exists but
    // is no bitmap, which accounts for the single report.
    ASSERT_EQ(shown.size(), 1u) << "only the TGA file read as a bitmap is reported";
    EXPECT_EQ(shown[0].caption, "Error");

    // The model owns its textures and deletes them with itself.
    GLuint owned = model->materials[1].texture;
    EXPECT_TRUE(glIsTexture(owned));
    model.reset();
    EXPECT_FALSE(glIsTexture(owned));
}

// redTexture is the bystander: alive in GL but never given to this model, whose own material still
// holds texture 0.
TEST_F(ModelDraw, DeletingAModelWithoutTexturesDeletesNothingElse) {
    auto model = modelFrom(Ms3dBuilder::quad());
    model.reset();
    EXPECT_TRUE(glIsTexture(redTexture));
}

TEST_F(ModelDraw, SpecialDrawingsLeaveTheStateClean) {
    ASSERT_TRUE(initMultitexture()) << "Mesa offers multitexture and env-combine";
    auto model = modelFrom(Ms3dBuilder::quad(50.0f));
    model->materials[0].texture = redTexture;
    model->materials[0].transparency = 1.0f;
    model->buildFlatTriangles();
    // Depths are taken as a baseline before the drawings, so a push without its pop shows up as a
    // difference. The texture matrix stack belongs to the active texture unit, so the later check
    // that unit 0 is active matters for this comparison too.
    GLint textureDepth = 0, modelviewDepth = 0;
    glMatrixMode(GL_TEXTURE);
    glGetIntegerv(GL_TEXTURE_STACK_DEPTH, &textureDepth);
    glMatrixMode(GL_MODELVIEW);
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &modelviewDepth);
    glTranslatef(400, 300, 0);

    model->drawWithCubeMap();
    model->drawFlatTwoPass();
    model->drawSphereMapped();
    model->drawReflectiveOverlay();
    // One check covers all four drawings, because GL keeps a recorded error until it is read.
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));

    GLint mode = 0, depth = 0;
    // Read before the test changes the matrix mode itself, or a mode left at GL_TEXTURE would go
    // unseen.
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    EXPECT_EQ(mode, GL_MODELVIEW);
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depth);
    EXPECT_EQ(depth, modelviewDepth);
    glMatrixMode(GL_TEXTURE);
    glGetIntegerv(GL_TEXTURE_STACK_DEPTH, &depth);
    EXPECT_EQ(depth, textureDepth);
    glMatrixMode(GL_MODELVIEW);
    // Unlike draw(), these drawings end with culling on, so the test turns it off again further
    // down.
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_CUBE_MAP));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_GEN_S));
    GLint active = 0;
    glGetIntegerv(GL_ACTIVE_TEXTURE_ARB, &active);
    EXPECT_EQ(active, GL_TEXTURE0_ARB);

    // A model of two textured meshes must not push the texture matrix twice.
    Ms3dBuilder two = Ms3dBuilder::quad(50.0f);
    // The copied group names the same textured material. One push per mesh with a single pop at
    // the end would leave the stack one deeper than the baseline.
    two.groups.push_back(two.groups[0]);
    auto twice = modelFrom(two);
    twice->materials[0].texture = redTexture;
    twice->drawWithCubeMap();
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    glMatrixMode(GL_TEXTURE);
    glGetIntegerv(GL_TEXTURE_STACK_DEPTH, &depth);
    EXPECT_EQ(depth, textureDepth);
    glMatrixMode(GL_MODELVIEW);
    glDisable(GL_CULL_FACE);
    model->materials[0].texture = 0;
    twice->materials[0].texture = 0;
}

}  // namespace

namespace {

TEST_F(ModelDraw, EveryModelOfTheGeneratedDataSetLoadsAndDraws) {
    namespace fs = std::filesystem;
    fs::path base = fs::path(buildDir()) / "base";
    std::vector<fs::path> files;
    if (fs::is_directory(base))
        for (const auto& entry : fs::recursive_directory_iterator(base))
            if (entry.path().extension() == ".ms3d") files.push_back(entry.path());
    if (files.empty()) GTEST_SKIP() << "no generated models under " << base;
    // Directory iteration has no fixed order; sorting makes runs repeatable and settles which
    // car.ms3d is kept if there are several.
    std::sort(files.begin(), files.end());

    ScopedWorkingDir cwd(buildDir());   // material texture names are relative to it
    std::vector<MessageBoxRecord> shown;
    platformSetMessageBoxSink([&](const MessageBoxRecord& r) {
        shown.push_back(r);
        return int(AnswerOk);
    });
    std::unique_ptr<Ms3dModel> shownModel;
    for (const fs::path& file : files) {
        auto model = std::make_unique<Ms3dModel>();
        ASSERT_TRUE(model->load(file.string().c_str())) << file;
        EXPECT_GT(model->triangleCount, 0) << file;
        model->loadMaterialTextures();
        for (int32_t i = 0; i < model->materialCount; ++i)
            if (model->materials[i].textureFileName[0] != '\0') {
                EXPECT_NE(model->materials[i].texture, 0u) << file << " " << model->materials[i].textureFileName;
            }
        // Moved out last, since model is null afterwards. The kept car holds on to its textures,
        // while the other models free theirs at the end of their turn.
        if (!shownModel && file.filename() == "car.ms3d") shownModel = std::move(model);
    }
    platformSetMessageBoxSink({});
    // Complements the texture check in the loop: an image that exists but cannot be read is
    // reported here, while a missing one just leaves texture 0.
    EXPECT_TRUE(shown.empty());

    if (!shownModel) return;
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(35, 800.0 / 600.0, 0.1, 100);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    gluLookAt(6, 3, 8, 0, 0.5, 0, 0, 1, 0);
    // draw() shows back faces as well, so the depth test is needed to keep the far side of the car
    // from painting over the near side.
    glEnable(GL_DEPTH_TEST);
    shownModel->draw(false);
    glDisable(GL_DEPTH_TEST);
    const char* dir = std::getenv("QUELLON_SCREENSHOT_DIR");
    if (dir && *dir) {
        EXPECT_TRUE(saveFrame(std::string(dir) + "/data_car.bmp"));
    }
    std::vector<uint8_t> frame = readFrame();
    size_t lit = 0;
    // Counts bytes, not pixels: a pixel with one non-zero channel adds one. More than a fiftieth
    // of the bytes must be lit.
    for (uint8_t v : frame) lit += v > 0;
    EXPECT_GT(lit, frame.size() / 50) << "the car covers part of the screen";
}

}  // namespace
