// The HUD, the countdown and the results drawn under Xvfb in the game's own
// window: each value the HUD shows changes the picture only inside its own
// place, and whole race frames of the countdown, of driving and of the
// results are kept as hud_countdown.bmp, hud_driving.bmp and hud_results.bmp
// in the build tree for looking at.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <vector>

#include "app/frame.h"
#include "common/image_write.h"
#include "driving_world.h"
#include "fake_clock.h"
#include "generated_map.h"
#include "gfx/texture.h"
#include "platform/random.h"
#include "race/camera.h"
#include "race/car_models.h"
#include "race/hud.h"
#include "race/lifecycle.h"
#include "race/player_driving.h"
#include "race/race_car.h"
#include "race/results.h"
#include "race/waypoints.h"
#include "state/frame_clock.h"
#include "state/game_state.h"
#include "state/race_selection.h"
#include "state/settings.h"

namespace {

using Pixels = std::vector<uint8_t>;

Pixels readBack() {
    Pixels pixels(800 * 600 * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, 800, 600, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

void saveFrame(const Pixels& pixels, const char* path) {
    gen::Image image(800, 600, 3);
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x)
            for (int c = 0; c < 3; ++c) image.at(x, 599 - y)[c] = pixels[(size_t(y) * 800 + x) * 3 + c];
    gen::writeBmp(path, image);
}

// A rectangle of the 800 x 600 space (which the 800 x 600 window shows pixel for pixel).
struct Box {
    int x0, y0, x1, y1;
};

// The pixels that differ between two pictures: how many and their bounds.
struct Difference {
    long count = 0;
    Box bounds{800, 600, -1, -1};
};

Difference difference(const Pixels& a, const Pixels& b) {
    Difference d;
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x) {
            const size_t k = (size_t(y) * 800 + x) * 3;
            int sum = 0;
            for (int c = 0; c < 3; ++c) sum += std::abs(int(a[k + c]) - int(b[k + c]));
            if (sum <= 6) continue;
            ++d.count;
            d.bounds = {std::min(d.bounds.x0, x), std::min(d.bounds.y0, y), std::max(d.bounds.x1, x),
                        std::max(d.bounds.y1, y)};
        }
    return d;
}

class HudFrame : public GeneratedMapTest {
protected:
    HudFrame() : GeneratedMapTest(true) {}
    void SetUp() override {
        GeneratedMapTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        if (!std::filesystem::exists("base/cars/1/car.ms3d") || !mapGenerated(1))
            GTEST_SKIP() << "the car and map models are not generated";
        soundOn = musicOn = false;
        // What the loading frame loads before the menus.
        loadTextureSlots();
        loadCarModels();
        fillCarSpecs();
        loadingPhase = false;
        gameSrand(8);
        ASSERT_TRUE(startMapRace(1));
        careerMode = careerRewardPending = false;
        timeFactor = 1.0f;
        runRaceFrames(300);   // the grid settles on its springs
    }
    // One whole frame through the frame driver at 100 frames a second.
    Pixels frame() {
        clock.advanceMs(10);
        runFrame();
        return readBack();
    }
    // An overlay alone over a plain background.
    static Pixels overlay(const std::function<void()>& draw) {
        glClearColor(0.3f, 0.3f, 0.35f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glClearColor(0, 0, 0, 0);
        glLoadIdentity();
        draw();
        return readBack();
    }
    FakeClock clock;   // made before SetUp opens the window: the frame timer starts on it
};

void expectInside(const Difference& d, const Box& box, const char* what) {
    EXPECT_GT(d.count, 20) << what << " drew nothing";
    EXPECT_GE(d.bounds.x0, box.x0) << what;
    EXPECT_GE(d.bounds.y0, box.y0) << what;
    EXPECT_LE(d.bounds.x1, box.x1) << what;
    EXPECT_LE(d.bounds.y1, box.y1) << what;
}

TEST_F(HudFrame, EachValueChangesOnlyItsOwnPlace) {
    RaceCar& car = raceCars[0];
    countdownActive = true;   // no bend arrow
    struct Case {
        const char* what;
        std::function<void(bool)> set;   // false: the first value, true: the second
        Box place;
    };
    const Case cases[] = {
        // The dial at (606, -6)-(806, 194), the needle turning inside it.
        {"revs", [&](bool b) { car.rpm = b ? 8000.0f : 1000.0f; }, {606, 0, 799, 194}},
        // The bar's quad at (-12, 0)-(188, 200).
        {"nitro", [&](bool b) { car.nitro = b ? 100.0f : 0.0f; }, {0, 0, 188, 200}},
        // Three large glyphs from (727, 37), 25 x 27 each, 13 apart.
        {"speed", [&](bool b) { hudSpeed = b ? 20.0f : 0.0f; }, {727, 37, 778, 64}},
        {"drift", [&](bool b) { driftScore = b ? 30.0f : 0.0f; }, {330, 380, 472, 407}},
        // The sixth glyph of the lap's number text and the seventh of the place's.
        {"lap", [&](bool b) { car.lapCount = b ? 3 : 0; }, {170, 563, 195, 590}},
        {"place", [&](bool b) { playerPlace = b ? 1 : 4; }, {638, 563, 663, 590}},
    };
    for (const Case& c : cases) {
        c.set(false);
        const Pixels first = overlay(drawRaceHud);
        c.set(true);
        const Pixels second = overlay(drawRaceHud);
        c.set(false);
        expectInside(difference(first, second), c.place, c.what);
    }
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(HudFrame, BendArrowStandsTopCentre) {
    // A course that turns left a right angle just ahead of the car.
    const PhysVector3 p = raceCars[0].body->getPosition();
    setCourse({makePhysVector3(p[0] - 60, p[1], p[2]), makePhysVector3(p[0] + 10, p[1], p[2]),
               makePhysVector3(p[0] + 10, p[1], p[2] - 60)});
    raceCars[0].nextWaypoint = 1;
    countdownActive = true;
    const Pixels hidden = overlay(drawRaceHud);
    countdownActive = false;
    const Pixels shown = overlay(drawRaceHud);
    // The quad of 96 + 2 x 8 at most, turned about (400, 545).
    expectInside(difference(hidden, shown), {321, 466, 479, 599}, "the bend arrow");
    // Red for a right-angle bend.
    const size_t k = (size_t(545) * 800 + 400) * 3;
    EXPECT_GT(int(shown[k]), int(shown[k + 1]) + 40);
}

TEST_F(HudFrame, CountdownImagesStandInTheMiddle) {
    const struct {
        float t;
        Box place;
    } cases[] = {{3.5f, {336, 236, 464, 364}}, {5.5f, {336, 236, 464, 364}}, {7.25f, {272, 236, 528, 364}}};
    for (const auto& c : cases) {
        raceTimer = 3.0f;   // nothing shown
        const Pixels none = overlay(drawCountdown);
        raceTimer = c.t;
        const Pixels image = overlay(drawCountdown);
        expectInside(difference(none, image), c.place, "the countdown image");
    }
}

TEST_F(HudFrame, ResultsTextStandsInTheMiddle) {
    raceFinished = true;
    newCarWonShown = true;
    raceTimer = 0.5f;
    const Pixels before = overlay(showRaceResults);
    raceTimer = 2.0f;
    const Pixels text = overlay(showRaceResults);
    // "  You finished  2" and "place!" on one line at (280, 290), the new car at (230, 250).
    expectInside(difference(before, text), {230, 250, 591, 317}, "the results text");
    EXPECT_EQ(gameState, 0);
}

TEST_F(HudFrame, WholeFramesOfTheCountdownDrivingAndResults) {
    cameraHeading = cameraHeadingTarget = {1.0f, 0.0f};
    countdownActive = true;
    raceTimer = 3.5f;
    frame();
    raceTimer = 3.5f;
    saveFrame(frame(), "hud_countdown.bmp");
    EXPECT_TRUE(countdownActive);

    // Off the grid with the throttle down and a drift under way.
    countdownActive = false;
    raceTimer = 0.0f;
    keys[KEY_THROTTLE] = true;
    runRaceFrames(250);
    frame();
    driftScore = 30.0f;
    const Pixels driving = frame();
    keys[KEY_THROTTLE] = false;
    saveFrame(driving, "hud_driving.bmp");
    EXPECT_GT(hudSpeed, 5.0f) << "the car drove off";

    raceFinished = true;
    raceTimer = 2.0f;
    playerPlace = 2;
    frame();
    saveFrame(frame(), "hud_results.bmp");
    EXPECT_EQ(gameState, 0);

    // The frame in which the results end draws the menu too.
    careerMode = true;
    raceTimer = 9.995f;
    frame();
    EXPECT_EQ(gameState, 2);
    EXPECT_EQ(raceSimulator, nullptr);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

}  // namespace
