// The texture loaders under a real GL context: filters, wrap modes, formats,
// all-or-nothing tables and rows that are not a multiple of four bytes.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <filesystem>

#include "gfx/texture.h"
#include "gl_test_support.h"
#include "platform/platform.h"

namespace {

// Reads one parameter of a texture by binding it first, and leaves it bound. Code that goes on to
// use the 2D binding must not count on an earlier texture.
GLint texParameter(GLuint texture, GLenum parameter) {
    glBindTexture(GL_TEXTURE_2D, texture);
    GLint value = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, parameter, &value);
    return value;
}

// Asks about level 0 of the texture as GL stores it, which can differ in size from the file when
// the loader had to resample. It also leaves the texture bound.
GLint levelParameter(GLuint texture, GLenum parameter) {
    glBindTexture(GL_TEXTURE_2D, texture);
    GLint value = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, parameter, &value);
    return value;
}

// File k is a flat image with red 5 k, so a texture read back names its file; the value fits a
// byte up to k = 51. A failed ASSERT leaves just this helper, and the calling test runs on.
void writeNumberedBitmaps(const std::string& dir, int count) {
    for (int k = 0; k < count; ++k) {
        char name[64];
        std::snprintf(name, sizeof name, "%s/base/textures/tex%02d.bmp", dir.c_str(), k);
        ASSERT_TRUE(gen::writeBmp(name, solidImage(4, 4, uint8_t(k * 5), 0, 0)));
    }
}

class TextureGl : public GlTest {};

TEST_F(TextureGl, TgaFilterModes) {
    TempDir dir;
    std::string path = dir.file("t.tga");
    ASSERT_TRUE(gen::writeTga(path, solidImage(8, 4, 10, 20, 30)));
    struct Case {
        int filter;
        GLint minification, magnification;
    };
    // Mode 3 sets nothing: GL's own defaults stay.
    const Case cases[] = {{0, GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR},
                          {1, GL_LINEAR, GL_LINEAR},
                          {2, GL_NEAREST, GL_NEAREST},
                          {3, GL_NEAREST_MIPMAP_LINEAR, GL_LINEAR}};
    for (const Case& c : cases) {
        // A new object for each case, so that mode 3 is seen on a texture no other mode has set
        // up.
        Texture texture;
        ASSERT_TRUE(texture.loadTga(path.c_str(), c.filter));
        EXPECT_NE(texture.name, TEXTURE_NONE);
        EXPECT_EQ(texParameter(texture.name, GL_TEXTURE_MIN_FILTER), c.minification) << c.filter;
        EXPECT_EQ(texParameter(texture.name, GL_TEXTURE_MAG_FILTER), c.magnification) << c.filter;
        EXPECT_EQ(texParameter(texture.name, GL_TEXTURE_WRAP_S), GL_CLAMP_TO_EDGE);
        EXPECT_EQ(texParameter(texture.name, GL_TEXTURE_WRAP_T), GL_CLAMP_TO_EDGE);
        EXPECT_EQ(texture.width, 8);
        EXPECT_EQ(texture.height, 4);
        EXPECT_EQ(texture.components, 3);
        ASSERT_NE(texture.pixels, nullptr);
        // The TGA file stores blue first, so a red of 10 in front shows that the kept pixels were
        // swapped too, not just the copy given to GL.
        EXPECT_EQ(texture.pixels[0], 10);   // kept as uploaded: RGB
        EXPECT_EQ(texture.pixels[2], 30);
    }
}

TEST_F(TextureGl, TgaAlphaGivesAnRgbaTexture) {
    TempDir dir;
    std::string rgba = dir.file("a.tga"), rgb = dir.file("b.tga");
    gen::Image image = solidImage(4, 4, 1, 2, 3, 4);
    image.at(1, 1)[3] = 7;
    ASSERT_TRUE(gen::writeTga(rgba, image));
    ASSERT_TRUE(gen::writeTga(rgb, solidImage(4, 4, 1, 2, 3)));
    Texture a, b;
    ASSERT_TRUE(a.loadTga(rgba.c_str(), 0));
    ASSERT_TRUE(b.loadTga(rgb.c_str(), 0));
    EXPECT_EQ(a.components, 4);
    // The driver picks the number of alpha bits, so the test asks for some rather than for exactly
    // 8.
    EXPECT_GT(levelParameter(a.name, GL_TEXTURE_ALPHA_SIZE), 0);
    EXPECT_EQ(levelParameter(b.name, GL_TEXTURE_ALPHA_SIZE), 0);

    // loadTgaTexture returns a bare GL name that the caller must delete. Unlike Texture::loadTga,
    // which clamps, it lets the texture repeat.
    GLuint material = loadTgaTexture(rgba.c_str());
    ASSERT_NE(material, 0u);
    EXPECT_GT(levelParameter(material, GL_TEXTURE_ALPHA_SIZE), 0);
    EXPECT_EQ(texParameter(material, GL_TEXTURE_WRAP_S), GL_REPEAT);
    EXPECT_EQ(texParameter(material, GL_TEXTURE_WRAP_T), GL_REPEAT);
    EXPECT_EQ(texParameter(material, GL_TEXTURE_MIN_FILTER), GL_LINEAR_MIPMAP_LINEAR);
    glDeleteTextures(1, &material);
}

