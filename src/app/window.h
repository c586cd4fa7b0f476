// The game window and its GL context: full screen at the chosen mode, with a
// windowed fallback the player can accept, and every failure in a message box.
#pragma once
#include "platform/platform.h"

extern bool fullscreen;   // initially true; cleared by the windowed fallback
extern PixelFormatRequest pixelFormatDescriptor;

bool openGameWindow(const char* title, int width, int height, int colorBits, bool fullscreen, int depthBits);
void closeGameWindow();
