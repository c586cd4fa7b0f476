// The race HUD, the start countdown and the checkpoint marker.
#pragma once

void drawRaceHud();
void drawCountdown();
void drawCheckpointMarker();
