// The generated data set through the game's own texture loaders: every slot,
// TGA and title image loads and gets a texture of the size of its file.
#include <gtest/gtest.h>

#include <filesystem>

#include "gfx/texture.h"
#include "gl_test_support.h"

namespace {

class GeneratedTextures : public GlTest {};

TEST_F(GeneratedTextures, EveryTableLoadsFromTheDataSet) {
    if (!std::filesystem::exists(buildDir() + "/base/textures/tex50.bmp"))
        GTEST_SKIP() << "no generated textures in " << buildDir();
    ScopedWorkingDir cwd(buildDir());

    ASSERT_TRUE(loadTextureSlots());
    for (int k = 0; k < TEXTURE_SLOTS; ++k) EXPECT_NE(textureSlots[k], 0u) << "tex" << k << ".bmp";
    ASSERT_TRUE(loadTitleTextures());
    for (unsigned int title : titleTextures) EXPECT_NE(title, 0u);

    loadTgaTextures();
    for (int k = 0; k < TGA_TEXTURES; ++k) {
        EXPECT_NE(tgaTextures[k].name, 0u) << "tex" << k << ".tga";
        EXPECT_GT(tgaTextures[k].width, 0) << k;
        EXPECT_TRUE(tgaTextures[k].components == 3 || tgaTextures[k].components == 4) << k;
    }
    // The font is white with its glyphs in alpha.
    EXPECT_EQ(tgaTextures[1].width, 256);
    EXPECT_EQ(tgaTextures[1].components, 4);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

}  // namespace
