// The race frame with every pass on, under Xvfb, on maps 1 and 7: the street
// lit under its lamps, the lamps glowing, a sky with clouds, the player's car
// body reflecting the scene, and exhaust and dust behind a driving car. The
// finished pictures (screen copy with the glow added, as the HUD shows them)
// are kept as preview/race/map1.bmp and map7.bmp in the build tree.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "app/frame.h"
#include "state/frame_passes.h"
#include "driving_world.h"
#include "fake_clock.h"
#include "frame_pixels.h"
#include "generated_map.h"
#include "gfx/car_effects.h"
#include "gfx/lights.h"
#include "gfx/particles.h"
#include "gfx/render_targets.h"
#include "gfx/screen_quads.h"
#include "gfx/texture.h"
#include "platform/random.h"
#include "race/camera.h"
#include "race/race_car.h"
#include "state/frame_clock.h"
#include "state/game_state.h"
#include "state/race_cars.h"
#include "state/race_status.h"
#include "state/settings.h"

namespace {

constexpr int W = 800, H = 600;

struct Picture {
    std::vector<uint8_t> rgb = std::vector<uint8_t>(size_t(W) * H * 3);
    const uint8_t* at(int x, int y) const { return &rgb[(size_t(y) * W + x) * 3]; }
    int luma(int x, int y) const {
        const uint8_t* p = at(x, y);
        return (2 * p[0] + 5 * p[1] + p[2]) / 8;
    }
    int difference(const Picture& other, int x, int y) const {
        int d = 0;
        for (int c = 0; c < 3; ++c) d += std::abs(int(at(x, y)[c]) - int(other.at(x, y)[c]));
        return d;
    }
};

// The picture as the HUD puts it on the screen: the 3D picture, the glow added over it.
Picture composite(const Picture& scene) {
    pushPixelProjection(W, H);
    glLoadIdentity();
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_FOG);
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glColor4f(1, 1, 1, 1);
    glDisable(GL_BLEND);
    glRasterPos2i(0, 0);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glDrawPixels(W, H, GL_RGB, GL_UNSIGNED_BYTE, scene.rgb.data());
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);
    glBindTexture(GL_TEXTURE_2D, glowTexture);
    drawTexturedRect(0, 0, W, H);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    popPixelProjection();
    return Picture{readFrame(W, H)};
}

// Pixels inside a box that changed by more than `by` over the three channels.
int changedIn(const Picture& a, const Picture& b, int x0, int y0, int x1, int y1, int by) {
    int n = 0;
    for (int y = std::max(0, y0); y < std::min(H, y1); ++y)
        for (int x = std::max(0, x0); x < std::min(W, x1); ++x)
            if (a.difference(b, x, y) > by) ++n;
    return n;
}

class RacePasses : public GeneratedMapTest, public ::testing::WithParamInterface<int> {
protected:
    RacePasses() : GeneratedMapTest(true) {}
    void SetUp() override {
        GeneratedMapTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        soundOn = musicOn = false;
        if (!mapGenerated(GetParam()) || !loadDrawingAssets())
            GTEST_SKIP() << "the car and map models are not generated";
        gameSrand(8);
        ASSERT_TRUE(startMapRace(GetParam()));
    }
    void TearDown() override {
        // The effects of later tests start from the files again.
        for (int i = 0; i < CAR_EFFECTS; ++i) {
            firePipeEffects[i].load("base/effects/firepipe.eff");
            smokePipeEffects[i].load("base/effects/smokepipe.eff");
            dustEffects[i].load("base/effects/dust.eff");
        }
        GeneratedMapTest::TearDown();
    }
    // Frames of 70 ms: the time factor stays at 7, above the race step's
    // limit, so the world stands still while the frame and its particles run.
    // Each frozen frame draws the state as the test set it, with its own
    // reflection rather than one prepared before the test changed anything.
    Picture frozenFrame(int frames = 1) {
        forgetPreparedRaceReflection();
        return Picture{raceSceneOf(
            [&] {
                for (int f = 0; f < frames; ++f) {
                    timeFactor = 7.0f;
                    clock.advanceMs(70);
                    runFrame();
                }
            },
            W, H)};
    }
    FakeClock clock;
};

