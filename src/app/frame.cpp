#include "app/frame.h"

#include <GL/gl.h>

#include "audio/game_sounds.h"
#include "audio/music_fade.h"
#include "audio/sound_source.h"
#include "frontend/menu_screens.h"
#include "gfx/car_effects.h"
#include "gfx/draw_shortcuts.h"
#include "gfx/lean_programs.h"
#include "gfx/lights.h"
#include "gfx/model.h"
#include "gfx/render_targets.h"
#include "gfx/scene_models.h"
#include "gfx/screen_quads.h"
#include "gfx/shaders.h"
#include "gfx/text.h"
#include "gfx/texture.h"
#include "platform/platform.h"
#include "race/camera.h"
#include "race/car_models.h"
#include "race/hud.h"
#include "race/lifecycle.h"
#include "race/results.h"
#include "state/frame_clock.h"
#include "state/frame_passes.h"
#include "state/game_state.h"
#include "state/menu_state.h"
#include "state/settings.h"

bool loadingPhase = true;
float loadingTimer = 0.0f;

namespace {

void runLoadingFrame() {
    loadingPhase = false;
    loadTextureSlots();
    loadCarModels();
    fillCarSpecs();
    garageModel = new Ms3dModel();
    garageModel->load("base/garage/garage.ms3d");
    garageModel->loadMaterialTextures();
    garageLightModel = new Ms3dModel();
    garageLightModel->load("base/garage/light.ms3d");
    garageLightModel->buildFlatTriangles();
    garageLightModel->buildLightList();
    if (musicOn) menuMusic.play();
    musicVolumeRamp = -1.5f;
    menuMusicPending = true;
    randomizeMenuOffsets();
}

// The city has no transform of its own: its object space is world space.
void drawCity() {
    // The depth-only pass has no use for the light values.
    if (lightProgramBound()) {
        prepareWorldLightUniforms();
        uploadLightUniforms();
    }
    if (mapVisualModel) mapVisualModel->draw(false);
}

void runRaceFrame() {
    int width, height;
    resolutionSize(resolutionIndex, width, height);
    resizeViewport(width, height);
    if (!takePreparedRaceReflection()) renderReflection(true);
    markFramePass("reflection");
    clearWindow(true);
    glLoadIdentity();

    fadeRaceMusic();

    glDisable(GL_BLEND);
    glColor4f(1, 1, 1, 1);
    glDisable(GL_LIGHTING);
    glDisable(GL_FOG);
    useProgram(lightProgram);
    updateRaceCamera(0);
    glLightfv(GL_LIGHT1, GL_POSITION, raceLightPosition);
    selectShaderLights();
    setPlainMaterialUniforms(0.2f);
    markFramePass("camera and lights");
    // The city's depths first, so that the lit drawing below shades only what
    // stays on screen; the same drawing keeps every depth, and so every pixel,
    // as it was. The cars, a small part of the screen with many triangles, are
    // cheaper lit straight away than passed over twice.
    if (depthPrePass()) {
        beginDepthOnly();
        drawCity();
        endDepthOnly();
        handToRasteriser();
        markFramePass("depth pre-pass");
    }
    // The cars' faces are small, next to the street lights' pools and on
    // screen: their diffuse light comes whole from the vertices.
    setLeanFaceTerms(LeanFaceTerms::DiffuseAtVertices);
    drawRaceCars();
    setLeanFaceTerms(LeanFaceTerms::None);
    handToRasteriser();
    markFramePass("cars");
    // The city's roads, pavements and walls are large faces that fill most of
    // the screen: they take their lighting's face terms from the vertex
    // program. Its kerbs, trees and lamps, small faces by the thousand, do
    // not: their faces would cost the driver's main thread more than their
    // pixels save.
    setLeanFaceTerms(LeanFaceTerms::LargeFaces);
    drawCity();
    setLeanFaceTerms(LeanFaceTerms::None);
    markFramePass("map");

    useProgram(0);
    glColor4f(1, 1, 1, 1);
    glEnable(GL_TEXTURE_2D);
    glDisable(GL_LIGHTING);
    glDisable(GL_FOG);
    drawSky();
    markFramePass("sky");

    glEnable(GL_FOG);
    glDisable(GL_CULL_FACE);
    glEnable(GL_CULL_FACE);
    updateCarEffects();
    markFramePass("particles");

    glDisable(GL_LIGHTING);
    glDisable(GL_FOG);
    drawCheckpointMarker();

    glEnable(GL_FOG);
    glDisable(GL_LIGHTING);
    glDisable(GL_FOG);
    drawLightGlows();
    markFramePass("marker and glows");

    glEnable(GL_FOG);
    copyScreenAndRunGlowPasses();
    markFramePass("screen copy and post passes");
    const bool fogOff = overlaysWithoutFog();
    if (fogOff) glDisable(GL_FOG);
    drawRaceHud();
    markFramePass("hud");

    if (timeFactor < 6.5f) stepRace();
    if ((countdownActive || (raceTimer > 0.0f && raceTimer < 10.0f)) && !raceFinished) drawCountdown();
    if (raceFinished) showRaceResults();
    if (fogOff) glEnable(GL_FOG);
    markFramePass("race step, countdown and results");
}

void runMenuFrame() {
    if (!menuScreenClearsWindow()) clearWindow(true);
    glLoadIdentity();
    int width, height;
    resolutionSize(resolutionIndex, width, height);
    resizeViewport(width, height);
    glLightfv(GL_LIGHT1, GL_POSITION, menuLightPosition);
    menuClickSound.setPositionVelocity(cameraEye[0], cameraEye[1] + 2.0f, cameraEye[2], 0, 0, 0);
    menuHoverSound.setPositionVelocity(cameraEye[0], cameraEye[1] + 2.0f, cameraEye[2], 0, 0, 0);
    fadeMenuMusic();
    drawMenuScreen();
}

}  // namespace

