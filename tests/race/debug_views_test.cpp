// The debug views and the mouse steering: the steering value follows the
// real cursor's sideways offset from the middle of an 800 x 600 window; the
// spheres, and a pedestrian's parts, are drawn where their points and bodies
// are. The drawn frames are kept in the build tree (debug_spheres.bmp,
// pedestrian.bmp) for looking at.
#include <GL/gl.h>
#include <GL/glu.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "driving_world.h"
#include "frame_pixels.h"
#include "generated_map.h"
#include "gfx/shaders.h"
#include "gfx/shadows.h"
#include "gfx/texture.h"
#include "platform/platform.h"
#include "race/debug_views.h"
#include "race/lifecycle.h"
#include "race/pedestrians.h"
#include "race/race_car.h"
#include "race/spawn_points.h"
#include "race/waypoints.h"
#include "state/settings.h"

namespace {

class MouseSteering : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs an X display (scripts/test starts Xvfb)";
        ASSERT_TRUE(platformRegisterWindowClass());
        ASSERT_TRUE(platformCreateWindow("mouse steering", 800, 600, false, PixelFormatRequest{}));
        platformShowWindow();
        WindowMessage m;
        while (platformPeekMessage(m)) {
        }
        mouseSteering = 0.0f;
        mouseSensitivity = 1;
    }
    void TearDown() override {
        if (platformHasWindow()) platformDestroyWindow();
        platformUnregisterWindowClass();
        mouseSensitivity = 1;
    }
    // The cursor moved to (x, y), then one steering read.
    void steerFrom(int x, int y) {
        platformSetCursorPosition(x, y);
        int cx = 0, cy = 0;
        platformCursorPosition(cx, cy);
        ASSERT_EQ(cx, x);
        ASSERT_EQ(cy, y);
        steerWithMouse();
    }
};

// One test for all of it: the display has one pointer.
TEST_F(MouseSteering, TheSteeringFollowsTheCursorsOffsetWithinItsLimitsAndTheCursorGoesBack) {
    steerFrom(300, 300);
    EXPECT_FLOAT_EQ(mouseSteering, 0.011f);   // (0 + 0.1) x 0.11
    int x = 0, y = 0;
    platformCursorPosition(x, y);
    EXPECT_EQ(x, 400);
    EXPECT_EQ(y, 300);
    steerFrom(300, 300);
    EXPECT_FLOAT_EQ(mouseSteering, 0.011f + 0.01221f);   // (0.011 + 0.1) x 0.11: faster the further it turns

    // At rest in the middle nothing changes; an offset up or down turns nothing.
    const float before = mouseSteering;
    steerFrom(400, 300);
    EXPECT_EQ(mouseSteering, before);
    steerFrom(400, 120);
    EXPECT_EQ(mouseSteering, before);
    platformCursorPosition(x, y);
    EXPECT_EQ(y, 300) << "the cursor was put back all the same";

    struct Case {
        float start;
        int sensitivity;
        int cursorX;
        float expected;
    } cases[] = {
        {0.59f, 1, 0, 0.6f},       // would pass 0.6
        {-0.59f, 1, 799, -0.6f},   // and -0.6 to the right
        {0.2f, 0, 10, 0.2f},       // sensitivity 0 never changes it
        {0.0f, 3, 350, 0.0165f},   // 0.1 x 0.055 x 3
    };
    for (const Case& c : cases) {
        mouseSteering = c.start;
        mouseSensitivity = c.sensitivity;
        steerFrom(c.cursorX, 300);
        EXPECT_FLOAT_EQ(mouseSteering, c.expected) << c.start << " " << c.sensitivity << " " << c.cursorX;
    }
}

