#include "gfx/render_targets.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "gfx/draw_shortcuts.h"
#include "gfx/gl_ext.h"
#include "gfx/glow_on_cpu.h"
#include "gfx/layer_cover.h"
#include "gfx/lights.h"
#include "gfx/model.h"
#include "gfx/scene_models.h"
#include "gfx/screen_quads.h"
#include "gfx/shaders.h"
#include "gfx/texture.h"
#include "state/camera_state.h"
#include "state/frame_clock.h"
#include "state/game_state.h"
#include "state/race_cars.h"
#include "state/race_selection.h"
#include "state/race_status.h"
#include "state/settings.h"

unsigned int environmentCubeMap = 0;
unsigned int screenCopyTexture = 0;
unsigned int glowTexture = 0;
unsigned int luminanceTexture = 0;
unsigned int reflectionTexture = 0;
GLUquadric* skyQuadric = nullptr;
const unsigned int cubeMapFaceTargets[6] = {
    GL_TEXTURE_CUBE_MAP_POSITIVE_X, GL_TEXTURE_CUBE_MAP_NEGATIVE_X, GL_TEXTURE_CUBE_MAP_POSITIVE_Y,
    GL_TEXTURE_CUBE_MAP_NEGATIVE_Y, GL_TEXTURE_CUBE_MAP_POSITIVE_Z, GL_TEXTURE_CUBE_MAP_NEGATIVE_Z,
};
float skyScroll = 0.0f;

namespace {

constexpr float BLUR_STEP = 0.0039f;   // one texel of the 256 x 256 glow texture
constexpr int CLOUD_SLOT = CLOUD_TEXTURE_SLOT;
constexpr int SKY_BOX_FIRST_SLOT = 1;

void screenSize(int& width, int& height) { resolutionSize(resolutionIndex, width, height); }

unsigned int makeRenderTarget(int width, int height) {
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    return texture;
}

void makeEnvironmentCubeMap() {
    glGenTextures(1, &environmentCubeMap);
    glBindTexture(GL_TEXTURE_CUBE_MAP, environmentCubeMap);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_R, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_GENERATE_MIPMAP, GL_TRUE);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    for (unsigned int face : cubeMapFaceTargets)
        glTexImage2D(face, 0, GL_RGB, REFLECTION_SIZE, REFLECTION_SIZE, 0, GL_RGB, GL_UNSIGNED_BYTE, nullptr);
    glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
}

// A square viewport of the reflection's size at (x, y) with a 90-degree view; modelview current.
// Mirrored, x in clip space changes sign: the picture comes out turned left to
// right, as flipping it afterwards would give it (but for a pixel at the odd
// triangle edge, where the rasteriser's tie rule now falls the other way).
void squareView(int x, int y, double nearPlane, double farPlane, bool mirrored = false) {
    glViewport(x, y, REFLECTION_SIZE, REFLECTION_SIZE);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    if (mirrored) glScalef(-1.0f, 1.0f, 1.0f);
    gluPerspective(90.0, 1.0, nearPlane, farPlane);
    glMatrixMode(GL_MODELVIEW);
}

namespace {

// Binds the texture and answers whether its level 0 has that size and (unless
// format is 0) that internal format.
bool levelIs(unsigned int texture, int width, int height, GLint format) {
    glBindTexture(GL_TEXTURE_2D, texture);
    GLint levelWidth = 0, levelHeight = 0, levelFormat = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &levelWidth);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &levelHeight);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &levelFormat);
    return levelWidth == width && levelHeight == height && (format == 0 || levelFormat == format);
}

}  // namespace

// Copies a frame-buffer region into level 0 of a texture as the format. A level
// that already has that size and format is written in place rather than made
// anew: the same picture without a new allocation every pass.
void copyIntoTexture(unsigned int texture, GLenum format, int x, int y, int width, int height) {
    if (levelIs(texture, width, height, GLint(format)))
        glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, x, y, width, height);
    else
        glCopyTexImage2D(GL_TEXTURE_2D, 0, format, x, y, width, height, 0);
}

