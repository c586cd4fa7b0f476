/*
 * Turns clicks and cursor positions into menu actions, with gameState as the number of the current
 * screen. A click goes from handleMenuClick to the handler for that state, which tests its buttons
 * in turn and returns whether one of them acted. Handlers change the shared career, selection and
 * settings values directly, and most finish by setting a new state. Hovering runs separately,
 * through a table of buttons for each screen, and changes only the menuHover flags. A new screen
 * therefore needs a case in both switches.
 */
#include "frontend/menu_controller.h"

#include "audio/game_sounds.h"
#include "audio/music_fade.h"
#include "audio/sound_source.h"
#include "frontend/menu_layout.h"
#include "frontend/new_career.h"
#include "platform/random.h"
#include "race/lifecycle.h"
#include "race/results.h"
#include "state/car_table.h"
#include "state/game_state.h"
#include "state/menu_state.h"
#include "state/race_cars.h"
#include "state/race_selection.h"
#include "state/settings.h"

namespace {

// Taken from careerMoney for a tuning package; the same for each of them.
constexpr int PACKAGE_PRICE = 250;

// Whether the multi-click under way has already changed the screen.
bool multiClickChangedScreen = false;

void playClick() {
    if (soundOn) menuClickSound.play();
}

void playHover() {
    if (soundOn) menuHoverSound.play();
}

// The common ending of most actions: a new screen (or none), the click, the reset.
void goTo(int state) {
    gameState = state;
    playClick();
    resetMenuState();
}

// Maps count from 1 and cars from 0: a draw of 17 would give map 17 % 9 + 1 = 9, or car 17 % 6 =
// 5.
void drawQuickRace() {
    quickRaceMap = gameRand() % 9 + 1;
    selectedCar = gameRand() % 6;
}

// Both career flags are cleared and the ratings copied before startRace, so the race starts with
// the values of the car just drawn.
void quickRace() {
    gameState = 0;
    careerRewardPending = false;
    careerMode = false;
    drawQuickRace();
    // The car's own ratings: a quick race has no tuning.
    playerPower = carSpecs[selectedCar].power;
    playerMaxSpeed = carSpecs[selectedCar].maxSpeed;
    playerSuspension = carSpecs[selectedCar].suspension;
    startRace(quickRaceMap);
    playClick();
    resetMenuState();
}

bool mainMenuClick() {
    if (cursorInButtonRow(2)) goTo(20);
    else if (cursorInButtonRow(3)) quickRace();
    else if (cursorInButtonRow(4)) goTo(5);
    else if (cursorInButtonRow(5)) goTo(90);
    else return false;
    return true;
}

// Confirming only raises quitRequested and leaves gameState at 90; nothing is closed from inside
// the click.
bool quitConfirmationClick() {
    if (cursorInButtonRow(2)) {
        quitRequested = true;
        playClick();
        resetMenuState();
    } else if (cursorInButtonRow(4)) {
        goTo(1);
    } else {
        return false;
    }
    return true;
}

// Exactly 250 is enough and leaves 0. With too little money, or the package already installed,
// nothing is bought or saved, but the click still sounds and counts as handled.
void buyPackage(int package) {
    int32_t& installed = career.tuningInstalled[selectedCar][package];
    if (career.careerMoney >= PACKAGE_PRICE && installed == 0) {
        career.careerMoney -= PACKAGE_PRICE;
        installed = 1;
        // Kept at once, as a race's rewards are: the money is spent.
        saveCareer();
    }
    playClick();
}

bool tuningClick() {
    if (cursorInButtonRow(5)) {
        goTo(2);
        return true;
    }
    // Package 0 sits in row 1, package 1 in row 2 and so on. Row 5, the way back to the garage,
    // has been tested already.
    for (int package = 0; package < TUNING_PACKAGES; ++package) {
        if (cursorInButtonRow(package + 1)) {
            buyPackage(package);
            return true;
        }
    }
    return false;
}

bool careerMenuClick() {
    if (cursorInButtonRow(2)) {
        gameState = 2;
        startNewCareer();
        playClick();
        resetMenuState();
    } else if (cursorInButtonRow(3)) {
        goTo(2);
    } else if (cursorInButtonRow(4)) {
        goTo(1);
    } else {
        return false;
    }
    return true;
}

bool textScreenClick() {
    if (!cursorInButtonRow(3)) return false;
    goTo(1);
    return true;
}

bool garageClick() {
    // Cars that are not owned can be looked at too, so ownership is checked here for the actions
    // that need it.
    const bool owned = career.carOwned[selectedCar];
    if (cursorInButtonRow(5)) {
        goTo(1);
        // Leaving while looking at a car that is not owned falls back to car 0, so the selection
        // does not stay on it.
        if (!owned) selectedCar = 0;
    } else if (cursorInButtonRow(1)) {
        if (selectedCar > 0) --selectedCar;
        playClick();
        resetMenuState();
    } else if (cursorInButtonRow(2)) {
        if (selectedCar < lastCarIndex) ++selectedCar;
        playClick();
        // For a car that is not owned, rows 3 and 4 fall through to the final else: no sound, and
        // the click counts as unhandled.
        resetMenuState();
    } else if (cursorInButtonRow(3) && owned) {
        goTo(29);
    } else if (cursorInButtonRow(4) && owned) {
        goTo(21);
    } else {
        return false;
    }
    return true;
}

// Resumes the race that was paused, so unlike restartRace it neither ends nor starts one. It also
// plays no click.
void continueRace() {
    gameState = 0;
    if (musicOn) {
        // The activation in the pause screen may have started the menu music:
        // it must neither go on under the race music nor start again later.
        menuMusic.stopAndRewind();
        raceMusic.play();
    }
    menuMusicPending = false;
    musicVolumeRamp = -1.5f;
    resetMenuState();
}

void restartRace() {
    // The state is the race's before the end, so the end requests no menu music.
    gameState = 0;
    endRace();
    // A career restart repeats the selected race and leaves careerRewardPending as it stands.
    if (careerMode) {
        startRace(selectedRace);
    } else {
        // A new map and car; the ratings stay those of the race before.
        careerRewardPending = false;
        careerMode = false;
        drawQuickRace();
        startRace(quickRaceMap);
    }
    playClick();
    resetMenuState();
}

bool pauseClick() {
    if (cursorInButtonRow(2)) continueRace();
    else if (cursorInButtonRow(3)) restartRace();
    else if (cursorInButtonRow(4)) leaveRace(false);
    else return false;
    return true;
}

// Keeps selectedRace between 1 and racesUnlocked. With 3 races unlocked, a step up from 3 stays at
// 3, yet the click still sounds.
bool raceMapClick() {
    if (cursorInButtonRow(1)) {
        if (selectedRace < career.racesUnlocked) ++selectedRace;
        playClick();
    } else if (cursorInButtonRow(3)) {
        if (selectedRace > 1) --selectedRace;
        playClick();
    } else if (cursorInButtonRow(4)) {
        gameState = 0;
        careerRewardPending = true;
        careerMode = true;
        startRace(selectedRace);
        playClick();
        resetMenuState();
    } else if (cursorInButtonRow(5)) {
        goTo(2);
    } else {
        return false;
    }
    return true;
}

// Goes round 640x480, 800x600 and 1024x768, then back to the first. The width alone decides the
// step, and any other width is left as it is.
void stepResolution() {
    if (screenWidth == 640) {
        screenWidth = 800;
        screenHeight = 600;
    } else if (screenWidth == 800) {
        screenWidth = 1024;
        screenHeight = 768;
    } else if (screenWidth == 1024) {
        screenWidth = 640;
        screenHeight = 480;
    }
}

// Acts on the menu music at once: switching off also rewinds it, so switching on starts it from
// the beginning.
void toggleMusic() {
    if (musicOn) {
        musicOn = false;
        menuMusic.stopAndRewind();
    } else {
        musicOn = true;
        menuMusic.play();
        musicVolumeRamp = -1.5f;
    }
}

bool optionsClick() {
    if (cursorInButtonRow(2)) {
        playClick();
        resetMenuState();
        // The option rows below only change the values; this flag marks them as applied.
        settingsApplied = true;
        return true;
    }
    if (cursorInButtonRow(4)) {
        goTo(1);
        return true;
    }
    // Every option row answers with the hover sound, the Sound and Music rows too.
    if (cursorInOptionRow(OptionRow::Resolution)) {
        playHover();
        resetMenuState();
        stepResolution();
    } else if (cursorInOptionRow(OptionRow::ColorDepth)) {
        playHover();
        resetMenuState();
        // The else matters: two separate tests would turn 16 into 32 and straight back. A value
        // other than these two stays unchanged.
        if (colorBits == 16) colorBits = 32;
        else if (colorBits == 32) colorBits = 16;
    } else if (cursorInOptionRow(OptionRow::DepthBuffer)) {
        playHover();
        resetMenuState();
        if (depthBits == 16) depthBits = 24;
        else if (depthBits == 24) depthBits = 16;
    } else if (cursorInOptionRow(OptionRow::Sound)) {
        playHover();
        resetMenuState();
        // Flipped after the hover sound, so switching sound off is still heard, while switching it
        // on is silent.
        soundOn = !soundOn;
    } else if (cursorInOptionRow(OptionRow::Music)) {
        playHover();
        resetMenuState();
        toggleMusic();
    } else {
        return false;
    }
    return true;
}

// States without a case, such as 0 during a race, ignore the click and return false.
bool clickCurrentScreen() {
    switch (gameState) {
    case 1: return mainMenuClick();
    case 90: return quitConfirmationClick();
    case 29: return tuningClick();
    case 20: return careerMenuClick();
    case 50: return textScreenClick();
    case 2: return garageClick();
    case 4: return pauseClick();
    case 21: return raceMapClick();
    case 5: return optionsClick();
    default: return false;
    }
}

// Pairs a button's row with its index in menuHover. The two differ between screens: row 2 uses
// flag 0 in the main menu but flag 1 in the pause menu.
struct HoverButton {
    int row;
    int flag;
};

void hoverButtons(const HoverButton* buttons, int count) {
    for (int i = 0; i < count; ++i) {
        bool& flag = menuHover[buttons[i].flag];
        bool lit = cursorInButtonRow(buttons[i].row);
        // An installed tuning package cannot be bought, so its button never lights.
        if (gameState == 29 && buttons[i].row <= TUNING_PACKAGES)
            lit = lit && career.tuningInstalled[selectedCar][buttons[i].row - 1] == 0;
        // The flag still holds the previous result here, so the sound plays once as the cursor
        // enters and not again while it rests there.
        if (lit && !flag) playHover();
        flag = lit;
    }
}

// Takes the count from the array's type, so a table can gain a row without a number to keep in
// step.
template <int N>
void hoverButtons(const HoverButton (&buttons)[N]) {
    hoverButtons(buttons, N);
}

}  // namespace

