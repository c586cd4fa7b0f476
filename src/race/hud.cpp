/*
 * Draws the race overlay and the start countdown in 2D and the checkpoint marker in the 3D world,
 * from values worked out in small functions of their own. advanceCountdownClock moves raceTimer
 * and clears countdownActive, and until then the bend arrow and the marker stay hidden.
 * markerPulseAngle is shared: drawCheckpointMarker advances it, and the arrow of a sharp bend
 * pulses with it. The drawing functions hand GL state on to one another, so their order and the
 * state each leaves behind matter.
 */
#include "race/hud.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "gfx/billboards.h"
#include "gfx/render_targets.h"
#include "gfx/screen_quads.h"
#include "gfx/text.h"
#include "gfx/texture.h"
#include "platform/heading.h"
#include "race/lifecycle.h"
#include "race/places.h"
#include "race/player_driving.h"
#include "race/race_car.h"
#include "race/waypoints.h"
#include "state/camera_state.h"
#include "state/frame_clock.h"

float markerPulseAngle = 0.0f;
float turnIndicatorAngle = 0.0f;

namespace {

// Texture slots of the HUD's images.
constexpr int REV_DIAL_DARK = 6, REV_DIAL_LIGHT = 7;
constexpr int NEEDLE_DARK = 8, NEEDLE_LIGHT = 9;
constexpr int MARKER_IMAGE = 23;
constexpr int TURN_ARROW = 27;
constexpr int PANEL_LIGHT = 29, PANEL_DARK = 30;
// These index tgaTextures, not textureSlots, so the 9 here and NEEDLE_LIGHT's 9 are different
// images.
constexpr int NITRO_FRAME = 9, NITRO_FILL = 10;   // TGA textures

// The countdown frame's longest step, in units of time factor.
constexpr float COUNTDOWN_MAX_STEP = 9.5f;

// An image pair on one quad: the dark image multiplies, the light one adds.
void imagePair(int darkSlot, int lightSlot, float x0, float y0, float x1, float y1) {
    // The result is picture times dark plus light, so white in the dark image with black in the
    // light one leaves the picture as it was. Lighting and blending are off afterwards, and a
    // caller that needs them must switch them on.
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    drawMultiplyThenAdd(textureSlots[darkSlot], textureSlots[lightSlot], x0, y0, x1, y1);
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
}

void drawRevCounter(float rpm) {
    // The dial sits 6 units right of and below its quad; its centre, the needle's pivot, is (706, 94).
    glLoadIdentity();
    glTranslatef(6, -6, 0);
    imagePair(REV_DIAL_DARK, REV_DIAL_LIGHT, 600, 0, 800, 200);
    // The dial's offset is dropped because the pivot already contains it: the quad's centre (700,
    // 100) plus (6, -6).
    glLoadIdentity();
    glPushMatrix();
    glTranslatef(706, 94, 0);
    glRotatef(revNeedleAngle(rpm), 0, 0, 1);
    imagePair(NEEDLE_DARK, NEEDLE_LIGHT, -11, -6, 11, 104);
    glPopMatrix();
}

void drawTurnIndicator(const RaceCar& car) {
    if (!car.body) return;
    const TurnIndicator bend = turnIndicatorFor(car.body->getPosition(), car.body->getVelocity(), car.nextWaypoint);
    if (!bend.shown) return;
    glPushMatrix();
    glTranslatef(400, 545, 0);
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    // A sharp bend pulses.
    const float grow = std::fabs(bend.bend) > 0.785f ? 8.0f * std::sin(markerPulseAngle * 0.05f) : 1.0f;
    // Green for a gentle bend, red for a sharp one, fading in on the approach.
    const float sharpness = std::fabs(0.637f * bend.bend);
    // A bend of 0.3 radians right at the waypoint gives red 0.19 and green 0.81; from about 90
    // degrees red is full. Past some 173 units nearness is negative, the alpha clamps to 0 and the
    // additive blend adds nothing.
    glColor4f(sharpness, bend.nearness - sharpness, 0, bend.nearness);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glBindTexture(GL_TEXTURE_2D, textureSlots[TURN_ARROW]);
    // The angle steps only while the arrow is shown, so a hidden arrow keeps its last angle and
    // turns on from there.
    turnIndicatorAngle = stepTurnIndicatorAngle(turnIndicatorAngle, bend.bend, timeFactor);
    glRotatef(turnIndicatorAngle, 0, 0, 1);
    // The half size is 49 for a gentle bend and swings between 40 and 56 for a sharp one.
    drawTexturedRect(-48 - grow, -48 - grow, 48 + grow, 48 + grow);
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glEnable(GL_LIGHTING);
    glColor4f(1, 1, 1, 1);   // the panel after it is drawn white
    glPopMatrix();
}

void drawNitroBar(float nitro) {
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_BLEND);
    glColor4f(1, 1, 1, 1);
    glPushMatrix();
    glTranslatef(-12, 0, 0);
    // The fill grows upward and shows the lower part of its image.
    const float fill = std::min(nitro * 0.01f, 1.0f);
    // Nitro 40 gives a fill of 0.4: a quad 80 units high showing the lower 0.4 of the image, so
    // the image is cut off and not squashed. Above 100 the bar stays full.
    glBindTexture(GL_TEXTURE_2D, tgaTextures[NITRO_FILL].name);
    drawTexturedRect(0, 0, 200, 200 * fill, 1, fill);
    glBindTexture(GL_TEXTURE_2D, tgaTextures[NITRO_FRAME].name);
    drawTexturedRect(0, 0, 200, 200);
    glPopMatrix();
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
}