GLuint makeRenderbuffer(GLenum format, int width, int height) {
    GLuint renderbuffer = 0;
    ext::glGenRenderbuffersEXT(1, &renderbuffer);
    ext::glBindRenderbufferEXT(GL_RENDERBUFFER_EXT, renderbuffer);
    ext::glRenderbufferStorageEXT(GL_RENDERBUFFER_EXT, format, width, height);
    ext::glBindRenderbufferEXT(GL_RENDERBUFFER_EXT, 0);
    return renderbuffer;
}

// A frame buffer drawing into a colour texture or a colour renderbuffer, with
// an optional depth renderbuffer (0 for none); 0 when the driver cannot make it.
GLuint makeFramebuffer(GLuint colourTexture, GLuint colourRenderbuffer, GLuint depthRenderbuffer) {
    GLuint framebuffer = 0;
    ext::glGenFramebuffersEXT(1, &framebuffer);
    ext::glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, framebuffer);
    if (colourTexture)
        ext::glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D, colourTexture, 0);
    else
        ext::glFramebufferRenderbufferEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_RENDERBUFFER_EXT,
                                          colourRenderbuffer);
    if (depthRenderbuffer)
        ext::glFramebufferRenderbufferEXT(GL_FRAMEBUFFER_EXT, GL_DEPTH_ATTACHMENT_EXT, GL_RENDERBUFFER_EXT,
                                          depthRenderbuffer);
    const bool complete = ext::glCheckFramebufferStatusEXT(GL_FRAMEBUFFER_EXT) == GL_FRAMEBUFFER_COMPLETE_EXT;
    ext::glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
    return complete ? framebuffer : 0;
}

// An off-screen frame buffer made on first use; left unmade for good when the driver cannot make it.
struct OffscreenTarget {
    GLuint framebuffer = 0;
    bool failed = false;
};

// Binds the target, made by make() on first use; false (back buffer bound) when it cannot be.
bool bindOffscreenTarget(OffscreenTarget& target, GLuint (*make)()) {
    if (!offscreenPasses() || target.failed) return false;
    if (!target.framebuffer) target.framebuffer = make();
    if (!target.framebuffer) {
        target.failed = true;
        return false;
    }
    ext::glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, target.framebuffer);
    return true;
}

// The glow passes' own frame buffer, of the glow texture's size, so that the
// back buffer keeps the scene.
OffscreenTarget glowTarget;
// Whether the back buffer still shows what the last screen copy took.
bool screenCopyOnScreen = false;

// Where the glow passes after the first can draw anything but black, while
// glowPassCoverKept; in glow texels, blocks of 16. Outside it the passes leave
// the clear's alpha where they would write 1; nothing reads the glow's alpha.
std::vector<CoverRect> glowPassCover;
bool glowPassCoverKept = false;
// While brightPassesWanted, the first bright pass runs both in one, with
// brightPassTwiceProgram, where it draws into the glow's own frame buffer (the
// program takes its source in 255ths); brightPassesRanInOne says it did.
bool brightPassesWanted = false;
bool brightPassesRanInOne = false;
constexpr float GLOW_PASS_BLOCK = 16.0f;

// How far the blur spreads a texel: four taps of BLUR_STEP, the linear
// filter's neighbour, and one to spare.
int glowPassReach() {
    return int(std::ceil(4.0f * BLUR_STEP * float(std::max(blurTextureWidth, blurTextureHeight)))) + 2;
}

// Whether the passes after the bright ones draw only over its cover: their
// clear must be black, or outside it they would leave another colour than
// the whole quads give. clearColour gets the clear colour.
bool glowPassesCovered(float clearColour[4]) {
    clearColour[0] = clearColour[1] = clearColour[2] = clearColour[3] = 1;
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clearColour);
    return coveredLayers() && clearColour[0] == 0 && clearColour[1] == 0 && clearColour[2] == 0 && glowTexture != 0;
}

