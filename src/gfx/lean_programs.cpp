#include "gfx/lean_programs.h"

#include <GL/gl.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "gfx/draw_shortcuts.h"
#include "gfx/gl_ext.h"
#include "gfx/shaders.h"

unsigned int depthProgram = 0;

namespace {

const char* const VERTEX_FILE = "base/shaders/LightVS.glsl";
const char* const FRAGMENT_FILE = "base/shaders/LightPS.glsl";
// The face terms declared flat, through the extension that allows it in
// these shaders' language version; it goes before any declaration.
const char* const FLAT_TERMS = "#extension GL_EXT_gpu_shader4 : require\n#define FACE_TERM flat varying\n";
const char* const DEPTH_ONLY_FRAGMENT = "#version 110\nvoid main() { gl_FragColor = vec4(0.0); }\n";

constexpr int FIRST_SPOT_AXIS = 10, FIRST_SPOT_FOCUS = 14, SPOTS = 4;
constexpr int MAT_SPECULAR = 21, SHININESS = 23, REF_INT = 28;

// One uniform's value as raw words, floats or ints alike.
struct Value {
    uint32_t words[4] = {0, 0, 0, 0};
    float asFloat(int i) const {
        float f;
        std::memcpy(&f, &words[i], sizeof f);
        return f;
    }
};

struct LeanBuild {
    unsigned int program = 0;
    int32_t locations[LIGHT_UNIFORM_COUNT];
    Value sent[LIGHT_UNIFORM_COUNT];
    bool sentOnce = false;
};
// How much of the lighting a build takes from the vertex program: nothing,
// the face terms, or the face terms and the diffuse light itself.
enum Terms { PER_PIXEL, FACE_TERMS, DIFFUSE_AT_VERTICES, TERMS_FORMS };
// All with unit spot axes: [Terms][with the highlights][with the reflection]
// [for four spots of focus 5].
LeanBuild leanBuilds[TERMS_FORMS][2][2][2];
// Whether a build was made (or tried). The game's spots all have focus 5, so
// the builds for other spots are made only when a draw first needs one, as are
// the builds with the face terms, which the garage and the city's large faces
// use, and those with the diffuse light from the vertices, which the cars use:
// each build the driver keeps costs it close to a megabyte.
bool leanBuildTried[TERMS_FORMS][2][2][2];
LeanFaceTerms faceTermsWanted = LeanFaceTerms::None;
int32_t fullLocations[LIGHT_UNIFORM_COUNT];

void lookUp(unsigned int program, int32_t* locations) {
    for (int k = 0; k < LIGHT_UNIFORM_COUNT; ++k)
        locations[k] = program ? ext::glGetUniformLocationARB(program, lightUniformSlots[k].name) : -1;
}

void build(LeanBuild& lean, const char* vertexText, const char* fragmentText, const char* defines) {
    lean.program = buildProgramVariant(vertexText, fragmentText, defines);
    lookUp(lean.program, lean.locations);
    lean.sentOnce = false;
}

Value read(int k) {
    Value v;
    if (fullLocations[k] < 0) return v;
    if (lightUniformSlots[k].integer) {
        GLint ints[4] = {0, 0, 0, 0};
        ext::glGetUniformivARB(lightProgram, fullLocations[k], ints);
        std::memcpy(v.words, ints, sizeof ints);
    } else {
        GLfloat floats[4] = {0, 0, 0, 0};
        ext::glGetUniformfvARB(lightProgram, fullLocations[k], floats);
        std::memcpy(v.words, floats, sizeof floats);
    }
    return v;
}

// A spot axis of unit length, as the full program makes it at every pixel; straight down for none.
Value unitAxis(const Value& v) {
    float axis[3] = {v.asFloat(0), v.asFloat(1), v.asFloat(2)};
    const float length = std::sqrt(axis[0] * axis[0] + axis[1] * axis[1] + axis[2] * axis[2]);
    for (int a = 0; a < 3; ++a) axis[a] = length > 0.0f ? axis[a] / length : (a == 1 ? -1.0f : 0.0f);
    Value unit = v;
    std::memcpy(unit.words, axis, sizeof axis);
    return unit;
}

void send(int32_t location, const LightUniformSlot& slot, const Value& v) {
    if (slot.integer) {
        GLint i;
        std::memcpy(&i, &v.words[0], sizeof i);
        ext::glUniform1iARB(location, i);
        return;
    }
    switch (slot.components) {
        case 4: ext::glUniform4fARB(location, v.asFloat(0), v.asFloat(1), v.asFloat(2), v.asFloat(3)); break;
        case 3: ext::glUniform3fARB(location, v.asFloat(0), v.asFloat(1), v.asFloat(2)); break;
        default: ext::glUniform1fARB(location, v.asFloat(0)); break;
    }
}

std::string definesFor(int terms, int highlights, int reflection, int focusFive) {
    std::string defines = "#define LIGHT_UNIT_AXES 1\n#define LIGHT_ONE_ROOT 1\n";
    if (terms != PER_PIXEL) defines += "#define LIGHT_VERTEX_TERMS 1\n";
    if (terms == DIFFUSE_AT_VERTICES) defines += "#define LIGHT_VERTEX_DIFFUSE 1\n";
    if (!highlights) defines += "#define LIGHT_HIGHLIGHTS 0\n";
    if (!reflection) defines += "#define LIGHT_REFLECTION 0\n";
    if (focusFive) defines += "#define LIGHT_FOCUS 5\n";
    return defines;
}

void buildFrom(const char* vertexText, const char* fragmentText, int terms, int highlights, int reflection,
               int focusFive) {
    leanBuildTried[terms][highlights][reflection][focusFive] = true;
    if (!vertexText || !fragmentText) return;
    LeanBuild& lean = leanBuilds[terms][highlights][reflection][focusFive];
    const std::string defines = definesFor(terms, highlights, reflection, focusFive);
    // The face terms that are the same at every vertex go flat where the
    // driver allows it: the rasteriser then takes each from one vertex
    // instead of interpolating it at every pixel. A driver that offers the
    // extension but cannot build the form draws with smooth ones.
    if (terms != PER_PIXEL && hasFlatVaryings())
        build(lean, vertexText, fragmentText, (FLAT_TERMS + defines).c_str());
    if (!lean.program) build(lean, vertexText, fragmentText, defines.c_str());
}

LeanBuild& leanBuildFor(int terms, int highlights, int reflection, int focusFive) {
    if (!leanBuildTried[terms][highlights][reflection][focusFive]) {
        char* vertexText = readShaderSource(VERTEX_FILE);
        char* fragmentText = readShaderSource(FRAGMENT_FILE);
        buildFrom(vertexText, fragmentText, terms, highlights, reflection, focusFive);
        std::free(vertexText);
        std::free(fragmentText);
    }
    return leanBuilds[terms][highlights][reflection][focusFive];
}

}  // namespace

