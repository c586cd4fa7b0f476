// GL set-up at window creation: fixed-function state, extensions, render
// targets, particle effects and the three shader programs.
#pragma once

// Whether multitexture and texture-env-combine were found (the later frames
// need texture unit 1).
extern bool multitextureSupported;

// The whole set-up; false fails the window creation ("Initialization Failed.").
bool initGraphics();
