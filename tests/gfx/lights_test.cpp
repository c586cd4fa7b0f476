// Street lights: the list built from a light model, the choice of the
// shader's lights, the inversion into a model's object space, and the glows.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <cmath>
#include <vector>

#include "gfx/lights.h"
#include "gfx/model.h"
#include "gfx/vecmath.h"
#include "gl_test_support.h"
#include "ms3d_builder.h"
#include "state/camera_state.h"
#include "state/game_state.h"

namespace {

// Fills the entry only: the caller sets streetLightCount. The light points straight down with
// focus 5, so a test of another focus sets it afterwards.
void placeLight(int i, float x, float y, float z, float r = 1, float g = 1, float b = 1) {
    StreetLight& light = streetLights[i];
    light.position[0] = x, light.position[1] = y, light.position[2] = z;
    light.color[0] = r, light.color[1] = g, light.color[2] = b;
    light.direction[0] = 0, light.direction[1] = -1, light.direction[2] = 0;
    light.focus = 5;
}

// chooseShaderLights works on globals, so each test starts from an empty light list and a fixed
// camera. TearDown puts the globals back to values that later tests outside this fixture can start
// from.
class ShaderLightChoice : public ::testing::Test {
protected:
    void SetUp() override {
        gameState = 0;
        streetLightCount = 0;
        cameraPosition = makePhysVector3(0, 5, 0);
        cameraDirection = makePhysVector3(1, -0.2f, 0);   // looking along +x, a little down
    }
    void TearDown() override {
        gameState = 1;
        streetLightCount = 0;
        cameraPosition = cameraDirection = PhysVector3{};
    }
    // A light 100 units away at an angle off the view, in the X-Z plane.
    void lightAtAngle(int i, double radians, float r) {
        placeLight(i, float(100 * std::cos(radians)), 9, float(-100 * std::sin(radians)), r, 0, 0);
    }
    // Exact comparison works because the parking position is stored as it is, not computed.
    static bool parked(int slot) {
        return lightSlotPositions[slot][0] == 0 && lightSlotPositions[slot][1] == -10000 && lightSlotPositions[slot][2] == 0;
    }
};

TEST_F(ShaderLightChoice, LightsAheadOrWithinFortyUnitsQualify) {
    struct Case {
        const char* what;
        float x, z;
        bool qualifies;
    };
    // The heading limit lies between 1.699 and 1.701 radians, about 97 degrees, so a light
    // slightly behind the camera still qualifies. Those two cases sit 300 units away, where the
    // forty-unit rule cannot let them in. At x = -40 the light is also 4 units above the camera,
    // 40.2 away in space, so it qualifies only because height is left out of the distance.
    const Case cases[] = {
        {"straight ahead, far", 500, 0, true},
        {"just inside the heading limit", float(300 * std::cos(1.699)), float(300 * std::sin(1.699)), true},
        {"just outside the heading limit", float(300 * std::cos(1.701)), float(300 * std::sin(1.701)), false},
        {"behind, exactly 40 away", -40, 0, true},
        {"behind, just past 40", -40.01f, 0, false},
        {"straight above the camera", 0, 0, true},
    };
    for (const Case& c : cases) {
        streetLightCount = 1;
        placeLight(0, c.x, 9, c.z, 0.5f, 0.25f, 0.125f);
        // Differs from the 5 that placeLight sets, so the check below shows that the focus was
        // copied from this light.
        streetLights[0].focus = 7;
        chooseShaderLights();
        EXPECT_EQ(!parked(0), c.qualifies) << c.what;
        if (c.qualifies) {
            EXPECT_EQ(lightSlotPositions[0][0], c.x) << c.what;
            EXPECT_EQ(lightSlotColors[0][1], 0.25f) << c.what;
            EXPECT_EQ(lightSlotFocus[0], 7) << c.what;
        }
        // The fill light in slot 4 lies beyond SPOT_LIGHT_SLOTS and is never parked here.
        for (int k = 1; k < SPOT_LIGHT_SLOTS; ++k) EXPECT_TRUE(parked(k)) << c.what;
    }
}

TEST_F(ShaderLightChoice, UnusedSlotsAreParkedAndKeepTheRest) {
    // Marks slot 3 before the call. Parking changes the position alone, so the colour, focus and
    // direction written here must still be there afterwards.
    lightSlotColors[3][0] = 0.3f;
    lightSlotFocus[3] = 9;
    lightSlotDirections[3][0] = 0.5f;
    streetLightCount = 3;
    for (int i = 0; i < 3; ++i) placeLight(i, 100.0f + 10 * i, 9, 0);
    chooseShaderLights();
    EXPECT_FALSE(parked(2));
    EXPECT_TRUE(parked(3));
    EXPECT_EQ(lightSlotColors[3][0], 0.3f);
    EXPECT_EQ(lightSlotFocus[3], 9);
    EXPECT_EQ(lightSlotDirections[3][0], 0.5f);

    streetLightCount = 0;
    chooseShaderLights();
    for (int k = 0; k < SPOT_LIGHT_SLOTS; ++k) EXPECT_TRUE(parked(k)) << k;
}

TEST_F(ShaderLightChoice, TheFillLightTurnsBlueInThePause) {
    // The list is empty here, so the fill light in slot 4 is set without any street light.
    chooseShaderLights();
    EXPECT_EQ(lightSlotPositions[4][0], 600.0f);
    EXPECT_EQ(lightSlotPositions[4][1], 600.0f);
    EXPECT_EQ(lightSlotColors[4][0], 0.25f);
    EXPECT_EQ(lightSlotColors[4][2], 0.25f);
    gameState = 4;
    chooseShaderLights();
    EXPECT_EQ(lightSlotPositions[4][0], 0.0f);
    EXPECT_EQ(lightSlotPositions[4][1], 10.0f);
    EXPECT_EQ(lightSlotColors[4][0], 0.0f);
    EXPECT_EQ(lightSlotColors[4][2], 1.0f);
}

TEST_F(ShaderLightChoice, NearestFirstWithTheExchangeSortsOrderOfEqualKeys) {
    // Squared distances 5, 5 and 1, told apart by their colour: (1, second 5, first 5).
    streetLightCount = 3;
    placeLight(0, 1, 9, 2, 0.1f);
    placeLight(1, 2, 9, 1, 0.2f);
    placeLight(2, 1, 9, 0, 0.3f);
    // The sort reorders streetLights itself. With keys 5, 5, 1 the first entry is exchanged with
    // the third, giving 1, 5, 5 with the second light now ahead of the first; equal keys are not
    // exchanged after that. A stable sort would give 0.3, 0.1, 0.2 instead.
    chooseShaderLights();
    EXPECT_EQ(streetLights[0].color[0], 0.3f);
    EXPECT_EQ(streetLights[1].color[0], 0.2f);
    EXPECT_EQ(streetLights[2].color[0], 0.1f);
    // 1 * 1 + 0 * 0: the height difference of 4 between light and camera adds nothing.
    EXPECT_EQ(streetLights[0].distanceSquared, 1.0f);
    // The nearest four that qualify fill the slots in that order; black ones too.
    streetLightCount = 6;
    // Placed farthest first, from x = 150 down to 100, so the list must be turned round. The
    // lights at 100, 110, 120 and 130 get the slots; those at 140 and 150 get none.
    for (int i = 0; i < 6; ++i) placeLight(i, 100.0f + 10 * (5 - i), 9, 0, 0.1f * float(i), 0, 0);
    placeLight(5, 100, 9, 0, 0, 0, 0);
    chooseShaderLights();
    EXPECT_EQ(lightSlotPositions[0][0], 100.0f);
    EXPECT_EQ(lightSlotColors[0][0], 0.0f) << "a black light still takes a slot";
    EXPECT_EQ(lightSlotPositions[3][0], 130.0f);
}

TEST(LightList, EveryTriangleOfTheLightModelIsALight) {
    Ms3dBuilder b = Ms3dBuilder::quad(3.0f);
    b.materials[0].emissive[0] = 0.9f;
    b.materials[0].emissive[1] = 0.6f;
    b.materials[0].emissive[2] = 0.3f;
    // A second mesh without a material.
    Ms3dBuilder::G bare;
    // Uses triangle 1 a second time. The quad's own mesh gives two lights and this one a third, so
    // a triangle counts once for each mesh that lists it.
    bare.triangles = {1};
    b.groups.push_back(bare);
    const std::vector<uint8_t> bytes = b.bytes();
    Ms3dModel model;
    ASSERT_TRUE(model.loadFromMemory(bytes.data(), bytes.size()));
    model.buildFlatTriangles();
    model.buildLightList();
    // Stops the test before streetLights[2] is read if the list came out shorter.
    ASSERT_EQ(streetLightCount, 3);
    // Corners (-3, -3), (3, -3), (3, 3): the sum times 0.33333, not an exact third.
    EXPECT_FLOAT_EQ(streetLights[0].position[0], 3.0f * 0.33333f);
    EXPECT_FLOAT_EQ(streetLights[0].position[1], -3.0f * 0.33333f);
    EXPECT_EQ(streetLights[0].color[1], 0.6f);
    EXPECT_EQ(streetLights[0].direction[1], -1.0f);
    EXPECT_EQ(streetLights[0].focus, 5);
    for (int a = 0; a < 3; ++a) EXPECT_EQ(streetLights[2].color[a], 1.0f) << "no material: neutral white";
    streetLightCount = 0;
}

TEST(LightList, AModelWithMoreThanTwoHundredTrianglesKeepsTheFirstTwoHundred) {
    Ms3dBuilder b;
    for (int i = 0; i < 250; ++i) {
        const float x = float(i);
        // Each triangle has three vertices of its own, 750 in all, so its position tells which
        // triangle a light came from.
        b.vertices.push_back({x, 9, 0});
        b.vertices.push_back({x + 0.3f, 9, 0});
        b.vertices.push_back({x, 9, 0.3f});
        Ms3dBuilder::T t;
        t.v[0] = uint16_t(3 * i), t.v[1] = uint16_t(3 * i + 1), t.v[2] = uint16_t(3 * i + 2);
        b.triangles.push_back(t);
    }
    Ms3dBuilder::G g;
    for (int i = 0; i < 250; ++i) g.triangles.push_back(uint16_t(i));
    g.material = 0;
    b.groups = {g};
    b.materials = {Ms3dBuilder::M{}};
    const std::vector<uint8_t> bytes = b.bytes();
    Ms3dModel model;
    ASSERT_TRUE(model.loadFromMemory(bytes.data(), bytes.size()));
    model.buildFlatTriangles();
    model.buildLightList();
    EXPECT_EQ(streetLightCount, MAX_STREET_LIGHTS);
    // The last light kept comes from triangle 199: (199 + 199.3 + 199) * 0.33333 = 199.098. This
    // shows that the list is cut at its end and keeps the model's order.
    EXPECT_NEAR(streetLights[199].position[0], (3 * 199 + 0.3f) * 0.33333f, 1e-3f);
    streetLightCount = 0;
}

// The product of a column-major matrix and capturedModelview, which should be the identity.
float worstIdentityError(const Matrix4& m) {
    // Reads the result of the latest invertModelviewInPlace call, so it must run before anything
    // else writes capturedModelview.
    Matrix4 inverse;
    for (int i = 0; i < 16; ++i) inverse.m[i] = capturedModelview[i];
    const Matrix4 product = m * inverse;
    float worst = 0;
    // In a 4 x 4 array the diagonal is at 0, 5, 10 and 15, the multiples of 5.
    for (int i = 0; i < 16; ++i) worst = std::max(worst, std::fabs(product.m[i] - (i % 5 == 0 ? 1.0f : 0.0f)));
    return worst;
}

// The move is multiplied on the left, so it applies after the turn and is not turned itself.
Matrix4 translated(const Matrix4& m, float x, float y, float z) {
    Matrix4 t;
    t.setTranslation(Vector3(x, y, z));
    return t * m;
}

TEST(LightInversion, KnownInverseOfATurnedScaledAndMovedMatrix) {
    // M = T(4, -2, 7) R(30 degrees about (1, 2, 3)) S(2, 4, 0.5); its inverse,
    // S^-1 R^T T^-1, taken from the factors.
    Vector3 axis(1, 2, 3);
    Matrix4 rotation;
    rotation.setRotation(30, axis);
    Matrix4 scale;
    scale.setScale(Vector3(2, 4, 0.5f));
    const Matrix4 m = translated(rotation * scale, 4, -2, 7);
    Matrix4 rotationT, scaleInverse, moveBack;
    // A pure rotation is inverted by transposing it. The scale takes reciprocals and the move
    // changes sign, and the three are multiplied in reverse order.
    transposeMatrix4(rotation.m, rotationT.m);
    scaleInverse.setScale(Vector3(0.5f, 0.25f, 2));
    moveBack.setTranslation(Vector3(-4, 2, -7));
    const Matrix4 expected = scaleInverse * rotationT * moveBack;
    // The result goes to the global capturedModelview; m stays as it was.
    invertModelviewInPlace(m.m);
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(capturedModelview[i], expected.m[i], 2e-6f) << i;
}

TEST(LightInversion, BodiesTurnedAQuarterAndSpinningWheelsInvertCleanly) {
    // A zero (or almost zero) first diagonal element: a car body turned by
    // about 90 degrees about the vertical, and a wheel at a quarter and three
    // quarters of its spin.
    struct Case {
        const char* what;
        Matrix4 m;
    };
    // Written row by row, with the move (30, -2, 45) at the row ends. Its first diagonal element
    // is exactly 0, where a turn computed from an angle may leave a tiny remainder.
    Matrix4 exactQuarter(0, 0, 1, 30, 0, 1, 0, -2, -1, 0, 0, 45, 0, 0, 0, 1);
    const Case cases[] = {
        {"body at exactly 90 degrees", exactQuarter},
        {"body at 90 degrees", translated(Matrix4().setRotationY(90), 120, -5, -300)},
        {"body at -90 degrees", translated(Matrix4().setRotationY(-90), 120, -5, -300)},
        {"wheel a quarter round", translated(Matrix4().setRotationZ(90), 1.7f, -0.45f, 0.93f)},
        {"wheel three quarters round", translated(Matrix4().setRotationZ(270), 1.7f, -0.45f, 0.93f)},
        {"mirrored wheel a quarter round",
         translated(Matrix4().setRotationZ(90) * Matrix4().setRotationX(-180), -2.1f, -0.45f, -0.95f)},
    };
    for (const Case& c : cases) {
        invertModelviewInPlace(c.m.m);
        // Checked separately because std::max in worstIdentityError keeps its first argument when
        // the second is not a number, so such a value would go unnoticed there.
        bool finite = true;
        for (float v : capturedModelview) finite = finite && std::isfinite(v);
        EXPECT_TRUE(finite) << c.what;
        // Looser than the 2e-6 above because of the moves of up to 300 units: neighbouring floats
        // near 300 are already 3e-5 apart.
        EXPECT_LT(worstIdentityError(c.m), 1e-4f) << c.what;
    }
}

TEST(LightInversion, ASingularMatrixGivesTheIdentity) {
    // The second row is all zero, so y is lost and no inverse exists.
    const Matrix4 flat(1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
    invertModelviewInPlace(flat.m);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(capturedModelview[i], i % 5 == 0 ? 1.0f : 0.0f) << i;
}

TEST(LightInversion, ObjectSpaceValuesOfAMovedModel) {
    // This test has no fixture, so it needs gameState to be something other than 4, which would
    // put the fill light elsewhere.
    cameraPosition = makePhysVector3(1, 2, 3);
    chooseShaderLights();   // slots parked, fill light at (600, 600, 0)
    Matrix4 identity;
    for (int i = 0; i < 16; ++i) capturedModelview[i] = identity.m[i];
    prepareLightUniforms();
    EXPECT_EQ(objectLightPositions[4].x, 600.0f) << "the city receives the slots unchanged";
    EXPECT_EQ(objectCameraPosition.z, 3.0f);

    // Moved by (10, 0, 0) and turned 90 degrees about y: world (600, 600, 0)
    // is (0, 600, 590) in the model's own space.
    const Matrix4 m = translated(Matrix4().setRotationY(90), 10, 0, 0);
    // Loaded afresh, as prepareLightUniforms takes its matrix from here. Undoing the move gives
    // (590, 600, 0), and turning back 90 degrees about y takes x = 590 to z = 590.
    for (int i = 0; i < 16; ++i) capturedModelview[i] = m.m[i];
    prepareLightUniforms();
    EXPECT_NEAR(objectLightPositions[4].x, 0.0f, 1e-3f);
    EXPECT_NEAR(objectLightPositions[4].y, 600.0f, 1e-3f);
    EXPECT_NEAR(objectLightPositions[4].z, 590.0f, 1e-3f);
    // A turn about y leaves a direction straight down unchanged.
    EXPECT_NEAR(objectLightDirections[0].y, -1.0f, 1e-6f);
    cameraPosition = PhysVector3{};
}

TEST_F(GlTest, AtMostThirtyLightsGlow) {
    cameraEye = makePhysVector3(0, 0, 500);
    auto glowVertices = [](int32_t count) {
        streetLightCount = count;
        for (int i = 0; i < count; ++i) placeLight(i, float(i * 5 - 80), 0, 0);
        const size_t n = capturePolygons(1000, [] { drawLightGlows(); }).vertexCount();
        glDisable(GL_CULL_FACE);
        return n;
    };
    // Must be above zero, or the comparisons with 30 * one would hold with nothing drawn.
    const size_t one = glowVertices(1);
    ASSERT_GT(one, 0u);
    EXPECT_EQ(glowVertices(30), 30 * one);
    EXPECT_EQ(glowVertices(31), 30 * one);
    EXPECT_EQ(glowVertices(0), 0u);
    GLboolean depthWrites = GL_FALSE;
    // Depth writes have to be on again after the glows: with the mask off, even glClear would
    // leave the depth buffer as it is.
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrites);
    EXPECT_TRUE(depthWrites);
    streetLightCount = 0;
    cameraEye = PhysVector3{};
}

}  // namespace