void buildLeanPrograms() {
    // The sources are read once for all the builds made now.
    char* vertexText = readShaderSource(VERTEX_FILE);
    char* fragmentText = readShaderSource(FRAGMENT_FILE);
    depthProgram = buildProgramVariant(vertexText, DEPTH_ONLY_FRAGMENT, "");
    for (int terms = 0; terms < TERMS_FORMS; ++terms)
        for (int highlights = 0; highlights < 2; ++highlights)
            for (int reflection = 0; reflection < 2; ++reflection)
                for (int focusFive = 0; focusFive < 2; ++focusFive) {
                    leanBuilds[terms][highlights][reflection][focusFive] = LeanBuild{};
                    leanBuildTried[terms][highlights][reflection][focusFive] = false;
                }
    for (int highlights = 0; highlights < 2; ++highlights)
        for (int reflection = 0; reflection < 2; ++reflection)
            buildFrom(vertexText, fragmentText, PER_PIXEL, highlights, reflection, 1);
    std::free(vertexText);
    std::free(fragmentText);
    // The full program's locations were looked up at set-up; lightUniforms
    // holds them in the order of lightUniformSlots.
    static_assert(sizeof(LightUniforms) == sizeof(fullLocations));
    std::memcpy(fullLocations, &lightUniforms, sizeof fullLocations);
}

