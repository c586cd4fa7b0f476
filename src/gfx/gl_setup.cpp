/*
 * Brings the GL context to the state the frames start from, then decides whether they can run. A
 * context must be current before initGraphics, which calls the helpers in turn. The multitexture
 * result is taken early but judged only after textures, fonts, render targets and particles.
 * Failing there or at a required shader step returns false, with the earlier state and globals
 * left set.
 */
#include "gfx/gl_setup.h"

#include <GL/gl.h>

#include <cstdio>
#include <ctime>

#include "gfx/gl_ext.h"
#include "gfx/image_pairs.h"
#include "gfx/lean_programs.h"
#include "gfx/particles.h"
#include "gfx/render_targets.h"
#include "gfx/scene_models.h"
#include "gfx/shaders.h"
#include "gfx/text.h"
#include "gfx/texture.h"
#include "platform/platform.h"
#include "platform/random.h"
#include "state/frame_clock.h"
#include "state/game_state.h"
#include "state/race_selection.h"

bool multitextureSupported = false;

namespace {

void setFixedFunctionState() {
    glColor4f(1.0f, 1.0f, 1.0f, 0.0f);
    // Additive once blending is on: a source of 0.4 with alpha 0.5 adds 0.2, and what is already
    // there is not dimmed.
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glEnable(GL_TEXTURE_2D);
    glShadeModel(GL_SMOOTH);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClearDepth(1.0);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_DEPTH_TEST);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
}

void setRaceLight() {
    static const float ambient[4] = {0.15f, 0.15f, 0.2f, 1.0f};
    static const float diffuse[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    static const float specular[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    glLightfv(GL_LIGHT1, GL_AMBIENT, ambient);
    glLightfv(GL_LIGHT1, GL_DIFFUSE, diffuse);
    glLightfv(GL_LIGHT1, GL_SPECULAR, specular);
    // The position is taken through the modelview, which must be the identity here.
    glMatrixMode(GL_MODELVIEW);
    // The push and pop keep the caller's modelview; the matrix mode stays GL_MODELVIEW afterwards.
    glPushMatrix();
    glLoadIdentity();
    glLightfv(GL_LIGHT1, GL_POSITION, raceLightPosition);
    glPopMatrix();
    glEnable(GL_LIGHT1);
}

void setFog() {
    static const float color[4] = {0.07f, 0.07f, 0.07f, 0.55f};
    // With GL_EXP2 only the density counts: at distance 100 a fragment keeps exp(-(0.012 *
    // 100)^2), about 0.24, of its colour. Start and end matter to GL_LINEAR alone.
    glFogi(GL_FOG_MODE, GL_EXP2);
    glFogfv(GL_FOG_COLOR, color);
    glFogf(GL_FOG_DENSITY, 0.012f);
    glHint(GL_FOG_HINT, GL_DONT_CARE);
    glFogf(GL_FOG_START, 20.0f);
    glFogf(GL_FOG_END, 250.0f);
    glEnable(GL_FOG);
}

void loadParticleEffects() {
    for (ParticleEffect& effect : firePipeEffects) effect.load("base/effects/firepipe.eff");
    for (ParticleEffect& effect : smokePipeEffects) effect.load("base/effects/smokepipe.eff");
    for (ParticleEffect& effect : dustEffects) effect.load("base/effects/dust.eff");
}

}  // namespace

bool initGraphics() {
    gameSrand(uint32_t(std::time(nullptr)));
    initTimer();
    multitextureSupported = initMultitexture();
    loadTgaTextures();

    setFixedFunctionState();
    setRaceLight();
    // Chosen before the enable, which under GL's default mode would at once write the current
    // colour into the ambient and diffuse material.
    glColorMaterial(GL_FRONT, GL_SPECULAR);
    glEnable(GL_COLOR_MATERIAL);
    glEnable(GL_NORMALIZE);
    platformSetSwapInterval(0);   // no waiting for the retrace; refused harmlessly where unsupported
    glCullFace(GL_BACK);
    glEnable(GL_CULL_FACE);
    setFog();
    // Sets the mode only; coordinates are generated once GL_TEXTURE_GEN_S and GL_TEXTURE_GEN_T are
    // enabled.
    glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
    glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);

    loadTitleTextures();
    buildSmallFont();
    buildLargeFont();

    gameState = 1;
    selectedCar = 0;
    selectedRace = 1;
    menuClock = 40.0f;

    createRenderTargets();
    glEnable(GL_TEXTURE_2D);
    loadParticleEffects();

    // The reflection, the glow passes and the car bodies all bind texture unit 1:
    // without multitexture the frames cannot run, just as without shaders.
    if (!multitextureSupported) {
        std::fprintf(stderr, "GL_ARB_multitexture or GL_EXT_texture_env_combine is missing\n");
        return false;
    }
    if (!hasShaderExtensions()) {
        std::fprintf(stderr, "GL_ARB_shading_language_100 or GL_ARB_shader_objects is missing\n");
        return false;
    }
    if (!loadShaderEntryPoints()) return false;
    loadShortcutEntryPoints();
    if (!buildShaderPrograms()) return false;
    // Unlike buildShaderPrograms, this call and the next cannot fail the set-up: no result is
    // tested.
    buildLeanPrograms();
    buildImagePairProgram();
    return true;
}