bool bindGlowFramebuffer() {
    return bindOffscreenTarget(glowTarget, [] {
        return makeFramebuffer(0, makeRenderbuffer(GL_RGBA8, blurTextureWidth, blurTextureHeight), 0);
    });
}

// The finished screen shrunk to the glow's size with the linear filter. The
// bright pass samples the screen only at the glow's texel centres, which are
// the very points the shrinking filters, so this is all it reads of the full
// copy; while the glow passes draw off screen, the back buffer keeps the scene
// and nothing else reads the copy. The driver then fills a seventh of the
// pixels at 800 x 600, and fewer still at the larger resolutions.
unsigned int shrunkScreenTexture = 0;
OffscreenTarget shrunkScreenTarget;
bool screenShrunk = false;

// Whether the screen went into shrunkScreenTexture; false (nothing drawn) when
// the glow's frame buffer or its own cannot be made, or the window has
// several samples a pixel, which a scaling copy cannot read.
bool shrinkScreenForGlow(int width, int height) {
    if (!screenShrunkForGlow()) return false;
    GLint sampleBuffers = 0;
    glGetIntegerv(GL_SAMPLE_BUFFERS, &sampleBuffers);
    if (sampleBuffers != 0 || !bindGlowFramebuffer()) return false;
    if (!shrunkScreenTexture) shrunkScreenTexture = makeRenderTarget(blurTextureWidth, blurTextureHeight);
    const bool bound = bindOffscreenTarget(shrunkScreenTarget, [] { return makeFramebuffer(shrunkScreenTexture, 0, 0); });
    if (bound) {
        ext::glBindFramebufferEXT(GL_READ_FRAMEBUFFER_EXT, 0);
        ext::glBlitFramebufferEXT(0, 0, width, height, 0, 0, blurTextureWidth, blurTextureHeight, GL_COLOR_BUFFER_BIT,
                                  GL_LINEAR);
    }
    ext::glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
    return bound;
}

// The reflection drawn straight into its texture, with a depth buffer of its own.
GLuint reflectionDepth = 0;
OffscreenTarget reflectionTarget;

bool bindReflectionTarget() {
    return bindOffscreenTarget(reflectionTarget, [] {
        if (!reflectionDepth) reflectionDepth = makeRenderbuffer(GL_DEPTH_COMPONENT24, REFLECTION_SIZE, REFLECTION_SIZE);
        return makeFramebuffer(reflectionTexture, 0, reflectionDepth);
    });
}

void setAmbientColor(float r, float g, float b) {
    if (lightProgramBound()) ext::glUniform4fARB(lightUniforms.ambientColor, r, g, b, 1.0f);
}

// The city seen from the player's car toward the chase camera, with the sky
// box and the street-light glows.
void drawRaceReflectionScene() {
    const RaceCar& player = raceCars[0];
    if (!player.body) return;
    const PhysVector3 from = player.body->getPosition();
    useProgram(lightProgram);
    gluLookAt(from[0], from[1], from[2], cameraPosition[0], cameraPosition[1], cameraPosition[2], 0, 1, 0);
    setAmbientColor(0.2f, 0.2f, 0.2f);
    prepareWorldLightUniforms();
    uploadLightUniforms();
    if (mapVisualModel) mapVisualModel->draw(false);
    useProgram(0);

    glEnable(GL_TEXTURE_2D);
    glDisable(GL_LIGHTING);
    glColor4f(1, 1, 1, 1);
    drawSkyBox(0, -1000, 0, 8000, 3000, 8000);
    glDisable(GL_LIGHTING);
    drawLightGlows();
}

// The garage seen from the origin toward the menu camera, rocking as the
// background does; the lights stay placed for the unturned garage.
void drawGarageReflectionScene() {
    useProgram(lightProgram);
    gluLookAt(0, 0, 0, cameraPosition[0], cameraPosition[1], cameraPosition[2], 0, 1, 0);
    setAmbientColor(0.2f, 0.2f, 0.2f);
    prepareWorldLightUniforms();
    glPushMatrix();
    glRotatef(std::sin(menuClock * 0.017f) * 5.0f + 10.0f, 1, 0, 0);
    glRotatef(std::sin(menuClock * 0.01f) * -60.0f, 0, 1, 0);
    uploadLightUniforms();
    glDisable(GL_LIGHTING);
    // Lit straight away, without the depths first: the reflection's square
    // has few texels to light twice, and a second pass over the garage's
    // vertices would keep the main thread from the screen's depths while the
    // rasteriser waits for work at the frame's start. The city's reflection
    // goes without them too.
    if (garageModel) garageModel->draw(false);
    glPopMatrix();
    useProgram(0);
}

