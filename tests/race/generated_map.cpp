/*
 * Prepares the surroundings a race on a generated map needs, starts such a race, and works out
 * where the chase camera shows a point. SetUp does its skip checks before it opens anything, then
 * enters the build folder, opens the window and GL context, and last the sound device. TearDown
 * can undo a SetUp that stopped part way, going by windowOpen_ and the platform's own checks.
 * Races and assets come after SetUp, because the car file is looked up relative to the build
 * folder.
 */
#include "generated_map.h"

#include <AL/alc.h>
#include <GL/gl.h>
#include <GL/glu.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "app/frame.h"
#include "app/window.h"
#include "driving_world.h"
#include "gfx/particles.h"
#include "gfx/texture.h"
#include "platform/physics.h"
#include "race/camera.h"
#include "race/car_models.h"
#include "race/lifecycle.h"
#include "race/race_car.h"
#include "race/waypoints.h"
#include "state/game_state.h"
#include "state/race_selection.h"
#include "state/race_status.h"
#include "state/settings.h"

// Only existence is checked: an empty or damaged file still counts as generated.
bool GeneratedMapTest::mapGenerated(int map) {
    const std::filesystem::path folder = std::filesystem::path(buildDir()) / "base" / "maps" / std::to_string(map);
    for (const char* file : {"map.ms3d", "mapvisual.ms3d", "light.ms3d", "points/level.ai"})
        if (!std::filesystem::exists(folder / file)) return false;
    return true;
}

void GeneratedMapTest::SetUp() {
    if (!std::filesystem::is_directory(std::filesystem::path(buildDir()) / "base" / "maps"))
        GTEST_SKIP() << "no generated maps under " << buildDir() << "/base/maps";
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs an X display (scripts/test starts Xvfb)";
    cwd_ = std::make_unique<ScopedWorkingDir>(buildDir());

    if (gameWindow_) {
        windowOpen_ = openGameWindow("Quellon", 800, 600, 32, false, 24);   // closes itself on failure
        ASSERT_TRUE(windowOpen_);
    } else {
        // Set as soon as the class is registered, so TearDown unregisters it even if a later step
        // here fails.
        windowOpen_ = platformRegisterWindowClass();
        ASSERT_TRUE(windowOpen_);
        ASSERT_TRUE(platformCreateWindow("race test", 64, 64, false, PixelFormatRequest{}));   // stays hidden
        ASSERT_TRUE(platformCreateGLContext());
        ASSERT_TRUE(platformMakeCurrent(true));
    }

    ASSERT_TRUE(sound_.open()) << "no sound device on the null driver";
}

void GeneratedMapTest::TearDown() {
    // The race has to end while its GL context and sound device still exist.
    if (raceSimulator) {
        gameState = 1;
        endRace();
    }
    sound_.close();
    if (windowOpen_) {
        if (gameWindow_) {
            closeGameWindow();
        } else {
            if (platformHasGLContext()) {
                platformMakeCurrent(false);
                platformDeleteGLContext();
            }
            if (platformHasWindow()) platformDestroyWindow();
            platformUnregisterWindowClass();
        }
    }
    windowOpen_ = false;
    cwd_.reset();
    // Read last, so that a box raised while closing also fails the test.
    for (const MessageBoxRecord& box : messageBoxes.records) ADD_FAILURE() << "message box " << box.caption << ": " << box.text;
}

bool GeneratedMapTest::startMapRace(int map) {
    resetDrivingState();
    musicOn = false;
    careerRewardPending = true;
    selectedRace = map;
    selectedCar = 0;
    gameState = 0;
    startRace(map);
    return raceSimulator && raceSimulator->terrainTriangleCount() > 0 && waypointCount >= 2;
}

// Builds the view on the GL matrix stacks, so it needs a current context; both matrices are
// restored and the mode is left at modelview. The field of view widens with speed: a playerSpeed
// of 20 gives 90 degrees.
bool chaseViewPixel(const PhysVector3& point, double& x, double& y) {
    PhysVector3 eye, centre;
    chaseCameraView(cameraMode, raceCars[0].body->getPosition(), cameraHeading, eye, centre);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    gluPerspective(80.0 + 0.5 * playerSpeed, 800.0 / 600.0, 0.1, 15000.0);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    gluLookAt(eye[0], eye[1], eye[2], centre[0], centre[1], centre[2], 0.0, 1.0, 0.0);
    GLdouble modelview[16], projection[16];
    GLint viewport[4] = {0, 0, 800, 600};
    glGetDoublev(GL_MODELVIEW_MATRIX, modelview);
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    double z = 0.0;
    if (!gluProject(point[0], point[1], point[2], modelview, projection, viewport, &x, &y, &z)) return false;
    // Depth runs from 0 at the near plane to 1 at the far one, and a point behind the eye comes
    // out above 1. A point beside the window still returns true.
    return z > 0.0 && z < 1.0;
}

// The array must hold at least CAR_EFFECTS entries.
void emptyCarEffects(ParticleEffect* effects) {
    for (int i = 0; i < CAR_EFFECTS; ++i) {
        effects[i].count = 0;
        effects[i].allocate();
    }
}

bool GeneratedMapTest::loadDrawingAssets() {
    if (!std::filesystem::exists("base/cars/1/car.ms3d")) return false;
    loadTextureSlots();
    loadCarModels();
    fillCarSpecs();
    loadingPhase = false;
    return true;
}
