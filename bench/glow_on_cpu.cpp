// The glow's passes as the processor works them out in a frame, on the
// calling thread and the worker threads: the bright passes over a 256 x 256
// shrunk screen, the cover of what they let through, and the two blurs over
// it. The screen is dark with a few lit patches, about the share of a race
// or menu frame that glows (the argument: how many in a hundred texels lie
// in a patch).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "gfx/glow_on_cpu.h"
#include "gfx/layer_cover.h"

namespace {

constexpr int SIZE = 256;

std::vector<uint8_t> screenWithPatches(int percentLit) {
    std::vector<uint8_t> screen(size_t(SIZE) * SIZE * 4, 0);
    uint32_t random = 12345;
    auto next = [&random] { return random = random * 1664525u + 1013904223u; };
    for (size_t i = 0; i < screen.size(); i += 4) {
        screen[i] = uint8_t(next() >> 26);   // the night scene, well below the threshold
        screen[i + 1] = uint8_t(next() >> 26);
        screen[i + 2] = uint8_t(next() >> 25);
    }
    // Square patches of 16 texels, bright and warm, until the share is lit.
    const int patches = percentLit * SIZE * SIZE / 100 / 256;
    for (int p = 0; p < patches; ++p) {
        const int x0 = int(next() % (SIZE - 16)), y0 = int(next() % (SIZE - 16));
        for (int y = y0; y < y0 + 16; ++y)
            for (int x = x0; x < x0 + 16; ++x) {
                uint8_t* texel = &screen[(size_t(y) * SIZE + x) * 4];
                texel[0] = 250, texel[1] = 200, texel[2] = uint8_t(120 + (next() >> 27));
            }
    }
    return screen;
}

void BM_GlowPassesOnCpu(benchmark::State& state) {
    const std::vector<uint8_t> screen = screenWithPatches(int(state.range(0)));
    const std::vector<uint8_t> luminance(screen.size(), 0);
    std::vector<uint8_t> bright(screen.size()), blurred(screen.size()), glow(screen.size());
    const uint8_t clear[4] = {0, 0, 0, 0};
    size_t covered = 0;
    for (auto _ : state) {
        brightPassesOnCpu(screen.data(), luminance.data(), SIZE * SIZE, 0.17f, 1.4f, bright.data());
        const std::vector<CoverRect> cover = additiveLayerCover(bright.data(), SIZE, SIZE, SIZE, SIZE, 16, 6);
        blurOnCpu(bright.data(), SIZE, SIZE, false, 0.0039f, &cover, clear, blurred.data());
        blurOnCpu(blurred.data(), SIZE, SIZE, true, 0.0039f, &cover, clear, glow.data());
        benchmark::DoNotOptimize(glow.data());
        covered = 0;
        for (const CoverRect& r : cover) covered += size_t((r.x1 - r.x0) * (r.y1 - r.y0));
    }
    state.counters["covered_percent"] = 100.0 * double(covered) / double(SIZE * SIZE);
}
// Timed by the clock: the calling thread's own time leaves out the workers'.
BENCHMARK(BM_GlowPassesOnCpu)->Arg(5)->Arg(20)->Arg(50)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
