#include "gfx/render_targets.h"

#include <GL/gl.h>
#include <GL/glu.h>

unsigned int environmentCubeMap = 0;
unsigned int screenCopyTexture = 0;
unsigned int glowTexture = 0;
unsigned int luminanceTexture = 0;
unsigned int reflectionTexture = 0;
GLUquadric* skyQuadric = nullptr;

void resizeViewport(int width, int height) {
    if (height == 0) height = 1;
    glViewport(0, 0, width, height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(45.0, double(width) / double(height), 1.0, 2000.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

// Creates the environment cube map, the screen copy, glow, luminance and reflection textures.
void createRenderTargets() {}

// Renders the reflection texture from the race or garage camera.
void renderReflection(bool race) {}
// One blur (2) or HDR (3) pass over the screen copy.
void postProcessPass(int program, int pass) {}
// Draws the night sky box around the camera.
void drawSky() {}

GLUquadric* skyQuadricObject() {
    if (!skyQuadric) {
        skyQuadric = gluNewQuadric();
        gluQuadricNormals(skyQuadric, GLU_SMOOTH);
        gluQuadricTexture(skyQuadric, GL_TRUE);
    }
    return skyQuadric;
}