bool onCourse(int32_t index) { return waypointCount > 0 && index >= 0 && index < waypointCount; }

}  // namespace

void pushOverlay() {
    pushPixelProjection(800, 600);
    glLoadIdentity();
}

void popOverlay() { popPixelProjection(); }

int32_t hudSpeedNumber(float speed) { return truncateToInt(speed * 10.5f); }

// At 4500 rpm the needle has turned 122.5 degrees and stands at 30; the stop is reached near 7943
// rpm.
float revNeedleAngle(float rpm) { return 152.5f - std::clamp((rpm - 1000.0f) * 0.035f, 0.0f, 243.0f); }

int32_t shownLap(int32_t lapCount) { return lapCount < 2 ? 1 : lapCount; }

DriftText driftTextFor(float driftScore) {
    DriftText text;
    // Written as a negated test so that a NaN score also leaves the text hidden.
    if (!(driftScore > 0.05f)) return text;
    text.shown = true;
    text.alpha = std::min(driftScore / 5.0f, 1.0f);
    text.color = driftScore > 50.0f ? 1 : driftScore > 25.0f ? 2 : 0;
    text.points = truncateToInt(driftScore);
    return text;
}

void formatHudTexts(HudTexts& texts) {
    // The leading spaces put the numbers round the labels' slashes.
    std::snprintf(texts.speed, sizeof texts.speed, "%2i", hudSpeedNumber(hudSpeed));
    std::snprintf(texts.lapNumber, sizeof texts.lapNumber, "    %2i", shownLap(raceCars[0].lapCount));
    std::snprintf(texts.lapTotal, sizeof texts.lapTotal, "      %2i", raceLapCount);
    std::snprintf(texts.placeNumber, sizeof texts.placeNumber, "     %2i", playerPlace);
    std::snprintf(texts.placeTotal, sizeof texts.placeTotal, "       %2i", RACE_CAR_COUNT);
    // Formatted even when the score is too small to show; drawRaceHud decides by the shown flag.
    std::snprintf(texts.drift, sizeof texts.drift, "Drift  +%2i", driftTextFor(driftScore).points);
}

TurnIndicator turnIndicatorFor(const PhysVector3& position, const PhysVector3& velocity, int32_t nextWaypoint) {
    TurnIndicator bend;
    // W-1 and W+1 of an empty course, or of an index outside it, do not exist.
    if (!onCourse(nextWaypoint)) return bend;
    const PhysVector3 before = waypointPosition(previousWaypointIndex(nextWaypoint));
    const PhysVector3 at = waypointPosition(nextWaypoint);
    const PhysVector3 after = waypointPosition(nextWaypointIndex(nextWaypoint));
    PhysVector3 into, outOf, travel = velocity;
    subtractVectors(into, at, before);
    subtractVectors(outOf, after, at);
    into.normalize();
    outOf.normalize();
    travel.normalize();
    bend.bend = float(headingDifference(into, outOf));
    PhysVector3 offset;
    subtractVectors(offset, position, at);
    // The squared distance avoids a root and makes the fade slow near the waypoint and quicker
    // further out: 100 units away still gives 0.666.
    bend.nearness = (30000.0f - offset.dot(offset)) * 3.33e-5f;
    // Only for a car travelling within 45 degrees of the segment into the waypoint.
    bend.shown = std::fabs(headingDifference(into, travel) * 57.296) < 45.0 && !countdownActive && !raceFinished;
    return bend;
}

float stepTurnIndicatorAngle(float angle, float bendRadians, float dt) {
    const float target = std::clamp(bendRadians * 57.296f, -90.0f, 90.0f);
    // The second test sees the first's result, so the angle settles within one step.
    if (target < angle) angle -= 1.5f * dt;
    // With target 10, angle 10.5 and dt 1, the first test takes the angle to 9 and this one back
    // to 10.5, so it rests there without jittering.
    if (target > angle) angle += 1.5f * dt;
    return angle;
}

int32_t markerWaypoint() {
    // The index is checked before use because drawCheckpointMarker reads waypoints with any result
    // that is not negative.
    const int32_t next = raceCars[0].nextWaypoint;
    if (!onCourse(next) || raceFinished || countdownActive) return -1;
    return next;
}

float markerRed(float pulseAngle) { return 0.7f + 0.3f * std::sin(0.05f * pulseAngle); }