// Draws the bound texture over the reflection's square flipped left to right.
void drawMirrored() {
    glLoadIdentity();
    pushPixelProjection(REFLECTION_SIZE, REFLECTION_SIZE);
    const float size = float(REFLECTION_SIZE);
    glBegin(GL_QUADS);
    glTexCoord2f(1, 0); glVertex2f(0, 0);
    glTexCoord2f(0, 0); glVertex2f(size, 0);
    glTexCoord2f(0, 1); glVertex2f(size, size);
    glTexCoord2f(1, 1); glVertex2f(0, size);
    glEnd();
    popPixelProjection();
}

void texturedQuad(unsigned int texture, const float corners[4][3], const float coords[4][2]) {
    glBindTexture(GL_TEXTURE_2D, texture);
    glBegin(GL_QUADS);
    for (int k = 0; k < 4; ++k) {
        glTexCoord2fv(coords[k]);
        glVertex3fv(corners[k]);
    }
    glEnd();
}

// Turns the view toward cube-map face i.
void turnToCubeFace(int face) {
    switch (face) {
        case 0: glRotatef(90, 0, 1, 0); glRotatef(180, 1, 0, 0); break;
        case 1: glRotatef(-90, 0, 1, 0); glRotatef(180, 1, 0, 0); break;
        case 2: glRotatef(-90, 1, 0, 0); break;
        case 3: glRotatef(90, 1, 0, 0); break;
        case 4: glRotatef(180, 1, 0, 0); break;
        default: glRotatef(180, 0, 0, 1); break;
    }
}

}  // namespace

void pushPixelProjection(int width, int height) {
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(0, width, 0, height, -1, 1);
    glMatrixMode(GL_MODELVIEW);
}