// Stops the second click of a double-click from pressing whatever button the new screen has under
// the cursor. Where the first click kept the screen, the second still counts: a double-click on
// the garage's next button moves two cars on, if there are that many.
bool handleMenuClick(int clickCount) {
    if (clickCount > 1 && multiClickChangedScreen) return false;
    if (clickCount <= 1) multiClickChangedScreen = false;
    const int before = gameState;
    const bool acted = clickCurrentScreen();
    // The state is compared rather than the return value, since many handled clicks stay on the
    // same screen.
    if (acted && gameState != before) multiClickChangedScreen = true;
    return acted;
}

void updateMenuHover() {
    static const HoverButton mainMenu[] = {{2, 0}, {3, 1}, {4, 3}, {5, 4}};
    static const HoverButton quitConfirmation[] = {{2, 0}, {4, 4}};
    static const HoverButton tuning[] = {{5, 3}, {1, 0}, {2, 1}, {3, 2}};
    static const HoverButton careerMenu[] = {{2, 1}, {3, 2}, {4, 3}};
    static const HoverButton garage[] = {{5, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}};
    static const HoverButton textScreen[] = {{3, 2}};
    static const HoverButton pause[] = {{2, 1}, {3, 2}, {4, 3}};
    static const HoverButton raceMap[] = {{1, 0}, {3, 1}, {4, 2}, {5, 3}};
    // Only the two buttons are listed; the option rows do not light through menuHover.
    static const HoverButton options[] = {{2, 0}, {4, 4}};
    switch (gameState) {
    case 1: hoverButtons(mainMenu); break;
    case 90: hoverButtons(quitConfirmation); break;
    case 29: hoverButtons(tuning); break;
    case 20: hoverButtons(careerMenu); break;
    case 2: hoverButtons(garage); break;
    case 50: hoverButtons(textScreen); break;
    case 4: hoverButtons(pause); break;
    case 21: hoverButtons(raceMap); break;
    case 5: hoverButtons(options); break;
    // In a state without a table the flags keep their last values.
    default: break;
    }
}