bool countdownImageAt(float t, CountdownImage& image) {
    // The counts fade in over their second and vanish when the next starts;
    // the start image fades in and out again.
    static const int countSlots[3] = {46, 45, 44};
    for (int k = 0; k < 3; ++k) {
        const float from = 3.0f + float(k);
        // Both bounds are strict, so nothing shows at exactly 3, 4 or 5. At 4.25 the second image,
        // slot 45, has an alpha of 0.25.
        if (t > from && t < from + 1.0f) {
            image = {countSlots[k], 336, 236, 464, 364, t - from};
            return true;
        }
    }
    if (t > 6.0f && t < 8.0f) {
        // The alpha rises to 1 at 7 and falls again, so 6.5 and 7.5 both give 0.5.
        image = {43, 272, 236, 528, 364, t < 7.0f ? t - 6.0f : 8.0f - t};
        return true;
    }
    return false;
}

void advanceCountdownClock(float dt) {
    // A frame with dt 20 counts as 9.5 and moves the timer by 0.095, far less than the second each
    // count lasts, so a slow frame cannot skip an image.
    raceTimer += 0.01f * std::min(dt, COUNTDOWN_MAX_STEP);
    if (raceTimer > 6.0f) countdownActive = false;   // the cars go
    if (raceTimer > 10.0f) raceTimer = 0.0f;         // and the countdown is over
}

void drawRaceHud() {
    const RaceCar& car = raceCars[0];
    pushOverlay();
    glDisable(GL_LIGHTING);
    glColor4f(1, 1, 1, 1);
    // The picture goes down first, since everything after it is blended on top.
    drawScreenCopyWithGlow();
    drawRevCounter(car.rpm);
    drawTurnIndicator(car);
    imagePair(PANEL_DARK, PANEL_LIGHT, 0, 474, 800, 602);
    drawNitroBar(car.nitro);
    popOverlay();
    // drawNitroBar has switched blending off, and the texts need it for their alpha.
    glEnable(GL_BLEND);
    glDisable(GL_LIGHTING);

    static HudTexts texts;
    // The texts are formatted before updatePlaceTable runs below, so what that call changes
    // appears in them from the next frame on.
    formatHudTexts(texts);
    printLarge(727, 37, 1, "%s", texts.speed);
    printSmall(732, 17, 1, "Km/h");
    const DriftText drift = driftTextFor(driftScore);
    if (drift.shown) {
        textAlpha = drift.alpha;
        textColor = drift.color;
        printLarge(330, 380, 1, "%s", texts.drift);
        // The text colour and alpha are shared variables; without this reset the lap and place
        // texts would take on the drift text's look.
        textAlpha = 1.0f;
        textColor = 0;
    }
    printLarge(105, 563, 1, "Lap   /");
    printLarge(105, 563, 0, "%s", texts.lapNumber);
    printLarge(105, 563, 0, "%s", texts.lapTotal);
    updatePlaceTable();
    printLarge(560, 563, 1, "Place  /");
    printLarge(560, 563, 0, "%s", texts.placeNumber);
    printLarge(560, 563, 0, "%s", texts.placeTotal);
    glDisable(GL_BLEND);
}

void drawCountdown() {
    pushOverlay();
    glDisable(GL_LIGHTING);
    CountdownImage image;
    if (countdownImageAt(raceTimer, image)) {
        glBlendFunc(GL_SRC_ALPHA, GL_ONE);
        glEnable(GL_BLEND);
        glColor4f(1, 1, 1, image.alpha);
        glBindTexture(GL_TEXTURE_2D, textureSlots[image.slot]);
        drawTexturedRect(image.x0, image.y0, image.x1, image.y1);
        glColor4f(1, 1, 1, 1);
        glDisable(GL_BLEND);
    }
    popOverlay();
    // The clock moves once per call, after drawing and whether or not an image was shown, so call
    // this once a frame.
    advanceCountdownClock(timeFactor);
}

void drawCheckpointMarker() {
    // The pulse advances even while the marker is hidden. One cycle of the sine takes about 126
    // units of angle, or 84 of time factor.
    markerPulseAngle += 1.5f * timeFactor;
    // The marker is tested against the scene's depth but writes none, so it cannot hide what is
    // drawn later. The mask must be restored at the end, because glClear leaves the depth buffer
    // untouched while it is off.
    glDepthMask(GL_FALSE);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glDisable(GL_LIGHTING);
    glDisable(GL_CULL_FACE);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    const int32_t w = markerWaypoint();
    if (w >= 0) {
        glColor4f(markerRed(markerPulseAngle), 0, 0, 1);
        glBindTexture(GL_TEXTURE_2D, textureSlots[MARKER_IMAGE]);
        const Waypoint& p = waypoints[w];
        drawBillboard(cameraEye[0], cameraEye[1], cameraEye[2], p.x, p.y - 4.0f, p.z, 22, 18, 22);
    }
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glEnable(GL_CULL_FACE);
    glDepthMask(GL_TRUE);
}
