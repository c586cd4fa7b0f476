/*
 * Blends a dark and a light texture in one pass by having the fragment program put out two
 * colours, one added to the screen and one multiplying it. buildImagePairProgram runs once to link
 * the program and fix its samplers to units 0 and 1. drawImagePairInOne then tests the GL state at
 * each call, binds the textures to those two units and draws one quad.
 */
#include "gfx/image_pairs.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include "gfx/draw_shortcuts.h"
#include "gfx/gl_ext.h"
#include "gfx/screen_quads.h"
#include "gfx/shaders.h"

unsigned int imagePairProgram = 0;

namespace {

// The fixed pipeline's own transform and modulate, with the dark texel as the
// blend's second colour.
const char* const PAIR_VERTEX =
    "#version 130\n"
    "void main() {\n"
    "    gl_Position = ftransform();\n"
    "    gl_TexCoord[0] = gl_TextureMatrix[0] * gl_MultiTexCoord0;\n"
    "    gl_FrontColor = gl_Color;\n"
    "}\n";
const char* const PAIR_FRAGMENT =
    "#version 130\n"
    "uniform sampler2D light;\n"
    "uniform sampler2D dark;\n"
    "out vec4 added;\n"
    "out vec4 multiplier;\n"
    "void main() {\n"
    "    vec2 st = gl_TexCoord[0].st;\n"
    "    added = texture2D(light, st) * gl_Color;\n"
    "    multiplier = texture2D(dark, st) * gl_Color;\n"
    "}\n";

// Both outputs go to colour buffer 0: index 0 is the blend's source colour, index 1 the one
// GL_SRC1_COLOR reads. GL applies such bindings only at linking, so they are handed to the build
// as a callback.
void bindPairOutputs(unsigned int program) {
    ext::glBindFragDataLocationIndexed(program, 0, 0, "added");
    ext::glBindFragDataLocationIndexed(program, 0, 1, "multiplier");
}

// What the fixed pipeline would do beyond transform, modulate and blend, the
// program leaves out: then the one pass would not give what the two give.
bool fixedPipelineIsPlain() {
    if (boundProgram() != 0) return false;
    static const GLenum mustBeOff[] = {GL_FOG,          GL_LIGHTING,        GL_ALPHA_TEST,      GL_DEPTH_TEST,
                                       GL_STENCIL_TEST, GL_TEXTURE_GEN_S,   GL_TEXTURE_GEN_T,   GL_TEXTURE_GEN_R,
                                       GL_TEXTURE_GEN_Q, GL_COLOR_SUM,      GL_COLOR_LOGIC_OP,  GL_TEXTURE_CUBE_MAP,
                                       GL_TEXTURE_3D};
    for (GLenum capability : mustBeOff)
        if (glIsEnabled(capability)) return false;
    if (!glIsEnabled(GL_BLEND) || !glIsEnabled(GL_TEXTURE_2D)) return false;
    // The enable and environment queries answer for the active unit, so they count only once that
    // unit proves to be unit 0.
    GLint unit = 0, mode = 0, equation = 0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &unit);
    glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &mode);
    glGetIntegerv(GL_BLEND_EQUATION_RGB, &equation);
    if (unit != GL_TEXTURE0 || mode != GL_MODULATE || equation != GL_FUNC_ADD) return false;
    // A texture enabled on unit 1 would also be applied by the fixed pipeline. Unit 0 is known to
    // be active here, so selecting it again restores the caller's state.
    activeTextureUnit(GL_TEXTURE1);
    const bool secondUnitOff = !glIsEnabled(GL_TEXTURE_2D) && !glIsEnabled(GL_TEXTURE_CUBE_MAP);
    activeTextureUnit(GL_TEXTURE0);
    return secondUnitOff;
}

}  // namespace

void buildImagePairProgram() {
    imagePairProgram = 0;
    if (!ext::glBindFragDataLocationIndexed || !ext::glCreateProgramObjectARB) return;
    GLint dualSourceBuffers = 0;
    glGetIntegerv(GL_MAX_DUAL_SOURCE_DRAW_BUFFERS, &dualSourceBuffers);
    if (dualSourceBuffers < 1) return;
    const unsigned int program = buildProgramVariant(PAIR_VERTEX, PAIR_FRAGMENT, "", bindPairOutputs);
    if (!program) return;
    const unsigned int before = boundProgram();
    useProgram(program);
    // A sampler uniform holds a unit number, not a texture name, and keeps it with the program, so
    // setting it once serves every later draw.
    ext::glUniform1iARB(ext::glGetUniformLocationARB(program, "light"), 0);
    ext::glUniform1iARB(ext::glGetUniformLocationARB(program, "dark"), 1);
    useProgram(before);
    imagePairProgram = program;
}

bool drawImagePairInOne(unsigned int dark, unsigned int light, float x0, float y0, float x1, float y1) {
    if (!imagePairsInOneDraw() || !fixedPipelineIsPlain()) return false;
    // Unit 1 lends its 2D binding to the dark texture and gets it back after the draw.
    GLint secondUnitTexture = 0;
    activeTextureUnit(GL_TEXTURE1);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &secondUnitTexture);
    glBindTexture(GL_TEXTURE_2D, dark);
    activeTextureUnit(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, light);
    // With the screen at 0.5, dark at 0.4 and light at 0.3, the blend gives 0.5 * 0.4 + 0.3 = 0.5,
    // as multiplying and then adding would.
    useProgram(imagePairProgram);
    // The screen times the second colour (the dark texel), plus the first (the light one).
    glBlendFunc(GL_ONE, GL_SRC1_COLOR);
    drawTexturedRect(x0, y0, x1, y1);
    useProgram(0);
    glBlendFunc(GL_ONE, GL_ONE);
    activeTextureUnit(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, GLuint(secondUnitTexture));
    activeTextureUnit(GL_TEXTURE0);
    return true;
}