TEST_F(TextureGl, FailedTgaLoadsCreateNothing) {
    TempDir dir;
    std::string bad = dir.file("bad.tga");
    gen::Image image = solidImage(4, 4, 1, 2, 3);
    ASSERT_TRUE(gen::writeTga(bad, image));
    // Keeps the 18-byte header and 10 of the 48 pixel bytes, so the header reads well and the load
    // has to fail on the data.
    std::filesystem::resize_file(bad, 18 + 10);   // pixel data cut short
    Texture texture;
    EXPECT_FALSE(texture.loadTga(bad.c_str(), 0));
    EXPECT_FALSE(texture.loadTga(dir.file("missing.tga").c_str(), 0));
    EXPECT_FALSE(texture.loadTga(nullptr, 0));
    // The same object went through three failed loads and must still look unused: no GL name and
    // no pixel buffer.
    EXPECT_EQ(texture.name, TEXTURE_NONE);
    EXPECT_EQ(texture.pixels, nullptr);
    EXPECT_EQ(loadTgaTexture(bad.c_str()), 0u);
    EXPECT_EQ(loadTgaTexture(nullptr), 0u);
}

TEST_F(TextureGl, BmpMaterialTextureKeepsDefaultWrap) {
    TempDir dir;
    std::string path = dir.file("m.bmp");
    ASSERT_TRUE(gen::writeBmp(path, solidImage(4, 2, 9, 8, 7)));
    GLuint texture = loadBmpTexture(path.c_str());
    ASSERT_NE(texture, 0u);
    // GL_REPEAT is what GL gives a new texture. The minification filter checked next is not GL's
    // default, so the loader must have set it.
    EXPECT_EQ(texParameter(texture, GL_TEXTURE_WRAP_S), GL_REPEAT);
    EXPECT_EQ(texParameter(texture, GL_TEXTURE_MIN_FILTER), GL_LINEAR_MIPMAP_LINEAR);
    EXPECT_EQ(texParameter(texture, GL_TEXTURE_MAG_FILTER), GL_LINEAR);
    glDeleteTextures(1, &texture);
    EXPECT_EQ(loadBmpTexture(dir.file("missing.bmp").c_str()), 0u);
    EXPECT_EQ(loadBmpTexture(nullptr), 0u);
}

// Rows of 3 RGB pixels are 9 bytes: with GL's default alignment of 4 every row
// after the first would start three bytes late and mix in the next row. The
// width alone is no power of two, which GLU's own resampling gets wrong.
TEST_F(TextureGl, RowsThatAreNotWholeWordsDoNotSkew) {
    TempDir dir;
    gen::Image image(3, 4, 3);
    // Each row has one flat colour with channels of 0 or 255. A row that starts a few bytes off
    // brings in a neighbour's colour, while widening or narrowing a correct row changes nothing.
    const uint8_t rows[4][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 0}};
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 3; ++x)
            for (int c = 0; c < 3; ++c) image.at(x, y)[c] = rows[y][c];
    ASSERT_TRUE(gen::writeBmp(dir.file("odd.bmp"), image));
    ASSERT_TRUE(gen::writeTga(dir.file("odd.tga"), image));

    // Both loaders run before the first pass of the loop, because the list is built first. The
    // same checks then serve the BMP and the TGA path.
    for (GLuint texture : {loadBmpTexture(dir.file("odd.bmp").c_str()), loadTgaTexture(dir.file("odd.tga").c_str())}) {
        ASSERT_NE(texture, 0u);
        // The width is read back and not assumed, since 3 may be resampled to a power of two. The
        // height is one already and must stay 4.
        GLint width = levelParameter(texture, GL_TEXTURE_WIDTH);
        GLint height = levelParameter(texture, GL_TEXTURE_HEIGHT);
        ASSERT_EQ(height, 4);
        std::vector<uint8_t> level(size_t(width) * height * 3);
        // Tight rows are needed for the index below: with an alignment of 4, GL would pad rows
        // whose byte count is no multiple of four and could write past the buffer.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_BYTE, level.data());
        for (int row = 0; row < height; ++row) {
            // Level 0 is stored bottom row first; the image above is top row first.
            const uint8_t* expected = rows[3 - row];
            for (int x = 0; x < width; ++x)
                for (int c = 0; c < 3; ++c)
                    EXPECT_EQ(level[(size_t(row) * width + x) * 3 + c], expected[c]) << "row " << row << " x " << x;
        }
        glDeleteTextures(1, &texture);
    }
}