void popPixelProjection() {
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

void resizeViewport(int width, int height) {
    if (height == 0) height = 1;
    glViewport(0, 0, width, height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    const double aspect = double(width) / double(height);
    if (gameState == 0) gluPerspective(80.0 + 0.5 * double(playerSpeed), aspect, 0.1, 15000.0);
    else gluPerspective(35.0, aspect, 0.1, 100.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

namespace {

// The glow's images between its passes, when the processor works them out;
// kept from frame to frame.
std::vector<uint8_t> glowScreen, glowLuminance, glowBright, glowBlurred, glowFinished;

// Whether glowFinished holds what the processor's passes of this frame put
// into the glow texture, for the composite after them, which then need not
// read the texture back; the composite clears it, as do the passes on the
// frame buffer and a new glow texture.
bool glowImageHeld = false;

}  // namespace

void createRenderTargets() {
    glowImageHeld = false;
    makeEnvironmentCubeMap();
    screenCopyTexture = makeRenderTarget(screenWidth, screenHeight);
    glowTexture = makeRenderTarget(blurTextureWidth, blurTextureHeight);
    luminanceTexture = makeRenderTarget(blurTextureWidth, blurTextureHeight);
    reflectionTexture = makeRenderTarget(REFLECTION_SIZE, REFLECTION_SIZE);
    glEnable(GL_TEXTURE_2D);
}

void clearWindow(bool colours) {
    glClear((colours ? GL_COLOR_BUFFER_BIT : 0) | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

void copyScreenToTexture() {
    int width, height;
    screenSize(width, height);
    glEnable(GL_TEXTURE_2D);
    copyIntoTexture(screenCopyTexture, GL_RGBA, 0, 0, width, height);
    screenCopyOnScreen = true;
}

void drawScreenCopy() {
    if (screenCopyOnScreen) {
        // The back buffer holds that very picture; the covering quad would
        // also have let every later overlay pass the depth test.
        clearWindow(false);
    } else if (screenCopyTexture != 0) {
        glBindTexture(GL_TEXTURE_2D, screenCopyTexture);
        drawTexturedRect(0, 0, 800, 600);
    }
    screenCopyOnScreen = false;
}

void drawScreenCopyWithGlow() {
    glDisable(GL_BLEND);
    drawScreenCopy();
    // A target that was never made is left out; drawing texture 0 would paint it white.
    if (glowTexture != 0) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE);
        if (coveredLayers() && glowImageHeld) {
            drawAdditiveLayer(glowTexture, glowFinished.data(), blurTextureWidth, blurTextureHeight, 800, 600);
        } else if (coveredLayers()) {
            drawAdditiveLayer(glowTexture, 800, 600);
        } else {
            glBindTexture(GL_TEXTURE_2D, glowTexture);
            drawTexturedRect(0, 0, 800, 600);
        }
    }
    glowImageHeld = false;
    glDisable(GL_BLEND);
}

namespace {

// Fills level 0 of the texture with RGBA texels, made anew where it has
// another size or format (a frame without the shortcuts copies the luminance
// as luminance), as the copies of the passes on the frame buffer do.
void uploadInGlowFormat(unsigned int texture, int width, int height, const uint8_t* texels) {
    if (levelIs(texture, width, height, GL_RGBA))
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, texels);
    else
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
}

// The bright passes and the two blurs, as the passes on the glow's frame
// buffer give them, from the shrunk screen and last frame's luminance; the
// result goes into the glow texture and the luminance texture, as the last
// pass's copies put it there. False, with nothing done, where a texture is
// missing or the shrunk screen or the luminance is not of the glow's size
// (read back, it would not fit the images here).
bool runGlowPassesOnCpu() {
    const int width = blurTextureWidth, height = blurTextureHeight;
    if (width <= 0 || height <= 0 || glowTexture == 0 || luminanceTexture == 0 ||
        !levelIs(shrunkScreenTexture, width, height, 0) || !levelIs(luminanceTexture, width, height, 0))
        return false;
    const size_t bytes = size_t(width) * height * 4;
    for (std::vector<uint8_t>* image : {&glowScreen, &glowLuminance, &glowBright, &glowBlurred, &glowFinished})
        image->resize(bytes);
    // Rows of RGBA bytes are whole words, so the pack and unpack alignments do not matter.
    glBindTexture(GL_TEXTURE_2D, shrunkScreenTexture);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, glowScreen.data());
    glBindTexture(GL_TEXTURE_2D, luminanceTexture);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, glowLuminance.data());
    brightPassesOnCpu(glowScreen.data(), glowLuminance.data(), width * height, hdrExposure, hdrGamma,
                      glowBright.data());

    // The blurs draw only near what the bright passes let through, over the
    // black of their clear, as on the frame buffer.
    float clearColour[4];
    const bool covered = glowPassesCovered(clearColour);
    uint8_t clearBytes[4];
    for (int c = 0; c < 4; ++c) clearBytes[c] = uint8_t(std::clamp(clearColour[c], 0.0f, 1.0f) * 255.0f + 0.5f);
    if (covered)
        glowPassCover = additiveLayerCover(glowBright.data(), width, height, float(width), float(height),
                                           GLOW_PASS_BLOCK, glowPassReach());
    const std::vector<CoverRect>* cover = covered ? &glowPassCover : nullptr;
    // Pass 1 blurs along y, pass 2 along x.
    blurOnCpu(glowBright.data(), width, height, false, BLUR_STEP, cover, clearBytes, glowBlurred.data());
    blurOnCpu(glowBlurred.data(), width, height, true, BLUR_STEP, cover, clearBytes, glowFinished.data());

    uploadInGlowFormat(glowTexture, width, height, glowFinished.data());
    uploadInGlowFormat(luminanceTexture, width, height, glowFinished.data());
    glowImageHeld = true;
    // As the passes leave them.
    int shownWidth, shownHeight;
    screenSize(shownWidth, shownHeight);
    glViewport(0, 0, shownWidth, shownHeight);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glColor4f(1, 1, 1, 1);
    return true;
}

}  // namespace

void copyScreenAndRunGlowPasses() {
    int width, height;
    screenSize(width, height);
    screenShrunk = shrinkScreenForGlow(width, height);
    if (screenShrunk) {
        // As the full copy leaves it, for the passes and the overlays after it.
        glEnable(GL_TEXTURE_2D);
        screenCopyOnScreen = true;
    }
    if (screenShrunk && glowPassesOnCpu() && runGlowPassesOnCpu()) {
        screenShrunk = false;
        return;
    }
    if (!screenShrunk) copyScreenToTexture();
    // Both bright passes in one saves the driver a pass it must finish before
    // the next can read it.
    brightPassesWanted = brightPassesInOne();
    postProcessPass(3, 0);
    const bool inOne = brightPassesRanInOne;
    brightPassesWanted = brightPassesRanInOne = false;
    // What the bright passes let through is all the later passes can spread:
    // outside it they would draw black over the black of their clear.
    float clearColour[4];
    if (glowPassesCovered(clearColour)) {
        glowPassCover = textureCover(glowTexture, float(blurTextureWidth), float(blurTextureHeight), GLOW_PASS_BLOCK,
                                     glowPassReach());
        glowPassCoverKept = true;
    }
    if (!inOne) postProcessPass(3, 1);
    postProcessPass(2, 1);
    postProcessPass(2, 2);
    glowPassCoverKept = false;
    screenShrunk = false;
}

void postProcessPass(int program, int pass) {
    int shownWidth, shownHeight;
    screenSize(shownWidth, shownHeight);
    // Off screen the passes draw into a buffer of the glow's own size, with the
    // same one unit per pixel, and the back buffer keeps the scene.
    const bool offscreen = bindGlowFramebuffer();
    const int width = offscreen ? blurTextureWidth : shownWidth;
    const int height = offscreen ? blurTextureHeight : shownHeight;
    if (offscreen) glViewport(0, 0, width, height);
    else screenCopyOnScreen = false;
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glLoadIdentity();
    pushPixelProjection(width, height);
    glColor4f(1, 1, 1, 1);

    // Without the shader entry points (no shader set-up) the quad is drawn by the fixed pipeline.
    const bool shaders = ext::glUniform1iARB && ext::glUniform1fARB && ext::glUniform4fARB;
    const bool blur = program == 2 && shaders;
    const bool hdr = program == 3 && shaders;
    if (blur) {
        useProgram(blurProgram);
        ext::glUniform1iARB(blurUniforms.decal, 0);
        // Even passes blur along x, odd ones along y.
        if (pass >= 0 && pass <= 6) {
            const bool even = pass % 2 == 0;
            ext::glUniform4fARB(blurUniforms.texOffset, BLUR_STEP, BLUR_STEP, even ? 1.0f : 0.0f, even ? 0.0f : 1.0f);
        }
    } else if (hdr) {
        const bool twice = brightPassesWanted && offscreen && pass == 0;
        brightPassesRanInOne = twice;
        const HdrUniforms& uniforms = twice ? brightPassTwiceUniforms : hdrUniforms;
        useProgram(twice ? brightPassTwiceProgram : hdrProgram);
        ext::glUniform1iARB(uniforms.decal, 0);
        ext::glUniform1iARB(uniforms.decal2, 1);
        ext::glUniform1fARB(uniforms.exposure, hdrExposure);
        ext::glUniform1fARB(uniforms.gamma, hdrGamma);
        activeTextureUnit(GL_TEXTURE1_ARB);
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, luminanceTexture);
        activeTextureUnit(GL_TEXTURE0_ARB);
    }

    // The whole source shrunk into the lower-left glow-sized corner.
    glBindTexture(GL_TEXTURE_2D, pass != 0 ? glowTexture : screenShrunk ? shrunkScreenTexture : screenCopyTexture);
    if (glowPassCoverKept && pass != 0)
        drawCoverRects(glowPassCover);
    else
        drawTexturedRect(0, 0, float(blurTextureWidth), float(blurTextureHeight));
    useProgram(0);

    copyIntoTexture(glowTexture, GL_RGBA, 0, 0, blurTextureWidth, blurTextureHeight);
    glowImageHeld = false;
    if (program == 2 && pass == 2)
        copyIntoTexture(luminanceTexture, luminanceInGlowFormat() ? GL_RGBA : GL_LUMINANCE, 0, 0, blurTextureWidth,
                        blurTextureHeight);
    if (hdr) {
        activeTextureUnit(GL_TEXTURE1_ARB);
        glDisable(GL_TEXTURE_2D);
        activeTextureUnit(GL_TEXTURE0_ARB);
    }
    if (offscreen) {
        ext::glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
        glViewport(0, 0, shownWidth, shownHeight);
    }
    popPixelProjection();
}

