// Shadow objects, their links and the stencil shadow volumes, drawn on Mesa
// with a stencil buffer.
#include <GL/glu.h>

#include <algorithm>
#include <array>
#include <memory>

#include "gfx/body_matrix.h"
#include "gfx/model.h"
#include "gfx/shadows.h"
#include "gl_test_support.h"
#include "ms3d_builder.h"
#include "platform/physics.h"
#include "state/race_cars.h"

namespace {

struct Point {
    float x, y, z;
};

// A box of two triangles per side, each side with four points of its own (as
// a model with hard edges has them), wound counter-clockwise from outside.
Ms3dBuilder boxModel(Point low, Point high) {
    Ms3dBuilder b;
    Ms3dBuilder::G group;
    const float xs[2] = {low.x, high.x}, ys[2] = {low.y, high.y}, zs[2] = {low.z, high.z};
    for (int axis = 0; axis < 3; ++axis)
        for (int side = 0; side < 2; ++side) {
            // The four corners of the side, walked round it.
            Point corners[4];
            const int u = (axis + 1) % 3, v = (axis + 2) % 3;
            const int walk[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
            for (int k = 0; k < 4; ++k) {
                int pick[3];
                pick[axis] = side;
                pick[u] = walk[k][0];
                pick[v] = walk[k][1];
                corners[k] = {xs[pick[0]], ys[pick[1]], zs[pick[2]]};
            }
            // (u, v) runs counter-clockwise seen from the +axis side.
            if (side == 0) std::swap(corners[1], corners[3]);
            const uint16_t first = uint16_t(b.vertices.size());
            for (const Point& c : corners) b.vertices.push_back({c.x, c.y, c.z});
            float normal[3] = {0, 0, 0};
            normal[axis] = side ? 1.0f : -1.0f;
            static const uint16_t halves[2][3] = {{0, 1, 2}, {0, 2, 3}};
            for (const uint16_t* t : halves) {
                Ms3dBuilder::T triangle;
                for (int j = 0; j < 3; ++j) {
                    triangle.v[j] = uint16_t(first + t[j]);
                    for (int c = 0; c < 3; ++c) triangle.n[j][c] = normal[c];
                }
                group.triangles.push_back(uint16_t(b.triangles.size()));
                b.triangles.push_back(triangle);
            }
        }
    b.groups = {group};
    return b;
}

std::unique_ptr<ShadowObject> shadowOf(const Ms3dBuilder& builder) {
    Ms3dModel model;
    const std::vector<uint8_t> bytes = builder.bytes();
    EXPECT_TRUE(model.loadFromMemory(bytes.data(), bytes.size()));
    auto object = std::make_unique<ShadowObject>();
    EXPECT_EQ(buildShadowObject(model, *object), 1);
    connectShadowObject(*object);
    return object;
}

// A model made by hand, for shapes the file loader would refuse.
struct HandModel : MeshModel {
    HandModel(int points, const std::vector<std::array<int32_t, 3>>& corners) {
        vertexCount = points;
        vertices = new Vertex[size_t(points)]();
        for (int i = 0; i < points; ++i) {
            vertices[i].position[0] = float(i % 7);
            vertices[i].position[1] = float(i / 7);
            vertices[i].position[2] = 0.0f;
        }
        triangleCount = int32_t(corners.size());
        triangles = new Triangle[corners.size()]();
        for (size_t k = 0; k < corners.size(); ++k)
            for (int j = 0; j < 3; ++j) triangles[k].vertexIndices[j] = corners[k][j];
    }
    bool load(const char*) override { return false; }
};

TEST(ShadowObjects, CopyTheModelOrStayEmptyWhenItDoesNotFit) {
    struct Case {
        const char* what;
        int points;
        std::vector<std::array<int32_t, 3>> corners;
        uint32_t pointCount, faceCount;
    };
    const std::vector<std::array<int32_t, 3>> fullFaces(10000, {0, 1, 2});
    std::vector<std::array<int32_t, 3>> tooManyFaces = fullFaces;
    tooManyFaces.push_back({0, 1, 2});
    const Case cases[] = {
        {"one triangle", 3, {{0, 1, 2}}, 3, 1},
        {"full object", 5000, fullFaces, 5000, 10000},
        {"too many points", 5001, {{0, 1, 2}}, 0, 0},
        {"too many faces", 3, tooManyFaces, 0, 0},
        {"corner past the points", 3, {{0, 1, 3}}, 0, 0},
        {"negative corner", 3, {{0, -1, 2}}, 0, 0},
    };
    auto object = std::make_unique<ShadowObject>();
    for (const Case& c : cases) {
        object->faceCount = object->pointCount = 77;
        HandModel model(c.points, c.corners);
        EXPECT_EQ(buildShadowObject(model, *object), 1) << c.what;
        EXPECT_EQ(object->pointCount, c.pointCount) << c.what;
        EXPECT_EQ(object->faceCount, c.faceCount) << c.what;
    }
    HandModel triangle(3, {{2, 0, 1}});
    buildShadowObject(triangle, *object);
    EXPECT_EQ(object->faces[0].pointIndices[0], 2);
    EXPECT_EQ(object->points[2][0], 2.0f);
}

TEST(ShadowObjects, AClosedMeshIsLinkedAllRoundAndAnOpenEdgeIsNot) {
    auto box = shadowOf(boxModel({-1, -1, -1}, {1, 1, 1}));
    ASSERT_EQ(box->faceCount, 12u);
    for (uint32_t f = 0; f < box->faceCount; ++f)
        for (int j = 0; j < 3; ++j) {
            const int32_t n = box->faces[f].neighbours[j];
            ASSERT_GT(n, 0) << "face " << f << " edge " << j;
            ASSERT_LE(n, 12);
            // The neighbour has the same edge, the other way round.
            const ShadowFace& self = box->faces[f];
            const ShadowFace& other = box->faces[n - 1];
            const float* a = box->points[self.pointIndices[j]];
            const float* b = box->points[self.pointIndices[(j + 1) % 3]];
            bool found = false;
            for (int k = 0; k < 3; ++k) {
                const float* c = box->points[other.pointIndices[k]];
                const float* d = box->points[other.pointIndices[(k + 1) % 3]];
                if (std::equal(a, a + 3, d) && std::equal(b, b + 3, c)) found = other.neighbours[k] == int32_t(f) + 1;
            }
            EXPECT_TRUE(found) << "face " << f << " edge " << j;
        }
    // Each plane is its side's, a unit normal facing out: the centre lies 1 behind it.
    for (uint32_t f = 0; f < box->faceCount; ++f) {
        const float* p = box->faces[f].plane;
        EXPECT_NEAR(p[0] * p[0] + p[1] * p[1] + p[2] * p[2], 1.0f, 1e-6f) << f;
        EXPECT_NEAR(p[3], -1.0f, 1e-6f) << f;
        const float* corner = box->points[box->faces[f].pointIndices[0]];
        EXPECT_NEAR(p[0] * corner[0] + p[1] * corner[1] + p[2] * corner[2] + p[3], 0.0f, 1e-6f) << f;
    }

    // One side alone: the two triangles share the diagonal, the rim is open.
    Ms3dBuilder side = boxModel({-1, -1, -1}, {1, 1, 1});
    side.triangles.resize(2);
    side.groups[0].triangles = {0, 1};
    auto open = shadowOf(side);
    ASSERT_EQ(open->faceCount, 2u);
    EXPECT_EQ(open->faces[0].neighbours[0], 0);
    EXPECT_EQ(open->faces[0].neighbours[1], 0);
    EXPECT_EQ(open->faces[0].neighbours[2], 2);
    EXPECT_EQ(open->faces[1].neighbours[0], 1);
    EXPECT_EQ(open->faces[1].neighbours[1], 0);
    EXPECT_EQ(open->faces[1].neighbours[2], 0);
}

TEST(ShadowObjects, SilhouetteEdgesOfLitFaces) {
    // A triangle ringed by three others in the plane z = 0, all facing +z.
    Ms3dBuilder b;
    b.vertices = {{0, 0, 0}, {2, 0, 0}, {1, 2, 0}, {1, -2, 0}, {3, 2, 0}, {-1, 2, 0}};
    Ms3dBuilder::T centre, below, right, left;
    centre.v[0] = 0, centre.v[1] = 1, centre.v[2] = 2;
    below.v[0] = 0, below.v[1] = 3, below.v[2] = 1;
    right.v[0] = 1, right.v[1] = 4, right.v[2] = 2;
    left.v[0] = 2, left.v[1] = 5, left.v[2] = 0;
    b.triangles = {centre, below, right, left};
    Ms3dBuilder::G group;
    group.triangles = {0, 1, 2, 3};
    b.groups = {group};
    auto ring = shadowOf(b);

    const float above[4] = {1, 1, 10, 1};
    markLitFaces(*ring, above);
    for (int f = 0; f < 4; ++f) EXPECT_TRUE(ring->faces[f].visible) << f;
    for (int j = 0; j < 3; ++j) EXPECT_FALSE(isSilhouetteEdge(*ring, 0, j)) << j;

    // A light in the faces' own plane lights none of them.
    const float inPlane[4] = {1, 1, 0, 1};
    markLitFaces(*ring, inPlane);
    for (int f = 0; f < 4; ++f) EXPECT_FALSE(ring->faces[f].visible) << f;

    // The centre alone is lit (its neighbours cleared): all three edges count.
    markLitFaces(*ring, above);
    for (int f = 1; f < 4; ++f) ring->faces[f].visible = false;
    for (int j = 0; j < 3; ++j) EXPECT_TRUE(isSilhouetteEdge(*ring, 0, j)) << j;

    const float point[3] = {1, 0, 0}, origin[4] = {0, 0, 0, 1};
    float pushed[3];
    extrudeFromLight(point, origin, pushed);
    EXPECT_EQ(pushed[0], 101.0f);
    EXPECT_EQ(pushed[1], 0.0f);
    EXPECT_EQ(pushed[2], 0.0f);
}

TEST(ShadowObjects, TransformVector4MultipliesAndKeepsACopy) {
    struct Case {
        float matrix[16];   // column-major
        float in[4];
        float out[4];
    };
    const Case cases[] = {
        {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}, {50, 320, 0, 1}, {50, 320, 0, 1}},
        // Twice the size, then moved by (1, 2, 3): the move sits in elements 12 to 14.
        {{2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 1, 2, 3, 1}, {1, 1, 1, 1}, {3, 4, 5, 1}},
        {{2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 1, 2, 3, 1}, {1, 1, 1, 0}, {2, 2, 2, 0}},
    };
    for (const Case& c : cases) {
        float v[4] = {c.in[0], c.in[1], c.in[2], c.in[3]};
        transformVector4(c.matrix, v);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(v[i], c.out[i]) << i;
            EXPECT_EQ(shadowLightPosition[i], c.out[i]) << i;
        }
    }
}

