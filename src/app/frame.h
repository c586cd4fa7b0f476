// The frame driver: the loading phase with its screens and the order of calls of a race or menu frame.
#pragma once
#include <cstdint>

extern bool loadingPhase;
extern float loadingTimer;

bool runFrame();
void drawLoadingScreen(int variant);