void drawSky() {
    glDisable(GL_CULL_FACE);
    GLUquadric* sphere = skyQuadricObject();
    skyScroll += 1e-6f * timeFactor;

    // A flattened dome: the spheres are squashed to a seventh of their height.
    glScalef(1.0f, 0.14f, 1.0f);
    glPushMatrix();
    glMatrixMode(GL_TEXTURE);
    glTranslatef(skyScroll, 0, 0);

    glDisable(GL_TEXTURE_2D);
    glColor4f(0, 0, 0.1f, 1);
    gluSphere(sphere, 14500, 16, 16);

    static const float cloudColors[4][4] = {
        {0.3f, 0.2f, 0.0f, 0.5f}, {0.5f, 0.4f, 0.3f, 0.5f}, {0.1f, 0.1f, 0.1f, 0.5f}, {0.4f, 0.4f, 0.4f, 0.5f}};
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glColor4fv(cloudColors[mapVariant >= 0 && mapVariant < 4 ? mapVariant : 0]);
    glBindTexture(GL_TEXTURE_2D, textureSlots[CLOUD_SLOT]);
    gluSphere(sphere, 14000, 16, 16);
    glTranslatef(50.0f * skyScroll, 0, 10.0f * skyScroll);
    gluSphere(sphere, 12800, 16, 16);

    glDisable(GL_BLEND);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glScalef(1.0f, 7.142857f, 1.0f);
    glEnable(GL_CULL_FACE);
}

