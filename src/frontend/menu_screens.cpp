/*
 * Draws one menu frame in layers: the garage background, its picture with the glow, the screen
 * that gameState selects and, on top, the cursor. drawMenuScreen runs this sequence and brackets
 * the flat drawing with pushOverlay and popOverlay. The screen functions work in menu space with y
 * upwards and undo a translation with its opposite, so an unbalanced one would shift whatever is
 * drawn next. Highlights are read from menuHover, and the pulsing texts run on menuClock.
 */
#include "frontend/menu_screens.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>

#include "frontend/garage_background.h"
#include "frontend/menu_layout.h"
#include "frontend/menu_widgets.h"
#include "gfx/draw_shortcuts.h"
#include "gfx/render_targets.h"
#include "gfx/screen_quads.h"
#include "gfx/text.h"
#include "gfx/texture.h"
#include "platform/platform.h"
#include "race/hud.h"
#include "state/car_table.h"
#include "state/frame_clock.h"
#include "state/frame_passes.h"
#include "state/game_state.h"
#include "state/menu_state.h"
#include "state/race_selection.h"
#include "state/settings.h"

float mapMarkerClock = 0.0f;

namespace {

void white() { glColor4f(1, 1, 1, 1); }

// Translated to the button's place, then its label printed beside the icon.
void menuButton(int row, int flag, const char* label, int labelX = 650, int glyphSet = 1) {
    // The flag indexes menuHover and need not follow the row: the main menu's row 4 uses flag 3.
    // Panel and label share one y, so they stay aligned.
    const int y = buttonRowY(row);
    glTranslatef(560, float(y), 0);
    drawMenuButton(menuHover[flag]);
    // The label's coordinates are absolute, so the shift has to be undone before it is printed.
    glTranslatef(-560, -float(y), 0);
    printSmall(labelX, y, glyphSet, "%s", label);
}

void prepareOverlay() {
    glEnable(GL_BLEND);
    glDisable(GL_LIGHTING);
    white();
}

// Multiplied over the whole screen: the pause, Options and text screens sit
// on a darkened garage.
void darkenScreen() {
    prepareOverlay();
    // The result is texture times screen: a texel of 0.5 halves the picture beneath, and a white
    // one leaves it alone.
    glBlendFunc(GL_DST_COLOR, GL_ZERO);
    glBindTexture(GL_TEXTURE_2D, textureSlots[16]);
    drawTexturedRect(0, 0, 800, 600);
    glDisable(GL_BLEND);
}

// Pulsing texts: sin(0.7 x menu clock) + offset; above 1 draws fully opaque.
float pulsingAlpha(float offset) { return std::sin(0.7f * menuClock) + offset; }

void drawMainMenu() {
    glDisable(GL_DEPTH_TEST);
    prepareOverlay();
    glTranslatef(100, 450, 0);
    drawMultiplyThenAdd(textureSlots[21], textureSlots[22], 0, 0, 600, 150);
    glDisable(GL_BLEND);
    glTranslatef(-100, -450, 0);
    menuButton(2, 0, "Career");
    menuButton(3, 1, "Quick race");
    menuButton(4, 3, "Options");
    menuButton(5, 4, "Quit");
}

void drawQuitConfirmation() {
    prepareOverlay();
    glDisable(GL_BLEND);
    printLarge(35, 300, 1, "   Do you really want to quit?");
    menuButton(2, 0, "Yes");
    menuButton(4, 4, "No");
}

void drawCareerMenu() {
    prepareOverlay();
    glDisable(GL_BLEND);
    printLarge(200, 500, 1, "      Zida Driver Career");
    menuButton(2, 1, "New game");
    menuButton(3, 2, "Continue game", 637);
    menuButton(4, 3, "Back");
}

void drawStatBars() {
    const float values[3] = {playerPower, playerMaxSpeed, playerSuspension};
    for (int i = 0; i < 3; ++i) {
        // The bars sit at 125, 75 and 25, each 25 units below its caption.
        const float y = 125.0f - 50.0f * float(i);
        glTranslatef(50, y, 0);
        drawStatBar(values[i]);
        glTranslatef(-50, -y, 0);
    }
}

void printStatCaptions() {
    printSmall(50, 150, 1, "Power");
    printSmall(50, 100, 1, "Max speed");
    printSmall(50, 50, 1, "Suspension");
}

void drawGarage() {
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    white();
    // Has to run before the bars, which read the three ratings that it writes.
    updateSelectedCarRatings();
    drawStatBars();

    prepareOverlay();
    if (!career.carOwned[selectedCar]) {
        glBlendFunc(GL_ONE, GL_ONE);
        glBindTexture(GL_TEXTURE_2D, textureSlots[18]);
        glTranslatef(400, 320, 0);
        // Drawn twice on purpose of brightness: with GL_ONE, GL_ONE a texel of 0.3 adds 0.6 in
        // all, while black adds nothing.
        drawTexturedRect(-150, -150, 150, 150);
        drawTexturedRect(-150, -150, 150, 150);
        glTranslatef(-400, -320, 0);
    }
    glDisable(GL_BLEND);

    printLarge(320, 550, 1, "    Garage");
    printStatCaptions();
    menuButton(1, 1, "  Car");
    printSmall(650, 398, 1, "<");
    menuButton(2, 2, "Car");
    printSmall(650, 348, 1, "    >");
    menuButton(3, 3, "Tuning");
    menuButton(4, 4, "Select race");
    menuButton(5, 0, "Back");
}

// In menu space, not relative to the map picture, whose lower-left corner is at (25, 25).
struct MapPoint {
    float x, y;
};

// The race marker's place on the city map, races 1 to 15.
const MapPoint racePoints[15] = {
    {365, 110}, {160, 335}, {210, 420}, {440, 220}, {430, 390}, {135, 200}, {360, 250}, {200, 290},
    {250, 160}, {450, 370}, {390, 340}, {180, 260}, {240, 470}, {320, 320}, {250, 350},
};

void drawRaceMarker(int race, float pulse) {
    // Races count from 1 and the table from 0, so race 1 reads entry 0. A number outside 1 to 15
    // gets the origin instead of a read past the table.
    const bool placed = race >= 1 && race <= 15;
    const MapPoint point = placed ? racePoints[race - 1] : MapPoint{0, 0};
    // A bestPlace of 0, as a new career sets it, means no result yet, so the lower bound keeps it
    // off the podium.
    const bool podium = race >= 1 && race <= RACE_SLOTS && career.raceResults[race - 1].bestPlace >= 1 &&
                        career.raceResults[race - 1].bestPlace <= 3;
    glTranslatef(point.x, point.y, 0);
    glBindTexture(GL_TEXTURE_2D, tgaTextures[podium ? 6 : 7].name);
    glScalef(pulse, pulse, 1);
    drawTexturedRect(-10, -10, 10, 10);
    // Undone in reverse order, scale before shift. The caller's pulse stays between 0.75 and 1.25,
    // so the division is defined.
    glScalef(1.0f / pulse, 1.0f / pulse, 1);
    glTranslatef(-point.x, -point.y, 0);
}

void drawRaceMap() {
    mapMarkerClock += 0.1f * timeFactor;
    // Swings between 0.75 and 1.25, which takes the marker's 20-unit square from 15 to 25 units.
    const float pulse = 1.0f + 0.25f * std::sin(mapMarkerClock);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    white();
    prepareOverlay();

    glTranslatef(25, 25, 0);
    // Stays in force for the marker below, which sets no blend function itself.
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glBindTexture(GL_TEXTURE_2D, tgaTextures[8].name);
    drawTexturedRect(0, 0, 512, 512);
    glTranslatef(-25, -25, 0);
    drawRaceMarker(selectedRace, pulse);

    glDisable(GL_BLEND);
    printLarge(315, 550, 1, " City map");
    menuButton(1, 0, "Race");
    printSmall(650, 400, 1, "     >");
    menuButton(3, 1, "  Race");
    printSmall(650, 300, 1, "<");
    menuButton(4, 2, "Start");
    menuButton(5, 3, "Back");

    // The offset 1.1 keeps alpha between 0.1 and 2.1, so the race number never vanishes; the
    // offset 1.0 of other texts lets them reach 0.
    textAlpha = pulsingAlpha(1.1f);
    printLarge(587, 344, 1, "Race %2i", selectedRace);
    // Texts printed later share this value and would pulse too without the reset.
    textAlpha = 1.0f;
    textColor = 0;
    white();
}

void drawTuning() {
    prepareOverlay();
    glDisable(GL_BLEND);
    updateSelectedCarRatings();
    drawStatBars();

    printLarge(260, 500, 1, "     Car Tuning");
    printStatCaptions();
    printSmall(150, 400, 1, "       1-st tuning package");
    printSmall(150, 350, 1, "       2-nd tuning package");
    printSmall(150, 300, 1, "       3-rd tuning package");

    // Integer division counts whole steps of 250: 600 gives 2, while 1000 gives 4 and is cut to 3.
    const int available = std::min(career.careerMoney / 250, 3);
    textAlpha = pulsingAlpha(1.0f);
    printSmall(50, 200, 1, "Tuning packages available for installation: %2i", available);
    textAlpha = 1.0f;

    // Package 0 takes row 1 and flag 0, package 2 takes row 3 and flag 2; flag 3 is left for Back.
    for (int package = 0; package < TUNING_PACKAGES; ++package)
        menuButton(package + 1, package, career.tuningInstalled[selectedCar][package] ? "Installed" : "Set up!");
    menuButton(5, 3, "Back");
}

// The text screen: a page nothing opens, kept as a short guide to driving.
void drawTextScreen() {
    darkenScreen();
    printLarge(320, 510, 0, "How to drive");
    static const char* const lines[15] = {
        "Up arrow        throttle",
        "Down arrow      brake; stop, let go, press again: reverse",
        "Left, Right     steer",
        "Space           nitro; drifting fills it up again",
        "C               near or far chase camera",
        "Escape          pause, once the countdown is over",
        "F               frame-rate counter",
        "",
        "Finish on the podium to unlock the next race.",
        "Every career race pays: more for a better place.",
        "",
        "Click a button to choose it. The garage shows",
        "your car; tuning packages raise its ratings.",
        "A quick race takes a random car and city.",
        "Screen settings take effect after a restart.",
    };
    // One height per entry of lines, in the same order. The step from 260 to 190 sets the menu
    // part apart under its own heading.
    static const int lineY[15] = {440, 420, 400, 380, 360, 340, 320, 300, 280, 260, 190, 170, 150, 130, 110};
    for (int i = 0; i < 15; ++i) printSmall(15, lineY[i], 0, "%s", lines[i]);
    printSmall(15, 190, 1, "In the menus");
    menuButton(3, 2, "Back", 650, 0);
}

void drawPause() {
    darkenScreen();
    printLarge(357, 500, 1, "Pause");
    menuButton(2, 1, "Continue");
    menuButton(3, 2, "Restart");
    menuButton(4, 3, "Exit");
}

// Goes by the width alone. Another width gives nullptr, for which printOption prints the caption
// without a value.
const char* resolutionText() {
    switch (screenWidth) {
    case 640: return "640x480";
    case 800: return "800x600";
    case 1024: return "1024x768";
    default: return nullptr;
    }
}

const char* bitsText(int bits, int low, const char* lowText, int high, const char* highText) {
    if (bits == low) return lowText;
    if (bits == high) return highText;
    return nullptr;
}

void printOption(const char* caption, int y, int valueX, const char* value) {
    printSmall(150, y, 1, "%s", caption);
    if (value) printSmall(valueX, y, 1, "%s", value);
}

void drawOptions() {
    darkenScreen();
    menuButton(2, 0, "Apply");
    menuButton(4, 4, "Back");
    printLarge(320, 550, 1, "Options");
    if (settingsApplied) {
        textAlpha = pulsingAlpha(1.0f);
        printSmall(135, 100, 1, "Changes will be applyed after reload of the game");
        textAlpha = 1.0f;
    }
    // These heights have to match the bands of cursorInOptionRow: its first, 130 to 160 downwards,
    // is 440 to 470 upwards, which holds the text at 450.
    printOption("Display resolution", 450, 355, resolutionText());
    printOption("Color depth", 400, 360, bitsText(colorBits, 16, "16 bit", 32, "32 bit"));
    printOption("Depth buffer", 350, 360, bitsText(depthBits, 16, "16 bit", 24, "24 bit"));
    printOption("Sound", 250, 360, soundOn ? "YES" : "NO");
    printOption("Music", 200, 360, musicOn ? "YES" : "NO");
}

void drawCurrentScreen() {
    switch (gameState) {
    case 1: drawMainMenu(); break;
    case 90: drawQuitConfirmation(); break;
    case 20: drawCareerMenu(); break;
    case 2: drawGarage(); break;
    case 21: drawRaceMap(); break;
    case 29: drawTuning(); break;
    case 50: drawTextScreen(); break;
    case 4: drawPause(); break;
    case 5: drawOptions(); break;
    default: break;
    }
}

// Lists the same states as drawCurrentScreen. A state added only there would be drawn without the
// garage background behind it.
bool isMenuScreen(int state) {
    switch (state) {
    case 1: case 2: case 4: case 5: case 20: case 21: case 29: case 50: case 90: return true;
    default: return false;
    }
}

// The cursor's arrow, its tip at the mouse.
void drawCursor() {
    int mouseX, mouseY;
    platformCursorPosition(mouseX, mouseY);
    menuCursorFromMouse(mouseX, mouseY);
    glDisable(GL_BLEND);
    glBindTexture(GL_TEXTURE_2D, textureSlots[14]);
    // Turns y upwards and allows for the tip being 20 above the arrow's origin: cursorY 100 gives
    // y 480, and the tip lands at 500, which is 600 - 100.
    const float x = float(cursorX), y = float(580 - cursorY);
    glTranslatef(x, y, 0);
    glBegin(GL_TRIANGLES);
    glTexCoord2f(0.5f, 1); glVertex2f(0, 20);
    glTexCoord2f(0, 0); glVertex2f(0, 0);
    glTexCoord2f(1, 0); glVertex2f(15, 5);
    glEnd();
    glTranslatef(-x, -y, 0);
}

}  // namespace

