// The text printer: glyph cells, pen positions, colours and the GL state it
// leaves, read back from the screen.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <algorithm>
#include <string>

#include "gfx/draw_shortcuts.h"
#include "gfx/text.h"
#include "gfx/texture.h"
#include "gl_test_support.h"

namespace {

// Cell i of the font image is one flat colour that names it: red i, green 255 - i.
gen::Image numberedCells() {
    // The 256 x 256 image holds 16 x 16 cells of 16 x 16 pixels. Pixel (40, 20) is in row 1,
    // column 2, so cell 18, painted (18, 237, 77).
    gen::Image image(256, 256, 3);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            int cell = (y / 16) * 16 + x / 16;   // rows counted from the top of the image
            uint8_t* p = image.at(x, y);
            p[0] = uint8_t(cell);
            p[1] = uint8_t(255 - cell);
            // Blue is 77 in every cell, so even cell 0 cannot be taken for the black background.
            p[2] = 77;
        }
    return image;
}

// Gives the colour that numberedCells paints into a cell, for example (161, 94, 77) for cell 161.
// A pixel read from the middle of a printed glyph therefore tells which cell was used.
std::array<int, 3> cellColor(int cell) { return {cell, 255 - cell, 77}; }

class TextPrinter : public GlTest {
protected:
    // Runs once for the whole suite, so the tests share one font texture and one pair of fonts; a
    // test that deletes a font has to build it again. Without a GL context it returns before
    // making any GL call.
    static void SetUpTestSuite() {
        GlTest::SetUpTestSuite();
        if (!glTestContextReady()) return;
        TempDir dir;
        ASSERT_TRUE(gen::writeTga(dir.file("base/textures/tex01.tga"), numberedCells()));
        // The loader is given no path, so the working directory must be the one that holds
        // base/textures. Being declared after dir, cwd is destroyed first.
        ScopedWorkingDir cwd(dir.path());
        loadTgaTextures();
        buildSmallFont();
        buildLargeFont();
    }
    void SetUp() override {
        GlTest::SetUp();
        // Both are globals that tests change. Colour 0 at full alpha prints the cell colours
        // unchanged, which the exact comparisons with cellColor need.
        textColor = 0;
        textAlpha = 1.0f;
    }
};

TEST_F(TextPrinter, OneGlyphLightsItsCell) {
    ASSERT_NE(tgaTextures[1].name, TEXTURE_NONE);
    struct Case {
        int glyphSet;
        char character;
        int cell;
    };
    // Glyph c of set g is cell c - 32 + 128 g; sets above 1 count as 1.
    const Case cases[] = {{1, 'A', 161}, {0, 'A', 33}, {5, 'A', 161}, {0, ' ', 0}, {1, '~', 222}, {0, '0', 16}};
    for (const Case& c : cases) {
        // Every case prints at the same place, so without the clear the previous glyph would still
        // be there for the checks to find.
        glClear(GL_COLOR_BUFFER_BIT);
        char text[2] = {c.character, 0};
        // With the pen at (100, 103) the quad starts at (100, 100) and covers x 100 to 118 and y
        // 100 to 119, y counted upwards. The checks take its middle, a corner inside and the first
        // pixel outside on each of the four sides.
        printSmall(100, 103, c.glyphSet, "%s", text);
        // The small quad is 19 x 20 from the pen at (x, y - 3).
        EXPECT_EQ(readPixel(109, 110), cellColor(c.cell)) << c.character << " in set " << c.glyphSet;
        EXPECT_NE(readPixel(101, 100), (std::array<int, 3>{0, 0, 0}));
        EXPECT_EQ(readPixel(109, 99), (std::array<int, 3>{0, 0, 0})) << "nothing below the pen";
        EXPECT_EQ(readPixel(99, 110), (std::array<int, 3>{0, 0, 0}));
        EXPECT_EQ(readPixel(119, 110), (std::array<int, 3>{0, 0, 0})) << "the quad is 19 wide";
        EXPECT_EQ(readPixel(109, 120), (std::array<int, 3>{0, 0, 0})) << "and 20 high";
    }
}

TEST_F(TextPrinter, PensAdvanceAndLargeGlyphsAreLarger) {
    // The pens are at 100, 110 and 120 while the quads are 19 wide, so neighbours overlap by 9
    // pixels. At x = 112 both A and B cover the pixel and the later glyph shows.
    printSmall(100, 203, 1, "AB%d", 7);
    EXPECT_EQ(readPixel(102, 210), cellColor(161));
    EXPECT_EQ(readPixel(112, 210), cellColor(162)) << "small advance 10";
    EXPECT_EQ(readPixel(122, 210), cellColor(128 + '7' - 32));
    EXPECT_EQ(readPixel(112, 218), cellColor(162)) << "20 high";

    // A covers x 300 to 324 and B, 13 further on, x 313 to 337. Row 326 is the top one, so y = 327
    // is already outside.
    printLarge(300, 300, 0, "AB");
    EXPECT_EQ(readPixel(305, 301), cellColor(33)) << "large pen at (x, y)";
    EXPECT_EQ(readPixel(305, 299), (std::array<int, 3>{0, 0, 0}));
    EXPECT_EQ(readPixel(318, 325), cellColor(34)) << "large advance 13, quad 25 x 27";
    EXPECT_EQ(readPixel(343, 313), (std::array<int, 3>{0, 0, 0}));
    EXPECT_EQ(readPixel(320, 327), (std::array<int, 3>{0, 0, 0}));
}

