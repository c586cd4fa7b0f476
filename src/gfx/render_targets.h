// Viewport and projection, the render-target textures, the sky and the
// post-process passes.
#pragma once

struct GLUquadric;

extern unsigned int environmentCubeMap;
extern unsigned int screenCopyTexture;
extern unsigned int glowTexture;
extern unsigned int luminanceTexture;
extern unsigned int reflectionTexture;

void resizeViewport(int width, int height);
// Creates the cube map and the four 2D render targets, once, at GL set-up.
void createRenderTargets();
void renderReflection(bool race);
void postProcessPass(int program, int pass);
void drawSky();

// The GLU quadric of the sky's spheres, with smooth normals and texture
// coordinates; made on first use and kept.
extern GLUquadric* skyQuadric;
GLUquadric* skyQuadricObject();
