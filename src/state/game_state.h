// The game state, the key table and the main loop's flags: set by the
// application frame, read and set by the menus and the race.
#pragma once
#include <cstdint>

// 0 race, 1 main menu, 2 garage, 4 pause, 5 options, 20 career menu,
// 21 race map, 29 tuning, 50 text screen, 90 quit confirmation.
extern int32_t gameState;

// Indexed by virtual-key code: true from key-down to key-up.
extern bool keys[256];

extern bool windowActive;    // frames run only while set
extern bool quitRequested;   // the quit confirmation's "Yes"
extern bool showFps;         // the frame-rate overlay
extern bool keyLatch;        // makes C and F act once per press