// Frames drawn in the game's own window with its textures.
class DebugFrame : public GeneratedMapTest {
protected:
    DebugFrame() : GeneratedMapTest(true) {}
    void SetUp() override {
        GeneratedMapTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        if (!std::filesystem::exists("base/textures/tex07.bmp") || !std::filesystem::exists("base/zombies/1/body.ms3d"))
            GTEST_SKIP() << "the data set is not generated";
        loadTextureSlots();
    }
    // An 800 x 600 view from eye toward centre, cleared to dark blue, no program.
    void beginFrame(const PhysVector3& eye, const PhysVector3& centre) {
        useProgram(0);
        glViewport(0, 0, 800, 600);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        gluPerspective(50.0, 800.0 / 600.0, 0.1, 500.0);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        gluLookAt(eye[0], eye[1], eye[2], centre[0], centre[1], centre[2], 0, 1, 0);
        glClearColor(0.05f, 0.05f, 0.2f, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        glDisable(GL_LIGHTING);
        glDisable(GL_FOG);
        glDisable(GL_BLEND);
        glEnable(GL_TEXTURE_2D);
        glColor4f(1, 1, 1, 1);
    }
    // Where the current view shows a world point, window pixels from the bottom left.
    static bool project(float x, float y, float z, int& px, int& py) {
        GLdouble modelview[16], projection[16], wx, wy, wz;
        GLint viewport[4];
        glGetDoublev(GL_MODELVIEW_MATRIX, modelview);
        glGetDoublev(GL_PROJECTION_MATRIX, projection);
        glGetIntegerv(GL_VIEWPORT, viewport);
        if (!gluProject(x, y, z, modelview, projection, viewport, &wx, &wy, &wz)) return false;
        px = int(wx);
        py = int(wy);
        return wz > 0 && wz < 1 && px >= 0 && px < 800 && py >= 0 && py < 600;
    }
    static bool background(const std::vector<uint8_t>& frame, int x, int y) {
        const uint8_t* p = &frame[(size_t(y) * 800 + x) * 3];
        return std::abs(p[0] - 13) < 4 && std::abs(p[1] - 13) < 4 && std::abs(p[2] - 51) < 4;
    }
    static void expectSameModelview(const float* before) {
        float after[16];
        glGetFloatv(GL_MODELVIEW_MATRIX, after);
        for (int i = 0; i < 16; ++i) EXPECT_NEAR(after[i], before[i], 1e-3f) << i;
    }
};

TEST_F(DebugFrame, TheSpheresAreDrawnWhereTheirPointsAre) {
    // Waypoints and spawn points beside the sun's marker, all in one view.
    const float sx = sunPosition[0], sy = sunPosition[1] + 4.0f, sz = sunPosition[2];
    setCourse({makePhysVector3(sx - 12, sy, sz), makePhysVector3(sx + 12, sy, sz)});
    spawnPointCount = savedSpawnPointCount = 2;
    spawnPoints[0] = {false, sx - 5, sy - 5, sz, 0};
    spawnPoints[1] = {false, sx + 5, sy - 5, sz, 0};
    beginFrame(makePhysVector3(sx, sy - 1, sz + 40), makePhysVector3(sx, sy - 1, sz));

    float modelview[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, modelview);
    drawDebugSphere();
    expectSameModelview(modelview);
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D)) << "texturing is on again afterwards";
    glColor4f(1, 1, 1, 1);
    drawWaypointSpheres();
    drawSpawnPointSpheres();
    expectSameModelview(modelview);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    const std::vector<uint8_t> frame = readFrame();
    savePixels(frame, "debug_spheres.bmp");

    int px, py;
    ASSERT_TRUE(project(sx, sy, sz, px, py));
    const uint8_t* sun = &frame[(size_t(py) * 800 + px) * 3];
    EXPECT_GT(sun[0], 240);
    EXPECT_GT(sun[1], 240);
    EXPECT_NEAR(sun[2], 128, 8) << "the sun's marker is yellowish and untextured";
    // Each sphere covers its point and not much more than its radius round it.
    struct Sphere {
        float x, y, z, radius;
    } spheres[] = {{sx, sy, sz, 3}, {sx - 12, sy, sz, 3}, {sx + 12, sy, sz, 3}, {sx - 5, sy - 5, sz, 0.6f}, {sx + 5, sy - 5, sz, 0.6f}};
    for (const Sphere& s : spheres) {
        ASSERT_TRUE(project(s.x, s.y, s.z, px, py));
        EXPECT_FALSE(background(frame, px, py)) << s.x << ", " << s.y;
        int ox, oy;
        ASSERT_TRUE(project(s.x + 1.3f * s.radius, s.y, s.z, ox, oy));
        EXPECT_TRUE(background(frame, ox, oy)) << s.x << ", " << s.y;
    }

    // Without waypoints or spawn points those two views draw nothing.
    waypointCount = 0;
    spawnPointCount = savedSpawnPointCount = 0;
    beginFrame(makePhysVector3(sx, sy - 1, sz + 40), makePhysVector3(sx, sy - 1, sz));
    drawWaypointSpheres();
    drawSpawnPointSpheres();
    const std::vector<uint8_t> empty = readFrame();
    for (int y = 0; y < 600; y += 7)
        for (int x = 0; x < 800; x += 7) ASSERT_TRUE(background(empty, x, y)) << x << ", " << y;
}

TEST_F(DebugFrame, APedestrianIsDrawnPartByPartWhereItsBodiesAre) {
    resetDrivingState();
    buildFlatWorld(50.0f);
    placeCar(0, makePhysVector3(20, 0.9f, 10), 0);
    loadPedestrianModels();
    for (Ms3dModel* m : pedestrianPartModels) ASSERT_NE(m, nullptr);
    Pedestrian& p = pedestrians[0];
    p.build(makePhysVector3(0, 1.9f, 0));
    ASSERT_TRUE(p.built());
    for (int f = 0; f < 60; ++f) {   // a few steps toward the car
        p.update();
        raceSimulator->advance(0.028f, 4);
    }
    const PhysVector3 torso = p.bodies[PART_TORSO]->getPosition();
    const PhysVector3 eye = makePhysVector3(torso[0] + 1.5f, torso[1] + 0.2f, torso[2] + 4.5f);
    const PhysVector3 centre = makePhysVector3(torso[0], torso[1] - 0.4f, torso[2]);
    beginFrame(eye, centre);
    p.draw();
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    const std::vector<uint8_t> frame = readFrame();
    savePixels(frame, "pedestrian.bmp");
    beginFrame(eye, centre);
    const std::vector<uint8_t> empty = readFrame();

    // Every drawn part covers the middle of its body; nothing is drawn far off.
    for (int i = 0; i < PEDESTRIAN_PART_COUNT; ++i) {
        const PhysVector3 c = p.bodies[i]->getPosition();
        int px, py;
        ASSERT_TRUE(project(c[0], c[1], c[2], px, py)) << "part " << i;
        EXPECT_FALSE(background(frame, px, py)) << "part " << i;
        EXPECT_TRUE(background(empty, px, py));
    }
    int px, py;
    ASSERT_TRUE(project(torso[0], torso[1] + 1.6f, torso[2], px, py));
    EXPECT_TRUE(background(frame, px, py)) << "above the head";
    p.destroy();
    destroyWorld();
}

}   // namespace
