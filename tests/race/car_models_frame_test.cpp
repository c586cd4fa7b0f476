// The race frame under Xvfb draws the four cars on map 1 from the chase
// camera: the picture with the cars differs from the one without them in the
// lower middle of the screen, where cars seen from behind stand. The frame is
// kept as race_frame.bmp in the build tree for looking at.
#include <AL/alc.h>
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "app/frame.h"
#include "app/globals.h"
#include "app/settings.h"
#include "app/window.h"
#include "common/image_write.h"
#include "fake_clock.h"
#include "frontend/race_selection.h"
#include "gfx/model.h"
#include "platform/platform.h"
#include "race/camera.h"
#include "race/car_models.h"
#include "race/lifecycle.h"
#include "race/race_car.h"

namespace {

bool fileExists(const char* path) {
    struct stat st;
    return stat(path, &st) == 0;
}

class RaceFrame : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs an X display (scripts/test starts Xvfb)";
        if (!fileExists("base/cars/1/car.ms3d") || !fileExists("base/maps/1/mapvisual.ms3d"))
            GTEST_SKIP() << "the car and map models are not generated";
        Ms3dModel probe;
        if (!probe.load("base/cars/1/car.ms3d")) GTEST_SKIP() << "the car model does not load";
        clock = std::make_unique<FakeClock>();
        platformSetMessageBoxSink([this](const MessageBoxRecord& box) {
            boxes.push_back(box);
            return int(AnswerOk);
        });
        ASSERT_TRUE(openGameWindow("Quellon", 800, 600, 32, false, 24));
        opened = true;
        // The race music is opened whatever the switch: it needs a sound device.
        setenv("ALSOFT_DRIVERS", "null", 0);
        device = alcOpenDevice(nullptr);
        context = device ? alcCreateContext(device, nullptr) : nullptr;
        alcMakeContextCurrent(context);
        soundOn = musicOn = false;
        loadCarModels();
        fillCarSpecs();
        careerRewardPending = true;
        selectedRace = 1;
        selectedCar = 0;
        gameState = 0;
        loadingPhase = false;
        startRace(1);
        timeFactor = 1.0f;
    }
    void TearDown() override {
        if (raceSimulator) {
            gameState = 1;
            endRace();
        }
        alcMakeContextCurrent(nullptr);
        if (context) alcDestroyContext(context);
        if (device) alcCloseDevice(device);
        if (opened) closeGameWindow();
        clock.reset();
        platformSetMessageBoxSink(nullptr);
        for (const MessageBoxRecord& box : boxes) ADD_FAILURE() << box.caption << ": " << box.text;
    }
    std::vector<uint8_t> frame() {
        clock->advanceMs(10);
        runFrame();
        std::vector<uint8_t> pixels(800 * 600 * 3);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, 800, 600, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
        return pixels;
    }
    std::unique_ptr<FakeClock> clock;
    bool opened = false;
    std::vector<MessageBoxRecord> boxes;
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
};

TEST_F(RaceFrame, ShowsTheFourCarsOnTheRoadFromBehind) {
    // The camera as it stands once it has swung in behind the grid.
    for (int i = 0; i < 20; ++i) {
        cameraHeading = {1.0f, 0.0f};
        cameraHeadingTarget = {1.0f, 0.0f};
        frame();
    }
    cameraHeading = {1.0f, 0.0f};
    const std::vector<uint8_t> withCars = frame();

    gen::Image image(800, 600, 3);
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x)
            for (int c = 0; c < 3; ++c) image.at(x, 599 - y)[c] = withCars[(size_t(y) * 800 + x) * 3 + c];
    gen::writeBmp("race_frame.bmp", image);

    // The same view with empty models in the cars' places: only the cars differ.
    Ms3dModel empty;
    CarModelPair kept[CAR_MODEL_COUNT];
    for (int m = 0; m < CAR_MODEL_COUNT; ++m) {
        kept[m] = carModels[m];
        carModels[m] = {&empty, &empty};
    }
    cameraHeading = {1.0f, 0.0f};
    const PhysVector3 p = raceCars[0].body->getPosition();
    const std::vector<uint8_t> withoutCars = frame();
    for (int m = 0; m < CAR_MODEL_COUNT; ++m) carModels[m] = kept[m];
    ASSERT_NEAR(raceCars[0].body->getPosition()[0], p[0], 0.01f) << "the countdown let the car move";

    long changed = 0, sumX = 0, sumY = 0;
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x) {
            const size_t i = (size_t(y) * 800 + x) * 3;
            int d = 0;
            for (int c = 0; c < 3; ++c) d += std::abs(int(withCars[i + c]) - int(withoutCars[i + c]));
            if (d > 24) {
                ++changed;
                sumX += x;
                sumY += y;
            }
        }
    ASSERT_GT(changed, 2000) << "the cars are not in the picture";
    // The grid stands abreast to the player's right (+z) ahead of the camera:
    // the cars fill the lower half, a little right of the middle.
    const double cx = double(sumX) / changed, cy = double(sumY) / changed;
    EXPECT_GT(cx, 300.0);
    EXPECT_LT(cx, 650.0);
    EXPECT_LT(cy, 330.0) << "the cars are not below the horizon";
}

}  // namespace
