// The menu screens as drawn by the real frame driver in the game's window on
// the generated data set: every screen draws, a highlighted button changes
// its pixels where the controller hit-tests it, the stat bars are as wide as
// the ratings, the Options screen shows the settings in memory, the lock and
// the race marker show, and the cursor is read from the window's client area.
// Set QUELLON_SCREENSHOT_DIR to keep a picture of every screen.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "app/frame.h"
#include "app/winproc.h"
#include "common/image_write.h"
#include "frontend/menu_layout.h"
#include "frontend/menu_screens.h"
#include "menu_fixture.h"
#include "state/car_table.h"
#include "state/game_state.h"
#include "state/menu_state.h"
#include "state/race_selection.h"
#include "state/settings.h"

namespace {

using Frame = std::vector<uint8_t>;

// Inclusive pixel rectangle, y upwards like the menu space.
struct Box {
    int x0, y0, x1, y1;
    bool holds(int x, int y) const { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }
};

const uint8_t* pixel(const Frame& frame, int x, int y) { return &frame[(size_t(y) * 800 + x) * 3]; }

bool isWhite(const uint8_t* p) { return p[0] > 200 && p[1] > 200 && p[2] > 200; }

int channelDifference(const uint8_t* a, const uint8_t* b) {
    int d = 0;
    for (int c = 0; c < 3; ++c) d = std::max(d, std::abs(int(a[c]) - int(b[c])));
    return d;
}

class MenuScreens : public MenuTest {
protected:
    MenuScreens() : MenuTest(Needs::Drawing) {}