TEST_F(TextPrinter, PositionsAreInThe800By600SpaceWhateverTheViewport) {
    glViewport(0, 0, 400, 300);   // half size: everything lands at half the coordinates
    // The quad starts at (200, 200) in text space and so at pixel (100, 100) here, about 10 pixels
    // in each direction. The printer must leave the caller's viewport alone for this to hold.
    printSmall(200, 203, 1, "A");
    EXPECT_EQ(readPixel(104, 105), cellColor(161));
    // The viewport is context state and outlasts the print call, so the full test size is set back
    // by hand.
    glViewport(0, 0, GL_TEST_WIDTH, GL_TEST_HEIGHT);
}

TEST_F(TextPrinter, CharactersWithoutAGlyphAreSkipped) {
    // The literal is split because A is also a hex digit: joined up, it would be read as part of
    // the \xFF escape. Of the five bytes two are drawn, 0x7F at x = 100 and A at x = 110.
    printSmall(100, 103, 1, "\x01\x7F\x80\xFF" "A");
    EXPECT_EQ(readPixel(109, 110), cellColor(128 + 0x7F - 32)) << "127 has a glyph";
    EXPECT_EQ(readPixel(119, 110), cellColor(161)) << "control and high codes take no place";
    EXPECT_EQ(readPixel(129, 110), (std::array<int, 3>{0, 0, 0}));
}

TEST_F(TextPrinter, LongTextIsCutAt255Characters) {
    // 300 characters in all: A at 0 to 253, B at 254 and C from 255 on. Both sides of the cut thus
    // have their own colour.
    std::string text = std::string(254, 'A') + "B" + std::string(45, 'C');
    // Put character 254 (the 255th, the last kept) at x = 100.
    printSmall(100 - 254 * 10, 103, 1, "%s", text.c_str());
    EXPECT_EQ(readPixel(105, 110), cellColor(162));
    EXPECT_EQ(readPixel(115, 110), cellColor(162)) << "only the overlap of the last glyph";
    EXPECT_EQ(readPixel(125, 110), (std::array<int, 3>{0, 0, 0})) << "nothing after the 255th";
}

TEST_F(TextPrinter, ColoursAndAlpha) {
    // The text colour multiplies the cell colour (161, 94, 77). Rule 1 is red and leaves (161, 0,
    // 0), rule 2 is green and leaves (0, 94, 0).
    textColor = 1;
    printSmall(100, 103, 1, "A");
    EXPECT_EQ(readPixel(109, 110), (std::array<int, 3>{161, 0, 0}));
    textColor = 2;
    printSmall(200, 103, 1, "A");
    EXPECT_EQ(readPixel(209, 110), (std::array<int, 3>{0, 94, 0}));
    textColor = 3;   // keeps the colour that was current
    glColor4f(0, 0, 1, 1);
    printLarge(300, 100, 1, "A");
    EXPECT_EQ(readPixel(312, 113), (std::array<int, 3>{0, 0, 77}));
    textColor = 0;
    // Over black, half alpha halves the cell colour: 161 gives about 80 and 94 gives 47. The
    // margin of 2 allows for rounding in the blend.
    textAlpha = 0.5f;
    printSmall(400, 103, 1, "A");
    std::array<int, 3> half = readPixel(409, 110);
    EXPECT_NEAR(half[0], 80, 2);
    EXPECT_NEAR(half[1], 47, 2);
}

