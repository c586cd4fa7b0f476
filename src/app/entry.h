// Program entry and shutdown: start-up in a fixed order, the main loop, and
// the way down again.
#pragma once
#include <string>

// The address opened in the browser when the main loop ends ("" opens nothing).
const char* statisticsPageAddress();
// That address as the browser is given it: a bare file name becomes a file URL
// under the working directory.
std::string statisticsPageUrl();

// Start-up's sound: the device with a current context, the sixteen effects,
// the menu music (opened, not started) and the distance model. False when no
// sound device opens.
bool openGameSound();
// Shutdown's sound: the effects and the menu music, then the context and the device.
void closeGameSound();

// The whole program; returns the exit code.
int gameMain();

// One pass of the main loop's own keys (Escape, C, F and their latch).
void handleLoopKeys();

// One pass of the main loop. Returns false when the loop is done; exitCode
// then holds the code to return.
bool mainLoopPass(int& exitCode);
