// The particle-effect files, read word by word and run through the emitters'
// update rules to see that they make the flame, smoke and dust they are for.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "assets_readers.h"

using namespace assets_test;

namespace {

struct Effect {
    int32_t count, blendWord2, blendMode;
    float maxSize, drift[3], velocityScale[3], fadeMultiplier;
    int32_t spawnRange[3];
    float spawnOffset[3];
    int32_t fadeRandomModulus;
    float fadeDivisor, fadeBase, sizeGrowth, initialSize, speedDecay, initialLife;
};

Effect readEffect(const std::string& name, size_t* fileSize) {
    std::vector<uint8_t> b = readBytes(basePath("effects/" + name));
    *fileSize = b.size();
    Effect e{};
    if (b.size() < 96) return e;
    size_t at = 0;
    auto i32 = [&] { return int32_t(le32(b, (at += 4) - 4)); };
    auto f32 = [&] {
        uint32_t v = le32(b, (at += 4) - 4);
        float f;
        std::memcpy(&f, &v, 4);
        return f;
    };
    e.count = i32();
    e.blendWord2 = i32();
    e.maxSize = f32();
    for (float& v : e.drift) v = f32();
    for (float& v : e.velocityScale) v = f32();
    e.fadeMultiplier = f32();
    for (int32_t& v : e.spawnRange) v = i32();
    for (float& v : e.spawnOffset) v = f32();
    e.fadeRandomModulus = i32();
    e.fadeDivisor = f32();
    e.fadeBase = f32();
    e.sizeGrowth = f32();
    e.initialSize = f32();
    e.speedDecay = f32();
    e.initialLife = f32();
    e.blendMode = i32();
    return e;
}

// What a particle did between two respawns, while it was visible (life above 0).
struct Trail {
    int visibleSteps = 0;
    float maxDistance = 0, maxHeight = -1e9f, minHeight = 1e9f, endX = 0, endY = 0, endZ = 0;
};

// The emitter's update, one step per hundredth of a second, with the game's
// generator (0 to 32767) and a fixed emission velocity.
std::vector<Trail> simulate(const Effect& e, const float emission[3], float life, int steps) {
    uint32_t seed = 12345;
    auto rnd = [&] {
        seed = seed * 1103515245u + 12345u;
        return int((seed >> 16) & 0x7fff);
    };
    const int n = e.count;
    const size_t count = size_t(n);
    std::vector<float> lifeOf(count, 0.f), fade(count, 0.f), off(count * 3, 0.f), vel(count * 3, 0.f),
        size(count, e.initialSize), speed(count, e.initialLife);
    for (int p = 0; p < n; ++p) fade[size_t(p)] = float(rnd() % e.fadeRandomModulus) / e.fadeDivisor + e.fadeBase;
    std::vector<Trail> done;
    std::vector<Trail> current(count);
    std::vector<bool> started(count, false);
    for (int step = 0; step < steps; ++step)
        for (int p = 0; p < n; ++p) {
            float* o = &off[size_t(p) * 3];
            float* v = &vel[size_t(p) * 3];
            for (int a = 0; a < 3; ++a) v[a] += e.drift[a];
            if (speed[size_t(p)] > 0) speed[size_t(p)] -= e.speedDecay;
            for (int a = 0; a < 3; ++a) o[a] += v[a] * e.velocityScale[a] * speed[size_t(p)];
            lifeOf[size_t(p)] -= fade[size_t(p)] * e.fadeMultiplier;
            if (size[size_t(p)] < e.maxSize) size[size_t(p)] += e.sizeGrowth;
            Trail& t = current[size_t(p)];
            if (lifeOf[size_t(p)] > 0) {
                ++t.visibleSteps;
                t.maxDistance = std::max(t.maxDistance, std::sqrt(o[0] * o[0] + o[1] * o[1] + o[2] * o[2]));
                t.maxHeight = std::max(t.maxHeight, o[1]);
                t.minHeight = std::min(t.minHeight, o[1]);
                t.endX = o[0], t.endY = o[1], t.endZ = o[2];
            }
            if (lifeOf[size_t(p)] < 0) {
                if (started[size_t(p)] && step > 100) done.push_back(t);
                started[size_t(p)] = true;
                t = Trail{};
                lifeOf[size_t(p)] = life;
                fade[size_t(p)] = float(rnd() % e.fadeRandomModulus) / e.fadeDivisor + e.fadeBase;
                for (int a = 0; a < 3; ++a) {
                    o[a] = 0;
                    v[a] = float(rnd() % e.spawnRange[a]) - e.spawnOffset[a] + emission[a];
                }
                size[size_t(p)] = e.initialSize;
                speed[size_t(p)] = 1;
            }
        }
    return done;
}

template <class F>
double mean(const std::vector<Trail>& trails, F f) {
    double acc = 0;
    for (const Trail& t : trails) acc += f(t);
    return trails.empty() ? 0 : acc / double(trails.size());
}

}  // namespace

