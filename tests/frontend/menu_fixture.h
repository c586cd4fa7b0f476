// The menus as a player meets them: a fresh career and settings, the two menu
// sounds loaded on OpenAL's null output (a sound counts as played once its
// source has left the initial state), and a working directory of its own
// whose base/ links to the generated data set, so that saves never touch the
// build tree. Races need a GL context (the city's textures) and the drawing
// tests the game's own window, which the fixture opens on request.
#pragma once
#include "null_sound.h"
#include <AL/alc.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "fake_clock.h"
#include "platform/platform.h"
#include "message_boxes.h"
#include "test_support.h"

class MenuTest : public ::testing::Test {
protected:
    enum class Needs { Sound, Race, Drawing };
    explicit MenuTest(Needs needs = Needs::Sound) : needs_(needs) {}
    void SetUp() override;
    void TearDown() override;

    // A click at a point of the menu space (y down from the top).
    static bool clickAt(int x, int y, int clickCount = 1);
    static void hoverAt(int x, int y);
    // The middle of button row 1 to 5.
    static int rowMiddleY(int row) { return 125 + 50 * row + 17; }

    // The two menu sounds and the music back to their initial state.
    static void rewindSounds();
    static bool clickSoundPlayed();
    static bool hoverSoundPlayed();
    static bool playing(unsigned int source);

    // Reads the career file of the working directory; empty when there is none.
    static std::vector<char> careerFileBytes();
    std::string workDir() const { return dir_.path(); }

    FakeClock clock;   // before any window: the frame timer starts on it
    MessageBoxRecorder messageBoxes;   // before the sound and the working folder: it outlives them

private:
    Needs needs_;
    TempDir dir_;
    std::unique_ptr<ScopedWorkingDir> cwd_;
    NullSoundDevice sound_;
    bool window_ = false;
};

// Every button of every screen: its row and its highlight flag.
struct MenuButtonPlace {
    int state;
    int row;
    int flag;
};
inline constexpr MenuButtonPlace MENU_BUTTONS[] = {
    {1, 2, 0},  {1, 3, 1},  {1, 4, 3},  {1, 5, 4},  {90, 2, 0}, {90, 4, 4}, {29, 5, 3}, {29, 1, 0},
    {29, 2, 1}, {29, 3, 2}, {20, 2, 1}, {20, 3, 2}, {20, 4, 3}, {2, 5, 0},  {2, 1, 1},  {2, 2, 2},
    {2, 3, 3},  {2, 4, 4},  {50, 3, 2}, {4, 2, 1},  {4, 3, 2},  {4, 4, 3},  {21, 1, 0}, {21, 3, 1},
    {21, 4, 2}, {21, 5, 3}, {5, 2, 0},  {5, 4, 4},
};

// A menu frame of the real frame driver, and its pixels (bottom row first, RGB).
std::vector<uint8_t> drawMenuFrame();