bool runFrame() {
    measureFrameRate();
    updateTimeFactor();
    // A reflection drawn ahead serves the race frame right after, no other.
    if (gameState != 0 || loadingPhase) forgetPreparedRaceReflection();
    // The race frame clears after its reflection, if it draws one, and draws
    // nothing before it; so does a menu screen over the garage.
    const bool clearsLater = !loadingPhase && (gameState == 0 ? raceReflectionDrawnAhead() : menuScreenClearsWindow());
    if (!clearsLater) clearWindow(true);
    glLoadIdentity();

    if (loadingPhase) {
        loadingTimer += 0.01f * timeFactor;
        drawLoadingScreen(loadingTimer < 7.0f ? 0 : 1);
        if (loadingTimer <= 8.0f) return true;
        runLoadingFrame();
        return true;
    }

    if (gameState == 0) runRaceFrame();
    if (gameState != 0) runMenuFrame();

    if (showFps) {
        glEnable(GL_BLEND);
        glDisable(GL_LIGHTING);
        textColor = 1;
        printSmall(670, 500, 1, "FPS:%2i", int(framesPerSecond));
        textColor = 0;
        glDisable(GL_BLEND);
    }

    // The next race frame's reflection, while the rasteriser finishes this picture.
    if (gameState == 0 && raceReflectionDrawnAhead()) {
        prepareNextRaceReflection();
        markFramePass("next reflection");
    }

    startPendingMenuMusic();
    return true;
}

void drawLoadingScreen(int variant) {
    glColor4f(1, 1, 1, 1);
    glDisable(GL_LIGHTING);
    pushPixelProjection(800, 600);

    glBindTexture(GL_TEXTURE_2D, titleTextures[variant == 0 ? 0 : 1]);
    drawTexturedRect(0, 0, 800, 600);
    if (variant != 0) {
        glEnable(GL_BLEND);
        glDisable(GL_LIGHTING);
        glColor4f(1, 1, 1, 1);
        printSmall(50, 10, 1, "Loading...");
        glDisable(GL_BLEND);
    }
    popPixelProjection();
}