void drawSkyBox(float x, float y, float z, float width, float height, float depth) {
    glEnable(GL_TEXTURE_2D);
    const float x0 = x - width / 2, x1 = x0 + width;
    const float y0 = y, y1 = y + height;
    const float z0 = z - depth / 2, z1 = z0 + depth;
    const float faces[5][4][3] = {
        {{x1, y0, z0}, {x1, y1, z0}, {x0, y1, z0}, {x0, y0, z0}},
        {{x0, y0, z1}, {x0, y1, z1}, {x1, y1, z1}, {x1, y0, z1}},
        {{x1, y1, z0}, {x1, y1, z1}, {x0, y1, z1}, {x0, y1, z0}},
        {{x0, y1, z0}, {x0, y1, z1}, {x0, y0, z1}, {x0, y0, z0}},
        {{x1, y0, z0}, {x1, y0, z1}, {x1, y1, z1}, {x1, y1, z0}},
    };
    static const float coords[5][4][2] = {
        {{1, 0}, {1, 1}, {0, 1}, {0, 0}},
        {{1, 0}, {1, 1}, {0, 1}, {0, 0}},
        {{0, 1}, {0, 0}, {1, 0}, {1, 1}},
        {{1, 1}, {0, 1}, {0, 0}, {1, 0}},
        {{0, 0}, {1, 0}, {1, 1}, {0, 1}},
    };
    for (int f = 0; f < 5; ++f) texturedQuad(textureSlots[SKY_BOX_FIRST_SLOT + f], faces[f], coords[f]);
}

