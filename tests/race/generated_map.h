// Races on the generated data set in the build tree's base/. The race start
// builds the city's textures into mipmaps, which needs a current GL context,
// and opens the race music whatever the sound switches say, which needs a
// sound device; a message box would wait for a click that never comes. The
// fixture supplies all three: a window with a context (hidden for the
// headless races, the game's own window for the drawn ones), a device on the
// null driver, and a sink that answers every box and fails the test with it.
#pragma once
#include "null_sound.h"
#include <AL/alc.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/physics.h"
#include "platform/platform.h"
#include "message_boxes.h"
#include "test_support.h"

class GeneratedMapTest : public ::testing::Test {
protected:
    // A drawing test asks for the game window, which also sets up the
    // shaders, render targets and fonts the race frame draws with.
    explicit GeneratedMapTest(bool gameWindow = false) : gameWindow_(gameWindow) {}
    void SetUp() override;      // skips without the generated maps or an X display
    void TearDown() override;   // ends a running race, closes everything, reports the boxes

    // Whether map N's three models and its course were generated.
    static bool mapGenerated(int map);
    // Starts a career race on map N with car 0, as the race map's Start does.
    // False when the race has no ground or no course to drive.
    bool startMapRace(int map);
    // What the loading frame loads before the menus: the world textures, the
    // car models and the car table. False without the generated cars.
    static bool loadDrawingAssets();

    MessageBoxRecorder messageBoxes;   // before the sound and the working folder: it outlives them

private:
    bool gameWindow_;
    bool windowOpen_ = false;
    std::unique_ptr<ScopedWorkingDir> cwd_;
    NullSoundDevice sound_;
};

// Where the race frame's chase camera (as the frame leaves it for the
// player's car) shows a world point, in window pixels of an 800 x 600 frame
// (origin bottom left); false behind the eye.
bool chaseViewPixel(const PhysVector3& point, double& x, double& y);

class ParticleEffect;
// Empties every race car's pool of one effect (firePipeEffects, smokePipeEffects
// or dustEffects), so that no particle of it moves between frames.
void emptyCarEffects(ParticleEffect* effects);
