// The race frame under Xvfb draws the four cars on map 1 from the chase
// camera: the computer cars on the road ahead of the player's car, each one
// where its body stands, seen from behind. The frame is kept as
// race_frame.bmp in the build tree for looking at.
#include <GL/gl.h>
#include <GL/glu.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "app/frame.h"
#include "driving_world.h"
#include "fake_clock.h"
#include "frame_pixels.h"
#include "generated_map.h"
#include "gfx/model.h"
#include "gfx/particles.h"
#include "gfx/render_targets.h"
#include "gfx/texture.h"
#include "platform/heading.h"
#include "platform/random.h"
#include "race/camera.h"
#include "race/car_models.h"
#include "race/lifecycle.h"
#include "race/race_car.h"
#include "state/frame_clock.h"
#include "state/game_state.h"
#include "state/race_status.h"
#include "state/settings.h"

namespace {

class RaceFrame : public GeneratedMapTest {
protected:
    RaceFrame() : GeneratedMapTest(true) {}
    void SetUp() override {
        GeneratedMapTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        soundOn = musicOn = false;
        if (!mapGenerated(1) || !loadDrawingAssets()) GTEST_SKIP() << "the car and map models are not generated";
        gameSrand(8);   // the same three computer cars every run
        ASSERT_TRUE(startMapRace(1));
        timeFactor = 1.0f;
    }
    // The 3D picture of a race frame, as the glow chain takes it, before the
    // HUD goes over the back buffer.
    std::vector<uint8_t> frame() {
        return raceSceneOf([this] {
            clock.advanceMs(10);
            runFrame();
        });
    }
    FakeClock clock;   // made before SetUp opens the window: the frame timer starts on it
};

TEST_F(RaceFrame, ShowsTheFourCarsOnTheRoadFromBehind) {
    // The grid settles while the countdown holds it; then the computer cars
    // race off while the player's car stands, until all three are on the road
    // ahead of it. The countdown holds them there for the pictures.
    runRaceFrames(300);
    countdownActive = false;
    auto ahead = [] {
        const float x = raceCars[0].body->getPosition()[0];
        for (int i = 1; i < RACE_CAR_COUNT; ++i)
            if (raceCars[i].body->getPosition()[0] < x + 25.0f) return false;
        return true;
    };
    int frames = 0;
    while (!ahead() && frames < 1000) {
        runRaceFrames(1, 2.0f);
        ++frames;
    }
    ASSERT_TRUE(ahead()) << "the computer cars did not leave the grid";
    countdownActive = true;
    runRaceFrames(50);

    // No exhaust or dust: their particles move from frame to frame.
    for (ParticleEffect* effects : {firePipeEffects, smokePipeEffects, dustEffects}) emptyCarEffects(effects);

    // The chase camera settled behind the player's car.
    cameraMode = 0;
    cameraHeading = cameraHeadingTarget = {1.0f, 0.0f};
    frame();
    const std::vector<uint8_t> withCars = frame();
    savePixels(withCars, "race_frame.bmp");

    // The same view without one car at a time: the grid's models are all
    // different, so emptying a car's model leaves only that car out.
    Ms3dModel empty;
    for (int i = 0; i < RACE_CAR_COUNT; ++i) {
        const RaceCar& car = raceCars[i];
        const PhysVector3 before = car.body->getPosition();
        CarModelPair& models = carModels[car.modelIndex];
        const CarModelPair kept = models;
        models = {&empty, &empty};
        const std::vector<uint8_t> withoutCar = frame();
        models = kept;
        ASSERT_LT(pointDistance(car.body->getPosition(), before), 0.05f) << "the countdown let car " << i << " move";

        long changed = 0;
        double sumX = 0, sumY = 0;
        for (int y = 0; y < 600; ++y)
            for (int x = 0; x < 800; ++x) {
                const size_t k = (size_t(y) * 800 + x) * 3;
                int d = 0;
                for (int c = 0; c < 3; ++c) d += std::abs(int(withCars[k + c]) - int(withoutCar[k + c]));
                if (d > 24) {
                    ++changed;
                    sumX += x;
                    sumY += y;
                }
            }
        double px = 0, py = 0;
        ASSERT_TRUE(chaseViewPixel(before, px, py)) << "car " << i << " is behind the camera";
        ASSERT_GT(changed, 150) << "car " << i << " is not in the picture";
        EXPECT_NEAR(sumX / changed, px, 50.0) << "car " << i << " is not drawn where its body is";
        EXPECT_NEAR(sumY / changed, py, 50.0) << "car " << i << " is not drawn where its body is";
        // Upright, and turned away from the camera: seen from behind.
        const PhysMatrix3 rotation = car.body->getRotation();
        EXPECT_GT(rotation.row(1)[1], 0.9f) << "car " << i << " is not on its wheels";
        EXPECT_GT(rotation.row(0)[0], 0.8f) << "car " << i << " is not facing down the road";
    }
}

}  // namespace