class StencilShadows : public GlTest {
protected:
    void SetUp() override {
        GlTest::SetUp();
        GLint stencilBits = 0;
        glGetIntegerv(GL_STENCIL_BITS, &stencilBits);
        ASSERT_GE(stencilBits, 1) << "the test window has no stencil buffer";
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        // The race's projection: its near plane is where the darkening quad sits.
        gluPerspective(80.0, 800.0 / 600.0, 0.1, 15000.0);
        glMatrixMode(GL_MODELVIEW);
        glDisable(GL_TEXTURE_2D);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glClearColor(0.1f, 0.1f, 0.3f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    }
    void TearDown() override {
        glDisable(GL_LIGHTING);
        glDisable(GL_DEPTH_TEST);
        glClearColor(0, 0, 0, 0);
        GlTest::TearDown();
    }
    void look(float ex, float ey, float ez) {
        glLoadIdentity();
        gluLookAt(ex, ey, ez, 0, 0, 0, 0, 1, 0);
    }
    void drawFloor() {
        glColor3f(0.8f, 0.8f, 0.8f);
        glBegin(GL_QUADS);
        glVertex3f(-10, 0, 10);
        glVertex3f(10, 0, 10);
        glVertex3f(10, 0, -10);
        glVertex3f(-10, 0, -10);
        glEnd();
    }
    // The colour of the pixel that shows the world point (x, y, z).
    std::array<int, 3> seen(float x, float y, float z) {
        GLdouble modelview[16], projection[16], wx, wy, wz;
        GLint viewport[4];
        glGetDoublev(GL_MODELVIEW_MATRIX, modelview);
        glGetDoublev(GL_PROJECTION_MATRIX, projection);
        glGetIntegerv(GL_VIEWPORT, viewport);
        gluProject(x, y, z, modelview, projection, viewport, &wx, &wy, &wz);
        return readPixel(int(wx), int(wy));
    }
    void expectLit(float x, float y, float z, int level = 204) {
        const auto p = seen(x, y, z);
        EXPECT_NEAR(p[0], level, 3) << "(" << x << ", " << y << ", " << z << ") should be lit";
    }
    void expectShadowed(float x, float y, float z) {
        const auto p = seen(x, y, z);
        EXPECT_EQ(p[0] + p[1] + p[2], 0) << "(" << x << ", " << y << ", " << z << ") should be in shadow";
    }
};

TEST_F(StencilShadows, ABoxDarkensTheFloorBehindItFromTheLight) {
    auto box = shadowOf(boxModel({-1, 1, -1}, {1, 3, 1}));
    look(0, 12, 12);
    drawFloor();
    glColor3f(0.5f, 0.6f, 0.9f);
    drawShadowObject(*box);
    // Model drawing leaves culling off; the volume switches it on for itself.
    glDisable(GL_CULL_FACE);
    const float light[4] = {30, 40, 0, 1};
    castShadowVolume(*box, light);
    keepScreenshot("shadow_box.bmp");
    EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));
    EXPECT_FALSE(glIsEnabled(GL_STENCIL_TEST));

    // The light is up and to +x: the shadow reaches from under the box to
    // x = -3.5 on the floor.
    expectShadowed(-2.5f, 0, 0);
    expectShadowed(-3.3f, 0, 0.5f);
    expectLit(-3.8f, 0, 0);
    expectLit(2.5f, 0, 0);
    expectLit(-2.5f, 0, 3);
    expectLit(-2.5f, 0, -3);
    // The lit top keeps its colour; the side turned from the light is dark.
    expectLit(0, 3, 0, 128);
    expectShadowed(0, 2, 1);

    // A second cast starts from a clear count: without a box nothing darkens.
    auto none = std::make_unique<ShadowObject>();
    none->faceCount = none->pointCount = 0;
    glDisable(GL_LIGHTING);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    drawFloor();
    castShadowVolume(*none, light);
    expectLit(-2.5f, 0, 0);
}

