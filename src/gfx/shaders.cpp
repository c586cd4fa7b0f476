/*
 * Compiles and links the GLSL programs through the ARB shader-object calls, keeps their handles
 * and uniform locations in globals, and sends the material uniforms. buildShaderPrograms needs a
 * current GL context and loaded ext entry points, and must run before anything relies on those
 * globals. Sources are read, compiled, attached and linked, and the locations are looked up last
 * because they exist only after the link. Binding goes through useProgram, which remembers the
 * handle so that lightProgramBound can answer without asking GL.
 */
#include "gfx/shaders.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "gfx/gl_ext.h"
#include "platform/byte_reader.h"
#include "platform/platform.h"

unsigned int lightProgram = 0;
unsigned int blurProgram = 0;
unsigned int hdrProgram = 0;
unsigned int brightPassTwiceProgram = 0;
const float hdrExposure = 0.17f;
const float hdrGamma = 1.4f;

// GL silently ignores a write to location -1, so a uniform that the shader compiler dropped as
// unused can still be set without harm.
LightUniforms lightUniforms = {{-1, -1, -1, -1, -1}, {-1, -1, -1, -1, -1}, {-1, -1, -1, -1}, {-1, -1, -1, -1},
                               -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
BlurUniforms blurUniforms = {-1, -1};
HdrUniforms hdrUniforms = {-1, -1, -1, -1};
HdrUniforms brightPassTwiceUniforms = {-1, -1, -1, -1};

// The order is a contract: lookUpLightUniforms copies location k into the k-th integer of
// LightUniforms. Entry 10, lightOri, follows five positions and five colours and so lands in
// lightOri[0]. One entry too few would still compile and leave a null name at the end.
const LightUniformSlot lightUniformSlots[LIGHT_UNIFORM_COUNT] = {
    {"lightPos", 4, false},     {"light2Pos", 4, false},    {"light3Pos", 4, false},    {"light4Pos", 4, false},
    {"light5Pos", 4, false},    {"lightColor", 4, false},   {"light2Color", 4, false},  {"light3Color", 4, false},
    {"light4Color", 4, false},  {"light5Color", 4, false},  {"lightOri", 3, false},     {"light2Ori", 3, false},
    {"light3Ori", 3, false},    {"light4Ori", 3, false},    {"lightFocus", 1, true},    {"light2Focus", 1, true},
    {"light3Focus", 1, true},   {"light4Focus", 1, true},   {"ambientColor", 4, false}, {"matAmbient", 4, false},
    {"matDiffuse", 4, false},   {"matSpecular", 4, false},  {"emissive", 4, false},     {"shininess", 1, false},
    {"cameraPos", 3, false},    {"cameraOri", 3, false},    {"decal", 1, true},         {"decal2", 1, true},
    {"RefInt", 1, false},
};

namespace {

constexpr int INFO_LOG_SIZE = 4096;

// Shader objects stay alive for the whole run, attached to their programs.
struct ProgramShaders {
    GLhandleARB vertex = 0;
    GLhandleARB fragment = 0;
};
ProgramShaders lightShaders, blurShaders, hdrShaders;
// The variants' shader objects, kept like the others.
std::vector<ProgramShaders> variantShaders;

// The text with `defines` put right after its #version line, which must stay first.
std::string withDefines(const char* source, const char* defines) {
    std::string text = source;
    size_t at = 0;
    // Searching backwards from position 0 can match only at the very start, so the #version line
    // has to open the text. Without one the defines go to the top.
    if (text.rfind("#version", 0) == 0) {
        size_t end = text.find('\n');
        if (end == std::string::npos) {
            // The defines need a line of their own. A text that is just "#version 120" has 12
            // characters, so the newline lands at index 12 and the defines start at 13.
            text += '\n';
            end = text.size() - 1;
        }
        at = end + 1;
    }
    text.insert(at, defines);
    return text;
}

void reportLog(GLhandleARB object, const char* what) {
    std::vector<char> log(INFO_LOG_SIZE, '\0');
    GLsizei length = 0;
    ext::glGetInfoLogARB(object, INFO_LOG_SIZE, &length, log.data());
    // The length leaves out the terminating NUL, so an empty log prints nothing.
    if (length > 0) std::fprintf(stderr, "%s:\n%s\n", what, log.data());
}

void attachSource(GLhandleARB program, GLenum kind, const char* source, const char* what, GLhandleARB& shader) {
    shader = ext::glCreateShaderObjectARB(kind);
    const GLcharARB* text = source;
    // The null length array tells GL that the text ends at its NUL. GL copies the text during this
    // call, so callers may free or drop theirs as soon as attachSource returns.
    ext::glShaderSourceARB(shader, 1, &text, nullptr);
    ext::glCompileShaderARB(shader);
    // A failed compile shows up as a failed link; the log here says why.
    GLint compiled = 0;
    ext::glGetObjectParameterivARB(shader, GL_OBJECT_COMPILE_STATUS_ARB, &compiled);
    if (!compiled) reportLog(shader, what);
    ext::glAttachObjectARB(program, shader);
}

bool attachShader(GLhandleARB program, GLenum kind, const char* path, GLhandleARB& shader) {
    char* source = readShaderSource(path);
    if (!source) {
        std::fprintf(stderr, "Shader source %s cannot be read\n", path);
        return false;
    }
    attachSource(program, kind, source, path, shader);
    std::free(source);
    return true;
}

bool buildProgram(const char* vertexPath, const char* fragmentPath, unsigned int& program,
                      ProgramShaders& shaders) {
    GLhandleARB handle = ext::glCreateProgramObjectARB();
    // Stored before anything is compiled, so the handle is set even when the build fails. Callers
    // must go by the return value, not by a non-zero program.
    program = handle;
    if (!attachShader(handle, GL_VERTEX_SHADER_ARB, vertexPath, shaders.vertex)) return false;
    if (!attachShader(handle, GL_FRAGMENT_SHADER_ARB, fragmentPath, shaders.fragment)) return false;
    ext::glLinkProgramARB(handle);
    GLint linked = 0;
    ext::glGetObjectParameterivARB(handle, GL_OBJECT_LINK_STATUS_ARB, &linked);
    if (linked) return true;
    std::vector<char> log(INFO_LOG_SIZE, '\0');
    GLsizei length = 0;
    ext::glGetInfoLogARB(handle, INFO_LOG_SIZE, &length, log.data());
    std::fprintf(stderr, "Linking %s and %s failed:\n%s\n", vertexPath, fragmentPath, log.data());
    platformMessageBox(log.data(), "Error linking shaders...", MbOk);
    return false;
}

int32_t location(unsigned int program, const char* name) { return ext::glGetUniformLocationARB(program, name); }

void lookUpLightUniforms() {
    int32_t found[LIGHT_UNIFORM_COUNT];
    for (int k = 0; k < LIGHT_UNIFORM_COUNT; ++k) found[k] = location(lightProgram, lightUniformSlots[k].name);
    // The raw copy below works only while LightUniforms holds nothing but int32_t fields, without
    // padding.
    static_assert(sizeof found == sizeof(LightUniforms));
    std::memcpy(&lightUniforms, found, sizeof found);
}

}  // namespace

char* readShaderSource(const char* path) {
    std::vector<uint8_t> contents;
    if (!readWholeFile(path, contents)) return nullptr;
    // One byte more for the NUL, so an empty file gives an empty string and null is left to mean
    // failure.
    auto* text = static_cast<char*>(std::malloc(contents.size() + 1));
    if (!text) return nullptr;
    if (!contents.empty()) std::memcpy(text, contents.data(), contents.size());
    text[contents.size()] = '\0';
    return text;
}

HdrUniforms hdrUniformsOf(unsigned int program) {
    // Program 0 is no program object, and asking GL for its locations would raise an error.
    if (!program) return {-1, -1, -1, -1};
    return {location(program, "exposure"), location(program, "gamma"), location(program, "decal"),
            location(program, "decal2")};
}

bool buildShaderPrograms() {
    // The builds stop at the first failure, which leaves the programs after it at 0 and their
    // locations at -1.
    if (!buildProgram("base/shaders/LightVS.glsl", "base/shaders/LightPS.glsl", lightProgram, lightShaders))
        return false;
    lookUpLightUniforms();
    if (!buildProgram("base/shaders/BlurVS.glsl", "base/shaders/BlurPS.glsl", blurProgram, blurShaders))
        return false;
    blurUniforms.texOffset = location(blurProgram, "texOffset");
    blurUniforms.decal = location(blurProgram, "decal");
    if (!buildProgram("base/shaders/HDRVS.glsl", "base/shaders/HDRPS.glsl", hdrProgram, hdrShaders))
        return false;
    hdrUniforms = hdrUniformsOf(hdrProgram);
    // The frame's shortcuts do without it when it does not build.
    char* hdrVertexText = readShaderSource("base/shaders/HDRVS.glsl");
    char* hdrFragmentText = readShaderSource("base/shaders/HDRPS.glsl");
    // Neither text is checked here: a null one makes buildProgramVariant return 0, free accepts
    // null, and hdrUniformsOf turns program 0 into locations of -1.
    brightPassTwiceProgram = buildProgramVariant(hdrVertexText, hdrFragmentText, "#define BRIGHT_PASS_TWICE 1\n");
    std::free(hdrVertexText);
    std::free(hdrFragmentText);
    brightPassTwiceUniforms = hdrUniformsOf(brightPassTwiceProgram);
    return true;
}

unsigned int buildProgramVariant(const char* vertexText, const char* fragmentText, const char* defines,
                                 void (*beforeLink)(unsigned int program)) {
    // Lets callers pass readShaderSource's result straight in, even when the file could not be
    // read.
    if (!vertexText || !fragmentText) return 0;
    ProgramShaders shaders;
    GLhandleARB handle = ext::glCreateProgramObjectARB();
    // The string from withDefines is a temporary that lives until attachSource returns, by which
    // time GL has its own copy.
    attachSource(handle, GL_VERTEX_SHADER_ARB, withDefines(vertexText, defines).c_str(), "variant vertex shader",
                 shaders.vertex);
    attachSource(handle, GL_FRAGMENT_SHADER_ARB, withDefines(fragmentText, defines).c_str(), "variant fragment shader",
                 shaders.fragment);
    if (beforeLink) beforeLink(handle);
    ext::glLinkProgramARB(handle);
    GLint linked = 0;
    ext::glGetObjectParameterivARB(handle, GL_OBJECT_LINK_STATUS_ARB, &linked);
    // Recorded whether or not the link succeeded, so the shader handles are kept in both cases.
    variantShaders.push_back(shaders);
    if (linked) return handle;
    reportLog(handle, "A variant of a shader program does not link");
    return 0;
}

namespace {
unsigned int currentProgram = 0;
}

void useProgram(unsigned int program) {
    // Without the entry point nothing is bound and nothing is recorded, so boundProgram stays 0
    // and lightProgramBound stays false.
    if (!ext::glUseProgramObjectARB) return;
    ext::glUseProgramObjectARB(program);
    // This record is right only while all binding goes through useProgram. A direct GL call
    // elsewhere would leave it stale.
    currentProgram = program;
}

unsigned int boundProgram() { return currentProgram; }

// The test against 0 matters before the build: both handles are 0 then and would compare equal.
bool lightProgramBound() { return lightProgram != 0 && currentProgram == lightProgram; }

void setMaterialUniforms(const float ambientColor[4], const float matAmbient[4], const float matDiffuse[4],
                         const float matSpecular[4], const float emissive[4], float shininess) {
    // Uniform calls write to whichever program is bound, and these locations belong to the Light
    // program. Callers therefore check lightProgramBound or bind it first.
    if (!ext::glUniform4fARB) return;
    const LightUniforms& u = lightUniforms;
    ext::glUniform4fARB(u.ambientColor, ambientColor[0], ambientColor[1], ambientColor[2], ambientColor[3]);
    ext::glUniform4fARB(u.matAmbient, matAmbient[0], matAmbient[1], matAmbient[2], matAmbient[3]);
    ext::glUniform4fARB(u.matDiffuse, matDiffuse[0], matDiffuse[1], matDiffuse[2], matDiffuse[3]);
    ext::glUniform4fARB(u.matSpecular, matSpecular[0], matSpecular[1], matSpecular[2], matSpecular[3]);
    ext::glUniform4fARB(u.emissive, emissive[0], emissive[1], emissive[2], emissive[3]);
    ext::glUniform1fARB(u.shininess, shininess);
}

void setPlainMaterialUniforms(float ambient) {
    // Only the scene's ambient colour differs between calls, so the other colours are static.
    const float ambientColor[4] = {ambient, ambient, ambient, 1};
    static const float matAmbient[4] = {0.5f, 0.5f, 0.5f, 1};
    static const float matDiffuse[4] = {1, 1, 1, 1};
    static const float black[4] = {0, 0, 0, 1};
    setMaterialUniforms(ambientColor, matAmbient, matDiffuse, black, black, 0.0f);
}
