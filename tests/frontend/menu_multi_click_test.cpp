// A double click whose first click changes the screen does not let its second
// click act on the next screen, where a button may share the row: the career
// menu's "New game" under the main menu's "Career" would wipe the career.
#include <SDL.h>
#include <gtest/gtest.h>

#include "app/winproc.h"
#include "frontend/menu_layout.h"
#include "menu_fixture.h"
#include "state/game_state.h"
#include "state/race_selection.h"
#include "state/settings.h"

namespace {

intptr_t leftButtonDown(int x, int y, uint32_t clicks) {
    cursorX = x;
    cursorY = y;
    return windowProc(WindowMessage{MessageType::LButtonDown, clicks, 0});
}

class MultiClick : public MenuTest {
protected:
    // A career with something to lose, on disk and in memory.
    void SetUp() override {
        MenuTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        career.carOwned[3] = true;
        career.tuningInstalled[0][2] = 1;
        career.racesUnlocked = 6;
        career.careerScore = 500;
        career.careerMoney = 1750;
        saveCareer();
        savedCareer = careerFileBytes();
        ASSERT_EQ(savedCareer.size(), 492u);
    }
    void expectCareerKept() {
        EXPECT_EQ(careerFileBytes(), savedCareer);
        EXPECT_TRUE(career.carOwned[3]);
        EXPECT_EQ(career.careerMoney, 1750);
        EXPECT_EQ(career.racesUnlocked, 6);
    }
    std::vector<char> savedCareer;
};

TEST_F(MultiClick, DoubleClickOnCareerKeepsTheCareer) {
    gameState = 1;
    leftButtonDown(700, rowMiddleY(2), 1);
    EXPECT_EQ(gameState, 20);
    rewindSounds();
    EXPECT_EQ(leftButtonDown(700, rowMiddleY(2), 2), 0) << "the second click acts on nothing";
    EXPECT_EQ(gameState, 20);
    EXPECT_FALSE(clickSoundPlayed());
    // A triple click is still the same multi-click.
    leftButtonDown(700, rowMiddleY(2), 3);
    EXPECT_EQ(gameState, 20);
    expectCareerKept();

    // A single click once the career menu has shown starts the new career.
    leftButtonDown(700, rowMiddleY(2), 1);
    EXPECT_EQ(gameState, 2);
    EXPECT_EQ(career.careerMoney, 250);
    EXPECT_FALSE(career.carOwned[3]);
    EXPECT_NE(careerFileBytes(), savedCareer);
}

TEST_F(MultiClick, DoubleClickOnTuningBuysNothingAndOnSelectRaceStartsNoRace) {
    gameState = 2;
    leftButtonDown(700, rowMiddleY(3), 1);
    ASSERT_EQ(gameState, 29);
    leftButtonDown(700, rowMiddleY(3), 2);
    EXPECT_EQ(career.tuningInstalled[0][2], 1);
    career.tuningInstalled[0][2] = 0;   // package 2 is for sale now, the row is the same
    leftButtonDown(700, rowMiddleY(3), 3);
    EXPECT_EQ(career.tuningInstalled[0][2], 0);
    EXPECT_EQ(career.careerMoney, 1750);

    gameState = 2;
    leftButtonDown(700, rowMiddleY(4), 1);
    ASSERT_EQ(gameState, 21);
    leftButtonDown(700, rowMiddleY(4), 2);
    EXPECT_EQ(gameState, 21) << "no race started";
    EXPECT_FALSE(careerMode);
}

TEST_F(MultiClick, ADoubleClickThatStaysOnItsScreenActsTwice) {
    gameState = 21;
    selectedRace = 1;
    leftButtonDown(700, rowMiddleY(1), 1);
    leftButtonDown(700, rowMiddleY(1), 2);
    EXPECT_EQ(selectedRace, 3);
    // A scripted click without a count is a single click.
    gameState = 1;
    leftButtonDown(700, rowMiddleY(2), 0);
    EXPECT_EQ(gameState, 20);
    leftButtonDown(700, rowMiddleY(4), 0);
    EXPECT_EQ(gameState, 1);
}

class PlatformClicks : public MenuTest {
protected:
    PlatformClicks() : MenuTest(Needs::Race) {}
};

TEST_F(PlatformClicks, TheSystemsClickCountReachesTheButtonMessage) {
    for (Uint8 clicks : {Uint8(1), Uint8(2), Uint8(3)}) {
        SDL_Event event{};
        event.type = SDL_MOUSEBUTTONDOWN;
        event.button.button = SDL_BUTTON_LEFT;
        event.button.state = SDL_PRESSED;
        event.button.clicks = clicks;
        event.button.x = 700;
        event.button.y = 240;
        ASSERT_EQ(SDL_PushEvent(&event), 1);
        WindowMessage message;
        bool found = false;
        // A pass that finds nothing may come first: the queue ends each pass of the loop.
        for (int i = 0; i < 100 && !found; ++i)
            found = platformPeekMessage(message) && message.type == MessageType::LButtonDown;
        ASSERT_TRUE(found);
        EXPECT_EQ(message.wParam, clicks);
    }
}

}  // namespace
