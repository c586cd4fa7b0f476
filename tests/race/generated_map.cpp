#include "generated_map.h"

#include <AL/alc.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "app/window.h"
#include "driving_world.h"
#include "platform/physics.h"
#include "race/lifecycle.h"
#include "race/waypoints.h"
#include "state/game_state.h"
#include "state/race_selection.h"
#include "state/settings.h"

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
    platformSetMessageBoxSink([this](const MessageBoxRecord& box) {
        messageBoxes.push_back(box);
        return int(AnswerOk);
    });

    if (gameWindow_) {
        windowOpen_ = openGameWindow("Quellon", 800, 600, 32, false, 24);   // closes itself on failure
        ASSERT_TRUE(windowOpen_);
    } else {
        windowOpen_ = platformRegisterWindowClass();
        ASSERT_TRUE(windowOpen_);
        ASSERT_TRUE(platformCreateWindow("race test", 64, 64, false, PixelFormatRequest{}));   // stays hidden
        ASSERT_TRUE(platformCreateGLContext());
        ASSERT_TRUE(platformMakeCurrent(true));
    }

    setenv("ALSOFT_DRIVERS", "null", 0);
    device_ = alcOpenDevice(nullptr);
    ASSERT_NE(device_, nullptr) << "no sound device on the null driver";
    context_ = alcCreateContext(device_, nullptr);
    ASSERT_NE(context_, nullptr);
    alcMakeContextCurrent(context_);
}

void GeneratedMapTest::TearDown() {
    if (raceSimulator) {
        gameState = 1;
        endRace();
    }
    if (context_) {
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(context_);
    }
    if (device_) alcCloseDevice(device_);
    context_ = nullptr;
    device_ = nullptr;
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
    platformSetMessageBoxSink(nullptr);
    cwd_.reset();
    for (const MessageBoxRecord& box : messageBoxes) ADD_FAILURE() << "message box " << box.caption << ": " << box.text;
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
