// The race HUD, the start countdown and the checkpoint marker. The HUD and
// the countdown draw in an 800 x 600 overlay, origin bottom left.
#pragma once
#include <cstdint>

#include "platform/physics.h"

extern float markerPulseAngle;     // pulses the marker's red and a sharp bend's arrow; never reset
extern float turnIndicatorAngle;   // degrees; follows its target at 1.5 per unit of time factor

// Finishes the race frame: the post-processed picture, the rev dial, the bend
// arrow, the top panel, the nitro bar and the texts. Sorts the place table.
void drawRaceHud();
// The start countdown's images, and its clock, which releases the cars at 6
// seconds and ends itself past 10.
void drawCountdown();
// The pulsing red billboard under the player's next waypoint, in the 3D world.
void drawCheckpointMarker();

// The 800 x 600 overlay of the HUD, the countdown and the results: the
// projection pushed and made orthographic, the modelview the identity; and
// back again, the modelview left the identity.
void pushOverlay();
void popOverlay();

// The values the HUD shows, apart from the drawing so they can be checked alone.

// Speed in km/h: the car's speed times 10.5, truncated toward zero.
int32_t hudSpeedNumber(float speed);
// The rev needle's rotation in degrees: 152.5 at 1000 rpm and below, turning
// clockwise 0.035 degrees per rpm, stopping at -90.5.
float revNeedleAngle(float rpm);
// The lap the HUD shows: 1 until the second pass of the lap line.
int32_t shownLap(int32_t lapCount);

struct DriftText {
    bool shown = false;
    int color = 0;       // textColor: 0 white, 2 green past 25, 1 red past 50
    float alpha = 1.0f;  // fades in over the first 5 points
    int32_t points = 0;
};
DriftText driftTextFor(float driftScore);

// The texts of one HUD frame, formatted as they are printed.
struct HudTexts {
    char speed[16];
    char lapNumber[16];
    char lapTotal[16];
    char placeNumber[16];
    char placeTotal[16];
    char drift[32];
};
// From car 0, hudSpeed, driftScore, raceLapCount and playerPlace.
void formatHudTexts(HudTexts& texts);

// The bend at the player's next waypoint, as the arrow shows it.
struct TurnIndicator {
    bool shown = false;    // a course, a waypoint in it, the car heading along it, racing
    float bend = 0.0f;     // radians, positive left
    float nearness = 0.0f; // about 1 on the waypoint, 0 some 173 units away, negative beyond
};
TurnIndicator turnIndicatorFor(const PhysVector3& position, const PhysVector3& velocity, int32_t nextWaypoint);
// One step of the arrow's shown angle toward the bend's angle (degrees, clamped to +-90).
float stepTurnIndicatorAngle(float angle, float bendRadians, float dt);

// The waypoint the marker stands under, or -1 when it is hidden (no course,
// an index outside it, the countdown, or the finish).
int32_t markerWaypoint();
// The marker's red at a pulse angle.
float markerRed(float pulseAngle);

// One of the countdown's images: a texture slot on a quad at an opacity.
struct CountdownImage {
    int slot = 0;
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    float alpha = 0;
};
// The image shown at countdown time t; false when none is (the first three
// seconds, the whole seconds, and from 8 on).
bool countdownImageAt(float t, CountdownImage& image);
// One frame of the countdown clock at time factor dt: a long frame moves it
// by at most 9.5 hundredths, so it always ends.
void advanceCountdownClock(float dt);
