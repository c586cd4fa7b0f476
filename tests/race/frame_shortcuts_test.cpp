// The frame's shortcuts (buffered geometry with view culling, the depth
// pre-pass, the glow passes off screen) draw the picture the plain path
// draws. One state of a race on maps 1 and 7, and of the garage menu, is drawn
// both ways in the same run, from the same starting state: the two pictures
// as they would go to the screen differ by at most 1/255 per channel on
// average, and in 99.5% of the pixels by at most 8/255. A failing case keeps
// both pictures as preview/shortcuts/*.bmp in the build tree.
#include <cstdio>
#include <AL/al.h>
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/frame.h"
#include "audio/sound_source.h"
#include "fake_clock.h"
#include "frame_pixels.h"
#include "generated_map.h"
#include "gfx/draw_shortcuts.h"
#include "gfx/model.h"
#include "gfx/model_buffers.h"
#include "gfx/particles.h"
#include "gfx/render_targets.h"
#include "gfx/scene_models.h"
#include "platform/random.h"
#include "race/camera.h"
#include "race/hud.h"
#include "race/lifecycle.h"
#include "state/camera_state.h"
#include "state/frame_clock.h"
#include "state/game_state.h"
#include "state/menu_state.h"
#include "state/race_selection.h"
#include "state/race_status.h"
#include "state/settings.h"

namespace {

constexpr int W = 800, H = 600;

using Picture = std::vector<uint8_t>;   // RGB, bottom row first

Picture readBackBuffer() {
    glReadBuffer(GL_BACK);
    return readFrame(W, H);
}

struct Difference {
    double meanPerChannel = 0;   // in 1/255 steps
    double shareAbove8 = 0;      // pixels with a channel off by more than 8/255
};

Difference compare(const Picture& a, const Picture& b) {
    Difference d;
    size_t total = 0, above = 0;
    for (size_t i = 0; i < a.size(); i += 3) {
        int worst = 0;
        for (int c = 0; c < 3; ++c) {
            const int e = std::abs(int(a[i + c]) - int(b[i + c]));
            total += size_t(e);
            worst = std::max(worst, e);
        }
        if (worst > 8) ++above;
    }
    d.meanPerChannel = double(total) / double(a.size());
    d.shareAbove8 = double(above) / double(a.size() / 3);
    return d;
}

// What a frame changes that the next frame draws from: the clocks, the
// particles, the random generator and the glow's memory of the frame before.
class FrameState {
public:
    void keep(const FakeClock& clock) {
        now = clock.now();
        previousClock = previousFrameClock;
        factor = timeFactor;
        sky = skyScroll;
        pulse = markerPulseAngle;
        indicator = turnIndicatorAngle;
        menu = menuClock;
        std::copy(&menuOffsets[0][0], &menuOffsets[0][0] + MENU_OFFSET_ARRAYS * MENU_OFFSET_VALUES, &offsets[0][0]);
        heading = cameraHeading;
        particles.clear();
        for (ParticleEffect* effects : {firePipeEffects, smokePipeEffects, dustEffects})
            for (int i = 0; i < CAR_EFFECTS; ++i) particles.push_back(poolOf(effects[i]));
        // Its red channel alone, which is all the HDR pass reads: the texture
        // holds luminance on the plain path and the glow's RGBA with the shortcuts.
        luminance.assign(size_t(blurTextureWidth) * blurTextureHeight, 0);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glBindTexture(GL_TEXTURE_2D, luminanceTexture);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RED, GL_UNSIGNED_BYTE, luminance.data());
    }
    void restore(FakeClock& clock) const {
        clock.setNow(now);
        previousFrameClock = previousClock;
        timeFactor = factor;
        skyScroll = sky;
        markerPulseAngle = pulse;
        turnIndicatorAngle = indicator;
        menuClock = menu;
        std::copy(&offsets[0][0], &offsets[0][0] + MENU_OFFSET_ARRAYS * MENU_OFFSET_VALUES, &menuOffsets[0][0]);
        cameraHeading = heading;
        size_t k = 0;
        for (ParticleEffect* effects : {firePipeEffects, smokePipeEffects, dustEffects})
            for (int i = 0; i < CAR_EFFECTS; ++i) setPool(effects[i], particles[k++]);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glBindTexture(GL_TEXTURE_2D, luminanceTexture);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, blurTextureWidth, blurTextureHeight, GL_RED, GL_UNSIGNED_BYTE,
                        luminance.data());
        gameSrand(99);
    }

private:
    struct Pool {
        std::vector<uint8_t> alive;
        std::vector<float> values[10];
    };
    static std::array<std::vector<float>*, 10> fieldsOf(ParticleEffect& e) {
        return {&e.life, &e.fadeRate, &e.offsetX, &e.offsetY, &e.offsetZ,
                &e.velocityX, &e.velocityY, &e.velocityZ, &e.size, &e.speed};
    }
    static Pool poolOf(ParticleEffect& e) {
        Pool p;
        p.alive = e.alive;
        const auto fields = fieldsOf(e);
        for (size_t f = 0; f < fields.size(); ++f) p.values[f] = *fields[f];
        return p;
    }
    static void setPool(ParticleEffect& e, const Pool& p) {
        e.alive = p.alive;
        const auto fields = fieldsOf(e);
        for (size_t f = 0; f < fields.size(); ++f) *fields[f] = p.values[f];
    }

    int64_t now = 0;
    float previousClock = 0, factor = 0;
    float sky = 0, pulse = 0, indicator = 0, menu = 0;
    float offsets[MENU_OFFSET_ARRAYS][MENU_OFFSET_VALUES] = {};
    CameraHeading heading{};
    std::vector<Pool> particles;
    std::vector<uint8_t> luminance;
};