void updateSelectedCarRatings() {
    const int car = std::clamp(selectedCar, 0, CAR_SPEC_ROWS - 1);
    const int32_t* packages = career.tuningInstalled[car];
    // Each entry of 1 adds 0.05. With two of them a power of 0.95 comes to 1.05 and is capped at
    // 1.0 below.
    const float tuning = 0.05f * float(packages[0] + packages[1] + packages[2]);
    playerPower = std::min(carSpecs[car].power + tuning, 1.0f);
    playerMaxSpeed = std::min(carSpecs[car].maxSpeed + tuning, 1.0f);
    playerSuspension = std::min(carSpecs[car].suspension + tuning, 1.0f);
}

void menuCursorFromMouse(int mouseX, int mouseY) {
    // The menu space is 800 x 600 whatever the resolution; at 1024 x 768 the
    // factor is 0.75, so the cursor stops at 767 x 575, still inside every button.
    switch (resolutionIndex) {
    // Stretches 640 x 480 to the menu space: mouse x 639 gives 798.75, cut to 798.
    case 0:
        cursorX = int(float(mouseX) * 1.25f);
        cursorY = int(float(mouseY) * 1.25f);
        break;
    case 2:
        cursorX = int(float(mouseX) * 0.75f);
        cursorY = int(float(mouseY) * 0.75f);
        break;
    default:
        cursorX = mouseX;
        cursorY = mouseY;
        break;
    }
}

// The background is drawn in menu states only, so without the state test another state's frame
// would count on a clear that never comes.
bool menuScreenClearsWindow() { return isMenuScreen(gameState) && garageClearsAfterReflection(); }

void drawMenuScreen() {
    decayMenuOffsets();
    // Advanced before any drawing, so a button's spin and its undoing use the same clock value
    // within a frame.
    menuClock += 0.2f * timeFactor;
    white();
    if (isMenuScreen(gameState)) drawGarageBackground();

    pushOverlay();

    // The garage picture, then its glow added over it. The glow's layer covers
    // much of the screen: the rasteriser starts on it while the screen's
    // buttons and texts are set up.
    glDisable(GL_LIGHTING);
    white();
    drawScreenCopyWithGlow();
    handToRasteriser();
    markFramePass("glow composite");
    glDisable(GL_DEPTH_TEST);
    white();

    drawCurrentScreen();
    drawCursor();
    markFramePass("screen and cursor");

    glEnable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    popOverlay();
}
