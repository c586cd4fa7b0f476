/*
 * Checks that drawing a multiply image and an add image in a single pass matches drawing them in
 * two. The fixture makes two noise textures, and pairDrawn puts the pair over colour ramps with
 * shortcuts off or on, so the results can be compared byte by byte. The other tests call
 * drawImagePairInOne directly: its return value tells whether it took the pair, which a picture
 * alone would not show. They check the GL state it leaves behind and the states in which it must
 * decline without drawing.
 */
#include "gfx/image_pairs.h"

#include <gtest/gtest.h>

#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "gfx/draw_shortcuts.h"
#include "gfx/gl_ext.h"
#include "gfx/screen_quads.h"
#include "gfx/shaders.h"
#include "gl_test_support.h"

namespace {

constexpr int SIDE = 64;
// The pair covers 192 x 128 pixels, from (40, 30) to (232, 158), inside the 300 x 200 area that
// screen() reads, so a border of bare ramps is compared too.
constexpr int X0 = 40, Y0 = 30, X1 = 40 + 3 * SIDE, Y1 = 30 + 2 * SIDE;

// Texels of every value, alpha too, from a fixed sequence.
unsigned int noiseTexture(uint32_t seed) {
    std::vector<uint8_t> texels(SIDE * SIDE * 4);
    for (uint8_t& t : texels) {
        seed = seed * 1664525u + 1013904223u;
        // The top byte is taken because the low bits of such a sequence repeat after a few steps.
        // Seed 7 becomes 1025555898, which gives 61 as the first byte.
        t = uint8_t(seed >> 24);
    }
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    // The default minifying filter wants mipmaps; with level 0 alone the texture would be
    // incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, SIDE, SIDE, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    return texture;
}

class ImagePairs : public GlTest {
protected:
    void SetUp() override {
        GlTest::SetUp();
        // A fatal failure in the base SetUp returns only from that function, so it has to be
        // looked for here.
        if (HasFatalFailure()) return;
        ASSERT_TRUE(buildTestShaderPrograms());
        loadShortcutEntryPoints();
        buildImagePairProgram();
        ASSERT_NE(imagePairProgram, 0u) << "the driver blends with a second colour";
        dark = noiseTexture(7);
        light = noiseTexture(11);
    }
    void TearDown() override {
        // Runs after a failed SetUp or test as well; texture names still 0 are ignored by
        // glDeleteTextures.
        drawShortcutsAllowed = true;
        glDeleteTextures(1, &dark);
        glDeleteTextures(1, &light);
        glDisable(GL_BLEND);
        GlTest::TearDown();
    }
    // A screen of colour ramps under the pair, so that every product shows.
    static void rampsUnder() {
        glDisable(GL_BLEND);
        glDisable(GL_TEXTURE_2D);
        glBegin(GL_QUADS);
        glColor3f(1, 0.1f, 0.5f); glVertex2f(0, 0);
        glColor3f(0.2f, 1, 0.7f); glVertex2f(300, 0);
        glColor3f(0.9f, 0.8f, 0); glVertex2f(300, 200);
        glColor3f(0, 0.4f, 1); glVertex2f(0, 200);
        glEnd();
        glEnable(GL_TEXTURE_2D);
        glEnable(GL_BLEND);
    }
    static std::vector<uint8_t> screen() {
        // A row is 900 bytes, a multiple of 4, so the default pack alignment adds no padding.
        std::vector<uint8_t> pixels(300 * 200 * 3);
        glReadPixels(0, 0, 300, 200, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
        return pixels;
    }
    std::vector<uint8_t> pairDrawn(bool shortcuts, const float colour[4]) {
        drawShortcutsAllowed = shortcuts;
        glClear(GL_COLOR_BUFFER_BIT);
        rampsUnder();
        // Set after the ramps, which leave their last vertex's colour current.
        glColor4fv(colour);
        drawMultiplyThenAdd(dark, light, X0, Y0, X1, Y1);
        glColor4f(1, 1, 1, 1);
        drawShortcutsAllowed = true;
        return screen();
    }
    GLuint dark = 0, light = 0;
};

TEST_F(ImagePairs, OnePassGivesWhatTheTwoGive) {
    const float colours[][4] = {{1, 1, 1, 1}, {0.8f, 0.55f, 1, 0.5f}};
    for (const auto& colour : colours) {
        SCOPED_TRACE(colour[1]);
        const std::vector<uint8_t> two = pairDrawn(false, colour);
        const std::vector<uint8_t> one = pairDrawn(true, colour);
        int largest = 0;
        size_t apart = 0, changed = 0;
        // The comma operator clears, draws the ramps alone and yields their pixels.
        const std::vector<uint8_t> under = (glClear(GL_COLOR_BUFFER_BIT), rampsUnder(), screen());
        for (size_t i = 0; i < two.size(); ++i) {
            largest = std::max(largest, std::abs(int(two[i]) - int(one[i])));
            apart += two[i] != one[i];
            changed += two[i] != under[i];
        }
        EXPECT_LE(largest, 1);
        // At most 1800 of the 180000 channel bytes may differ, and those by one level.
        EXPECT_LE(apart, two.size() / 100);
        // More than 36864 bytes, half of the pair's 73728, must differ from the bare ramps;
        // otherwise two empty draws would pass as equal.
        EXPECT_GT(changed, size_t(X1 - X0) * (Y1 - Y0) * 3 / 2) << "the pair drew over the ramps";
    }
}

TEST_F(ImagePairs, LeavesTheStateTheTwoPassesLeave) {
    GLuint onSecondUnit = 0;
    glGenTextures(1, &onSecondUnit);
    activeTextureUnit(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, onSecondUnit);
    activeTextureUnit(GL_TEXTURE0);
    // With blending off the call would decline.
    glEnable(GL_BLEND);
    ASSERT_TRUE(drawImagePairInOne(dark, light, X0, Y0, X1, Y1));
    GLint source = 0, destination = 0, bound = 0, unit = 0, secondBound = 0;
    glGetIntegerv(GL_BLEND_SRC, &source);
    glGetIntegerv(GL_BLEND_DST, &destination);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    // Read before the switch to the second unit below, which would change the answer.
    glGetIntegerv(GL_ACTIVE_TEXTURE, &unit);
    activeTextureUnit(GL_TEXTURE1);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &secondBound);
    glBindTexture(GL_TEXTURE_2D, 0);
    activeTextureUnit(GL_TEXTURE0);
    // The add pass comes last, so its blend factors and its texture are what must remain.
    EXPECT_EQ(source, GL_ONE);
    EXPECT_EQ(destination, GL_ONE);
    EXPECT_EQ(GLuint(bound), light);
    EXPECT_EQ(unit, GL_TEXTURE0);
    EXPECT_EQ(GLuint(secondBound), onSecondUnit);
    EXPECT_EQ(boundProgram(), 0u);
    glDeleteTextures(1, &onSecondUnit);
}

// Where the fixed pipeline would do more than the program does, the pair
// takes its two passes.
TEST_F(ImagePairs, StatesThatWouldDrawOtherwiseKeepTheTwoPasses) {
    struct Case {
        const char* name;
        void (*set)();
        void (*undo)();
    };
    const Case cases[] = {
        {"depth test", [] { glEnable(GL_DEPTH_TEST); }, [] { glDisable(GL_DEPTH_TEST); }},
        {"fog", [] { glEnable(GL_FOG); }, [] { glDisable(GL_FOG); }},
        {"alpha test", [] { glEnable(GL_ALPHA_TEST); }, [] { glDisable(GL_ALPHA_TEST); }},
        {"lighting", [] { glEnable(GL_LIGHTING); }, [] { glDisable(GL_LIGHTING); }},
        {"replace mode", [] { glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE); },
         [] { glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE); }},
        {"second unit on",
         [] { activeTextureUnit(GL_TEXTURE1); glEnable(GL_TEXTURE_2D); activeTextureUnit(GL_TEXTURE0); },
         [] { activeTextureUnit(GL_TEXTURE1); glDisable(GL_TEXTURE_2D); activeTextureUnit(GL_TEXTURE0); }},
        {"a program bound", [] { useProgram(blurProgram); }, [] { useProgram(0); }},
        {"blending off", [] { glDisable(GL_BLEND); }, [] {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        glEnable(GL_BLEND);
        glClear(GL_COLOR_BUFFER_BIT);
        c.set();
        // Declining has to leave the screen untouched, as the two passes are then drawn on it.
        EXPECT_FALSE(drawImagePairInOne(dark, light, X0, Y0, X1, Y1));
        c.undo();
        EXPECT_EQ(readPixel(X0 + 10, Y0 + 10), (std::array<int, 3>{0, 0, 0})) << "nothing drawn";
    }
    drawShortcutsAllowed = false;
    // The last case left blending off, which alone would make the call decline.
    glEnable(GL_BLEND);
    EXPECT_FALSE(drawImagePairInOne(dark, light, X0, Y0, X1, Y1)) << "shortcuts off";
}

}  // namespace
