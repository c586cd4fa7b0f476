// The race cars' sounds on the null OpenAL output, read back from the sources:
// the player's revs and engine pitch, the cross-fade of the two engine loops,
// the skid and wind gains and the checkpoint sound; each computer car's engine
// gain and pitch; and the sounds the race camera moves to their cars.
#include <AL/al.h>
#include <gtest/gtest.h>

#include <array>
#include <memory>

#include "audio/game_sounds.h"
#include "driving_world.h"
#include "loopback_sound.h"
#include "race/ai_driving.h"
#include "race/camera.h"
#include "race/player_driving.h"
#include "race/race_car.h"
#include "state/game_state.h"
#include "state/race_status.h"
#include "state/settings.h"
#include "test_support.h"
#include "test_tone.h"

namespace {

SoundEffect* const raceSoundEffects[] = {&engineSounds[0], &engineSounds[1], &engineSounds[2], &engineSounds[3],
                                         &engineOffThrottleSound, &skidSound, &windSound, &nitroSound,
                                         &gearSound, &checkpointSound, &crashSound0};

float sourceFloat(const SoundEffect& e, ALenum what) {
    float value = -1.0f;
    alGetSourcef(e.sourceCopy, what, &value);
    return value;
}
std::array<float, 3> sourceVector(const SoundEffect& e, ALenum what) {
    std::array<float, 3> v{};
    alGetSourcefv(e.sourceCopy, what, v.data());
    return v;
}
void expectVector(const std::array<float, 3>& got, const PhysVector3& want, const char* what) {
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(got[i], want[i], 1e-3f) << what << " [" << i << "]";
}

class CarSounds : public ::testing::Test {
protected:
    void SetUp() override {
        sound = std::make_unique<LoopbackSound>();
        if (!sound->ok()) GTEST_SKIP() << "no OpenAL device";
        ASSERT_TRUE(writeTestTone(dir.file("tone.wav")));
        for (SoundEffect* e : raceSoundEffects) e->load(dir.file("tone.wav").c_str(), e != &checkpointSound);
        resetDrivingState();
        buildFlatWorld(300.0f);
        for (int i = 0; i < 4; ++i) placeCar(i, makePhysVector3(0.0f, 0.9f, 6.0f * float(i)), i);
        runRaceFrames(50);   // the grid settles on its wheels
        countdownActive = false;
    }
    void TearDown() override {
        destroyWorld();
        if (!sound || !sound->ok()) return;
        for (SoundEffect* e : raceSoundEffects) {
            e->release();
            *e = SoundEffect{};
        }
        soundOn = false;
        sound.reset();
    }
    RaceCar& car(int i) { return raceCars[i]; }
    // One call of the car's driving with the body moving along +x at the given speed.
    void drive(int i, float speed, float dt = 1.0f) {
        car(i).body->setVelocity(makePhysVector3(speed, 0.0f, 0.0f));
        if (i == 0)
            car(i).updatePlayer(dt);
        else
            car(i).updateAi(dt);
    }
    TempDir dir;
    std::unique_ptr<LoopbackSound> sound;
};

// Target rpm by gear, one smoothing step of a tenth of the gap per unit of dt
// (the second test seeing the first's result), and pitch = (rpm - 1000) x
// 0.0002 + 0.35 within 0.15 .. 2.5 on both of the player's engine loops.
TEST_F(CarSounds, PlayerRevsAndEnginePitch) {
    struct Case {
        const char* name;
        int gear;
        float speed, rpm, targetBefore, dt;
        float target, smoothed, pitch;
    };
    const Case cases[] = {
        {"gear 0 idles", 0, 5, 0, 0, 1, 1000, 100, 0.17f},
        {"first", 1, 5, 2000, 0, 1, 4888.5f, 2288.85f, 0.60777f},
        {"reverse revs like first", -1, 5, 2000, 0, 1, 4888.5f, 2288.85f, 0.60777f},
        {"second", 2, 10, 3000, 0, 1, 6426, 3342.6f, 0.81852f},
        {"third at dt 2", 3, 5, 1000, 0, 2, 2944, 1388.8f, 0.42776f},
        {"third overshoots and comes back", 3, 5, 1000, 0, 15, 2944, 2458, 0.6416f},
        {"fourth on its target", 4, 20, 7364, 0, 1, 7364, 7364, 1.6228f},
        {"fifth falls toward its target", 5, 10, 5000, 0, 1, 3727, 4872.7f, 1.12454f},
        {"pitch capped at 2.5", 1, 30, 20000, 0, 1, 24331, 20433.1f, 2.5f},
        {"pitch floored at 0.15", 0, 5, -500, 0, 1, 1000, -350, 0.15f},
        {"no such gear keeps the target", 6, 10, 3000, 4000, 1, 4000, 3100, 0.77f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        car(0).gear = car(0).targetGear = c.gear;
        car(0).rpm = c.rpm;
        car(0).targetRpm = c.targetBefore;
        drive(0, c.speed, c.dt);
        EXPECT_NEAR(car(0).targetRpm, c.target, 0.05f);
        EXPECT_NEAR(car(0).rpm, c.smoothed, 0.05f);
        EXPECT_NEAR(sourceFloat(engineSounds[0], AL_PITCH), c.pitch, 1e-4f);
        EXPECT_NEAR(sourceFloat(engineOffThrottleSound, AL_PITCH), c.pitch, 1e-4f);
    }
}

// The on-throttle loop sounds at the blend of the frame before, the
// off-throttle loop at 1 minus it; then the pedals move the blend by 0.02 x dt.
TEST_F(CarSounds, ThrottleBlendCrossFadesTheTwoEngineLoops) {
    enum Pedal { None, Throttle, Brake, Reverse };
    struct Case {
        const char* name;
        Pedal pedal;
        float blend, dt, blendAfter;
    };
    const Case cases[] = {
        {"throttle", Throttle, 0.3f, 1, 0.32f},
        {"throttle at dt 2", Throttle, 0.3f, 2, 0.34f},
        {"throttle stops at 1", Throttle, 0.99f, 1, 1.0f},
        {"no pedal", None, 0.5f, 1, 0.48f},
        {"no pedal stops at 0", None, 0.01f, 1, 0.0f},
        {"brake", Brake, 0.5f, 1, 0.48f},
        {"reversing drives the engine", Reverse, 0.5f, 1, 0.52f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        keys[KEY_THROTTLE] = c.pedal == Throttle;
        keys[KEY_BRAKE] = c.pedal == Brake || c.pedal == Reverse;
        car(0).gear = car(0).targetGear = c.pedal == Reverse ? -1 : 2;
        car(0).reverseArmed = c.pedal == Reverse;
        throttleBlend = c.blend;
        drive(0, 5.0f, c.dt);
        EXPECT_NEAR(sourceFloat(engineSounds[0], AL_GAIN), c.blend, 1e-6f);
        EXPECT_NEAR(sourceFloat(engineOffThrottleSound, AL_GAIN), 1.0f - c.blend, 1e-6f);
        EXPECT_NEAR(throttleBlend, c.blendAfter, 1e-6f);
        // The next frame sounds at the new blend.
        throttleBlend = c.blendAfter;
        keys[KEY_THROTTLE] = keys[KEY_BRAKE] = false;
        drive(0, 5.0f);
        EXPECT_NEAR(sourceFloat(engineSounds[0], AL_GAIN), c.blendAfter, 1e-6f);
        EXPECT_NEAR(sourceFloat(engineOffThrottleSound, AL_GAIN), 1.0f - c.blendAfter, 1e-6f);
    }
}

// A sliding rear (grip below 0.75) above speed 5.4 raises the skid by 0.01 x
// dt, anything else lowers it by 0.0125 x dt, within 0 .. 1; the skid sound
// plays at that gain from the car's position, moving with it.
TEST_F(CarSounds, SkidGainFollowsTheSlidingRear) {
    struct Case {
        const char* name;
        float rearGrip, speed, skid, dt, skidAfter;
    };
    const Case cases[] = {
        {"sliding", 0.5f, 6, 0.5f, 1, 0.51f},
        {"sliding at dt 3", 0.5f, 6, 0.2f, 3, 0.23f},
        {"gripping", 0.8f, 6, 0.5f, 1, 0.4875f},
        {"sliding too slowly", 0.5f, 5, 0.5f, 1, 0.4875f},
        {"full", 0.74f, 5.5f, 0.995f, 1, 1.0f},
        {"gone", 0.9f, 10, 0.005f, 1, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        car(0).rearGrip = c.rearGrip;
        playerSkid = c.skid;
        drive(0, c.speed, c.dt);
        EXPECT_NEAR(playerSkid, c.skidAfter, 1e-6f);
        EXPECT_NEAR(sourceFloat(skidSound, AL_GAIN), c.skidAfter, 1e-6f);
        expectVector(sourceVector(skidSound, AL_POSITION), car(0).body->getPosition(), "position");
        expectVector(sourceVector(skidSound, AL_VELOCITY), makePhysVector3(c.speed, 0, 0), "velocity");
    }
}

// Wind gain 0.066 x speed - 1 within 0 .. 1, set only while the wind loop
// plays with the sound on.
TEST_F(CarSounds, WindGainRisesWithSpeedWhileTheWindPlays) {
    struct Case {
        const char* name;
        float speed;
        bool sound, windPlaying;
        float gain;
    };
    const Case cases[] = {
        {"speed 20", 20, true, true, 0.32f},
        {"speed 10 is still", 10, true, true, 0.0f},
        {"speed 40 is full", 40, true, true, 1.0f},
        {"sound off", 20, false, true, 0.77f},
        {"wind not playing", 20, true, false, 0.77f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        soundOn = c.sound;
        if (c.windPlaying)
            windSound.play();
        else
            windSound.stop();
        windSound.setGain(0.77f);
        drive(0, c.speed);
        EXPECT_NEAR(sourceFloat(windSound, AL_GAIN), c.gain, 1e-5f);
    }
}

// Reaching the next waypoint (closer than 15) places the checkpoint sound at
// the car with its velocity and plays it when the sound is on.
TEST_F(CarSounds, CheckpointSoundsAtTheWaypointReached) {
    struct Case {
        const char* name;
        float distance;
        bool sound;
        bool placed, plays;
    };
    const Case cases[] = {
        {"inside", 14.9f, true, true, true},
        {"outside", 15.1f, true, false, false},
        {"inside, sound off", 10.0f, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        soundOn = c.sound;
        const PhysVector3 p = car(0).body->getPosition();
        setCourse({makePhysVector3(p[0] + c.distance, p[1], p[2]), makePhysVector3(p[0] + 200, p[1], p[2])});
        car(0).nextWaypoint = 0;
        checkpointSound.stop();
        checkpointSound.setPositionVelocity(999, 999, 999, 9, 9, 9);
        drive(0, 7.0f);
        EXPECT_EQ(soundIsPlaying(checkpointSound), c.plays);
        EXPECT_EQ(car(0).nextWaypoint, c.placed ? 1 : 0);
        const PhysVector3 at = c.placed ? p : makePhysVector3(999, 999, 999);
        const PhysVector3 moving = c.placed ? makePhysVector3(7, 0, 0) : makePhysVector3(9, 9, 9);
        expectVector(sourceVector(checkpointSound, AL_POSITION), at, "position");
        expectVector(sourceVector(checkpointSound, AL_VELOCITY), moving, "velocity");
    }
}

// A computer car's engine: the player's pitch rule, and gain = pitch x 0.4
// within 0.15 .. 1, both on its own engine loop only.
TEST_F(CarSounds, ComputerCarsEngineGainAndPitch) {
    struct Case {
        int carIndex, gear;
        float speed, rpm;
        float pitch, gain;
    };
    const Case cases[] = {
        {1, 0, 5, 3500, 0.8f, 0.32f},       // rpm 3250
        {2, 0, 5, 1000, 0.35f, 0.15f},      // gain 0.14 floored
        {3, 0, 5, 12000, 2.33f, 0.932f},    // rpm 10900
        {1, 0, 5, 15000, 2.5f, 1.0f},       // rpm 13600: pitch capped, gain capped
        {2, 0, 5, 4000, 0.89f, 0.356f},     // rpm 3700
        {3, 2, 10, 3000, 0.81852f, 0.327408f},   // second gear's target 6426
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.carIndex);
        for (SoundEffect& e : engineSounds) {
            e.setGain(0.77f);
            alSourcef(e.sourceCopy, AL_PITCH, 1.23f);
        }
        car(c.carIndex).gear = car(c.carIndex).targetGear = c.gear;
        car(c.carIndex).rpm = c.rpm;
        drive(c.carIndex, c.speed);
        for (int k = 0; k < 4; ++k) {
            const bool own = k == c.carIndex;
            EXPECT_NEAR(sourceFloat(engineSounds[k], AL_PITCH), own ? c.pitch : 1.23f, 1e-4f) << k;
            EXPECT_NEAR(sourceFloat(engineSounds[k], AL_GAIN), own ? c.gain : 0.77f, 1e-4f) << k;
        }
    }
}

// The race camera moves the player's off-throttle, gear, nitro and wind sounds
// and every car's engine to that car, with the car's velocity; the skid,
// checkpoint and crash sounds are placed elsewhere and stay where they are.
TEST_F(CarSounds, TheCameraPutsTheSoundsAtTheirCars) {
    const PhysVector3 at[4] = {makePhysVector3(10, 1, -20), makePhysVector3(30, 2, 5), makePhysVector3(-40, 3, 17),
                               makePhysVector3(55, 4, -60)};
    const PhysVector3 moving[4] = {makePhysVector3(20, 0, 1), makePhysVector3(-3, 1, 8), makePhysVector3(0, -2, -9),
                                   makePhysVector3(6, 0, 0)};
    for (int i = 0; i < 4; ++i) {
        car(i).body->setPosition(at[i]);
        car(i).body->setVelocity(moving[i]);
    }
    for (SoundEffect* e : raceSoundEffects) e->setPositionVelocity(999, 999, 999, 9, 9, 9);
    cameraHeading = cameraHeadingTarget = {1.0f, 0.0f};
    updateRaceCamera(0);
    for (SoundEffect* e : {&engineOffThrottleSound, &gearSound, &nitroSound, &windSound}) {
        expectVector(sourceVector(*e, AL_POSITION), at[0], "player sound position");
        expectVector(sourceVector(*e, AL_VELOCITY), moving[0], "player sound velocity");
    }
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        expectVector(sourceVector(engineSounds[k], AL_POSITION), at[k], "engine position");
        expectVector(sourceVector(engineSounds[k], AL_VELOCITY), moving[k], "engine velocity");
    }
    for (SoundEffect* e : {&skidSound, &checkpointSound, &crashSound0}) {
        expectVector(sourceVector(*e, AL_POSITION), makePhysVector3(999, 999, 999), "left alone");
        expectVector(sourceVector(*e, AL_VELOCITY), makePhysVector3(9, 9, 9), "left alone");
    }
}

}  // namespace
