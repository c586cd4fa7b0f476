// Viewport and projection, the render-target textures, the sky and the
// post-process passes.
#pragma once

extern unsigned int screenCopyTexture;

void resizeViewport(int width, int height);
void renderReflection(bool race);
void postProcessPass(int program, int pass);
void drawSky();
