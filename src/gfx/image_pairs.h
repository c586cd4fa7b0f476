// Two-layer images, a dark texture multiplied into the screen and a light one
// added over it, drawn as one quad where the driver can blend with a second
// colour from the fragment program: the screen then takes dst * dark + light
// in one pass rather than two. The menus' logo and buttons and the race HUD's
// dials are such pairs, and on a software rasteriser every pass over their
// pixels costs its share of the frame.
#pragma once

// Builds the pair program where the driver has GL_ARB_blend_func_extended
// and GLSL 1.30; otherwise leaves it unmade, and every pair takes two passes.
// Call after the shader and shortcut entry points are loaded.
void buildImagePairProgram();
extern unsigned int imagePairProgram;

// Draws the pair in one pass and returns true, when the shortcut is on and the
// state of the moment is one the program draws as the fixed pipeline would:
// no program bound, 2D texturing on unit 0 alone in modulate mode, blending
// on, and no fog, lighting, texture generation or depth, alpha or stencil
// test. Otherwise draws nothing and returns false. Leaves what the two passes
// would leave: additive blending, the light texture bound, unit 0 selected.
bool drawImagePairInOne(unsigned int dark, unsigned int light, float x0, float y0, float x1, float y1);