class FrameShortcuts : public GeneratedMapTest {
protected:
    FrameShortcuts() : GeneratedMapTest(true) {}
    void SetUp() override {
        GeneratedMapTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        soundOn = musicOn = false;
        if (!std::filesystem::exists("base/garage/garage.ms3d")) GTEST_SKIP() << "the garage is not generated";
        // The loading frame of the frame driver: textures, cars, the garage and its lights.
        loadingPhase = true;
        loadingTimer = 9.0f;
        runFrame();
        menuMusic.open("base/music/menu.ogg", true, true);
    }
    void TearDown() override {
        drawShortcutsAllowed = true;
        hiddenPartsAllowed = true;
        menuMusic.release();
        GeneratedMapTest::TearDown();
    }
    // Frames of 70 ms: the time factor stays above the race step's limit, so the cars stand still.
    void frame() {
        timeFactor = 7.0f;
        clock.advanceMs(70);
        runFrame();
    }
    // The same state drawn with the shortcuts and without; fails with both pictures kept.
    void expectTheSamePicture(const std::string& name) {
        frame();   // the glow's memory of a frame before, and every buffer made
        FrameState state;
        state.keep(clock);
        drawShortcutsAllowed = true;
        state.restore(clock);
        frame();
        const Picture shortcuts = readBackBuffer();
        drawShortcutsAllowed = false;
        state.restore(clock);
        frame();
        const Picture plain = readBackBuffer();
        drawShortcutsAllowed = true;

        const Difference d = compare(shortcuts, plain);
        std::printf("%s: mean %.4f/255 per channel, %.4f%% of pixels above 8/255\n", name.c_str(), d.meanPerChannel,
                    100.0 * d.shareAbove8);
        EXPECT_LE(d.meanPerChannel, 1.0) << name;
        EXPECT_LE(d.shareAbove8, 0.005) << name;
        if (HasFailure()) {
            std::filesystem::create_directories("preview/shortcuts");
            savePixels(shortcuts, "preview/shortcuts/" + name + "-shortcuts.bmp", W, H);
            savePixels(plain, "preview/shortcuts/" + name + "-plain.bmp", W, H);
        }
        // Not all black: the comparison saw a picture.
        size_t lit = 0;
        for (uint8_t v : plain) lit += v > 40;
        EXPECT_GT(lit, plain.size() / 20) << name << ": the frame drew next to nothing";
    }
    // A race on the map with the chase camera settled behind the car, past the
    // countdown: the checkpoint marker shows, the countdown clock stands.
    bool startSettledRace(int map) {
        // The frames set the gain of sound effects this test never loaded; that
        // error would come up at the next race start's first check.
        alGetError();
        gameSrand(8);
        if (!startMapRace(map)) return false;
        cameraMode = 0;
        cameraHeading = cameraHeadingTarget;
        countdownActive = false;
        raceTimer = 0.0f;
        return true;
    }
    FakeClock clock;
};

TEST_F(FrameShortcuts, TheRaceOnMaps1And7AndTheMenusLookTheSame) {
    for (int map : {1, 7}) {
        if (!mapGenerated(map)) GTEST_SKIP() << "map " << map << " is not generated";
        ASSERT_TRUE(startSettledRace(map));
        expectTheSamePicture("map" + std::to_string(map));
        gameState = 1;
        endRace();
    }
    gameState = 1;   // the main menu, whose frame clears after the garage reflection as the garage does
    expectTheSamePicture("main-menu");
    gameState = 2;   // the garage, with its background
    expectTheSamePicture("garage");
}

// Leaving out the city's parts hidden behind its blocks changes no pixel of
// the race frame, its reflection on the car included; and the frame does leave
// some out.
TEST_F(FrameShortcuts, TheCityPartsLeftOutAsHiddenChangeNoPixelOfTheRace) {
    for (int map : {1, 7}) {
        if (!mapGenerated(map)) GTEST_SKIP() << "map " << map << " is not generated";
        ASSERT_TRUE(startSettledRace(map));
        frame();
        FrameState state;
        state.keep(clock);
        Picture pictures[2];
        int leftHidden = 0;
        for (const bool hidden : {false, true}) {
            hiddenPartsAllowed = hidden;
            state.restore(clock);
            // The frame draws its own reflection, with or without the hidden parts.
            forgetPreparedRaceReflection();
            frame();
            pictures[hidden] = readBackBuffer();
            ASSERT_NE(mapVisualModel, nullptr);
            ASSERT_NE(mapVisualModel->buffers, nullptr);
            if (hidden) leftHidden = mapVisualModel->buffers->partsLeftHidden;
        }
        hiddenPartsAllowed = true;
        size_t differing = 0;
        for (size_t i = 0; i < pictures[0].size(); ++i) differing += pictures[0][i] != pictures[1][i];
        EXPECT_EQ(differing, 0u) << "map " << map;
        EXPECT_GT(leftHidden, 0) << "map " << map << ": the next frame's reflection left nothing out";
        if (differing > 0) {
            std::filesystem::create_directories("preview/shortcuts");
            savePixels(pictures[0], "preview/shortcuts/map" + std::to_string(map) + "-all-parts.bmp", W, H);
            savePixels(pictures[1], "preview/shortcuts/map" + std::to_string(map) + "-hidden-left-out.bmp", W, H);
        }
        gameState = 1;
        endRace();
    }
}

}  // namespace
