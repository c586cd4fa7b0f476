// The menu controller screen by screen: every button and option row at its
// middle does its action with its sound and reset, every point just outside
// does nothing, the conditions hold, and the highlight follows the cursor
// with the hover sound.
#include <gtest/gtest.h>

#include "audio/music_fade.h"
#include "audio/sound_source.h"
#include "frontend/menu_controller.h"
#include "frontend/menu_layout.h"
#include "menu_fixture.h"
#include "state/frame_clock.h"
#include "state/game_state.h"
#include "state/menu_state.h"
#include "state/race_selection.h"
#include "state/settings.h"

namespace {

// A flag no screen uses: cleared only by the menu reset.
constexpr int RESET_MARKER = 7;

// One expected click result for the table-driven test below. A `next` equal to `state` means the
// click acts without leaving the screen: row 2 of screen 90 asks to quit, row 2 of screen 5
// applies the settings, and the arrows step a value.
struct ButtonCase {
    int state;
    int row;
    int next;     // the state after the click
    bool reset;   // whether the menu reset runs
};

// Every button whose action stays within the menus, in the order of the screens' tables.
const ButtonCase BUTTONS[] = {
    {1, 2, 20, true},  {1, 4, 5, true},   {1, 5, 90, true},
    {90, 2, 90, true}, {90, 4, 1, true},
    {29, 5, 2, true},  {29, 1, 29, false}, {29, 2, 29, false}, {29, 3, 29, false},
    {20, 2, 2, true},  {20, 3, 2, true},  {20, 4, 1, true},
    {50, 3, 1, true},
    {2, 5, 1, true},   {2, 1, 2, true},   {2, 2, 2, true},    {2, 3, 29, true}, {2, 4, 21, true},
    {21, 1, 21, false}, {21, 3, 21, false}, {21, 5, 2, true},
    {5, 2, 5, true},   {5, 4, 1, true},
};

// The nine screens that MENU_BUTTONS covers. Screen 4 is here although BUTTONS has no case for it,
// because points outside its buttons must do nothing as well.
const int SCREENS[] = {1, 90, 29, 20, 50, 2, 4, 21, 5};

// Field-by-field comparison of two careers: owned cars, installed packages, race results, unlocked
// races, score and money. A field added to CareerState must be added here too, or the test of
// outside points won't notice a click that changes it.
bool sameCareer(const CareerState& a, const CareerState& b) {
    for (int car = 0; car < CAR_SLOTS; ++car) {
        if (a.carOwned[car] != b.carOwned[car]) return false;
        for (int p = 0; p < TUNING_PACKAGES; ++p)
            if (a.tuningInstalled[car][p] != b.tuningInstalled[car][p]) return false;
    }
    for (int s = 0; s < RACE_SLOTS; ++s)
        if (a.raceResults[s].flag != b.raceResults[s].flag || a.raceResults[s].bestPlace != b.raceResults[s].bestPlace)
            return false;
    return a.racesUnlocked == b.racesUnlocked && a.careerScore == b.careerScore && a.careerMoney == b.careerMoney;
}

// Uses the fixture's default, Needs::Sound, so these tests run without a display, window or GL
// context.
class MenuController : public MenuTest {};

TEST_F(MenuController, EveryButtonActsAtItsMiddleWithTheClickSound) {
    // All cases share one fixture, so whatever an earlier click may have changed is set again at
    // the top of each pass.
    for (const ButtonCase& c : BUTTONS) {
        SCOPED_TRACE(testing::Message() << "screen " << c.state << " row " << c.row);
        gameState = c.state;
        // Rows 3 and 4 of screen 2 refuse a car that isn't owned. The row 2 case just before them
        // steps to the next car, so ownership has to be granted for whichever car is selected now.
        career.carOwned[selectedCar] = true;
        menuHover[RESET_MARKER] = true;
        // A sound that has finished still counts as played until it is rewound, so without this
        // the previous case's click would satisfy the check below.
        rewindSounds();
        EXPECT_TRUE(clickAt(700, rowMiddleY(c.row)));
        EXPECT_EQ(gameState, c.next);
        EXPECT_TRUE(clickSoundPlayed());
        EXPECT_FALSE(hoverSoundPlayed());
        // Checks both directions: the marker must be cleared when the case expects a reset and
        // must survive when it doesn't.
        EXPECT_EQ(!menuHover[RESET_MARKER], c.reset);
    }
}

TEST_F(MenuController, PointsJustOutsideTheButtonsAndRowsDoNothing) {
    std::vector<std::pair<int, int>> outside;
    // The edges themselves count as outside. Row 2, for example, has its top at 225, its middle at
    // 242 and its bottom at 260, so y 225 and y 260 both miss, as does x 600 at y 242.
    for (int row = 1; row <= 5; ++row) {
        const int top = 125 + 50 * row, middle = rowMiddleY(row);
        for (auto p : {std::pair{600, middle}, {700, top}, {700, top + 35}, {599, middle}}) outside.push_back(p);
    }
    // The Options rows' edges: x 130 and 450, and each row's top and bottom.
    for (int top : {130, 180, 230, 330, 380}) {
        // Each Options row is 30 high, so the row with top 130 is tried at y 130 and 160, and at x
        // 130 and 450 with y 145. The other tests click at x 290, halfway between the side edges.
        for (auto p : {std::pair{130, top + 15}, {450, top + 15}, {300, top}, {300, top + 30}}) outside.push_back(p);
    }
    // Every point is tried on every screen: 40 points on 9 screens make 360 clicks. That also
    // shows that a row of the Options screen doesn't answer elsewhere.
    for (int state : SCREENS) {
        for (auto [x, y] : outside) {
            SCOPED_TRACE(testing::Message() << "screen " << state << " at " << x << ", " << y);
            gameState = state;
            menuHover[RESET_MARKER] = true;
            const CareerState before = career;
            rewindSounds();
            EXPECT_FALSE(clickAt(x, y));
            EXPECT_EQ(gameState, state);
            // Both sounds are checked because buttons answer with the click sound and option rows
            // with the hover sound.
            EXPECT_FALSE(clickSoundPlayed() || hoverSoundPlayed());
            EXPECT_TRUE(menuHover[RESET_MARKER]);
            EXPECT_TRUE(sameCareer(before, career));
            // These are the values the fixture's set-up leaves. A click that reached the width row
            // by mistake would turn 800 into 1024.
            EXPECT_EQ(screenWidth, 800);
            EXPECT_TRUE(soundOn);
            EXPECT_FALSE(musicOn || settingsApplied || quitRequested);
        }
    }
}

TEST_F(MenuController, YesEndsTheGameAndNewGameStartsANewCareer) {
    gameState = 90;
    clickAt(700, rowMiddleY(2));
    EXPECT_TRUE(quitRequested);

    // Money, ownership and selection are all moved away from their new-career values first, so
    // that each check below can only pass if the click really resets them.
    gameState = 20;
    career.careerMoney = 5000;
    career.carOwned[4] = true;
    selectedCar = 4;
    clickAt(700, rowMiddleY(2));
    EXPECT_EQ(gameState, 2);
    EXPECT_EQ(career.careerMoney, 250);
    EXPECT_FALSE(career.carOwned[4]);
    EXPECT_EQ(selectedCar, 0);
    // The file holds 123 values of 4 bytes, 492 in all. A file that was never written reads as
    // empty and fails here.
    EXPECT_EQ(careerFileBytes().size(), 492u) << "saved at once";
}

// The switch mutes both sounds but must not block the action: the click still leads to screen 20.
// No rewind is needed first, since the fixture's set-up ends with one.
TEST_F(MenuController, TheSoundSwitchSilencesTheMenus) {
    soundOn = false;
    gameState = 1;
    hoverAt(700, rowMiddleY(2));
    clickAt(700, rowMiddleY(2));
    EXPECT_EQ(gameState, 20);
    EXPECT_FALSE(clickSoundPlayed() || hoverSoundPlayed());
}

TEST_F(MenuController, LockedCarOpensNeitherTuningNorTheRaceMapAndBackSelectsCarZero) {
    gameState = 2;
    selectedCar = 3;
    career.carOwned[3] = false;
    // A refused click returns false and leaves screen, sound and highlight flags alone, unlike an
    // arrow at its limit, which still counts as a click.
    for (int row : {3, 4}) {
        menuHover[RESET_MARKER] = true;
        EXPECT_FALSE(clickAt(700, rowMiddleY(row))) << row;
        EXPECT_EQ(gameState, 2);
        EXPECT_FALSE(clickSoundPlayed());
        EXPECT_TRUE(menuHover[RESET_MARKER]);
    }
    // Leaving with a locked car falls back to car 0, so a car that isn't owned doesn't stay
    // selected outside this screen.
    EXPECT_TRUE(clickAt(700, rowMiddleY(5)));
    EXPECT_EQ(gameState, 1);
    EXPECT_EQ(selectedCar, 0);

    // An owned car stays selected.
    gameState = 2;
    selectedCar = 3;
    career.carOwned[3] = true;
    clickAt(700, rowMiddleY(5));
    EXPECT_EQ(selectedCar, 3);
}

TEST_F(MenuController, CarArrowsStopAtTheFirstAndLastCarButStillClickAndReset) {
    struct Case {
        int car, row, expected;
    };
    // Row 1 steps back and row 2 forward within cars 0 to 11. Car 4 goes to 3 or 5, while car 0
    // with row 1 and car 11 with row 2 stay where they are.
    const Case cases[] = {{0, 1, 0}, {4, 1, 3}, {4, 2, 5}, {11, 2, 11}, {10, 2, 11}};
    for (const Case& c : cases) {
        gameState = 2;
        selectedCar = c.car;
        menuHover[RESET_MARKER] = true;
        rewindSounds();
        EXPECT_TRUE(clickAt(700, rowMiddleY(c.row)));
        EXPECT_EQ(selectedCar, c.expected) << c.car << " row " << c.row;
        EXPECT_TRUE(clickSoundPlayed());
        EXPECT_FALSE(menuHover[RESET_MARKER]);
    }
}

TEST_F(MenuController, APackageCosts250OnceAndTheCareerIsSavedAtOnce) {
    gameState = 29;
    selectedCar = 2;
    career.carOwned[2] = true;
    // The sum allows two purchases and no third: 520 - 250 = 270, 270 - 250 = 20, and 20 is less
    // than 250. Row 2 installs package index 1, so indexes run one below the rows.
    career.careerMoney = 520;
    clickAt(700, rowMiddleY(2));
    EXPECT_EQ(career.careerMoney, 270);
    EXPECT_EQ(career.tuningInstalled[2][1], 1);
    std::vector<char> saved = careerFileBytes();
    // Fatal on purpose: the lines below index into the bytes and would read past the end of an
    // empty vector.
    ASSERT_EQ(saved.size(), 492u);
    // Value 19 + 3 x car + package: the package flag; value 123: the money.
    EXPECT_EQ(saved[(18 + 3 * 2 + 1) * 4], 1);
    // The money is the last value, at byte 488, low byte first: 270 is stored as 14 and 1, and 14
    // + 1 * 256 = 270. The casts keep a byte of 128 or more from turning negative where char is
    // signed.
    EXPECT_EQ(uint8_t(saved[122 * 4]) | uint8_t(saved[122 * 4 + 1]) << 8, 270);

    // Installed already: only the click.
    rewindSounds();
    clickAt(700, rowMiddleY(2));
    EXPECT_EQ(career.careerMoney, 270);
    EXPECT_TRUE(clickSoundPlayed());

    // The next one; then too little money for the last.
    clickAt(700, rowMiddleY(1));
    EXPECT_EQ(career.careerMoney, 20);
    rewindSounds();
    // The click counts as handled and sounds even though the purchase is refused; only money and
    // package stay unchanged.
    EXPECT_TRUE(clickAt(700, rowMiddleY(3)));
    EXPECT_EQ(career.careerMoney, 20);
    EXPECT_EQ(career.tuningInstalled[2][2], 0);
    EXPECT_TRUE(clickSoundPlayed());
    EXPECT_EQ(gameState, 29);
}

TEST_F(MenuController, RaceArrowsStayWithinOneAndTheUnlockedRaces) {
    struct Case {
        int race, row, expected;
    };
    career.racesUnlocked = 3;
    // Row 1 steps forward and row 3 back, within races 1 to 3 here: race 3 with row 1 stays 3, and
    // race 1 with row 3 stays 1.
    const Case cases[] = {{1, 1, 2}, {2, 1, 3}, {3, 1, 3}, {3, 3, 2}, {1, 3, 1}};
    for (const Case& c : cases) {
        gameState = 21;
        selectedRace = c.race;
        menuHover[RESET_MARKER] = true;
        // Lights the button as a real cursor would before clicking. The rewind that follows
        // discards the hover sound this makes, so the last check hears only what comes after the
        // click.
        hoverAt(700, rowMiddleY(c.row));
        rewindSounds();
        EXPECT_TRUE(clickAt(700, rowMiddleY(c.row)));
        EXPECT_EQ(selectedRace, c.expected) << c.race << " row " << c.row;
        EXPECT_TRUE(clickSoundPlayed());
        // No reset: the clicked button keeps its highlight, so no hover sound follows.
        EXPECT_TRUE(menuHover[RESET_MARKER]);
        updateMenuHover();
        EXPECT_FALSE(hoverSoundPlayed());
    }
}

TEST_F(MenuController, OptionRowsCycleTheirValuesWithTheHoverSound) {
    struct Case {
        int y;          // a point inside the row
        int* value;     // the setting the row steps
        int from, to;
    };
    // The width cycles 640, 800, 1024 and back to 640; colour depth swaps 16 and 32, depth bits 16
    // and 24. A value outside its cycle, such as width 700, stays as it is, yet the row still
    // sounds and resets.
    const Case cases[] = {
        {145, &screenWidth, 640, 800},  {145, &screenWidth, 800, 1024}, {145, &screenWidth, 1024, 640},
        {145, &screenWidth, 700, 700},  {195, &colorBits, 16, 32},      {195, &colorBits, 32, 16},
        {195, &colorBits, 24, 24},      {245, &depthBits, 16, 24},      {245, &depthBits, 24, 16},
        {245, &depthBits, 32, 32},
    };
    for (const Case& c : cases) {
        gameState = 5;
        *c.value = c.from;
        menuHover[RESET_MARKER] = true;
        rewindSounds();
        EXPECT_TRUE(clickAt(290, c.y));
        EXPECT_EQ(*c.value, c.to) << "from " << c.from;
        EXPECT_TRUE(hoverSoundPlayed());
        EXPECT_FALSE(clickSoundPlayed());
        EXPECT_FALSE(menuHover[RESET_MARKER]);
        EXPECT_EQ(gameState, 5);
    }
    // The height follows the width.
    screenWidth = 1024;
    // From 1024 the width wraps to 640, which brings height 480; the next click gives 800 by 600.
    clickAt(290, 145);
    EXPECT_EQ(screenHeight, 480);
    clickAt(290, 145);
    EXPECT_EQ(screenHeight, 600);
    // Stepping the values doesn't apply them; that takes the click on row 2 below.
    EXPECT_FALSE(settingsApplied);
    clickAt(700, rowMiddleY(2));
    EXPECT_TRUE(settingsApplied);
}

TEST_F(MenuController, SoundAndMusicRowsSwitchAtOnce) {
    gameState = 5;
    clickAt(290, 345);
    EXPECT_FALSE(soundOn);
    EXPECT_TRUE(hoverSoundPlayed()) << "the row's sound plays before the switch turns it off";
    rewindSounds();
    clickAt(290, 345);
    EXPECT_TRUE(soundOn);
    // The sound is requested while soundOn is still false, so switching it on is silent, the
    // mirror image of switching it off.
    EXPECT_FALSE(hoverSoundPlayed());

    musicVolumeRamp = 0.5f;
    clickAt(290, 395);
    EXPECT_TRUE(musicOn);
    EXPECT_TRUE(playing(menuMusic.source));
    // Switching the music on restarts the volume ramp at -1.5, whatever value it had reached.
    EXPECT_FLOAT_EQ(musicVolumeRamp, -1.5f);
    clickAt(290, 395);
    EXPECT_FALSE(musicOn);
    EXPECT_FALSE(playing(menuMusic.source));
}

TEST_F(MenuController, ContinueStartsTheRaceMusicAloneAndPlaysNoClick) {
    // Reactivated in the pause screen: the menu music plays and is asked for again.
    ASSERT_TRUE(raceMusic.open("base/music/1.ogg", true, true));
    // The fixture opens only the menu music, so the race music is opened above; the fixture's
    // tear-down releases both.
    musicOn = true;
    gameState = 4;
    menuMusic.play();
    menuMusicPending = true;
    menuHover[RESET_MARKER] = true;
    EXPECT_TRUE(clickAt(700, rowMiddleY(2)));
    EXPECT_EQ(gameState, 0);
    EXPECT_TRUE(playing(raceMusic.source));
    EXPECT_FALSE(playing(menuMusic.source));
    EXPECT_FALSE(menuMusicPending);
    EXPECT_FLOAT_EQ(musicVolumeRamp, -1.5f);
    EXPECT_FALSE(clickSoundPlayed());
    EXPECT_FALSE(menuHover[RESET_MARKER]);
    // A fast frame of the race does not bring it back.
    framesPerSecond = 60.0f;
    startPendingMenuMusic();
    EXPECT_FALSE(playing(menuMusic.source));
}

TEST_F(MenuController, TheButtonUnderTheCursorLightsWithTheHoverSoundOnce) {
    for (const MenuButtonPlace& c : MENU_BUTTONS) {
        SCOPED_TRACE(testing::Message() << "screen " << c.state << " row " << c.row);
        gameState = c.state;
        // Starts each button unlit. The hover sound comes with the change from unlit to lit, so a
        // flag left over from the previous case would keep it silent.
        for (bool& flag : menuHover) flag = false;
        rewindSounds();
        hoverAt(700, rowMiddleY(c.row));
        for (int f = 0; f < 5; ++f) EXPECT_EQ(menuHover[f], f == c.flag) << "flag " << f;
        EXPECT_TRUE(hoverSoundPlayed());
        rewindSounds();
        // One pixel to the side is still the same button, so it stays lit without a second sound.
        hoverAt(701, rowMiddleY(c.row));
        EXPECT_FALSE(hoverSoundPlayed()) << "already lit";
        // The top edge belongs to no button: the highlight goes out, and going out makes no sound.
        hoverAt(700, 125 + 50 * c.row);
        EXPECT_FALSE(menuHover[c.flag]);
        EXPECT_FALSE(hoverSoundPlayed());
    }
}

TEST_F(MenuController, AnInstalledPackageNeverLights) {
    gameState = 29;
    // Package index 1 of car 0, the selected car after set-up, belongs to row 2, whose highlight
    // flag is also 1.
    career.tuningInstalled[0][1] = 1;
    hoverAt(700, rowMiddleY(2));
    EXPECT_FALSE(menuHover[1]);
    EXPECT_FALSE(hoverSoundPlayed());
}

TEST_F(MenuController, AfterAnActingClickTheNewScreensButtonUnderTheCursorLights) {
    // "Career" and "New game" share row 2: with the cursor kept still the new
    // screen's button lights at once, with the hover sound.
    gameState = 1;
    // On screen 1 row 2 lights flag 0, while on screen 20 the same row uses flag 1, so the check
    // on flag 1 can't pass on a leftover highlight.
    hoverAt(700, rowMiddleY(2));
    ASSERT_TRUE(clickAt(700, rowMiddleY(2)));
    rewindSounds();
    updateMenuHover();
    EXPECT_TRUE(menuHover[1]);
    EXPECT_TRUE(hoverSoundPlayed());
}

}  // namespace