namespace {

// The lean draw under way: what its uniforms allow, their values, and how much
// of the lighting the build bound takes from the vertex program.
struct LeanDraw {
    bool active = false;
    int highlights = 0, reflection = 0, focusFive = 0;
    int terms = PER_PIXEL;
    Value values[LIGHT_UNIFORM_COUNT];
};
LeanDraw leanDraw;

// Binds the build for the draw under way, taking the terms from the vertex
// program or not, and sends it the values it does not hold yet. Highlights
// are worked out at each pixel, since one can be narrower than a face: a
// material with them takes the face terms alone. A driver that cannot pass
// all the terms between its programs draws with the plain lean build, and one
// that cannot build a form for four spots of focus 5 with the general form.
bool bindLeanBuild(int terms) {
    const LeanDraw& d = leanDraw;
    if (terms == DIFFUSE_AT_VERTICES && d.highlights) terms = FACE_TERMS;
    LeanBuild* lean = &leanBuildFor(terms, d.highlights, d.reflection, d.focusFive);
    if (!lean->program && terms != PER_PIXEL) lean = &leanBuildFor(PER_PIXEL, d.highlights, d.reflection, d.focusFive);
    if (!lean->program && d.focusFive) lean = &leanBuildFor(PER_PIXEL, d.highlights, d.reflection, 0);
    if (!lean->program) return false;
    ext::glUseProgramObjectARB(lean->program);
    for (int k = 0; k < LIGHT_UNIFORM_COUNT; ++k) {
        if (lean->locations[k] < 0) continue;
        if (lean->sentOnce && std::memcmp(&lean->sent[k], &d.values[k], sizeof(Value)) == 0) continue;
        send(lean->locations[k], lightUniformSlots[k], d.values[k]);
        lean->sent[k] = d.values[k];
    }
    lean->sentOnce = true;
    leanDraw.terms = terms;
    return true;
}

}  // namespace

bool beginLeanLightDraw() {
    leanDraw.active = false;
    if (!drawShortcutsAllowed || !lightProgramBound() || !hasUniformReadBack()) return false;
    LeanDraw& d = leanDraw;
    for (int k = 0; k < LIGHT_UNIFORM_COUNT; ++k) d.values[k] = read(k);
    // Highlights show only with shininess and a specular colour.
    const Value& specular = d.values[MAT_SPECULAR];
    const bool specularColour = specular.asFloat(0) != 0.0f || specular.asFloat(1) != 0.0f || specular.asFloat(2) != 0.0f;
    d.highlights = d.values[SHININESS].asFloat(0) > 0.0f && specularColour;
    d.reflection = d.values[REF_INT].asFloat(0) != 0.0f;
    d.focusFive = 1;
    for (int k = 0; k < SPOTS; ++k) d.focusFive = d.focusFive && d.values[FIRST_SPOT_FOCUS + k].words[0] == 5;
    for (int k = 0; k < SPOTS; ++k) d.values[FIRST_SPOT_AXIS + k] = unitAxis(d.values[FIRST_SPOT_AXIS + k]);
    const int terms = faceTermsWanted == LeanFaceTerms::All                 ? FACE_TERMS
                      : faceTermsWanted == LeanFaceTerms::DiffuseAtVertices ? DIFFUSE_AT_VERTICES
                                                                            : PER_PIXEL;
    d.active = bindLeanBuild(terms);
    return d.active;
}

void leanFaceTermsForMesh(bool largeFaces) {
    if (!leanDraw.active || faceTermsWanted != LeanFaceTerms::LargeFaces) return;
    const int wanted = largeFaces ? FACE_TERMS : PER_PIXEL;
    if (wanted != leanDraw.terms) bindLeanBuild(wanted);
}

void endLeanLightDraw() {
    leanDraw.active = false;
    ext::glUseProgramObjectARB(lightProgram);
}

void setLeanFaceTerms(LeanFaceTerms wanted) { faceTermsWanted = wanted; }