TEST_F(TextPrinter, StateLeftBehind) {
    GLfloat projection[16], modelview[16];
    glMatrixMode(GL_PROJECTION);
    glGetFloatv(GL_PROJECTION_MATRIX, projection);
    glMatrixMode(GL_MODELVIEW);
    // Makes the modelview matrix differ from the identity, so a printer that reset it instead of
    // restoring it would be caught.
    glTranslatef(5, 6, 7);
    glGetFloatv(GL_MODELVIEW_MATRIX, modelview);
    glColor4f(0.2f, 0.3f, 0.4f, 0.5f);
    // Under rule 3 the printer takes the current colour as it is, so the colour read back
    // afterwards shows what the printer itself did to it.
    textColor = 3;

    for (bool small : {true, false}) {
        SCOPED_TRACE(small ? "small" : "large");
        glColor4f(0.2f, 0.3f, 0.4f, 0.5f);
        // Blending and depth test start out as the opposite of what is expected afterwards, so the
        // checks pass only if the printer switches them itself.
        glEnable(GL_BLEND);
        glDisable(GL_DEPTH_TEST);
        // An empty text draws no glyph but still goes through the state changes, unlike the null
        // format in NullFormatChangesNothing.
        const char* empty = "";
        if (small) printSmall(10, 10, 0, empty, 0);
        else printLarge(10, 10, 0, empty, 0);
        EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
        EXPECT_FALSE(glIsEnabled(GL_BLEND));
        GLint source = 0, destination = 0, mode = 0;
        glGetIntegerv(GL_BLEND_SRC, &source);
        glGetIntegerv(GL_BLEND_DST, &destination);
        glGetIntegerv(GL_MATRIX_MODE, &mode);
        // The blend function stays additive although blending is off, so code that enables
        // blending after a print must set its own function first.
        EXPECT_EQ(source, GL_ONE);
        EXPECT_EQ(destination, GL_ONE);
        EXPECT_EQ(mode, GL_MODELVIEW);
        GLfloat p[16], m[16], color[4];
        glGetFloatv(GL_PROJECTION_MATRIX, p);
        glGetFloatv(GL_MODELVIEW_MATRIX, m);
        for (int i = 0; i < 16; ++i) {
            EXPECT_FLOAT_EQ(p[i], projection[i]);
            EXPECT_FLOAT_EQ(m[i], modelview[i]);
        }
        glGetFloatv(GL_CURRENT_COLOR, color);
        if (small) {
            EXPECT_FLOAT_EQ(color[0], 1.0f);
            EXPECT_FLOAT_EQ(color[3], 1.0f);
        } else {
            EXPECT_FLOAT_EQ(color[0], 0.2f);   // the large printer leaves the text colour
            EXPECT_FLOAT_EQ(color[3], 0.5f);
        }
    }
}

// Printed as one draw, the glyphs land where their lists put them, overlaps
// blended in the same order, in both sets, both sizes and every colour rule;
// and with a font deleted, both ways print nothing with it, where the calls
// from list base 0 would print glyphs of the other font.
TEST_F(TextPrinter, OneDrawPrintsWhatTheGlyphListsPrint) {
    // Draws one frame that depends on nothing but drawShortcutsAllowed. The background is not
    // black, so a wrong blend with it shows, and the clear colour goes back to zero for the checks
    // against black.
    auto printAll = [] {
        glClearColor(0.3f, 0.2f, 0.1f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glClearColor(0, 0, 0, 0);
        textAlpha = 0.6f;
        for (int colour = 0; colour < 4; ++colour) {
            textColor = colour;
            glColor4f(0.1f, 0.9f, 0.5f, 0.7f);
            printSmall(13 + 3 * colour, 37 + 61 * colour, colour % 2, "Ag~ %d:%s", 90 + colour, "}{|0Wq");
            printLarge(301 - colour, 29 + 57 * colour, 1 - colour % 2, "Zx@ %c!", 'a' + colour);
        }
        // The pen starts 35 pixels left of the screen and the quads reach up to y = 607, so glyphs
        // are clipped at two edges.
        printSmall(-35, 590, 1, "cut at the edges of the screen");
        textAlpha = 1.0f;
        textColor = 0;
        return readFrame();
    };
    drawShortcutsAllowed = false;
    const std::vector<uint8_t> lists = printAll();
    drawShortcutsAllowed = true;
    const std::vector<uint8_t> oneDraw = printAll();
    ASSERT_EQ(lists.size(), oneDraw.size());
    size_t differing = 0;
    for (size_t i = 0; i < lists.size(); ++i) differing += lists[i] != oneDraw[i];
    EXPECT_EQ(differing, 0u);
    // Two frames without text would also be equal. Pixel (22, 45) lies in the first small A, and
    // (77, 51, 26) is the bare background.
    EXPECT_NE(readPixel(22, 45), (std::array<int, 3>{77, 51, 26})) << "the text shows";

    deleteLargeFont();
    for (bool shortcuts : {false, true}) {
        drawShortcutsAllowed = shortcuts;
        glClear(GL_COLOR_BUFFER_BIT);
        printLarge(100, 100, 1, "AAAA");
        const std::vector<uint8_t> frame = readFrame();
        EXPECT_EQ(std::count(frame.begin(), frame.end(), 0), std::ptrdiff_t(frame.size())) << "shortcuts " << shortcuts;
    }
    drawShortcutsAllowed = true;
    // The fonts are built once per suite, so the deleted one must be back before another test
    // prints with it.
    buildLargeFont();
}

TEST_F(TextPrinter, NullFormatChangesNothing) {
    // A normal print would leave blending off and the depth test on, so these opposite settings
    // survive only if a null format returns before touching GL.
    glEnable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glColor4f(0.2f, 0.3f, 0.4f, 0.5f);
    printSmall(10, 10, 0, nullptr);
    printLarge(10, 10, 0, nullptr);
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
    GLfloat color[4];
    glGetFloatv(GL_CURRENT_COLOR, color);
    EXPECT_FLOAT_EQ(color[0], 0.2f);
    glDisable(GL_BLEND);
}

}  // namespace
