// The GL set-up: the state it leaves, the three programs with the uniform
// interface the game sends to, and its failures.
#include <gtest/gtest.h>

#include <GL/gl.h>
#include <GL/glext.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>

#include <unistd.h>

#include "gfx/gl_ext.h"
#include "gfx/gl_setup.h"
#include "gfx/shaders.h"
#include "gl_test_support.h"
#include "message_boxes.h"
#include "platform/platform.h"
#include "state/game_state.h"
#include "state/race_selection.h"

namespace {

GLint integer(GLenum name) {
    GLint value = 0;
    glGetIntegerv(name, &value);
    return value;
}

// The type each uniform is sent with; GL drops a value of a mismatched type silently.
std::map<std::string, GLenum> activeUniforms(GLhandleARB program) {
    auto getActiveUniform =
        reinterpret_cast<PFNGLGETACTIVEUNIFORMARBPROC>(platformGetProcAddress("glGetActiveUniformARB"));
    std::map<std::string, GLenum> types;
    GLint count = 0;
    ext::glGetObjectParameterivARB(program, GL_OBJECT_ACTIVE_UNIFORMS_ARB, &count);
    for (GLint i = 0; i < count; ++i) {
        char name[128];
        GLsizei length = 0;
        GLint size = 0;
        GLenum type = 0;
        getActiveUniform(program, GLuint(i), sizeof name, &length, &size, &type, name);
        // rfind with position 0 can match only at the start, so this is a prefix test. Built-in
        // uniforms would otherwise upset the exact counts that the set-up test compares.
        if (std::string(name).rfind("gl_", 0) != 0) types[name] = type;   // built-ins are GL's own
    }
    return types;
}

class GlSetup : public GlTest {};

// The shaders are found relative to the working directory, so they are copied and the directory
// entered before initGraphics runs. The locals end in reverse order, cwd before dir.
TEST_F(GlSetup, SetsTheStageAndLinksAllThreePrograms) {
    TempDir dir;
    copyShaders(dir.path());
    ScopedWorkingDir cwd(dir.path());
    MessageBoxRecorder sink;
    // Each value starts out different from the one expected later (7 becomes 1, 3 becomes 0, 9
    // becomes 1, 0 becomes 40), so a set-up that leaves one alone fails.
    gameState = 7;
    selectedCar = 3;
    selectedRace = 9;
    menuClock = 0;

    ASSERT_TRUE(initGraphics());
    EXPECT_TRUE(sink.records.empty());
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    EXPECT_TRUE(multitextureSupported);
    EXPECT_EQ(gameState, 1);
    EXPECT_EQ(selectedCar, 0);
    EXPECT_EQ(selectedRace, 1);
    EXPECT_FLOAT_EQ(menuClock, 40.0f);

    // The fixed-function state the first frame starts from.
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    EXPECT_TRUE(glIsEnabled(GL_FOG));
    EXPECT_TRUE(glIsEnabled(GL_LIGHT1));
    EXPECT_TRUE(glIsEnabled(GL_COLOR_MATERIAL));
    EXPECT_TRUE(glIsEnabled(GL_NORMALIZE));
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_GEN_S));
    EXPECT_EQ(integer(GL_DEPTH_FUNC), GL_LEQUAL);
    // The factors are set while blending itself is still off; once it is enabled they add the
    // source, scaled by its alpha, to what is there.
    EXPECT_EQ(integer(GL_BLEND_SRC), GL_SRC_ALPHA);
    EXPECT_EQ(integer(GL_BLEND_DST), GL_ONE);
    EXPECT_EQ(integer(GL_CULL_FACE_MODE), GL_BACK);
    EXPECT_EQ(integer(GL_SHADE_MODEL), GL_SMOOTH);
    EXPECT_EQ(integer(GL_FOG_MODE), GL_EXP2);
    EXPECT_EQ(integer(GL_COLOR_MATERIAL_PARAMETER), GL_SPECULAR);
    GLfloat fogDensity = 0, lightPosition[4], ambient[4], color[4];
    glGetFloatv(GL_FOG_DENSITY, &fogDensity);
    EXPECT_FLOAT_EQ(fogDensity, 0.012f);
    // GL hands back the light position in eye coordinates, so 200 and 600 hold only if the
    // modelview matrix in force when it was set leaves them unchanged.
    glGetLightfv(GL_LIGHT1, GL_POSITION, lightPosition);
    EXPECT_FLOAT_EQ(lightPosition[0], 200.0f);
    EXPECT_FLOAT_EQ(lightPosition[1], 600.0f);
    glGetLightfv(GL_LIGHT1, GL_AMBIENT, ambient);
    EXPECT_FLOAT_EQ(ambient[2], 0.2f);
    glGetFloatv(GL_CURRENT_COLOR, color);
    EXPECT_FLOAT_EQ(color[3], 0.0f);
    GLint mode = 0;
    glGetTexGeniv(GL_S, GL_TEXTURE_GEN_MODE, &mode);
    EXPECT_EQ(mode, GL_SPHERE_MAP);

    ASSERT_NE(lightProgram, 0u);
    ASSERT_NE(blurProgram, 0u);
    ASSERT_NE(hdrProgram, 0u);

    // Every uniform of the interface is active, with the type the game sends.
    const GLenum vec4 = GL_FLOAT_VEC4_ARB, vec3 = GL_FLOAT_VEC3_ARB, sampler = GL_SAMPLER_2D_ARB;
    const LightUniforms& l = lightUniforms;
    struct Expected {
        GLhandleARB program;
        const char* name;
        GLint location;
        GLenum type;
    };
    // Each row ties a name in the shader to the location kept by the game. Index 0 goes with the
    // unnumbered name and index 1 with the name holding a 2, so a slip in that mapping shows up as
    // a wrong location. A type of 0 leaves the type unchecked.
    std::vector<Expected> expected = {
        {lightProgram, "lightPos", l.lightPos[0], vec4},       {lightProgram, "light2Pos", l.lightPos[1], vec4},
        {lightProgram, "light3Pos", l.lightPos[2], vec4},      {lightProgram, "light4Pos", l.lightPos[3], vec4},
        {lightProgram, "light5Pos", l.lightPos[4], vec4},      {lightProgram, "lightColor", l.lightColor[0], vec4},
        {lightProgram, "light2Color", l.lightColor[1], vec4},  {lightProgram, "light3Color", l.lightColor[2], vec4},
        {lightProgram, "light4Color", l.lightColor[3], vec4},  {lightProgram, "light5Color", l.lightColor[4], vec4},
        {lightProgram, "lightOri", l.lightOri[0], vec3},       {lightProgram, "light2Ori", l.lightOri[1], vec3},
        {lightProgram, "light3Ori", l.lightOri[2], vec3},      {lightProgram, "light4Ori", l.lightOri[3], vec3},
        {lightProgram, "lightFocus", l.lightFocus[0], GL_INT}, {lightProgram, "light2Focus", l.lightFocus[1], GL_INT},
        {lightProgram, "light3Focus", l.lightFocus[2], GL_INT}, {lightProgram, "light4Focus", l.lightFocus[3], GL_INT},
        {lightProgram, "ambientColor", l.ambientColor, vec4},  {lightProgram, "matAmbient", l.matAmbient, vec4},
        {lightProgram, "matDiffuse", l.matDiffuse, vec4},      {lightProgram, "matSpecular", l.matSpecular, vec4},
        {lightProgram, "emissive", l.emissive, vec4},          {lightProgram, "shininess", l.shininess, GL_FLOAT},
        {lightProgram, "cameraPos", l.cameraPos, 0},           {lightProgram, "cameraOri", l.cameraOri, vec3},
        {lightProgram, "decal", l.decal, sampler},             {lightProgram, "decal2", l.decal2, sampler},
        {lightProgram, "RefInt", l.refInt, GL_FLOAT},
        {blurProgram, "texOffset", blurUniforms.texOffset, vec4}, {blurProgram, "decal", blurUniforms.decal, sampler},
        {hdrProgram, "exposure", hdrUniforms.exposure, GL_FLOAT}, {hdrProgram, "gamma", hdrUniforms.gamma, GL_FLOAT},
        {hdrProgram, "decal", hdrUniforms.decal, sampler},     {hdrProgram, "decal2", hdrUniforms.decal2, sampler},
    };
    // 29 rows for the light program, 2 for the blur and 4 for the HDR program make 35, the same
    // numbers the size checks below use.
    ASSERT_EQ(expected.size(), 35u);
    std::map<GLhandleARB, std::map<std::string, GLenum>> types;
    for (GLhandleARB program : {lightProgram, blurProgram, hdrProgram}) types[program] = activeUniforms(program);
    for (const Expected& e : expected) {
        // GL answers -1 for a name it does not know. Without this line two equal -1 values would
        // pass the comparison that follows.
        EXPECT_GE(e.location, 0) << e.name;
        EXPECT_EQ(e.location, ext::glGetUniformLocationARB(e.program, e.name)) << e.name;
        // This has to stop the test before operator[] is used, which would insert a missing name
        // with type 0 and raise the size checked later.
        ASSERT_TRUE(types[e.program].count(e.name)) << e.name << " is not active";
        if (e.type != 0) {
            EXPECT_EQ(types[e.program][e.name], e.type) << e.name;
        }
    }
    // The listed names were all found active, so an equal count means that no further uniform is
    // active either; a uniform added to a shader needs a row above and a new count here.
    EXPECT_EQ(types[lightProgram].size(), 29u);
    EXPECT_EQ(types[blurProgram].size(), 2u);
    EXPECT_EQ(types[hdrProgram].size(), 4u);
    useProgram(0);
}

