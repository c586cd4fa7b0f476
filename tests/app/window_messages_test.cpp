// The window procedure on the game window under Xvfb: a size message sets the
// viewport and the projection's aspect, and activation in full-screen play
// takes the display for the game again while deactivation gives it back.
#include <GL/gl.h>
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "app/window.h"
#include "app/winproc.h"
#include "message_boxes.h"
#include "platform/platform.h"
#include "state/game_state.h"
#include "state/settings.h"

namespace {

class WindowMessages : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs an X display (scripts/test starts Xvfb)";
        saved = {gameState, musicOn, resolutionIndex, screenWidth, screenHeight};
        musicOn = false;
        resolutionIndex = 1;
        screenWidth = 800;
        screenHeight = 600;
    }
    void TearDown() override {
        closeGameWindow();
        gameState = saved.gameState;
        musicOn = saved.musicOn;
        resolutionIndex = saved.resolutionIndex;
        screenWidth = saved.screenWidth;
        screenHeight = saved.screenHeight;
        windowActive = true;
        for (const MessageBoxRecord& box : boxes.records) ADD_FAILURE() << box.caption << ": " << box.text;
    }
    static intptr_t send(MessageType type, uint32_t wParam, uint32_t lParam = 0) {
        return windowProc(WindowMessage{type, wParam, lParam});
    }
    static bool inFullScreen() {
        SDL_Window* window = SDL_GL_GetCurrentWindow();
        return window && (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0;
    }
    // What the desktop does to a full-screen window that loses the display.
    static void leaveFullScreen() { SDL_SetWindowFullscreen(SDL_GL_GetCurrentWindow(), 0); }

    struct Saved {
        int32_t gameState;
        bool musicOn;
        int32_t resolutionIndex, screenWidth, screenHeight;
    } saved{};
    MessageBoxRecorder boxes{AnswerYes};
};

TEST_F(WindowMessages, SizeSetsTheViewportAndTheProjectionsAspect) {
    ASSERT_TRUE(openGameWindow("Quellon", 800, 600, 32, false, 24));
    struct Case {
        int32_t state;
        int width, height;
        int viewportHeight;
    };
    // A height of 0 is taken as 1.
    for (Case c : {Case{1, 640, 480, 480}, Case{0, 1024, 768, 768}, Case{2, 300, 0, 1}, Case{0, 500, 125, 125}}) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << " in state " << c.state);
        gameState = c.state;
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glMatrixMode(GL_TEXTURE);
        EXPECT_EQ(send(MessageType::Size, 0, uint32_t(c.width) | uint32_t(c.height) << 16), 0);
        GLint viewport[4] = {};
        glGetIntegerv(GL_VIEWPORT, viewport);
        EXPECT_EQ(viewport[0], 0);
        EXPECT_EQ(viewport[1], 0);
        EXPECT_EQ(viewport[2], c.width);
        EXPECT_EQ(viewport[3], c.viewportHeight);
        // A perspective projection whose x and y scales stand in the window's aspect.
        GLfloat projection[16] = {};
        glGetFloatv(GL_PROJECTION_MATRIX, projection);
        EXPECT_EQ(projection[11], -1.0f);
        EXPECT_NEAR(projection[5] / projection[0], float(c.width) / float(c.viewportHeight), 1e-3f);
        // The model-view matrix is selected again and holds the identity.
        GLint mode = 0;
        glGetIntegerv(GL_MATRIX_MODE, &mode);
        EXPECT_EQ(mode, GL_MODELVIEW);
        GLfloat modelview[16] = {};
        glGetFloatv(GL_MODELVIEW_MATRIX, modelview);
        for (int i = 0; i < 16; ++i) EXPECT_EQ(modelview[i], i % 5 == 0 ? 1.0f : 0.0f) << i;
    }
}

// In full-screen play the deactivation gives the display back and the
// activation takes it again, at the resolution the game draws at (here the
// test display's own 800 x 600) even after the Options screen chose another.
TEST_F(WindowMessages, ActivationInFullScreenTakesTheDisplayAgain) {
    ASSERT_TRUE(openGameWindow("Quellon", 800, 600, 32, true, 24));
    ASSERT_TRUE(fullscreen);
    ASSERT_TRUE(inFullScreen());
    struct Case {
        const char* name;
        int32_t state;
        int screenWidth, screenHeight;
    };
    for (Case c : {Case{"menu", 1, 800, 600}, Case{"race", 0, 800, 600}, Case{"options changed", 5, 1024, 768}}) {
        SCOPED_TRACE(c.name);
        gameState = c.state;
        screenWidth = c.screenWidth;
        screenHeight = c.screenHeight;
        EXPECT_EQ(send(MessageType::Activate, 0), 0);
        EXPECT_FALSE(windowActive);
        leaveFullScreen();
        EXPECT_EQ(send(MessageType::Activate, 0), 0);   // deactivation never takes the display
        EXPECT_FALSE(inFullScreen());
        EXPECT_EQ(send(MessageType::Activate, 1), 0);
        EXPECT_TRUE(windowActive);
        EXPECT_TRUE(inFullScreen());
    }
}

// After the windowed fallback neither message changes the display.
TEST_F(WindowMessages, ActivationInAWindowLeavesTheDisplayAlone) {
    ASSERT_TRUE(openGameWindow("Quellon", 800, 600, 32, false, 24));
    for (uint32_t active : {0u, 1u, 0u, 1u}) {
        send(MessageType::Activate, active);
        EXPECT_EQ(windowActive, active == 1);
        EXPECT_FALSE(inFullScreen());
    }
}

}  // namespace
