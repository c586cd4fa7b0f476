// The game window under Xvfb: a compatibility context at 800 x 600, and the
// full-screen mode the display refuses, answered through the dialog sink.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <cstdlib>
#include <vector>

#include "app/window.h"
#include "platform/platform.h"
#include "state/settings.h"

namespace {

// Opens the real game window and checks the context, size and full-screen flag that result.
// Message boxes go to a sink that records each one in boxes and returns answer as the user's
// choice. A test therefore sets answer before openGameWindow and afterwards reads boxes, in order,
// for what was asked.
class GameWindow : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs an X display (scripts/test starts Xvfb)";
        platformSetMessageBoxSink([this](const MessageBoxRecord& box) {
            boxes.push_back(box);
            // Read when a box is raised, through the captured fixture, so a test can still change
            // it after SetUp.
            return answer;
        });
    }
    void TearDown() override {
        // Runs after a skipped SetUp or a refused open too, when there is no window to close.
        closeGameWindow();
        // The sink points into this fixture and must not outlive it.
        platformSetMessageBoxSink(nullptr);
    }
    std::vector<MessageBoxRecord> boxes;
    int answer = AnswerYes;
};

TEST_F(GameWindow, OpensWithACompatibilityContext) {
    ASSERT_TRUE(openGameWindow("Quellon", 800, 600, 32, false, 24));
    EXPECT_TRUE(boxes.empty());
    int color = 0, depth = 0, stencil = 0;
    bool compatibility = false;
    platformContextBits(color, depth, stencil, compatibility);
    EXPECT_TRUE(compatibility);
    // Lower bounds, since a driver may grant more bits than requested.
    EXPECT_GE(color, 24);
    EXPECT_GE(depth, 24);
    EXPECT_GE(stencil, 1);
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 800);
    EXPECT_EQ(viewport[3], 600);
    int w = 0, h = 0;
    platformWindowSize(w, h);
    EXPECT_EQ(w, 800);
    EXPECT_EQ(h, 600);
    // Fixed-function calls work: this is never a core profile.
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(GameWindow, RefusedFullScreenAnsweredYesGoesOnInAWindow) {
    // The test display is 800 x 600: it has no 1024 x 768 mode.
    answer = AnswerYes;
    ASSERT_TRUE(openGameWindow("Quellon", 1024, 768, 32, true, 24));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Kesu GL");
    EXPECT_EQ(boxes[0].text,
              "The Requested Fullscreen Mode Is Not Supported By\nYour Video Card. Use Windowed Mode Instead?");
    EXPECT_EQ(boxes[0].style, uint32_t(MbYesNo | MbIconExclamation));
    EXPECT_FALSE(fullscreen);
    int w = 0, h = 0;
    // The fallback window keeps the requested size, although it is larger than the display.
    platformWindowSize(w, h);
    EXPECT_EQ(w, 1024);
    EXPECT_EQ(h, 768);
}

TEST_F(GameWindow, RefusedFullScreenAnsweredNoCloses) {
    answer = AnswerNo;
    EXPECT_FALSE(openGameWindow("Quellon", 1024, 768, 32, true, 24));
    // The question comes first and the closing notice second; the sink gives both the same answer.
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1].caption, "ERROR");
    EXPECT_EQ(boxes[1].text, "Program Will Now Close.");
    EXPECT_EQ(boxes[1].style, uint32_t(MbOk | MbIconStop));
    EXPECT_FALSE(platformHasWindow());
}

TEST_F(GameWindow, FullScreenAtTheDisplaysOwnModeAsksNothing) {
    ASSERT_TRUE(openGameWindow("Quellon", 800, 600, 32, true, 24));
    // An empty list shows that full screen came at the first attempt, not through an answered
    // question.
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(fullscreen);
}

}  // namespace
