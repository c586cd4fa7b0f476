/*
 * Answers, one question at a time, whether a shortcut may be used, and brackets depth-only
 * drawing. Each answer is worked out anew from the test switches and, where needed, the driver's
 * entry points or a program's nonzero number, so a changed switch counts from the next call. With
 * drawShortcutsAllowed off, every answer is false.
 */
#include "gfx/draw_shortcuts.h"

#include <GL/gl.h>

#include "gfx/gl_ext.h"
#include "gfx/image_pairs.h"
#include "gfx/lean_programs.h"
#include "gfx/shaders.h"

bool drawShortcutsAllowed = true;
bool hiddenPartsAllowed = true;
bool glowOnCpuAllowed = true;

bool bufferedGeometry() { return drawShortcutsAllowed && hasBufferObjects(); }

bool hiddenPartsLeftOut() { return drawShortcutsAllowed && hiddenPartsAllowed; }

bool depthPrePass() { return drawShortcutsAllowed && depthProgram != 0; }

bool offscreenPasses() { return drawShortcutsAllowed && hasFramebufferObjects(); }

bool coveredLayers() { return drawShortcutsAllowed; }

bool screenShrunkForGlow() { return offscreenPasses() && hasFramebufferBlit(); }

bool glowPassesOnCpu() { return drawShortcutsAllowed && glowOnCpuAllowed; }

bool brightPassesInOne() { return drawShortcutsAllowed && brightPassTwiceProgram != 0; }

bool imagePairsInOneDraw() { return drawShortcutsAllowed && imagePairProgram != 0; }

bool luminanceInGlowFormat() { return drawShortcutsAllowed; }

bool raceReflectionDrawnAhead() { return drawShortcutsAllowed; }

bool garageClearsAfterReflection() { return drawShortcutsAllowed; }

bool overlaysWithoutFog() { return drawShortcutsAllowed; }

bool textInOneDraw() { return drawShortcutsAllowed; }

void handToRasteriser() {
    // glFlush submits the commands and returns without waiting for them to finish, which glFinish
    // would do.
    if (drawShortcutsAllowed) glFlush();
}

namespace {
// One slot only: a second beginDepthOnly before endDepthOnly would overwrite the program to
// restore.
unsigned int programBeforeDepthOnly = 0;
}

void beginDepthOnly() {
    programBeforeDepthOnly = boundProgram();
    useProgram(depthProgram);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
}

void endDepthOnly() {
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    useProgram(programBeforeDepthOnly);
}
