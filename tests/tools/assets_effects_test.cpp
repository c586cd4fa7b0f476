// The particle-effect files, loaded into the game's own emitter and run
// through its update to see that they make the flame, smoke and dust they are for.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "assets_readers.h"
#include "gfx/particles.h"
#include "platform/random.h"

using namespace assets_test;

namespace {

void loadEffect(ParticleEffect& effect, const std::string& name) { effect.load(basePath("effects/" + name).c_str()); }

// What a particle did between two respawns, while it was visible (life above 0).
struct Trail {
    int visibleSteps = 0;
    float maxDistance = 0, maxHeight = -1e9f, minHeight = 1e9f, endX = 0, endY = 0, endZ = 0;
};

// The emitter updated once per hundredth of a second (one step each) with a
// fixed emission velocity; a particle's life rises only when it respawns.
std::vector<Trail> simulate(const std::string& name, const float emission[3], float life, int steps) {
    gameSrand(12345);
    ParticleEffect effect;
    loadEffect(effect, name);
    effect.initialLife = life;
    effect.emitting = true;
    const size_t n = effect.particleCount();
    std::vector<Trail> done;
    std::vector<Trail> current(n);
    std::vector<bool> started(n, false);
    for (int step = 0; step < steps; ++step) {
        const std::vector<float> before = effect.life;
        effect.update(1.0f, emission[0], emission[1], emission[2]);
        for (size_t p = 0; p < n; ++p) {
            Trail& t = current[p];
            if (effect.life[p] > before[p]) {
                if (started[p] && step > 100) done.push_back(t);
                started[p] = true;
                t = Trail{};
            } else if (effect.life[p] > 0) {
                const float x = effect.offsetX[p], y = effect.offsetY[p], z = effect.offsetZ[p];
                ++t.visibleSteps;
                t.maxDistance = std::max(t.maxDistance, std::sqrt(x * x + y * y + z * z));
                t.maxHeight = std::max(t.maxHeight, y);
                t.minHeight = std::min(t.minHeight, y);
                t.endX = x, t.endY = y, t.endZ = z;
            }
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
        const std::vector<uint8_t> bytes = readFileBytes(basePath(std::string("effects/") + ex.file));
        ASSERT_EQ(bytes.size(), 96u) << ex.file;
        EXPECT_EQ(le32(bytes, 4), le32(bytes, 92)) << ex.file << ": both blend words agree";
        ParticleEffect e;
        loadEffect(e, ex.file);
        EXPECT_EQ(e.blendMode, ex.blend) << ex.file << ": the last word sets the blending";
        EXPECT_GE(e.count, 1) << ex.file;
        EXPECT_LE(e.count, 200) << ex.file;
        EXPECT_EQ(e.particleCount(), size_t(e.count)) << ex.file;
        // The values as written, not as the reader would correct them.
        EXPECT_GE(int32_t(le32(bytes, 64)), 1) << ex.file << ": fade modulus";
        for (int a = 0; a < 3; ++a) EXPECT_GE(int32_t(le32(bytes, 40 + 4 * size_t(a))), 1) << ex.file << " axis " << a;
        EXPECT_GE(e.fadeDivisor, 1.f) << ex.file;
        EXPECT_GT(e.fadeBase, 0.f) << ex.file << ": some particles would never fade";
        EXPECT_GT(e.maxSize, e.initialSize) << ex.file;
    }
}

TEST(AssetEffects, ExhaustFlameIsShortAndStaysAtThePipe) {
    const float emission[3] = {-120, 0, 0};   // -120 x the forward axis of a car facing +x
    std::vector<Trail> t = simulate("firepipe.eff", emission, 1.0f, 600);
    ASSERT_GT(t.size(), 50u);
    EXPECT_LT(mean(t, [](const Trail& x) { return x.visibleSteps; }), 20) << "flame lasts too long";
    EXPECT_LT(mean(t, [](const Trail& x) { return x.maxDistance; }), 1.2) << "flame reaches too far";
    EXPECT_LT(mean(t, [](const Trail& x) { return x.endX; }), 0) << "flame should leave backwards";
}

TEST(AssetEffects, SmokeTrailsBackAndRises) {
    const float emission[3] = {-120, 0, 0};
    std::vector<Trail> t = simulate("smokepipe.eff", emission, 1.0f, 1500);
    ASSERT_GT(t.size(), 50u);
    EXPECT_GT(mean(t, [](const Trail& x) { return x.endY; }), 0.25) << "smoke does not rise";
    EXPECT_LT(mean(t, [](const Trail& x) { return x.endX; }), -1.0) << "smoke does not trail behind";
    EXPECT_GT(mean(t, [](const Trail& x) { return x.visibleSteps; }), 30);
}

TEST(AssetEffects, DustMakesALowTrail) {
    const float emission[3] = {-100, 0, 0};   // 100 x the unit vector against the motion
    std::vector<Trail> t = simulate("dust.eff", emission, 1.0f, 1500);
    ASSERT_GT(t.size(), 50u);
    EXPECT_LT(mean(t, [](const Trail& x) { return std::max(std::fabs(x.maxHeight), std::fabs(x.minHeight)); }), 0.5)
        << "dust should stay near the ground";
    EXPECT_LT(mean(t, [](const Trail& x) { return x.endX; }), -2.0) << "dust leaves no trail";
    EXPECT_GT(mean(t, [](const Trail& x) { return std::fabs(x.endZ); }), 0.2) << "dust does not spread";
}
