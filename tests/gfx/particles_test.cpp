// Particle effects: the effect-file reader, the update rules worked through
// by hand for a small seeded pool, damaged files, and the drawn quads.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include <vector>

#include "gfx/particles.h"
#include "gl_test_support.h"
#include "platform/random.h"
#include "test_support.h"

namespace {

// The 24 words of an effect file, in file order.
struct Words {
    // The defaults make a small effect whose numbers can be followed by hand. A test changes just
    // the words it is about and leaves the others, so a changed default shifts the expected values
    // of several tests.
    int32_t count = 2, blendWord2 = 0;
    float maxSize = 1.0f, drift[3] = {0, 0.5f, 0}, velocityScale[3] = {0.1f, 0.1f, 0.1f}, fadeMultiplier = 1.0f;
    int32_t spawnRange[3] = {1, 1, 1};
    float spawnOffset[3] = {0, 0, 0};
    int32_t fadeRandomModulus = 4;
    float fadeDivisor = 100.0f, fadeBase = 0.25f, sizeGrowth = 0.1f, initialSize = 0.5f, speedDecay = 0.2f,
          initialLife = 1.0f;
    int32_t blendMode = 1;

    std::vector<uint8_t> bytes() const {
        std::vector<uint8_t> out;
        // Copies the four raw bytes of an int32_t or a float alike. The calls below fix the file
        // order: 24 words, 96 bytes, with each three-part field taking three words.
        auto word = [&out](const void* p) {
            const auto* b = static_cast<const uint8_t*>(p);
            out.insert(out.end(), b, b + 4);   // little-endian host
        };
        word(&count);
        word(&blendWord2);
        word(&maxSize);
        for (const float& v : drift) word(&v);
        for (const float& v : velocityScale) word(&v);
        word(&fadeMultiplier);
        for (const int32_t& v : spawnRange) word(&v);
        for (const float& v : spawnOffset) word(&v);
        word(&fadeRandomModulus);
        word(&fadeDivisor);
        word(&fadeBase);
        word(&sizeGrowth);
        word(&initialSize);
        word(&speedDecay);
        word(&initialLife);
        word(&blendMode);
        return out;
    }
};

void load(ParticleEffect& effect, const std::vector<uint8_t>& bytes) { effect.loadFromMemory(bytes.data(), bytes.size()); }

TEST(ParticleEffect, ASeededPoolFollowsTheRulesStepByStep) {
    // Seed 1: the game's generator gives 41, 18467, 6334, 26500, 19169, 15724,
    // 11478, ... whose remainders by 4 are 1, 3, 2, 0, 1, 0, 2.
    gameSrand(1);
    // The seed has to be set before the load, because loading already draws one number per
    // particle for its fade rate: 41 and 18467 are used up here.
    ParticleEffect effect;
    load(effect, Words{}.bytes());
    ASSERT_EQ(effect.particleCount(), 2u);
    EXPECT_FLOAT_EQ(effect.fadeRate[0], 0.26f);   // 1 / 100 + 0.25
    EXPECT_FLOAT_EQ(effect.fadeRate[1], 0.28f);   // 3 / 100 + 0.25
    // Particles start used up, so they have no position or velocity of their own until the first
    // emitting update respawns them.
    EXPECT_EQ(effect.life[0], 0.0f);
    EXPECT_EQ(effect.size[0], 0.5f);
    EXPECT_EQ(effect.speed[0], 1.0f);   // the initial life
    EXPECT_EQ(effect.color[0], 1.0f);

    // Life 0 minus the fade is below 0: both respawn in the first step, with
    // the emission velocity (spawn range 1 leaves no random part).
    effect.update(1.0f, 10.0f, 0.0f, 0.0f);
    for (size_t p = 0; p < 2; ++p) {
        EXPECT_EQ(effect.life[p], 1.0f);
        // Four numbers lie between one particle's fade draw and the next one's, so a respawn uses
        // the generator three more times even though a spawn range of 1 can only leave 0. Dropping
        // those draws would change every later value.
        EXPECT_FLOAT_EQ(effect.fadeRate[p], 0.27f) << p;   // 6334 and 11478 leave 2
        EXPECT_EQ(effect.velocityX[p], 10.0f);
        // The respawn takes up the whole step: the drift of 0.5, the size growth of 0.1 and the
        // speed decay of 0.2 first act in the following step.
        EXPECT_EQ(effect.velocityY[p], 0.0f);
        EXPECT_EQ(effect.offsetX[p], 0.0f);
        EXPECT_EQ(effect.size[p], 0.5f);
        EXPECT_EQ(effect.speed[p], 1.0f);
    }

    // Then one step and two more (time factor 2.5): the drift raises the
    // velocity by 0.5 a step, the speed falls 1 -> 0.8 -> 0.6 -> 0.4, and the
    // offset grows by velocity x 0.1 x speed.
    effect.update(1.0f, 10.0f, 0.0f, 0.0f);
    effect.update(2.5f, 10.0f, 0.0f, 0.0f);
    for (size_t p = 0; p < 2; ++p) {
        // 1 - 0.81 = 0.19 is still above zero, so no respawn interrupts the three steps being
        // summed.
        EXPECT_NEAR(effect.life[p], 1.0f - 3 * 0.27f, 1e-6f);
        EXPECT_NEAR(effect.offsetX[p], 10 * 0.1f * (0.8f + 0.6f + 0.4f), 1e-5f);
        // Drift and decay come before the move: the first term is already 0.5 x 0.8, not 0 x 1.
        // The sum is 0.1 x (0.4 + 0.6 + 0.6) = 0.16.
        EXPECT_NEAR(effect.offsetY[p], 0.1f * (0.5f * 0.8f + 1.0f * 0.6f + 1.5f * 0.4f), 1e-6f);
        EXPECT_NEAR(effect.velocityY[p], 1.5f, 1e-6f);
        EXPECT_NEAR(effect.size[p], 0.8f, 1e-6f);
        EXPECT_NEAR(effect.speed[p], 0.4f, 1e-6f);
    }
}

TEST(ParticleEffect, StepsGrowWithTheTimeFactor) {
    struct Case {
        float timeFactor;
        int steps;
    };
    // These values fit one step plus another for each full 2.5 of the time factor, held at six:
    // 12.5 and 20 both give six. A factor of 0 still runs one step.
    for (Case c : {Case{0.0f, 1}, Case{0.9f, 1}, Case{2.5f, 2}, Case{5.0f, 3}, Case{12.5f, 6}, Case{20.0f, 6}}) {
        Words w;
        w.count = 1;
        // Any number leaves 0 by 1, so the random part vanishes and the fade is exactly the base,
        // whatever state the generator is in.
        w.fadeRandomModulus = 1;
        w.fadeBase = 0.01f;
        ParticleEffect effect;
        load(effect, w.bytes());
        // Must be switched off before the first update: life starts at 0, so the first fade would
        // otherwise respawn the particle at life 1 and hide the step count.
        effect.emitting = false;   // life only falls: 0.01 a step
        effect.update(c.timeFactor, 0, 0, 0);
        EXPECT_NEAR(effect.life[0], -0.01f * c.steps, 1e-6f) << c.timeFactor;
    }
}

TEST(ParticleEffect, WithoutEmittingNoneComesBackUntilItIsSetAgain) {
    Words w;
    w.count = 3;
    ParticleEffect effect;
    load(effect, w.bytes());
    effect.update(1.0f, 0, 0, 0);   // all respawned at life 1
    effect.emitting = false;
    // The default fade is at least 0.25 a step, so ten steps take life from 1 to -1.5 or lower,
    // well past the point where an emitting effect would respawn.
    for (int i = 0; i < 10; ++i) effect.update(1.0f, 0, 0, 0);
    // A copy, since the update changes the effect's own arrays. Y is the axis to watch: the
    // emission velocity is zero and the default drift acts on Y alone.
    const std::vector<float> before = effect.offsetY;
    effect.update(1.0f, 0, 0, 0);
    for (size_t p = 0; p < 3; ++p) {
        EXPECT_LT(effect.life[p], 0.0f) << "still fading below zero";
        EXPECT_NE(effect.offsetY[p], before[p]) << "still moving";
    }
    effect.emitting = true;
    effect.update(1.0f, 0, 0, 0);
    for (size_t p = 0; p < 3; ++p) EXPECT_EQ(effect.life[p], 1.0f);
}

TEST(ParticleEffect, SpeedDecayPastZeroTurnsTheMotionAround) {
    Words w;
    w.count = 1;
    // Without drift the velocity keeps its value, and with a fade of 0.01 no respawn resets the
    // speed during the test.
    w.drift[1] = 0;
    w.speedDecay = 1.5f;
    w.fadeBase = 0.01f;
    w.fadeRandomModulus = 1;
    ParticleEffect effect;
    load(effect, w.bytes());
    effect.update(1.0f, 0, 0, 0);       // respawns: speed 1, velocity (4, 0, 0)
    // The emission velocity passed in is zero, so a velocity is set by hand to give the particle a
    // motion to reverse: 4 x 0.1 x -0.5 = -0.2.
    effect.velocityX[0] = 4.0f;
    effect.update(1.0f, 0, 0, 0);       // speed 1 - 1.5 = -0.5
    EXPECT_FLOAT_EQ(effect.speed[0], -0.5f);
    EXPECT_FLOAT_EQ(effect.offsetX[0], 4.0f * 0.1f * -0.5f);
    // Decay applies only while the speed is above zero; otherwise this step would bring it to -2.
    effect.update(1.0f, 0, 0, 0);       // stays below zero
    EXPECT_FLOAT_EQ(effect.speed[0], -0.5f);
}

TEST(ParticleEffect, TheLastWordSetsTheBlendMode) {
    struct Case {
        int32_t word2, word24, expected;
    };
    // The middle case tells the two words apart: word 2 asks for mode 1, the last word for 0, and
    // the last one wins.
    for (Case c : {Case{0, 1, 1}, Case{1, 0, 0}, Case{1, 1, 1}}) {
        Words w;
        w.blendWord2 = c.word2;
        w.blendMode = c.word24;
        ParticleEffect effect;
        load(effect, w.bytes());
        EXPECT_EQ(effect.blendMode, c.expected) << c.word2 << " " << c.word24;
    }
}

TEST(ParticleEffect, DamagedFilesGiveASaneEffect) {
    struct Case {
        const char* what;
        int32_t count, modulus, range;
        size_t particles;
    };
    // A count of 2000000000 taken as it stands would need 8 GB for each float array, so the pool
    // is held to MAX_EFFECT_PARTICLES. A negative count gives an empty pool.
    const Case cases[] = {
        {"negative count", -5, 4, 1, 0},
        {"count far above any effect", 2000000000, 4, 1, size_t(MAX_EFFECT_PARTICLES)},
        {"zero modulus and range", 3, 0, 0, 3},
        {"negative modulus and range", 3, -7, -2, 3},
    };
    for (const Case& c : cases) {
        Words w;
        w.count = c.count;
        w.fadeRandomModulus = c.modulus;
        for (int32_t& r : w.spawnRange) r = c.range;
        ParticleEffect effect;
        load(effect, w.bytes());
        EXPECT_EQ(effect.particleCount(), c.particles) << c.what;
        EXPECT_GE(effect.fadeRandomModulus, 1) << c.what;
        for (int32_t r : effect.spawnRange) EXPECT_GE(r, 1) << c.what;
        // Respawning takes remainders by the modulus and the ranges, and an integer remainder by
        // zero is undefined, so running a step shows that the corrected values are the ones in
        // use.
        effect.update(3.0f, 1, 2, 3);   // divides by the corrected values
    }
}

TEST(ParticleEffect, AShortFileLeavesItsUnreadFieldsAndAMissingOneGivesNothing) {
    ParticleEffect effect;
    // Set to values of the test's own before loading, so that a field left alone can be told from
    // one overwritten.
    effect.maxSize = 7.0f;
    effect.initialLife = 0.5f;
    const std::vector<uint8_t> bytes = Words{}.bytes();
    // Two of the four bytes of maxSize are there, yet the field keeps 7 rather than being partly
    // overwritten. The pool is still built from the count that was read.
    effect.loadFromMemory(bytes.data(), 10);   // the count, the first blend word and half a word
    EXPECT_EQ(effect.count, 2);
    EXPECT_EQ(effect.blendMode, 0);
    EXPECT_EQ(effect.maxSize, 7.0f);
    EXPECT_EQ(effect.initialLife, 0.5f);
    EXPECT_EQ(effect.particleCount(), 2u);

    ParticleEffect missing;
    missing.load("no/such/effect.eff");
    EXPECT_EQ(missing.particleCount(), 0u);
    EXPECT_EQ(missing.count, 0);
    missing.update(1.0f, 0, 0, 0);
}

TEST(ParticleEffect, AnyBytesLoadAndRun) {
    // A fixed seed gives the same 3000 files on each run, so a failure can be repeated.
    std::mt19937 random(12345);
    for (int i = 0; i < 3000; ++i) {
        // Lengths run from 0 to 119: empty files, files cut inside a word, the full 96 bytes and
        // files with bytes left over.
        std::vector<uint8_t> bytes(random() % 120);
        for (uint8_t& b : bytes) b = uint8_t(random());
        ParticleEffect effect;
        effect.loadFromMemory(bytes.data(), bytes.size());
        ASSERT_LE(effect.particleCount(), size_t(MAX_EFFECT_PARTICLES));
        // Larger pools are loaded but not stepped, which keeps the loop short.
        if (effect.particleCount() <= 1000) effect.update(float(random() % 30), 1, 1, 1);
    }
    ParticleEffect none;
    // A null pointer must count as no data, even with a size of 50 beside it.
    none.loadFromMemory(nullptr, 50);
    EXPECT_EQ(none.particleCount(), 0u);
}

TEST(ParticleEffect, SaveWritesTheTwentyFourWordsItReads) {
    Words w;
    w.blendWord2 = 1;   // only the last word counts; both are written from it
    w.blendMode = 1;
    ParticleEffect effect;
    load(effect, w.bytes());
    TempDir dir;
    effect.save(dir.file("copy.eff").c_str());
    std::ifstream in(dir.file("copy.eff"), std::ios::binary);
    const std::vector<uint8_t> written((std::istreambuf_iterator<char>(in)), {});
    // Comparing whole vectors checks the length as well as the values. With the two blend words
    // different, the copy could not match byte for byte.
    EXPECT_EQ(written, w.bytes());
}

class ParticleDrawing : public GlTest {};

TEST_F(ParticleDrawing, LiveParticlesAreDiamondsFacingTheCamera) {
    Words w;
    w.count = 3;
    // With no movement the particles stay on the emitter, so the live ones share the same four
    // corners.
    w.velocityScale[0] = w.velocityScale[1] = w.velocityScale[2] = 0;
    w.fadeRandomModulus = 1;
    w.fadeBase = 0.1f;
    w.sizeGrowth = 0;
    w.initialSize = 2.0f;
    ParticleEffect effect;
    load(effect, w.bytes());
    effect.update(1.0f, 0, 0, 0);
    effect.life[2] = 0.0f;   // used up: invisible, not sent
    // Seen from +z, level: side = d x (0, 1, 0) = (-1, 0, 0), up = d x side = (0, -1, 0).
    const CapturedPolygons captured = capturePolygons(50, [&] { effect.draw(3, 4, 5, 3, 4, 25, 0); });
    std::vector<std::array<float, 3>> seen;
    // The corners are gathered from all polygons and looked up in any order, so the check does not
    // depend on how the quads are split or where they start.
    for (const auto& polygon : captured.polygons) seen.insert(seen.end(), polygon.begin(), polygon.end());
    ASSERT_FALSE(seen.empty());
    // The emitter (3, 4, 5) plus and minus the size 2 along x and y; z stays 5 because the camera
    // looks straight along it.
    const std::array<float, 3> expected[4] = {{3, 6, 5}, {1, 4, 5}, {5, 4, 5}, {3, 2, 5}};
    for (const auto& e : expected) {
        bool found = false;
        for (const auto& s : seen)
            found = found || (std::fabs(s[0] - e[0]) < 0.02f && std::fabs(s[1] - e[1]) < 0.02f && std::fabs(s[2] - e[2]) < 0.02f);
        EXPECT_TRUE(found) << e[0] << " " << e[1];
    }
    // Two of the three particles were drawn, so half the vertices belong to one. Life below zero
    // must be skipped just like life of exactly zero.
    const size_t perParticle = captured.vertexCount() / 2;
    effect.life[1] = -0.5f;
    EXPECT_EQ(capturePolygons(50, [&] { effect.draw(3, 4, 5, 3, 4, 25, 0); }).vertexCount(), perParticle);

    // Blend mode 1 adds; the draw leaves its blend function set and blending off.
    GLint destination = 0;
    // The blend function can be read back while blending is off, since they are separate pieces of
    // GL state.
    glGetIntegerv(GL_BLEND_DST, &destination);
    EXPECT_EQ(destination, GL_ONE);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
}

}  // namespace