bool renderReflection(bool race) {
    // Off screen the view goes straight into a texture: no copy out of the
    // back buffer, and the back buffer's region is left as it was. The race's
    // view is mirrored in the projection there, so that nothing draws from a
    // texture the rasteriser may still be drawing (the driver would wait). The
    // winding on screen turns with it: clockwise faces are the front ones while
    // it lasts, for the culling and for the Light program's two-sided lighting.
    const bool offscreen = bindReflectionTarget();
    if (!offscreen && hasFramebufferObjects()) ext::glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
    const bool mirrored = offscreen && race;
    squareView(0, 0, 0.01, 8000.0, mirrored);
    if (mirrored) glFrontFace(GL_CW);
    glEnable(GL_TEXTURE_2D);
    glDisable(GL_LIGHTING);
    glDisable(GL_FOG);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glLoadIdentity();

    if (race) drawRaceReflectionScene();
    else drawGarageReflectionScene();
    if (mirrored) glFrontFace(GL_CCW);

    glEnable(GL_TEXTURE_2D);
    glDisable(GL_LIGHTING);
    if (offscreen) {
        ext::glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
    } else {
        copyIntoTexture(reflectionTexture, GL_RGBA, 0, 0, REFLECTION_SIZE, REFLECTION_SIZE);
        // Seen from the car toward the camera, the picture is what a mirror facing
        // the camera shows only once it is flipped.
        if (race) {
            drawMirrored();
            copyIntoTexture(reflectionTexture, GL_RGBA, 0, 0, REFLECTION_SIZE, REFLECTION_SIZE);
        }
    }

    int width, height;
    screenSize(width, height);
    resizeViewport(width, height);
    return offscreen;
}

namespace {
bool nextRaceReflectionReady = false;
}

void prepareNextRaceReflection() {
    nextRaceReflectionReady = false;
    // On screen it would draw over the finished frame.
    if (!bindReflectionTarget()) return;
    renderReflection(true);
    nextRaceReflectionReady = true;
}

bool takePreparedRaceReflection() {
    const bool ready = nextRaceReflectionReady && raceReflectionDrawnAhead();
    nextRaceReflectionReady = false;
    return ready;
}

void forgetPreparedRaceReflection() { nextRaceReflectionReady = false; }

void renderEnvironmentCubeMap(float x, float y, float z) {
    const RaceCar& player = raceCars[0];
    if (!player.body) return;
    PhysVector3 axis;
    float angle = 0.0f;
    player.body->getRotationQuaternion().toAxisAngle(axis, angle);

    squareView(64, 64, 1.05, 300.0);
    glEnable(GL_TEXTURE_2D);
    for (int face = 0; face < 6; ++face) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glLoadIdentity();
        turnToCubeFace(face);
        glRotatef(-(angle * 57.2958f), axis[0], axis[1], axis[2]);
        glTranslatef(-x, -y, -z);
        glEnable(GL_LIGHTING);
        if (mapCollisionModel) mapCollisionModel->draw(true);
        glDisable(GL_LIGHTING);
        glDisable(GL_FOG);
        drawSkyBox(0, -1000, 0, 8000, 3000, 8000);
        glEnable(GL_FOG);
        glEnable(GL_LIGHTING);
        glEnable(GL_TEXTURE_CUBE_MAP);
        glBindTexture(GL_TEXTURE_CUBE_MAP, environmentCubeMap);
        glCopyTexSubImage2D(cubeMapFaceTargets[face], 0, 0, 0, 64, 64, REFLECTION_SIZE, REFLECTION_SIZE);
        glDisable(GL_TEXTURE_CUBE_MAP);
    }
    glDisable(GL_TEXTURE_2D);
    resizeViewport(800, 600);
}

GLUquadric* skyQuadricObject() {
    if (!skyQuadric) {
        skyQuadric = gluNewQuadric();
        gluQuadricNormals(skyQuadric, GLU_SMOOTH);
        gluQuadricTexture(skyQuadric, GL_TRUE);
    }
    return skyQuadric;
}
