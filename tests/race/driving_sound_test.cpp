// The player's race sounds on the null OpenAL output: the nitro loop follows
// Space, a gear change plays the gear sound, and with sound off nothing starts
// while the gears still change.
#include <AL/al.h>
#include <gtest/gtest.h>

#include <memory>

#include "audio/game_sounds.h"
#include "driving_world.h"
#include "loopback_sound.h"
#include "race/player_driving.h"
#include "race/race_car.h"
#include "state/game_state.h"
#include "state/settings.h"
#include "test_support.h"
#include "test_tone.h"

namespace {

class PlayerSounds : public ::testing::Test {
protected:
    void SetUp() override {
        sound = std::make_unique<LoopbackSound>();
        if (!sound->ok()) GTEST_SKIP() << "no OpenAL device";
        ASSERT_TRUE(writeTestTone(dir.file("tone.wav")));
        nitroSound.load(dir.file("tone.wav").c_str(), true);
        gearSound.load(dir.file("tone.wav").c_str(), false);
        resetDrivingState();
        buildFlatWorld(300.0f);
        placeCar(0, makePhysVector3(0.0f, 0.9f, 0.0f), 0);
        runRaceFrames(50);
    }
    void TearDown() override {
        destroyWorld();
        if (!sound || !sound->ok()) return;
        nitroSound.release();
        gearSound.release();
        nitroSound = SoundEffect{};
        gearSound = SoundEffect{};
        soundOn = false;
        sound.reset();
    }
    void driveOnce(float speed) {
        raceCars[0].body->setVelocity(makePhysVector3(speed, 0, 0));
        raceCars[0].updatePlayer(1.0f);
    }
    TempDir dir;
    std::unique_ptr<LoopbackSound> sound;
};

TEST_F(PlayerSounds, TheNitroLoopFollowsSpace) {
    soundOn = true;
    keys[KEY_NITRO] = true;
    driveOnce(5.0f);
    EXPECT_TRUE(soundIsPlaying(nitroSound));
    keys[KEY_NITRO] = false;
    driveOnce(5.0f);
    EXPECT_FALSE(soundIsPlaying(nitroSound));
    // An empty reserve stops it although Space is still held.
    keys[KEY_NITRO] = true;
    driveOnce(5.0f);
    raceCars[0].nitro = 0.05f;
    driveOnce(5.0f);
    EXPECT_EQ(raceCars[0].nitro, 0.0f);
    EXPECT_FALSE(soundIsPlaying(nitroSound));
}

TEST_F(PlayerSounds, AGearChangePlaysTheGearSound) {
    soundOn = true;
    keys[KEY_THROTTLE] = true;
    raceCars[0].gear = raceCars[0].targetGear = 1;
    driveOnce(10.0f);   // the band picks gear 2
    EXPECT_FALSE(soundIsPlaying(gearSound));
    driveOnce(10.0f);   // and the next pedal frame engages it
    EXPECT_EQ(raceCars[0].gear, 2);
    EXPECT_TRUE(soundIsPlaying(gearSound));
}

TEST_F(PlayerSounds, WithSoundOffNothingStartsButTheGearsStillChange) {
    soundOn = false;
    keys[KEY_THROTTLE] = true;
    keys[KEY_NITRO] = true;
    raceCars[0].gear = raceCars[0].targetGear = 1;
    driveOnce(10.0f);
    driveOnce(10.0f);
    EXPECT_EQ(raceCars[0].gear, 2);
    EXPECT_FALSE(soundIsPlaying(gearSound));
    EXPECT_FALSE(soundIsPlaying(nitroSound));
    EXPECT_LT(raceCars[0].nitro, 100.0f);
}

}  // namespace
