// The frame driver: the loading phase with its screens and the order of calls of a race or menu frame.
#pragma once
#include <cstdint>

extern bool loadingPhase;
extern float loadingTimer;

// When set, called after each pass of a race frame with the pass's name: the
// frame benchmark times the passes with it. Null in the game.
extern void (*raceFramePassDone)(const char* pass);

bool runFrame();
void drawLoadingScreen(int variant);
