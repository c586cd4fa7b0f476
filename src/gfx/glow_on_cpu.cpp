#include "gfx/glow_on_cpu.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

#include "gfx/worker_threads.h"

namespace {

// As the HDR program has them.
constexpr float THRESHOLD = 0.45f;
constexpr float KNEE = 0.4f;
constexpr float GLOW_STRENGTH = 0.63f;
constexpr float ADAPTATION_START = 0.85f;
constexpr float ADAPTATION = 1.0f;

// The blur program's weights, the middle tap's first, then those of each pair outward.
constexpr float BLUR_WEIGHTS[5] = {0.2270270270f, 0.1945945946f, 0.1216216216f, 0.0540540541f, 0.0162162162f};
constexpr int BLUR_TAPS = 4;   // either side of the middle

uint8_t toByte(float value) { return uint8_t(std::clamp(value, 0.0f, 1.0f) * 255.0f + 0.5f); }

float smoothstep(float edge0, float edge1, float x) {
    const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

// What the bright part multiplies a colour by, for each luminance byte (which
// sets the threshold) and each brightness byte (the colour's largest channel).
struct BrightFactors {
    float exposure = -1.0f, gamma = -1.0f;
    std::array<float, 256 * 256> factor;
    // For each luminance byte, the least brightness byte with a factor above zero.
    std::array<int, 256> firstLit;
};

const BrightFactors& brightFactors(float exposure, float gamma) {
    static BrightFactors table;
    if (table.exposure == exposure && table.gamma == gamma) return table;
    for (int lum = 0; lum < 256; ++lum) {
        const float adapted = float(lum) / 255.0f;
        const float threshold = THRESHOLD + ADAPTATION * std::max(adapted - ADAPTATION_START, 0.0f);
        for (int brightness = 0; brightness < 256; ++brightness) {
            const float bright = std::pow(smoothstep(threshold, threshold + KNEE, float(brightness) / 255.0f), gamma);
            table.factor[size_t(lum) * 256 + brightness] = bright * (GLOW_STRENGTH + exposure);
        }
        int first = 256;
        while (first > 0 && table.factor[size_t(lum) * 256 + first - 1] != 0.0f) --first;
        table.firstLit[lum] = first;
    }
    table.exposure = exposure;
    table.gamma = gamma;
    return table;
}

// The bright part of one texel, in bytes.
void brightPart(const uint8_t* colour, const float* factors, uint8_t* out) {
    const float factor = factors[std::max(colour[0], std::max(colour[1], colour[2]))];
    for (int c = 0; c < 3; ++c) out[c] = factor == 0.0f ? 0 : toByte(float(colour[c]) / 255.0f * factor);
}

// Where the linear filter reads tap k of a texel: base texels on from it,
// blended with the next by weight/256 (the filter's 8-bit sub-texel steps).
struct Tap {
    int base;
    int weight;
};

Tap tapAt(int k, float step, int size) {
    const float offset = float(k) * step * float(size);
    const float base = std::floor(offset);
    return {int(base), std::clamp(int((offset - base) * 256.0f), 0, 255)};
}

// The x ranges [first, last) of a row whose texel centres lie in the cover.
void coveredSpans(const std::vector<CoverRect>& cover, int y, int width, std::vector<std::pair<int, int>>& spans) {
    spans.clear();
    const float centre = float(y) + 0.5f;
    for (const CoverRect& r : cover) {
        if (!(centre >= r.y0 && centre < r.y1)) continue;
        // Clamped before they become whole numbers, so that no coordinate
        // lies beyond what an int holds.
        const float from = std::clamp(r.x0 - 0.5f, 0.0f, float(width));
        const float to = std::clamp(r.x1 - 0.5f, 0.0f, float(width));
        if (!(from < to)) continue;
        const int first = int(std::ceil(from)), last = int(std::ceil(to));
        if (first < last) spans.push_back({first, last});
    }
}

// The parts the loops split into for the worker threads: more than there are
// threads, since the lit texels, and with them the work, gather in a few rows.
constexpr int LOOP_PARTS = 16;

// The first of count items in part of LOOP_PARTS.
int partStart(int part, int count) { return int(int64_t(count) * part / LOOP_PARTS); }

}  // namespace

void brightPassesOnCpu(const uint8_t* screen, const uint8_t* luminance, int texelCount, float exposure,
                       float gamma, uint8_t* out) {
    const BrightFactors& table = brightFactors(exposure, gamma);
    if (texelCount <= 0) return;
    runInParts(LOOP_PARTS, [&](int part) {
        for (int i = partStart(part, texelCount); i < partStart(part + 1, texelCount); ++i) {
            const uint8_t* colour = screen + i * 4;
            const int lum = luminance[i * 4];
            out[i * 4 + 3] = 255;
            // Below the threshold, as most of the screen is, the bright part is black.
            if (std::max(colour[0], std::max(colour[1], colour[2])) < table.firstLit[lum]) {
                out[i * 4] = out[i * 4 + 1] = out[i * 4 + 2] = 0;
                continue;
            }
            const float* factors = &table.factor[size_t(lum) * 256];
            uint8_t once[3];
            brightPart(colour, factors, once);
            brightPart(once, factors, out + i * 4);
        }
    });
}

namespace {

// Rows firstRow to endRow - 1 of one blur pass, the others left as they are.
// Built twice, the processor choosing at load time: its sums of 32-bit
// products take half the time where it has the wider vector instructions.
// Kept inside this file, where every compiler resolves the choice alike.
__attribute__((target_clones("avx2", "default"))) void blurRows(const uint8_t* source, int width, int height,
                                                                bool alongX, float step,
                                                                const std::vector<CoverRect>* cover,
                                                                const uint8_t clearColour[4], int firstRow,
                                                                int endRow, uint8_t* out) {
    if (width <= 0 || height <= 0) return;
    const int size = alongX ? width : height;
    Tap taps[2 * BLUR_TAPS + 1];
    for (int k = -BLUR_TAPS; k <= BLUR_TAPS; ++k) taps[k + BLUR_TAPS] = tapAt(k, step, size);
    int reach = 0;
    for (const Tap& tap : taps) reach = std::max({reach, -tap.base, tap.base + 1});

    const int rowBytes = width * 4;
    // A row along x with reach texels more at either end, copies of the edge ones.
    // Scratch kept from call to call, one set for each thread.
    thread_local std::vector<uint8_t> padded;
    thread_local std::vector<uint32_t> sum;
    thread_local std::vector<std::pair<int, int>> spans;
    padded.resize(size_t(width + 2 * reach) * 4);
    sum.resize(size_t(rowBytes));
    uint32_t fixedWeights[2 * BLUR_TAPS + 1];
    for (int k = -BLUR_TAPS; k <= BLUR_TAPS; ++k)
        fixedWeights[k + BLUR_TAPS] = uint32_t(std::lround(BLUR_WEIGHTS[std::abs(k)] * 65536.0f));
    const uint8_t* lower[2 * BLUR_TAPS + 1];
    const uint8_t* upper[2 * BLUR_TAPS + 1];

    for (int y = firstRow; y < endRow; ++y) {
        uint8_t* target = out + size_t(y) * rowBytes;
        if (cover) {
            coveredSpans(*cover, y, width, spans);
        } else {
            spans.assign(1, {0, width});
        }
        for (int x = 0; x < width; ++x) std::copy(clearColour, clearColour + 4, target + x * 4);
        if (spans.empty()) continue;
        int begin = width, end = 0;
        for (const auto& [first, last] : spans) {
            begin = std::min(begin, first);
            end = std::max(end, last);
        }

        // Where each tap's two texels lie for texel 0 of the row.
        if (alongX) {
            const uint8_t* row = source + size_t(y) * rowBytes;
            for (int x = -reach; x < width + reach; ++x) {
                const uint8_t* texel = row + std::clamp(x, 0, width - 1) * 4;
                std::copy(texel, texel + 4, &padded[size_t(x + reach) * 4]);
            }
            for (int t = 0; t < 2 * BLUR_TAPS + 1; ++t) {
                lower[t] = &padded[size_t(reach + taps[t].base) * 4];
                upper[t] = lower[t] + 4;
            }
        } else {
            for (int t = 0; t < 2 * BLUR_TAPS + 1; ++t) {
                lower[t] = source + size_t(std::clamp(y + taps[t].base, 0, height - 1)) * rowBytes;
                upper[t] = source + size_t(std::clamp(y + taps[t].base + 1, 0, height - 1)) * rowBytes;
            }
        }
        // The program's sum of the filter's samples, in fixed point: the
        // weights in 65536ths, the samples in bytes, and the sum rounded to a
        // byte as the program's output is. Only the covered spans are kept.
        uint32_t* __restrict total = sum.data();
        for (int i = begin * 4; i < end * 4; ++i) total[i] = 32768;
        for (int t = 0; t < 2 * BLUR_TAPS + 1; ++t) {
            const uint8_t* __restrict a = lower[t];
            const uint8_t* __restrict b = upper[t];
            const uint32_t w = uint32_t(taps[t].weight), weight = fixedWeights[t];
            for (int i = begin * 4; i < end * 4; ++i) {
                const uint32_t sample = (a[i] * (256 - w) + b[i] * w + 128) >> 8;
                total[i] += sample * weight;
            }
        }
        for (const auto& [first, last] : spans)
            for (int i = first * 4; i < last * 4; ++i) target[i] = uint8_t(std::min<uint32_t>(total[i] >> 16, 255));
    }
}

}  // namespace

void blurOnCpu(const uint8_t* source, int width, int height, bool alongX, float step,
               const std::vector<CoverRect>* cover, const uint8_t clearColour[4], uint8_t* out) {
    if (width <= 0 || height <= 0) return;
    // Each part blurs rows of its own from the whole source.
    runInParts(LOOP_PARTS, [&](int part) {
        blurRows(source, width, height, alongX, step, cover, clearColour, partStart(part, height),
                 partStart(part + 1, height), out);
    });
}
