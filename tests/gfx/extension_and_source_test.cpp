// The extension-list test and the shader-source reader, without GL.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "gfx/gl_ext.h"
#include "gfx/shaders.h"
#include "ms3d_builder.h"
#include "test_support.h"

namespace {

// The cases pin the matching rule: within a single line the characters of the name must turn up in
// order, with anything allowed between them. Dropping x, y and the hyphen from
// GL_xARBy_multi-texture leaves the name, so it matches; in GL_BRA_multitexture no capital R
// follows the A, so it fails.
TEST(HasExtension, LineByLineInOrderCharacters) {
    struct Case {
        const char* list;
        const char* name;
        bool expected;
    };
    const Case cases[] = {
        {"GL_ARB_multitexture", "GL_ARB_multitexture", true},
        {"GL_EXT_foo\nGL_ARB_multitexture", "GL_ARB_multitexture", true},   // last line, no newline after it
        {"GL_ARB_multitexture\nGL_EXT_foo\n", "GL_ARB_multitexture", true},
        {"GL_EXT_foo\nGL_ARB_multitexture\n", "GL_ARB_multitexture", true},
        {"GL_xARBy_multi-texture", "GL_ARB_multitexture", true},   // characters in order, others between
        {"GL_ARB_multitextur", "GL_ARB_multitexture", false},
        {"GL_ARB_multi\ntexture", "GL_ARB_multitexture", false},   // split over two lines
        {"GL_BRA_multitexture", "GL_ARB_multitexture", false},
        {"", "GL_ARB_multitexture", false},
        {"\n\n\n", "GL_ARB_multitexture", false},
        {"GL_EXT_texture_env_combine\n", "GL_EXT_texture_env_combine", true},
        {"GL_ARB_texture_env_combine\n", "GL_EXT_texture_env_combine", false},
    };
    for (const Case& c : cases) EXPECT_EQ(hasExtension(c.list, c.name), c.expected) << c.list << " / " << c.name;
    EXPECT_FALSE(hasExtension(nullptr, "GL_ARB_multitexture"));
    EXPECT_FALSE(hasExtension("GL_ARB_multitexture", nullptr));
}

TEST(HasExtension, ReadsNothingPastTheText) {
    // The list ends exactly at its NUL: a sanitizer build sees any read beyond it.
    std::string list = "GL_A\nGL_ARB_shader_objects";
    // A std::string may hold spare capacity that would hide an overrun, so the text goes into a
    // heap block of exactly its length plus the NUL.
    char* exact = static_cast<char*>(std::malloc(list.size() + 1));
    std::memcpy(exact, list.c_str(), list.size() + 1);
    EXPECT_TRUE(hasExtension(exact, "GL_ARB_shader_objects"));
    // The extra X keeps the name unfinished when the last line runs out, so the search has to stop
    // at the NUL itself.
    EXPECT_FALSE(hasExtension(exact, "GL_ARB_shader_objectsX"));
    std::free(exact);
}

TEST(ReadShaderSource, WholeTextOrNull) {
    TempDir dir;
    struct Case {
        const char* file;
        std::string text;
    };
    // The long text has a first line of 303 characters and a last one of 130 without a newline,
    // 449 in all, so a length limit or a lost tail would show.
    const Case cases[] = {
        {"empty.glsl", ""},
        {"short.glsl", "void main() {}\n"},
        {"long.glsl", "// " + std::string(300, 'x') + "\nvoid main() {}\n// " + std::string(127, 'y')},
        {"no-newline.glsl", "void main() { gl_FragColor = vec4(1.0); }"},
        {"many-lines.glsl", std::string(500, '\n')},
    };
    for (const Case& c : cases) {
        std::string path = dir.file(c.file);
        ASSERT_TRUE(writeBytes(path, std::vector<uint8_t>(c.text.begin(), c.text.end())));
        // The caller owns the returned buffer and releases it with free, not delete.
        char* text = readShaderSource(path.c_str());
        ASSERT_NE(text, nullptr) << c.file;
        EXPECT_EQ(std::string(text), c.text) << c.file;
        std::free(text);
    }
    EXPECT_EQ(readShaderSource(dir.file("missing.glsl").c_str()), nullptr);
    EXPECT_EQ(readShaderSource(nullptr), nullptr);
}

}  // namespace