TEST_F(StencilShadows, ACarCastsItsShadowFromTheSunWhereverTheCameraIs) {
    Simulator* simulator = Simulator::create(SimulatorSizeInfo(), nullptr, makePhysVector3(0, 0, 0));
    RigidBody* body = simulator->createRigidBody();
    body->setPosition(makePhysVector3(0, 2.1f, 0));
    // Turned a quarter round: the car's forward axis along -z.
    PhysMatrix3 yaw;
    yaw.rows[0] = makePhysVector3(0, 0, -1);
    yaw.rows[1] = makePhysVector3(0, 1, 0);
    yaw.rows[2] = makePhysVector3(1, 0, 0);
    body->setRotation(yaw);
    raceCars[0].body = body;
    raceCars[0].modelIndex = 0;
    // The shadow mesh of model 0: long along the car, drawn at 0.6 of its
    // size 1.1 below the body, so in the world it spans x -0.9 to 0.9,
    // y 1 to 2.2 and z -1.8 to 1.8.
    auto box = shadowOf(boxModel({-3, 0, -1.5f}, {3, 2, 1.5f}));
    carShadowObjects[0] = *box;

    // The sun at (50, 320, 0) puts the shadow on the floor between x -1.25
    // and 0.75, along the whole car.
    for (const Point eye : {Point{-20, 15, 10}, Point{-14, 22, -12}}) {
        glDisable(GL_LIGHTING);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        look(eye.x, eye.y, eye.z);
        drawFloor();
        // The mesh itself stands in for the car, in the car's place.
        glPushMatrix();
        glMultMatrixf(carBodyMatrix(body->getTransform()).m);
        glTranslatef(0, -1.1f, 0);
        glScalef(0.6f, 0.6f, 0.6f);
        glColor3f(0.5f, 0.6f, 0.9f);
        drawShadowObject(carShadowObjects[0]);
        glPopMatrix();
        drawCarShadows();
        if (eye.z > 0) keepScreenshot("shadow_car.bmp");
        expectShadowed(-1.1f, 0, 0);
        expectShadowed(-1.1f, 0, eye.z > 0 ? 1.6f : -1.6f);
        expectLit(-1.1f, 0, eye.z > 0 ? 2.3f : -2.3f);
        expectLit(-1.6f, 0, 0);
        expectLit(-4, 0, 3);
    }

    raceCars[0].body = nullptr;
    carShadowObjects[0].faceCount = carShadowObjects[0].pointCount = 0;
    Simulator::destroy(simulator);
}

}  // namespace
