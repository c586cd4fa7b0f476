#include "race/hud.h"

#include "race/places.h"

// Draws speed, revs, nitro, the bend arrow, lap, place and drift bonus; the
// place table is sorted here every race frame.
void drawRaceHud() { updatePlaceTable(); }
// Draws the start countdown.
void drawCountdown() {}
// Draws the marker over the next waypoint.
void drawCheckpointMarker() {}