    // Two frames of the same screen, so that the glow has settled on it; the
    // cursor's box of the second is remembered.
    Frame frame() {
        drawMenuFrame();
        Frame f = drawMenuFrame();
        cursorBoxes.push_back({cursorX - 2, 578 - cursorY, cursorX + 17, 602 - cursorY});
        return f;
    }
    // Pixels that differ by more than a small tolerance, inside a box and outside
    // all of the given boxes (the cursors always left out).
    int changedInside(const Frame& a, const Frame& b, const Box& box) const {
        int n = 0;
        for (int y = std::max(box.y0, 0); y <= std::min(box.y1, 599); ++y)
            for (int x = std::max(box.x0, 0); x <= std::min(box.x1, 799); ++x)
                if (!onCursor(x, y) && channelDifference(pixel(a, x, y), pixel(b, x, y)) > 24) ++n;
        return n;
    }
    int changedOutside(const Frame& a, const Frame& b, std::initializer_list<Box> boxes) const {
        int n = 0;
        for (int y = 0; y < 600; ++y)
            for (int x = 0; x < 800; ++x) {
                bool inside = onCursor(x, y);
                for (const Box& box : boxes) inside = inside || box.holds(x, y);
                if (!inside && channelDifference(pixel(a, x, y), pixel(b, x, y)) > 24) ++n;
            }
        return n;
    }
    bool onCursor(int x, int y) const {
        for (const Box& box : cursorBoxes)
            if (box.holds(x, y)) return true;
        return false;
    }
    static void keep(const Frame& f, const std::string& name) {
        const char* dir = std::getenv("QUELLON_SCREENSHOT_DIR");
        if (!dir || !*dir) return;
        gen::Image image(800, 600, 3);
        for (int y = 0; y < 600; ++y)
            for (int x = 0; x < 800; ++x) std::copy_n(pixel(f, x, y), 3, image.at(x, 599 - y));
        EXPECT_TRUE(gen::writeBmp(std::string(dir) + "/" + name, image));
    }
    // White text pixels in a band of the screen, and the rightmost column holding one.
    static int whitePixels(const Frame& f, const Box& box, int* rightmost = nullptr) {
        int n = 0;
        if (rightmost) *rightmost = -1;
        for (int y = box.y0; y <= box.y1; ++y)
            for (int x = box.x0; x <= box.x1; ++x)
                if (isWhite(pixel(f, x, y))) {
                    ++n;
                    if (rightmost) *rightmost = std::max(*rightmost, x);
                }
        return n;
    }
    std::vector<Box> cursorBoxes;
};

TEST_F(MenuScreens, EveryScreenDrawsItsButtonsAndTexts) {
    const std::pair<int, const char*> screens[] = {
        {1, "menu_main.bmp"},   {90, "menu_quit.bmp"},    {20, "menu_career.bmp"}, {2, "menu_garage.bmp"},
        {21, "menu_race_map.bmp"}, {29, "menu_tuning.bmp"}, {50, "menu_text.bmp"},  {4, "menu_pause.bmp"},
        {5, "menu_options.bmp"},
    };
    for (auto [state, name] : screens) {
        gameState = state;
        const Frame f = frame();
        keep(f, name);
        // Every screen has a title or buttons in white text.
        EXPECT_GT(whitePixels(f, {0, 0, 799, 599}), 300) << name;
    }
}

TEST_F(MenuScreens, AHighlightedButtonChangesOnlyWhereTheControllerHitTestsIt) {
    // The menu clock stands at 40, so a lit icon stands turned by 400 degrees.
    Frame plain;
    for (const MenuButtonPlace& b : MENU_BUTTONS) {
        SCOPED_TRACE(testing::Message() << "screen " << b.state << " row " << b.row);
        for (bool& flag : menuHover) flag = false;
        if (plain.empty() || gameState != b.state) {
            gameState = b.state;
            plain = frame();
        }
        hoverAt(700, rowMiddleY(b.row));
        ASSERT_TRUE(menuHover[b.flag]);
        const Frame lit = frame();
        // The icon's square, centred 53 units into the button, in the row's band.
        const int hitTop = 600 - (125 + 50 * b.row), hitBottom = hitTop - 35;
        const int iconY = 455 - 50 * b.row;
        EXPECT_GT(iconY, hitBottom);
        EXPECT_LT(iconY, hitTop);
        const Box icon{613 - 33, iconY - 33, 613 + 33, iconY + 33};
        EXPECT_GT(changedInside(plain, lit, icon), 150);
        EXPECT_LT(changedOutside(plain, lit, {icon}), 20);
    }
}

TEST_F(MenuScreens, StatBarsAreAsWideAsTheRatingsWithTheTuning) {
    struct Case {
        int car;
        int packages;
        float power;   // worked out: the table's rating + 0.05 per package, at most 1
        float maxSpeed;
        float suspension;
    };
    carSpecs[1].power = 0.97f;   // so that the cap shows
    const Case cases[] = {
        {0, 0, 0.50f, 0.52f, 0.53f},
        {11, 3, 0.81f, 0.82f, 0.83f},
        {1, 2, 1.00f, 0.64f, 0.65f},
    };
    for (int state : {2, 29}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "screen " << state << " car " << c.car);
            gameState = state;
            selectedCar = c.car;
            career.carOwned[c.car] = true;
            for (int p = 0; p < TUNING_PACKAGES; ++p) career.tuningInstalled[c.car][p] = p < c.packages;
            const Frame f = frame();
            if (c.car == 11) keep(f, state == 2 ? "menu_garage_car11.bmp" : "menu_tuning_car11.bmp");
            EXPECT_NEAR(playerPower, c.power, 1e-5f);
            EXPECT_NEAR(playerMaxSpeed, c.maxSpeed, 1e-5f);
            EXPECT_NEAR(playerSuspension, c.suspension, 1e-5f);
            const float ratings[3] = {c.power, c.maxSpeed, c.suspension};
            for (int bar = 0; bar < 3; ++bar) {
                // The fill runs from x 1 to (rating - 0.4) x 1165 of the bar at (50, 125 - 50 k).
                const int y = 125 - 50 * bar + 7;
                int filled = 0;
                for (int x = 0; x < 800; ++x) {
                    const uint8_t* p = pixel(f, x, y);
                    if (p[0] > 150 && p[0] > p[2] + 80) ++filled;
                }
                EXPECT_NEAR(filled, (ratings[bar] - 0.4f) * 1165.0f - 1.0f, 4.0f) << "bar " << bar;
            }
        }
    }
}

TEST_F(MenuScreens, OptionsShowTheSettingsInMemory) {
    gameState = 5;
    const Box resolutionValue{350, 445, 450, 468};
    screenWidth = 640;
    const Frame at640 = frame();
    screenWidth = 1024;
    const Frame at1024 = frame();
    screenWidth = 700;
    const Frame at700 = frame();
    EXPECT_GT(whitePixels(at640, resolutionValue), 50);
    EXPECT_GT(changedInside(at640, at1024, resolutionValue), 50);
    EXPECT_LT(changedOutside(at640, at1024, {resolutionValue}), 20);
    EXPECT_EQ(whitePixels(at700, resolutionValue), 0) << "no value for a width the game does not know";
    // "1024x768" is one character longer than "640x480".
    int right640, right1024;
    whitePixels(at640, resolutionValue, &right640);
    whitePixels(at1024, resolutionValue, &right1024);
    EXPECT_NEAR(right1024 - right640, 10, 3);

    // A click on the Sound row shows "NO" in the next frame, one character shorter than "YES".
    screenWidth = 800;
    const Box soundValue{355, 245, 420, 268};
    const Frame yes = frame();
    ASSERT_TRUE(clickAt(290, 345));
    const Frame no = frame();
    int rightYes, rightNo;
    EXPECT_GT(whitePixels(yes, soundValue, &rightYes), 30);
    EXPECT_GT(whitePixels(no, soundValue, &rightNo), 30);
    EXPECT_NEAR(rightYes - rightNo, 10, 3);
    EXPECT_LT(changedOutside(yes, no, {soundValue}), 20);

    // Colour depth and depth buffer values, and the notice after "Apply".
    const Box colorValue{355, 395, 440, 418}, depthValue{355, 345, 440, 368}, notice{130, 95, 650, 118};
    colorBits = 16;
    depthBits = 16;
    const Frame bits16 = frame();
    colorBits = 32;
    depthBits = 24;
    const Frame bits32 = frame();
    EXPECT_GT(changedInside(bits16, bits32, colorValue), 20);
    EXPECT_GT(changedInside(bits16, bits32, depthValue), 20);
    EXPECT_LT(changedOutside(bits16, bits32, {colorValue, depthValue}), 20);
    EXPECT_EQ(whitePixels(bits32, notice), 0);
    menuClock = (3.14159f / 2.0f + 8.0f * 3.14159f) / 0.7f;   // the notice's pulse at its brightest
    settingsApplied = true;
    EXPECT_GT(whitePixels(frame(), notice), 200);
}

