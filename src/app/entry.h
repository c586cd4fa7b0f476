// Program entry and shutdown: start-up in a fixed order, the main loop, and
// the way down again. Also the sixteen sound effects the whole game shares.
#pragma once
#include <string>

#include "audio/sound_effect.h"

extern SoundEffect engineSounds[4];
extern SoundEffect crashSound0, crashSound1, crashSound2, crashSound3;
extern SoundEffect skidSound;
extern SoundEffect checkpointSound;
extern SoundEffect engineOffThrottleSound;
extern SoundEffect gearSound;
extern SoundEffect nitroSound;
extern SoundEffect windSound;
extern SoundEffect menuClickSound;
extern SoundEffect menuHoverSound;

// The address opened in the browser when the main loop ends ("" opens nothing).
const char* statisticsPageAddress();
// That address as the browser is given it: a bare file name becomes a file URL
// under the working directory.
std::string statisticsPageUrl();

// The whole program; returns the exit code.
int gameMain();

// One pass of the main loop's own keys (Escape, C, F and their latch).
void handleLoopKeys();

// One pass of the main loop. Returns false when the loop is done; exitCode
// then holds the code to return.
bool mainLoopPass(int& exitCode);
