// The ambient particle pool's update on a small table of particles.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "gfx/ambient_particles.h"
#include "platform/random.h"
#include "state/frame_clock.h"

namespace {

// Runs updateAmbientParticles on a few hand-filled entries of the global pool and compares their
// fields with values worked out beforehand. The pool, the slowdown, the drift and timeFactor are
// globals, so the fixture clears the pool before a test and puts them all back afterwards. One
// test follows an ordinary step; the other forces rebirths and predicts the random values by
// drawing them first from the same seed.
class AmbientParticles : public ::testing::Test {
protected:
    void SetUp() override {
        std::memset(ambientParticles, 0, sizeof ambientParticles);
        savedTimeFactor = timeFactor;
    }
    void TearDown() override {
        std::memset(ambientParticles, 0, sizeof ambientParticles);
        ambientParticleSlowdown = 1.0f;
        ambientDriftX = ambientDriftY = 0.0f;
        timeFactor = savedTimeFactor;
    }
    // Velocity and acceleration differ from axis to axis, so a mixed-up component shows in the
    // results.
    static AmbientParticle moving(float life) {
        AmbientParticle p{};
        p.active = true;
        p.life = life;
        p.fade = 0.5f;
        p.r = 0.25f, p.g = 0.5f, p.b = 0.75f;
        p.x = 1, p.y = 2, p.z = 3;
        p.vx = 5, p.vy = 10, p.vz = -5;
        p.ax = 4, p.ay = 2, p.az = -2;
        return p;
    }
    float savedTimeFactor = 0.0f;
};

TEST_F(AmbientParticles, MoveSpeedUpAndFadeByTheTimeFactor) {
    timeFactor = 2.0f;
    AmbientParticle idle = moving(1.0f);
    idle.active = false;
    ambientParticles[0] = idle;
    ambientParticles[1] = moving(1.0f);
    ambientParticles[2] = moving(0.2f);   // fades to exactly 0: not reborn yet
    ambientParticleSlowdown = 1.0f;
    updateAmbientParticles();

    EXPECT_EQ(std::memcmp(&ambientParticles[0], &idle, sizeof idle), 0) << "an inactive particle changed";
    for (int i : {1, 2}) {
        const AmbientParticle& p = ambientParticles[i];
        // Only the height moves, by dt vy / 500.
        EXPECT_FLOAT_EQ(p.x, 1.0f);
        // The step uses the old velocity: 2 * 10 / 500 = 0.04, where the new vy of 12 would give
        // 0.048.
        EXPECT_FLOAT_EQ(p.y, 2.04f);
        EXPECT_FLOAT_EQ(p.z, 3.0f);
        // The velocity gains its acceleration just once, 5 + 4 = 9, although timeFactor is 2.
        EXPECT_FLOAT_EQ(p.vx, 9.0f);
        EXPECT_FLOAT_EQ(p.vy, 12.0f);
        EXPECT_FLOAT_EQ(p.vz, -7.0f);
    }
    // The loss is timeFactor * fade / 5, here 2 * 0.5 / 5 = 0.2.
    EXPECT_FLOAT_EQ(ambientParticles[1].life, 0.8f);
    EXPECT_EQ(ambientParticles[2].life, 0.0f);

    // A slower pool rises more slowly.
    ambientParticles[3] = moving(1.0f);
    // The slowdown divides the rise: 0.04 / 2 = 0.02. A fresh particle is used because the first
    // two have already moved.
    ambientParticleSlowdown = 2.0f;
    updateAmbientParticles();
    EXPECT_FLOAT_EQ(ambientParticles[3].y, 2.02f);
}

TEST_F(AmbientParticles, AParticleWhoseLifeRunsOutIsBornAgain) {
    timeFactor = 1.0f;
    ambientDriftX = 0.5f;
    ambientDriftY = -0.5f;
    // One step takes 0.5 / 5 = 0.1, so the life falls to -0.05, below zero, and the particle is
    // reborn.
    ambientParticles[0] = moving(0.05f);
    gameSrand(1234);
    // Six draws in this order: fade, x, z, vx, vy, vz.
    int draws[6];
    for (int& d : draws) d = gameRand();
    // Seeding again makes the update draw the same six numbers; no other particle is active to
    // take any of them.
    gameSrand(1234);
    updateAmbientParticles();
    const AmbientParticle& p = ambientParticles[0];
    EXPECT_EQ(p.life, 1.0f);
    EXPECT_FLOAT_EQ(p.fade, float(draws[0] % 100) / 1000.0f + 0.003f);
    EXPECT_FLOAT_EQ(p.x, float(draws[1] % 100) / 10.0f - 5.0f);
    EXPECT_EQ(p.y, 0.0f);
    EXPECT_FLOAT_EQ(p.z, float(draws[2] % 100) / 10.0f - 5.0f);
    EXPECT_FLOAT_EQ(p.vx, float(draws[3] % 60 - 32) + 0.5f);
    EXPECT_FLOAT_EQ(p.vy, float(draws[4] % 60 - 30) - 0.5f);
    EXPECT_FLOAT_EQ(p.vz, float(draws[5] % 60 - 30));
    // The colour, the acceleration and the flag stay.
    EXPECT_TRUE(p.active);
    EXPECT_EQ(p.g, 0.5f);
    EXPECT_EQ(p.ay, 2.0f);

    // Over many rebirths every value keeps to its range.
    ambientDriftX = ambientDriftY = 0.0f;
    for (int round = 0; round < 2000; ++round) {
        ambientParticles[1].active = true;
        // A negative life with no fade forces a rebirth in every round.
        ambientParticles[1].life = -1.0f;
        ambientParticles[1].fade = 0.0f;
        updateAmbientParticles();
        const AmbientParticle& q = ambientParticles[1];
        ASSERT_GE(q.x, -5.0f);
        ASSERT_LE(q.x, 4.9f + 1e-5f);
        ASSERT_NEAR(q.x * 10.0f, std::round(q.x * 10.0f), 1e-3f);
        ASSERT_GE(q.z, -5.0f);
        ASSERT_LE(q.z, 4.9f + 1e-5f);
        ASSERT_GE(q.fade, 0.003f);
        ASSERT_LE(q.fade, 0.102f + 1e-6f);
        ASSERT_GE(q.vx, -32.0f);
        ASSERT_LE(q.vx, 27.0f);
        ASSERT_GE(q.vy, -30.0f);
        ASSERT_LE(q.vy, 29.0f);
        ASSERT_GE(q.vz, -30.0f);
        ASSERT_LE(q.vz, 29.0f);
    }
}

}  // namespace
