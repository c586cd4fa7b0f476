// GL set-up at window creation: fixed-function state, extensions, render
// targets, particle effects and the three shader programs.
#pragma once

// The whole set-up; false fails the window creation ("Initialization Failed.").
bool initGraphics();