// A narrow RGB image whose height is no power of two is resampled before the
// upload. The game leaves GL's pack alignment at 4, which the resampler uses for
// its output: rows of 2 RGB pixels must still come out 6 bytes apart.
TEST_F(TextureGl, ResampledNarrowImageKeepsItsColumns) {
    TempDir dir;
    // The colour changes only from column to column, so stretching 3 rows to 4 must give the same
    // two pixels in every row. Padding each 6-byte row to 8 bytes would shift them.
    gen::Image image(2, 3, 3);
    for (int y = 0; y < 3; ++y) {
        image.at(0, y)[0] = 255;   // red column
        image.at(1, y)[1] = 255;   // green column
    }
    ASSERT_TRUE(gen::writeBmp(dir.file("narrow.bmp"), image));
    // Set explicitly because other tests change it to 1, and with 1 this test would not exercise
    // the padding.
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    GLuint texture = loadBmpTexture(dir.file("narrow.bmp").c_str());
    GLint packAlignment = 0;
    glGetIntegerv(GL_PACK_ALIGNMENT, &packAlignment);
    EXPECT_EQ(packAlignment, 4);   // left as the game had it
    ASSERT_NE(texture, 0u);
    ASSERT_EQ(levelParameter(texture, GL_TEXTURE_WIDTH), 2);
    ASSERT_EQ(levelParameter(texture, GL_TEXTURE_HEIGHT), 4);
    std::vector<uint8_t> level(2 * 4 * 3);
    // Changed only after the check that the loader kept the value 4. The read below needs rows
    // exactly 6 bytes apart.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_BYTE, level.data());
    const uint8_t expected[2][3] = {{255, 0, 0}, {0, 255, 0}};
    for (int row = 0; row < 4; ++row)
        for (int x = 0; x < 2; ++x)
            for (int c = 0; c < 3; ++c)
                EXPECT_EQ(level[(size_t(row) * 2 + x) * 3 + c], expected[x][c]) << "row " << row << " x " << x;
    glDeleteTextures(1, &texture);
}

TEST_F(TextureGl, SlotTablesAreAllOrNothing) {
    TempDir dir;
    writeNumberedBitmaps(dir.path(), TEXTURE_SLOTS);
    std::filesystem::remove(dir.file("base/textures/tex17.bmp"));
    ScopedWorkingDir cwd(dir.path());
    // The tables are globals that may hold names from another test. Zeroing them first means a
    // nonzero entry can only come from the calls below.
    for (unsigned int& slot : textureSlots) slot = 0;
    for (unsigned int& title : titleTextures) title = 0;

    // Without tex17 no slot is made; the title images do not need it.
    EXPECT_FALSE(loadTextureSlots());
    for (unsigned int slot : textureSlots) EXPECT_EQ(slot, 0u);
    EXPECT_TRUE(loadTitleTextures());
    for (unsigned int title : titleTextures) EXPECT_NE(title, 0u);

    // Without tex40 neither table is made.
    for (unsigned int& title : titleTextures) title = 0;
    std::filesystem::remove(dir.file("base/textures/tex40.bmp"));
    EXPECT_FALSE(loadTitleTextures());
    for (unsigned int title : titleTextures) EXPECT_EQ(title, 0u);
}

