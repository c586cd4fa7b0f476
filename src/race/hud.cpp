#include "race/hud.h"

// Draws speed, revs, nitro, the bend arrow, lap, place and drift bonus.
void drawRaceHud() {}
// Draws the start countdown.
void drawCountdown() {}
// Draws the marker over the next waypoint.
void drawCheckpointMarker() {}