TEST_F(GlSetup, AMissingShaderFileFailsWithoutAMessage) {
    TempDir dir;
    copyShaders(dir.path());
    std::filesystem::remove(dir.file("base/shaders/HDRPS.glsl"));
    ScopedWorkingDir cwd(dir.path());
    MessageBoxRecorder sink;
    EXPECT_FALSE(initGraphics());
    EXPECT_TRUE(sink.records.empty());
}

TEST_F(GlSetup, AFailedLinkShowsTheLog) {
    TempDir dir;
    copyShaders(dir.path());
    // The file exists and can be read, so the failure comes from the undeclared name. The
    // temporary stream closes at the end of this statement, which puts the text on disk before
    // initGraphics reads it.
    std::ofstream(dir.file("base/shaders/BlurPS.glsl")) << "#version 110\nvoid main() { gl_FragColor = undefinedThing; }\n";
    ScopedWorkingDir cwd(dir.path());
    MessageBoxRecorder sink;
    EXPECT_FALSE(initGraphics());
    ASSERT_EQ(sink.records.size(), 1u);
    EXPECT_EQ(sink.records[0].caption, "Error linking shaders...");
    EXPECT_EQ(sink.records[0].style, uint32_t(MbOk));
}

// Runs the set-up in a fresh process whose driver hides some extensions, and
// exits 0 when it succeeded, 1 when it failed, 2 when it failed with a message.
[[noreturn]] void initGraphicsWithout(const char* extensions) {
    // Mesa reads this variable when it sets up a context, so it has to be in the environment
    // before the window and context are made.
    setenv("MESA_EXTENSION_OVERRIDE", extensions, 1);
    TempDir dir;
    copyShaders(dir.path());
    ScopedWorkingDir cwd(dir.path());
    MessageBoxRecorder sink;
    // Exit code 9 stands for no window or context, and 8 below for an entry point present despite
    // the missing extension, so neither passes for a plain set-up failure.
    if (!platformRegisterWindowClass() || !platformCreateWindow("gfx test", 64, 64, false, PixelFormatRequest{}) ||
        !platformCreateGLContext() || !platformMakeCurrent(true))
        _exit(9);
    bool ok = initGraphics();
    // The platform hands out addresses for any name: the string must have kept them unset.
    if (!multitextureSupported && ext::glActiveTextureARB) _exit(8);
    _exit(ok ? 0 : sink.records.empty() ? 1 : 2);
}

TEST(GlSetupExtensions, MissingExtensionsFailTheSetUp) {
    // The threadsafe style starts the test program anew for each child instead of only forking, so
    // the child does not inherit a GL context or display connection from tests run before.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The third argument is a pattern looked for in the child's stderr, so here the word
    // multitexture must be printed as well as code 1 returned.
    EXPECT_EXIT(initGraphicsWithout("-GL_ARB_multitexture"), ::testing::ExitedWithCode(1), "multitexture");
    EXPECT_EXIT(initGraphicsWithout("-GL_EXT_texture_env_combine"), ::testing::ExitedWithCode(1), "");
    EXPECT_EXIT(initGraphicsWithout("-GL_ARB_shader_objects"), ::testing::ExitedWithCode(1), "");
    EXPECT_EXIT(initGraphicsWithout("-GL_ARB_shading_language_100"), ::testing::ExitedWithCode(1), "");
    EXPECT_EXIT(initGraphicsWithout(""), ::testing::ExitedWithCode(0), "");
}

}  // namespace
