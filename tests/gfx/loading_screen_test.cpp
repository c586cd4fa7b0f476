// The title and loading screens drawn from the images the GL set-up loads,
// with the "Loading..." text over the loading image. Set QUELLON_SCREENSHOT_DIR
// to keep pictures of them.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <cstdlib>
#include <filesystem>

#include "app/frame.h"
#include "gfx/gl_setup.h"
#include "gfx/texture.h"
#include "gl_test_support.h"
#include "platform/platform.h"

namespace {

// 5 x 7 shapes of the characters of "Loading...", drawn at twice their size.
struct GlyphShape {
    char character;
    const char* rows[7];
};
const GlyphShape SHAPES[] = {
    {'L', {"X....", "X....", "X....", "X....", "X....", "X....", "XXXXX"}},
    {'o', {".....", ".....", ".XXX.", "X...X", "X...X", "X...X", ".XXX."}},
    {'a', {".....", ".....", ".XXX.", "....X", ".XXXX", "X...X", ".XXXX"}},
    {'d', {"....X", "....X", ".XXXX", "X...X", "X...X", "X...X", ".XXXX"}},
    {'i', {"..X..", ".....", ".XX..", "..X..", "..X..", "..X..", ".XXX."}},
    {'n', {".....", ".....", "XXXX.", "X...X", "X...X", "X...X", "X...X"}},
    {'g', {".....", ".XXXX", "X...X", "X...X", ".XXXX", "....X", ".XXX."}},
    {'.', {".....", ".....", ".....", ".....", ".....", ".XX..", ".XX.."}},
};

// A font image whose glyph set 1 holds those shapes: white, transparent around them.
gen::Image loadingFont() {
    gen::Image image(256, 256, 4);
    for (const GlyphShape& shape : SHAPES) {
        int cell = shape.character - 32 + 128;
        int left = (cell % 16) * 16 + 3, top = (cell / 16) * 16 + 1;
        for (int row = 0; row < 7; ++row)
            for (int column = 0; column < 5; ++column) {
                if (shape.rows[row][column] != 'X') continue;
                for (int dy = 0; dy < 2; ++dy)
                    for (int dx = 0; dx < 2; ++dx) {
                        uint8_t* p = image.at(left + 2 * column + dx, top + 2 * row + dy);
                        p[0] = p[1] = p[2] = p[3] = 255;
                    }
            }
    }
    return image;
}

// A vertical gradient, so that the screenshots show which way up the images are.
gen::Image gradient(int width, int height, uint8_t r, uint8_t g, uint8_t b) {
    gen::Image image(width, height, 3);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            float f = 1.0f - 0.7f * float(y) / float(height);   // light at the top
            uint8_t* p = image.at(x, y);
            p[0] = uint8_t(r * f);
            p[1] = uint8_t(g * f);
            p[2] = uint8_t(b * f);
        }
    return image;
}

class LoadingScreen : public GlTest {};

TEST_F(LoadingScreen, TitleThenLoadingImageWithItsText) {
    TempDir dir;
    copyShaders(dir.path());
    std::string textures = dir.path() + "/base/textures/";
    ASSERT_TRUE(gen::writeBmp(textures + "tex42.bmp", gradient(128, 96, 40, 90, 250)));
    ASSERT_TRUE(gen::writeBmp(textures + "tex41.bmp", gradient(128, 96, 250, 120, 30)));
    ASSERT_TRUE(gen::writeBmp(textures + "tex00.bmp", solidImage(8, 8, 0, 0, 0)));
    ASSERT_TRUE(gen::writeBmp(textures + "tex40.bmp", solidImage(8, 8, 0, 0, 0)));
    ASSERT_TRUE(gen::writeTga(textures + "tex01.tga", loadingFont()));
    ScopedWorkingDir cwd(dir.path());
    ASSERT_TRUE(initGraphics());

    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glLoadIdentity();
    drawLoadingScreen(0);
    keepScreenshot("title_screen.bmp");
    std::array<int, 3> top = readPixel(400, 590), bottom = readPixel(400, 10);
    EXPECT_NEAR(top[2], 250, 6) << "the title image, its light edge at the top";
    EXPECT_NEAR(bottom[2], 80, 8);
    EXPECT_GT(top[2], top[0]);

    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glLoadIdentity();
    drawLoadingScreen(1);
    keepScreenshot("loading_screen.bmp");
    std::array<int, 3> middle = readPixel(400, 300);
    EXPECT_GT(middle[0], middle[2]) << "the loading image";
    // "Loading..." at (50, 10): white glyph pixels over the image, the image between them.
    int white = 0, image = 0;
    for (int y = 7; y < 27; ++y)
        for (int x = 50; x < 150; ++x) {
            std::array<int, 3> p = readPixel(x, y);
            if (p[0] > 240 && p[1] > 240 && p[2] > 240) ++white;
            else if (p[0] > p[2]) ++image;
        }
    EXPECT_GT(white, 150);
    EXPECT_GT(image, 500);
    // The L's stem: its left column starts at the pen plus three texels.
    EXPECT_GT(readPixel(54, 20)[2], 240);
    EXPECT_LT(readPixel(49, 20)[2], 100);
}

TEST_F(LoadingScreen, FromTheGeneratedDataSet) {
    namespace fs = std::filesystem;
    fs::path base = fs::path(buildDir()) / "base";
    if (!fs::exists(base / "textures" / "tex42.bmp") || !fs::exists(base / "textures" / "tex01.tga"))
        GTEST_SKIP() << "no generated data set under " << base;
    ScopedWorkingDir cwd(buildDir());
    ASSERT_TRUE(initGraphics());
    for (int variant : {0, 1}) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glLoadIdentity();
        drawLoadingScreen(variant);
        keepScreenshot(variant == 0 ? "data_title_screen.bmp" : "data_loading_screen.bmp");
        std::vector<uint8_t> frame = readFrame();
        size_t lit = 0;
        for (uint8_t v : frame) lit += v > 16;
        EXPECT_GT(lit, frame.size() / 10) << "variant " << variant << " shows an image";
    }
}

}  // namespace