TEST(AssetEffects, FilesHoldTwentyFourUsableWords) {
    struct Expect {
        const char* file;
        int blend;
    };
    for (Expect ex : {Expect{"firepipe.eff", 1}, Expect{"smokepipe.eff", 0}, Expect{"dust.eff", 0}}) {
        size_t bytes = 0;
        Effect e = readEffect(ex.file, &bytes);
        EXPECT_EQ(bytes, 96u) << ex.file;
        EXPECT_EQ(e.blendMode, ex.blend) << ex.file << ": the last word sets the blending";
        EXPECT_EQ(e.blendWord2, e.blendMode) << ex.file;
        EXPECT_GE(e.count, 1) << ex.file;
        EXPECT_LE(e.count, 200) << ex.file;
        EXPECT_GE(e.fadeRandomModulus, 1) << ex.file;
        EXPECT_GE(e.fadeDivisor, 1.f) << ex.file;
        for (int a = 0; a < 3; ++a) EXPECT_GE(e.spawnRange[a], 1) << ex.file << " axis " << a;
        EXPECT_GT(e.fadeBase, 0.f) << ex.file << ": some particles would never fade";
        EXPECT_GT(e.maxSize, e.initialSize) << ex.file;
    }
}

TEST(AssetEffects, ExhaustFlameIsShortAndStaysAtThePipe) {
    size_t bytes;
    Effect fire = readEffect("firepipe.eff", &bytes);
    const float emission[3] = {-120, 0, 0};   // -120 x the forward axis of a car facing +x
    std::vector<Trail> t = simulate(fire, emission, 1.0f, 600);
    ASSERT_GT(t.size(), 50u);
    EXPECT_LT(mean(t, [](const Trail& x) { return x.visibleSteps; }), 20) << "flame lasts too long";
    EXPECT_LT(mean(t, [](const Trail& x) { return x.maxDistance; }), 1.2) << "flame reaches too far";
    EXPECT_LT(mean(t, [](const Trail& x) { return x.endX; }), 0) << "flame should leave backwards";
}

TEST(AssetEffects, SmokeTrailsBackAndRises) {
    size_t bytes;
    Effect smoke = readEffect("smokepipe.eff", &bytes);
    const float emission[3] = {-120, 0, 0};
    std::vector<Trail> t = simulate(smoke, emission, 1.0f, 1500);
    ASSERT_GT(t.size(), 50u);
    EXPECT_GT(mean(t, [](const Trail& x) { return x.endY; }), 0.25) << "smoke does not rise";
    EXPECT_LT(mean(t, [](const Trail& x) { return x.endX; }), -1.0) << "smoke does not trail behind";
    EXPECT_GT(mean(t, [](const Trail& x) { return x.visibleSteps; }), 30);
}

TEST(AssetEffects, DustMakesALowTrail) {
    size_t bytes;
    Effect dust = readEffect("dust.eff", &bytes);
    const float emission[3] = {-100, 0, 0};   // 100 x the unit vector against the motion
    std::vector<Trail> t = simulate(dust, emission, 1.0f, 1500);
    ASSERT_GT(t.size(), 50u);
    EXPECT_LT(mean(t, [](const Trail& x) { return std::max(std::fabs(x.maxHeight), std::fabs(x.minHeight)); }), 0.5)
        << "dust should stay near the ground";
    EXPECT_LT(mean(t, [](const Trail& x) { return x.endX; }), -2.0) << "dust leaves no trail";
    EXPECT_GT(mean(t, [](const Trail& x) { return std::fabs(x.endZ); }), 0.2) << "dust does not spread";
}
