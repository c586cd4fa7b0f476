#include "gfx/glow_on_cpu.h"

#include <gtest/gtest.h>

#include <vector>

// What the glow passes give is compared with the passes on the frame buffer
// in the render-pass tests; these look at what only the processor's loops can
// get wrong: the edges of the image and the cover.

namespace {

constexpr int SIZE = 64;
// The game's step between taps, in texels of its 256 x 256 glow: just under one.
constexpr float STEP = 0.0039f * 256 / SIZE;

std::vector<uint8_t> blackImage() { return std::vector<uint8_t>(size_t(SIZE) * SIZE * 4, 0); }

uint8_t* texel(std::vector<uint8_t>& image, int x, int y) { return &image[(size_t(y) * SIZE + x) * 4]; }

int redSum(const std::vector<uint8_t>& image) {
    int sum = 0;
    for (size_t i = 0; i < image.size(); i += 4) sum += image[i];
    return sum;
}

// A white texel in each corner and at the middle of each edge is blurred
// along both axes. Nothing is read outside the image: at an edge along the
// blur the filter clamps, so the edge texel's own output takes the weights of
// the taps beyond it as well; elsewhere the texel keeps its brightness over
// its spread.
TEST(GlowOnCpu, TheBlursClampAtTheEdgesAndKeepTheBrightness) {
    const uint8_t clear[4] = {0, 0, 0, 0};
    for (const bool alongX : {true, false}) {
        SCOPED_TRACE(alongX ? "along x" : "along y");
        for (const auto& [x, y] : std::vector<std::pair<int, int>>{{0, 0}, {SIZE - 1, SIZE - 1}, {0, SIZE - 1},
                                                                   {SIZE - 1, 0}, {SIZE / 2, 0}, {0, SIZE / 2}}) {
            SCOPED_TRACE(testing::Message() << x << ", " << y);
            std::vector<uint8_t> image = blackImage(), blurred = blackImage();
            texel(image, x, y)[0] = 255;
            blurOnCpu(image.data(), SIZE, SIZE, alongX, STEP, nullptr, clear, blurred.data());
            const int along = alongX ? x : y;
            if (along == 0 || along == SIZE - 1) {
                // The middle weight and the four beyond the edge: 0.613 of it.
                EXPECT_NEAR(texel(blurred, x, y)[0], 156, 2);
            } else {
                EXPECT_NEAR(redSum(blurred), 255, 6);
                EXPECT_NEAR(texel(blurred, x, y)[0], 58, 2);
            }
            const int inward = along == 0 ? 4 : along == SIZE - 1 ? -4 : 4;
            EXPECT_GT(alongX ? texel(blurred, x + inward, y)[0] : texel(blurred, x, y + inward)[0], 0);
            EXPECT_EQ(texel(blurred, x, y)[3], 0) << "alpha blurred as a channel of its own";
        }
    }
}

// An even image stays even whatever its size, each pass taking its taps by
// its own axis's size; a cover beyond the image, or with no size, is clamped.
TEST(GlowOnCpu, AnEvenImageOfAnySizeStaysEven) {
    const uint8_t clear[4] = {0, 0, 0, 0};
    const std::vector<CoverRect> odd = {{-1e30f, -5, 1e30f, 3, 0, 0, 0, 0}, {7, 2, 7, 9, 0, 0, 0, 0}};
    for (const auto& [width, height] : std::vector<std::pair<int, int>>{{1, 1}, {48, 20}, {20, 48}, {256, 3}}) {
        for (const bool alongX : {true, false}) {
            SCOPED_TRACE(testing::Message() << width << " x " << height << (alongX ? " along x" : " along y"));
            const std::vector<uint8_t> image(size_t(width) * height * 4, 200);
            std::vector<uint8_t> blurred(image.size(), 1);
            blurOnCpu(image.data(), width, height, alongX, 0.0039f, nullptr, clear, blurred.data());
            EXPECT_EQ(blurred, image);
            blurOnCpu(image.data(), width, height, alongX, 0.0039f, &odd, clear, blurred.data());
            for (int y = 0; y < height; ++y)
                EXPECT_EQ(blurred[size_t(y) * width * 4], y < 3 ? 200 : 0) << "row " << y;
        }
    }
}

// Only the texels whose centres lie in the cover are blurred; the rest take the clear colour.
TEST(GlowOnCpu, OutsideTheCoverTheBlurLeavesTheClearColour) {
    std::vector<uint8_t> image = blackImage(), blurred = blackImage();
    for (int y = 0; y < SIZE; ++y)
        for (int x = 0; x < SIZE; ++x) texel(image, x, y)[1] = 200;
    const std::vector<CoverRect> cover = {{16, 8, 32, 24, 0, 0, 0, 0}};
    const uint8_t clear[4] = {0, 0, 0, 9};
    blurOnCpu(image.data(), SIZE, SIZE, true, STEP, &cover, clear, blurred.data());
    for (int y = 0; y < SIZE; ++y)
        for (int x = 0; x < SIZE; ++x) {
            const bool inside = x >= 16 && x < 32 && y >= 8 && y < 24;
            ASSERT_EQ(texel(blurred, x, y)[1], inside ? 200 : 0) << x << ", " << y;
            ASSERT_EQ(texel(blurred, x, y)[3], inside ? 0 : 9) << x << ", " << y;
        }
}

// Below the threshold the bright passes give black; the luminance of last
// frame's glow raises the threshold, so a texel that glows under a dark one
// may not under a near-white one. Alpha comes out whole.
TEST(GlowOnCpu, TheBrightPassesFollowTheThresholdAndItsAdaptation) {
    const uint8_t screen[4 * 3] = {100, 100, 100, 0, 255, 240, 200, 0, 255, 240, 200, 0};
    const uint8_t luminance[4 * 3] = {0, 0, 0, 0, 0, 0, 0, 0, 255, 0, 0, 0};
    uint8_t out[4 * 3];
    brightPassesOnCpu(screen, luminance, 3, 0.17f, 1.4f, out);
    EXPECT_EQ(out[0] | out[1] | out[2], 0) << "a grey of 100/255 stays out";
    // Through at 0.8 once, then at 0.75 again over 204/255.
    EXPECT_NEAR(out[4], 153, 1);
    EXPECT_GT(out[4], out[6]) << "the glow keeps the texel's hue";
    EXPECT_LT(out[8], out[4]) << "a lit area does not bloom ever wider";
    for (int t = 0; t < 3; ++t) EXPECT_EQ(out[t * 4 + 3], 255);
}

}  // namespace