TEST_P(RacePasses, LitStreetsGlowsSkyReflectionAndParticles) {
    const int map = GetParam();
    // Off the grid and on the way: the player's car driven by script for three seconds.
    runRaceFrames(300);
    countdownActive = false;
    ScriptedPlayer player;
    for (int f = 0; f < 300; ++f) {
        player.chooseKeys();
        runRaceFrames(1);
    }
    std::fill(std::begin(keys), std::end(keys), false);
    ASSERT_GT(raceCars[0].body->getVelocity().length(), 5.0f) << "the player's car is not driving";
    // The chase camera settled behind the car, as after a straight.
    const PhysVector3 v = raceCars[0].body->getVelocity();
    const float across = std::sqrt(v[0] * v[0] + v[2] * v[2]);
    cameraHeading = cameraHeadingTarget = {v[0] / across, v[2] / across};
    // Skidding wheels throw dust; the race step that would set it stands still from here.
    dustEffects[0].initialLife = 1.0f;
    dustEffects[0].emitting = true;
    const Picture lit = frozenFrame(25);
    const Picture shown = composite(lit);
    std::filesystem::create_directories("preview/race");
    const std::string preview = "preview/race/map" + std::to_string(map) + ".bmp";
    EXPECT_TRUE(savePixels(shown.rgb, preview, W, H)) << preview;

    // The sky: the dome's dark blue in the top rows, wherever no building stands.
    int skyPixels = 0;
    for (int y = H - 60; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const uint8_t* p = lit.at(x, y);
            if (p[2] > p[0] && p[2] > p[1] && p[2] >= 20) ++skyPixels;
        }
    EXPECT_GT(skyPixels, W * 60 / 10) << "no sky in the top rows";

    // The glow: the glow texture adds light around the bright lamps.
    int glowing = 0;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            if (shown.luma(x, y) > lit.luma(x, y) + 12) ++glowing;
    EXPECT_GT(glowing, 500) << "nothing glows";

    // Exhaust: the same still frame without the exhaust differs at the car's pipes.
    CarEmitterPoints points;
    ASSERT_TRUE(carEmitterPoints(raceCars[0], points));
    emptyCarEffects(firePipeEffects);
    emptyCarEffects(smokePipeEffects);
    const Picture dustOnly = frozenFrame();
    for (const Vector3& pipe : points.pipes) {
        double px, py;
        ASSERT_TRUE(chaseViewPixel(makePhysVector3(pipe.x, pipe.y, pipe.z), px, py));
        EXPECT_GT(changedIn(lit, dustOnly, int(px) - 40, int(py) - 40, int(px) + 40, int(py) + 40, 24), 40)
            << "no exhaust at a pipe";
    }
    // Dust: a thin haze over the dark road behind the wheels.
    emptyCarEffects(dustEffects);
    const Picture bare = frozenFrame();
    int dusty = 0;
    for (const Vector3& wheel : points.dust) {
        double px, py;
        ASSERT_TRUE(chaseViewPixel(makePhysVector3(wheel.x, wheel.y, wheel.z), px, py));
        dusty += changedIn(dustOnly, bare, int(px) - 150, 0, int(px) + 150, int(py) + 20, 6);
    }
    EXPECT_GT(dusty, 10000) << "no dust behind the wheels";

    // The reflection: a white sky box is seen only in the reflection texture,
    // so only the player's car body changes.
    GLuint white = 0;
    glGenTextures(1, &white);
    glBindTexture(GL_TEXTURE_2D, white);
    const std::vector<uint8_t> texels(4 * 4 * 3, 255);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 4, 4, 0, GL_RGB, GL_UNSIGNED_BYTE, texels.data());
    unsigned int kept[5];
    for (int k = 0; k < 5; ++k) {
        kept[k] = textureSlots[1 + k];
        textureSlots[1 + k] = white;
    }
    const Picture whiteSky = frozenFrame();
    for (int k = 0; k < 5; ++k) textureSlots[1 + k] = kept[k];
    glDeleteTextures(1, &white);
    double cx, cy;
    ASSERT_TRUE(chaseViewPixel(raceCars[0].body->getPosition(), cx, cy));
    const int onCar = changedIn(whiteSky, bare, int(cx) - 150, int(cy) - 120, int(cx) + 150, int(cy) + 120, 24);
    EXPECT_GT(onCar, 300) << "the car body does not reflect the scene";
    EXPECT_LT(changedIn(whiteSky, bare, 0, H - 100, W, H, 24), 20) << "the sky box shows outside the reflection";

    // The street lights: without them the pools under the lamps, the lamps'
    // glass and their glows go dark.
    const int32_t lights = streetLightCount;
    ASSERT_GT(lights, 0);
    streetLightCount = 0;
    const Picture unlit = frozenFrame();
    streetLightCount = lights;
    int lighter = 0;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            if (bare.luma(x, y) >= unlit.luma(x, y) + 8) ++lighter;
    EXPECT_GT(lighter, 4000) << "the street lights light nothing";
}

// The reflection texture when the frame's reflection pass is done.
std::vector<uint8_t> reflectionAtItsPass;
void keepReflectionAtItsPass(const char* pass) {
    if (std::string(pass) == "reflection")
        reflectionAtItsPass = textureRgb(reflectionTexture, REFLECTION_SIZE, REFLECTION_SIZE);
}

// The reflection drawn at the end of a frame, for the next one, is the one the
// next frame would draw at its start: the race steps inside the frame, so one
// drawn before the step would show the car where it was.
TEST_P(RacePasses, TheNextFramesReflectionIsTheOneItWouldDraw) {
    runRaceFrames(300);
    countdownActive = false;
    ScriptedPlayer player;
    std::vector<uint8_t> before;
    int moved = 0;
    for (int f = 0; f < 12; ++f) {
        player.chooseKeys();
        clock.advanceMs(20);   // short frames: the race steps in each
        runFrame();
        const std::vector<uint8_t> prepared = textureRgb(reflectionTexture, REFLECTION_SIZE, REFLECTION_SIZE);
        // The next frame as it runs, with its own reflection this once.
        forgetPreparedRaceReflection();
        framePassDone = keepReflectionAtItsPass;
        clock.advanceMs(20);
        runFrame();
        framePassDone = nullptr;
        EXPECT_EQ(reflectionAtItsPass, prepared) << "frame " << f;
        moved += !before.empty() && before != prepared;
        before = prepared;
    }
    std::fill(std::begin(keys), std::end(keys), false);
    EXPECT_GT(moved, 6) << "the reflection hardly changed from frame to frame; the test shows nothing";
}

INSTANTIATE_TEST_SUITE_P(Maps, RacePasses, ::testing::Values(1, 7),
                         [](const ::testing::TestParamInfo<int>& info) { return "Map" + std::to_string(info.param); });

}  // namespace
