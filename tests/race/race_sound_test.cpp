// The race's sounds on a real OpenAL context whose mixer stands still (so a
// one-shot sound is still playing however long the test takes to look): the
// looping race sounds that the set-up starts silently and the end stops, and
// the player's crash sounds.
#include <AL/al.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "audio/game_sounds.h"
#include "common/wav_write.h"
#include "loopback_sound.h"
#include "race_test_helpers.h"
#include "state/frame_clock.h"
#include "state/game_state.h"
#include "state/race_selection.h"
#include "state/settings.h"
#include "test_support.h"

namespace {

// Loaded with the loop flag on. The nitro loop belongs here because the race end must stop it too,
// although the race set-up leaves it silent; the set-up test therefore names the other seven by
// itself.
SoundEffect* const loopingRaceSounds[] = {&engineSounds[0], &engineSounds[1], &engineSounds[2], &engineSounds[3],
                                          &engineOffThrottleSound, &skidSound, &windSound, &nitroSound};
SoundEffect* const crashSounds[] = {&crashSound0, &crashSound1, &crashSound2, &crashSound3};

// The working directory is the temporary folder, so the plain name tone.wav finds the file written
// there. cwd is declared after dir and so is destroyed before it.
struct RaceSounds : ::testing::Test {
    TempDir dir;
    ScopedWorkingDir cwd{dir.path()};
    std::unique_ptr<LoopbackSound> sound;

    void SetUp() override {
        sound = std::make_unique<LoopbackSound>();
        if (!sound->ok()) GTEST_SKIP() << "no OpenAL device";
        // A second of tone for every effect the race plays.
        std::vector<int16_t> tone(22050);
        // A sawtooth from -10000 to 9600, within 16 bits; 50 samples a period at 22050 per second
        // make 441 Hz.
        for (size_t i = 0; i < tone.size(); ++i) tone[i] = int16_t((i % 50) * 400 - 10000);
        ASSERT_TRUE(gen::writeWav(dir.file("tone.wav"), tone, 1, 22050));
        for (SoundEffect* e : loopingRaceSounds) e->load("tone.wav", true);
        for (SoundEffect* e : crashSounds) e->load("tone.wav", false);
        gameState = 0;
        musicOn = false;
        timeFactor = 1.0f;
        careerRewardPending = true;
        selectedRace = 1;
        selectedCar = 0;
    }
    void TearDown() override {
        // The race ends first because endRace still stops loops that are released below.
        if (raceSimulator) endRace();
        for (SoundEffect* e : loopingRaceSounds) {
            e->release();
            *e = SoundEffect();
        }
        for (SoundEffect* e : crashSounds) {
            e->release();
            *e = SoundEffect();
        }
        soundOn = false;
        // The device goes last, after every source made on it is released.
        sound.reset();
    }
    // A failed query leaves state at 0, which reads as not playing; so does a paused or stopped
    // source.
    static bool playing(const SoundEffect& e) {
        ALint state = 0;
        alGetSourcei(e.sourceCopy, AL_SOURCE_STATE, &state);
        return state == AL_PLAYING;
    }
    static float gain(const SoundEffect& e) {
        // No valid gain is negative, so a failed query cannot pass for silence.
        float g = -1;
        alGetSourcef(e.sourceCopy, AL_GAIN, &g);
        return g;
    }
};

}   // namespace

TEST_F(RaceSounds, SetUpStartsTheLoopsSilentlyAndTheEndStopsThem) {
    soundOn = true;
    startRace(1);
    for (SoundEffect* e : {&engineSounds[0], &engineSounds[1], &engineSounds[2], &engineSounds[3],
                           &engineOffThrottleSound, &skidSound, &windSound}) {
        EXPECT_TRUE(playing(*e));
        EXPECT_EQ(gain(*e), 0.0f);
    }
    EXPECT_FALSE(playing(nitroSound));   // the nitro loop waits for the nitro
    // Started by hand, so that the check after endRace covers a running nitro loop as well.
    nitroSound.play();
    endRace();
    for (SoundEffect* e : loopingRaceSounds) EXPECT_FALSE(playing(*e));
}

TEST_F(RaceSounds, WithTheSoundOffNothingStarts) {
    soundOn = false;
    startRace(1);
    for (SoundEffect* e : loopingRaceSounds) EXPECT_FALSE(playing(*e));
    // The end stops the loops whatever the switch says.
    soundOn = true;
    engineSounds[2].play();
    soundOn = false;
    endRace();
    EXPECT_FALSE(playing(engineSounds[2]));
}

TEST_F(RaceSounds, OnlyThePlayersImpactsSoundAndOnlyWithTheSoundOn) {
    // Momentum picks the sound: 800, 1200, 1500 and 2500 give sounds 0 to 3, while 500 and 40000
    // give none. The last two rows repeat the 800 of the first and change only the switch or the
    // car.
    struct Case {
        int carIndex;
        bool sound;
        float momentum;
        int expectedSound;   // -1: none
    } cases[] = {
        {0, true, 800.0f, 0},  {0, true, 1200.0f, 1}, {0, true, 1500.0f, 2}, {0, true, 2500.0f, 3},
        {0, true, 500.0f, -1}, {0, true, 40000.0f, -1}, {0, false, 800.0f, -1}, {2, true, 800.0f, -1},
    };
    for (const Case& c : cases) {
        soundOn = c.sound;
        // A crash sound from the case before would still count as playing.
        for (SoundEffect* e : crashSounds) e->stop();
        Simulator* sim = createRaceSimulator();
        RaceCar car;
        car.carIndex = c.carIndex;
        car.createBody(sim, v3(7, 50, -3));
        car.body->setVelocity(v3(4, 0, 0));
        car.impactCooldown = 5.0f;
        // No ground or second body is needed: the spin alone stands for the impact.
        car.body->setAngularMomentum(v3(0, 0, c.momentum));
        // A step of zero time runs the body's callback without moving the car, so the position
        // checked below is still the one it was built at.
        sim->advance(0.0f, 1);
        // An expected -1 matches no k, so all four must then be silent.
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(playing(*crashSounds[k]), k == c.expectedSound) << c.carIndex << " " << c.momentum << " " << k;
        if (c.expectedSound >= 0) {
            // Placed at the car, moving with it.
            float p[3], v[3];
            alGetSourcefv(crashSounds[c.expectedSound]->sourceCopy, AL_POSITION, p);
            alGetSourcefv(crashSounds[c.expectedSound]->sourceCopy, AL_VELOCITY, v);
            EXPECT_FLOAT_EQ(p[0], 7.0f);
            EXPECT_FLOAT_EQ(p[1], 50.0f);
            EXPECT_FLOAT_EQ(v[0], 4.0f);
        }
        Simulator::destroy(sim);
        // The body belonged to the simulator just destroyed, so the car must not keep pointing at
        // it.
        car.body = nullptr;
    }
}