TEST_F(MenuScreens, ALockedCarShowsTheLockOverItsTurningCar) {
    gameState = 2;
    selectedCar = 3;
    career.carOwned[3] = true;
    const Frame owned = frame();
    career.carOwned[3] = false;
    const Frame locked = frame();
    keep(locked, "menu_garage_locked.bmp");
    const Box lock{250, 170, 550, 470};
    EXPECT_GT(changedInside(owned, locked, lock), 1000);
    EXPECT_LT(changedOutside(owned, locked, {lock}), 20);
}

TEST_F(MenuScreens, TheRaceMarkerStandsOnTheSelectedRaceAndShowsItsPodium) {
    gameState = 21;
    career.racesUnlocked = 4;
    selectedRace = 1;
    const Frame noPodium = frame();
    career.raceResults[0].bestPlace = 2;
    const Frame podium = frame();
    // The marker is 20 units square while the clock stands.
    const Box race1{355, 100, 375, 120};
    EXPECT_GT(changedInside(noPodium, podium, race1), 40);
    EXPECT_LT(changedOutside(noPodium, podium, {race1}), 20);

    selectedRace = 4;
    const Frame race4Frame = frame();
    const Box race4{430, 210, 450, 230}, raceNumber{580, 335, 700, 375};
    EXPECT_GT(changedInside(podium, race4Frame, race4), 40);
    EXPECT_LT(changedOutside(podium, race4Frame, {race1, race4, raceNumber}), 20);
}

TEST(MenuCursor, ScalesTheMouseToTheMenuSpaceByResolution) {
    struct Case {
        int resolution, mouseX, mouseY, x, y;
    };
    const Case cases[] = {
        {0, 100, 200, 125, 250}, {0, 639, 479, 798, 598}, {1, 613, 242, 613, 242},
        {2, 1023, 767, 767, 575}, {2, 801, 333, 600, 249},
    };
    const int kept = resolutionIndex;
    for (const Case& c : cases) {
        resolutionIndex = c.resolution;
        menuCursorFromMouse(c.mouseX, c.mouseY);
        EXPECT_EQ(cursorX, c.x);
        EXPECT_EQ(cursorY, c.y);
    }
    resolutionIndex = kept;
}

TEST_F(MenuScreens, InAWindowTheCursorIsTakenFromTheClientAreaAndHitsTheButtonDrawnThere) {
    // The window's client area away from the screen's origin.
    SDL_Window* window = SDL_GL_GetCurrentWindow();
    ASSERT_NE(window, nullptr);
    SDL_SetWindowPosition(window, -150, -100);
    gameState = 1;
    bool reached = false;
    for (int attempt = 0; attempt < 50 && !reached; ++attempt) {
        // Other tests' windows share the test display: ours goes on top so
        // that the pointer's motion reaches it.
        SDL_RaiseWindow(window);
        SDL_WarpMouseInWindow(window, 700, rowMiddleY(2));
        WindowMessage message;
        for (int i = 0; i < 20; ++i)
            if (platformPeekMessage(message)) windowProc(message);
        drawMenuFrame();
        reached = cursorX == 700 && cursorY == rowMiddleY(2);
        if (!reached) SDL_Delay(20);
    }
    ASSERT_TRUE(reached) << "cursor at " << cursorX << ", " << cursorY;
    windowProc(WindowMessage{MessageType::LButtonDown, 1, 0});
    EXPECT_EQ(gameState, 20);
}

}  // namespace
