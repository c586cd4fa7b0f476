/*
 * Checks how the lit parts of an additive RGBA layer become screen rectangles. The first three
 * tests call additiveLayerCover alone: they feed it black, single-texel and one-row pictures and
 * check that the rectangles hold each lit texel's filtered footprint without growing to the whole
 * screen. The last test needs a GL context: it draws one texture through drawTexturedRect and
 * through drawAdditiveLayer from the same clear colour, then compares the two frames byte by byte.
 */
#include "gfx/layer_cover.h"

#include <gtest/gtest.h>

#include <GL/gl.h>

#include <cstdlib>
#include <vector>

#include "gfx/screen_quads.h"
#include "gl_test_support.h"

namespace {

std::vector<uint8_t> blackTexels(int width, int height) { return std::vector<uint8_t>(size_t(width) * height * 4, 0); }

// Does no range check, so callers must keep x and y inside the picture. In a picture 256 wide,
// texel (128, 128) starts at byte (128 * 256 + 128) * 4 = 131584.
void light(std::vector<uint8_t>& texels, int width, int x, int y, uint8_t r, uint8_t g, uint8_t b) {
    uint8_t* texel = &texels[(size_t(y) * width + x) * 4];
    texel[0] = r, texel[1] = g, texel[2] = b, texel[3] = 255;
}

// Overlapping rectangles count twice, so the sum is never less than the area really covered and a
// limit on it holds for both.
float coveredArea(const std::vector<CoverRect>& rects) {
    float area = 0;
    for (const CoverRect& r : rects) area += (r.x1 - r.x0) * (r.y1 - r.y0);
    return area;
}

TEST(LayerCover, BlackAddsNothingAndAlphaIsNotShown) {
    std::vector<uint8_t> texels = blackTexels(256, 256);
    EXPECT_TRUE(additiveLayerCover(texels.data(), 256, 256, 800, 600, 25).empty());
    for (size_t i = 3; i < texels.size(); i += 4) texels[i] = 255;
    EXPECT_TRUE(additiveLayerCover(texels.data(), 256, 256, 800, 600, 25).empty());
    // A null picture, a zero width and a zero block size each give an empty list too.
    EXPECT_TRUE(additiveLayerCover(nullptr, 256, 256, 800, 600, 25).empty());
    EXPECT_TRUE(additiveLayerCover(texels.data(), 0, 256, 800, 600, 25).empty());
    EXPECT_TRUE(additiveLayerCover(texels.data(), 256, 256, 800, 600, 0).empty());
}

TEST(LayerCover, OneLitTexelCoversItsFootprintOnly) {
    struct Case { int x, y; uint8_t r, g, b; };
    // The middle, the corners, and each channel alone.
    for (const Case c : {Case{128, 128, 255, 0, 0}, Case{0, 0, 0, 1, 0}, Case{255, 255, 0, 0, 1}, Case{31, 200, 9, 9, 9}}) {
        std::vector<uint8_t> texels = blackTexels(256, 256);
        light(texels, 256, c.x, c.y, c.r, c.g, c.b);
        const std::vector<CoverRect> rects = additiveLayerCover(texels.data(), 256, 256, 800, 600, 25);
        ASSERT_FALSE(rects.empty()) << c.x << "," << c.y;
        // The texel's centre on screen, and the pixels around it that sample it, are covered.
        const float cx = (c.x + 0.5f) * 800 / 256, cy = (c.y + 0.5f) * 600 / 256;
        // A texel is 800 / 256 = 3.125 pixels wide and 600 / 256 = 2.34 high, and linear filtering
        // spreads it almost that far from its centre. The points for texel (128, 128) run from
        // 398.5 to 404.7 across and 298.9 to 303.5 down, over the multiples of 25 at 400 and 300,
        // so up to four blocks are allowed.
        for (float dx : {-3.1f, 0.0f, 3.1f})
            for (float dy : {-2.3f, 0.0f, 2.3f}) {
                const float x = cx + dx, y = cy + dy;
                if (x < 0 || y < 0 || x > 800 || y > 600) continue;
                bool inside = false;
                for (const CoverRect& r : rects) inside |= x >= r.x0 && x <= r.x1 && y >= r.y0 && y <= r.y1;
                EXPECT_TRUE(inside) << c.x << "," << c.y << " at " << x << "," << y;
            }
        // A few blocks, not the screen.
        EXPECT_LE(coveredArea(rects), 4 * 25 * 25) << c.x << "," << c.y;
        // Texture coordinates follow the screen position as on the whole quad.
        for (const CoverRect& r : rects) {
            EXPECT_FLOAT_EQ(r.s0, r.x0 / 800);
            EXPECT_FLOAT_EQ(r.t1, r.y1 / 600);
        }
    }
}

TEST(LayerCover, ALitRowComesAsOneRectanglePerBlockRow) {
    std::vector<uint8_t> texels = blackTexels(256, 256);
    for (int x = 0; x < 256; ++x) light(texels, 256, x, 100, 50, 50, 50);
    const std::vector<CoverRect> rects = additiveLayerCover(texels.data(), 256, 256, 800, 600, 25);
    ASSERT_FALSE(rects.empty());
    for (const CoverRect& r : rects) {
        EXPECT_EQ(r.x0, 0);
        EXPECT_EQ(r.x1, 800);
    }
    // Row 100 is centred at 100.5 * 600 / 256 = 235.5 and filtering reaches from about 233.2 to
    // 237.9, between 225 and 250. The limit of two leaves room for one more block row.
    EXPECT_LE(rects.size(), 2u);
}

// On the real rasteriser: a sparse glow added over a picture, once over the
// whole screen and once over its cover, gives the same picture.
TEST_F(GlTest, TheCoveredLayerAddsWhatTheWholeQuadAdds) {
    std::vector<uint8_t> texels = blackTexels(256, 256);
    std::srand(5);
    for (int spot = 0; spot < 12; ++spot) {
        const int x = std::rand() % 256, y = std::rand() % 256;
        // Red falls from 160 in the middle column to 40 at dx = 3 or -3. The bounds test is needed
        // because light() would write outside the picture for a spot near its edge.
        for (int dy = -3; dy <= 3; ++dy)
            for (int dx = -3; dx <= 3; ++dx)
                if (x + dx >= 0 && x + dx < 256 && y + dy >= 0 && y + dy < 256)
                    light(texels, 256, x + dx, y + dy, uint8_t(40 * (4 - std::abs(dx))), 90, uint8_t(std::rand() % 256));
    }
    light(texels, 256, 0, 0, 255, 255, 255);
    light(texels, 256, 255, 255, 255, 255, 255);
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    // Only level 0 is uploaded. The default minifying filter reads mipmaps and would leave the
    // texture incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // With repeat wrapping, the white corner texels would be filtered into the opposite screen
    // edges as well.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 256, 256, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());

    auto drawOver = [&](bool covered) {
        glClearColor(0.2f, 0.1f, 0.3f, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE);
        if (covered) {
            drawAdditiveLayer(texture, 800, 600);
        } else {
            glBindTexture(GL_TEXTURE_2D, texture);
            drawTexturedRect(0, 0, 800, 600);
        }
        glDisable(GL_BLEND);
        return readFrame();
    };
    const std::vector<uint8_t> whole = drawOver(false), covered = drawOver(true);
    glClearColor(0, 0, 0, 0);
    glDeleteTextures(1, &texture);
    ASSERT_EQ(whole.size(), covered.size());
    int largest = 0;
    size_t differing = 0, changed = 0;
    for (size_t i = 0; i < whole.size(); ++i) {
        const int d = std::abs(int(whole[i]) - int(covered[i]));
        largest = std::max(largest, d);
        differing += d != 0;
        // 51, 26 and 77 are the clear colour 0.2, 0.1 and 0.3 in bytes. Counting what differs from
        // it keeps two empty frames from passing as equal.
        changed += whole[i] != (i % 3 == 0 ? 51 : i % 3 == 1 ? 26 : 77);
    }
    EXPECT_LE(largest, 1);
    // For 800 x 600 pixels of three bytes, 1440 bytes may be off by the one level allowed above.
    EXPECT_LE(differing, whole.size() / 1000);
    EXPECT_GT(changed, 1000u);   // the glow showed
}

}  // namespace