TEST_F(TextureGl, SlotAndTitleTexturesFiltersAndWrap) {
    TempDir dir;
    writeNumberedBitmaps(dir.path(), TEXTURE_SLOTS);
    ScopedWorkingDir cwd(dir.path());
    ASSERT_TRUE(loadTextureSlots());
    for (int k = 0; k < TEXTURE_SLOTS; ++k) {
        ASSERT_NE(textureSlots[k], 0u);
        // Slot 36 is the one slot that repeats; the others clamp at their edges.
        GLint wrap = k == 36 ? GL_REPEAT : GL_CLAMP_TO_EDGE;
        EXPECT_EQ(texParameter(textureSlots[k], GL_TEXTURE_WRAP_S), wrap) << k;
        EXPECT_EQ(texParameter(textureSlots[k], GL_TEXTURE_WRAP_T), wrap) << k;
        EXPECT_EQ(texParameter(textureSlots[k], GL_TEXTURE_MIN_FILTER), GL_LINEAR_MIPMAP_NEAREST);
        EXPECT_EQ(texParameter(textureSlots[k], GL_TEXTURE_MAG_FILTER), GL_LINEAR);
    }
    // Slot k holds texKK.bmp: its red is 5 k.
    glBindTexture(GL_TEXTURE_2D, textureSlots[20]);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // Room for one 4 x 4 RGB image, the size writeNumberedBitmaps gives every file, so the buffer
    // serves the title textures as well.
    std::vector<uint8_t> level(4 * 4 * 3);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_BYTE, level.data());
    EXPECT_EQ(level[0], 100);

    ASSERT_TRUE(loadTitleTextures());
    for (unsigned int title : titleTextures) {
        EXPECT_EQ(texParameter(title, GL_TEXTURE_WRAP_S), GL_REPEAT);
        EXPECT_EQ(texParameter(title, GL_TEXTURE_MIN_FILTER), GL_LINEAR_MIPMAP_NEAREST);
    }
    // [0] title image tex42, [1] loading image tex41, [2] tex00, [3] tex40.
    const int files[4] = {42, 41, 0, 40};
    for (int k = 0; k < 4; ++k) {
        glBindTexture(GL_TEXTURE_2D, titleTextures[k]);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_BYTE, level.data());
        EXPECT_EQ(level[0], files[k] * 5) << k;
    }
}

TEST_F(TextureGl, TgaTableLoadsWhatIsThere) {
    TempDir dir;
    // The gaps at 2 to 4 and after 5 show that a missing file does not stop the loader, unlike the
    // bitmap tables, which need every file.
    for (int k : {0, 1, 5}) {
        char name[64];
        std::snprintf(name, sizeof name, "%s/base/textures/tex%02d.tga", dir.path().c_str(), k);
        ASSERT_TRUE(gen::writeTga(name, solidImage(2, 2, 1, 1, 1)));
    }
    ScopedWorkingDir cwd(dir.path());
    for (Texture& texture : tgaTextures) {   // whatever an earlier test loaded
        texture.release(true);
        // The loop below judges presence by the name, so an old name left in the table would count
        // as a loaded file.
        texture.name = TEXTURE_NONE;
    }
    loadTgaTextures();
    for (int k = 0; k < TGA_TEXTURES; ++k) {
        bool present = k == 0 || k == 1 || k == 5;
        EXPECT_EQ(tgaTextures[k].name != TEXTURE_NONE, present) << k;
        EXPECT_EQ(tgaTextures[k].pixels != nullptr, present) << k;
    }
    releaseTgaTextures();
    // Checks just the pixel copies: after the release no entry may still point to one.
    for (const Texture& texture : tgaTextures) EXPECT_EQ(texture.pixels, nullptr);
}

TEST_F(TextureGl, CubeMapFacesNeedAllSix) {
    TempDir dir;
    ScopedWorkingDir cwd(dir.path());
    // The sixth face, front.bmp, is left out at first. The faces are looked up in the working
    // directory itself, not under base/textures.
    const char* faces[] = {"right.bmp", "left.bmp", "top.bmp", "bottom.bmp", "back.bmp"};
    for (const char* face : faces) ASSERT_TRUE(gen::writeBmp(dir.file(face), solidImage(4, 4, 1, 2, 3)));
    EXPECT_FALSE(loadCubeMapFaces());
    ASSERT_TRUE(gen::writeBmp(dir.file("front.bmp"), solidImage(4, 4, 1, 2, 3)));
    EXPECT_TRUE(loadCubeMapFaces());
    // Loading must end with cube mapping off and plain 2D texturing on, so that 2D drawing after
    // it works without further setup.
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_CUBE_MAP));
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
}

}  // namespace
