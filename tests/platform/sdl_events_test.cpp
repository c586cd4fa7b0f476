// SDL's events as the game's window messages: focus and minimising become
// Activate only when the activation changes, with the minimised flag in the
// high word; the mouse buttons, movement, size changes and the close request
// become their messages with the coordinates packed as the platform promises.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/platform.h"

namespace {

// Each test puts made-up events into SDL's queue and reads back the messages that
// platformPeekMessage makes of them. Focus and activation carry over from one event to the next,
// so SetUp first brings them to a known state.
class SdlEvents : public ::testing::Test {
protected:
    void SetUp() override {
        // A skip here leaves out the test body, but TearDown still runs, without a registered
        // window class.
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs an X display (scripts/test starts Xvfb)";
        ASSERT_TRUE(platformRegisterWindowClass());
        // From here on the window counts as neither focused nor minimised, and
        // as inactive, whatever came before.
        pushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
        // The focus goes before the window is restored, because restoring a window that still has
        // the focus would make it active again.
        pushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
        pushWindowEvent(SDL_WINDOWEVENT_RESTORED);
        // The messages of the events above have to be read away, or next() would return them in
        // place of the one under test.
        drain();
    }
    void TearDown() override {
        drain();
        platformUnregisterWindowClass();
    }
    static void drain() {
        WindowMessage m;
        while (platformPeekMessage(m)) {
        }
    }
    // ASSERT needs a function that returns void. SDL copies the event into its queue, so the
    // address of the parameter is good enough; a result of 1 means it was queued, not filtered out
    // or refused.
    static void push(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError(); }
    static void pushWindowEvent(Uint8 what, int data1 = 0, int data2 = 0) {
        // Zeroed first, so fields that are not set below hold no stray values.
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = what;
        e.window.data1 = data1;
        e.window.data2 = data2;
        push(e);
    }
    // The message of the event just pushed. A poll may first end SDL's pass
    // over the events queued before it, finding none.
    static WindowMessage next() {
        WindowMessage m;
        // A single false from platformPeekMessage does not yet mean there is no message, hence the
        // few extra polls.
        for (int poll = 0; poll < 3; ++poll)
            if (platformPeekMessage(m)) return m;
        // A function that returns a value cannot use ASSERT, so the failure is recorded and the
        // test goes on.
        ADD_FAILURE() << "no message";
        return m;
    }
};

constexpr uint32_t ACTIVE = 1;
// The low word says whether the window is active and the high word whether it is minimised: 1 <<
// 16 is inactive and minimised, while a plain 0 is inactive but still on screen.
constexpr uint32_t MINIMISED_INACTIVE = 1u << 16;

TEST_F(SdlEvents, FocusAndMinimisingBecomeActivateWhenTheActivationChanges) {
    struct Step {
        const char* name;
        Uint8 event;
        bool activate;   // false: the message carries nothing for the game
        // Compared only when activate is true; the zeros in the other steps are fillers.
        uint32_t wParam;
    };
    // The steps build on each other, so their order matters. The window is active when it has the
    // focus and is not minimised, and Activate comes only when that changes. Focus gained while
    // minimised is therefore silent but remembered: the restore after it activates the window.
    // Maximising ends the minimised state just as a restore does.
    const Step steps[] = {
        {"focus gained", SDL_WINDOWEVENT_FOCUS_GAINED, true, ACTIVE},
        {"focus gained again", SDL_WINDOWEVENT_FOCUS_GAINED, false, 0},
        {"minimised", SDL_WINDOWEVENT_MINIMIZED, true, MINIMISED_INACTIVE},
        {"focus lost while minimised", SDL_WINDOWEVENT_FOCUS_LOST, false, 0},
        {"restored without the focus", SDL_WINDOWEVENT_RESTORED, false, 0},
        {"focus gained after the restore", SDL_WINDOWEVENT_FOCUS_GAINED, true, ACTIVE},
        {"focus lost", SDL_WINDOWEVENT_FOCUS_LOST, true, 0},
        {"focus back", SDL_WINDOWEVENT_FOCUS_GAINED, true, ACTIVE},
        {"minimised with the focus", SDL_WINDOWEVENT_MINIMIZED, true, MINIMISED_INACTIVE},
        {"focus gained while minimised", SDL_WINDOWEVENT_FOCUS_GAINED, false, 0},
        {"restored with the focus", SDL_WINDOWEVENT_RESTORED, true, ACTIVE},
        {"maximised", SDL_WINDOWEVENT_MAXIMIZED, false, 0},
        {"minimised again", SDL_WINDOWEVENT_MINIMIZED, true, MINIMISED_INACTIVE},
        {"maximised from the minimise", SDL_WINDOWEVENT_MAXIMIZED, true, ACTIVE},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        pushWindowEvent(s.event);
        // One event is pushed and one message read, so an event without news still has to produce
        // a message, of type Other.
        const WindowMessage m = next();
        EXPECT_EQ(m.type, s.activate ? MessageType::Activate : MessageType::Other);
        if (s.activate) {
            EXPECT_EQ(m.wParam, s.wParam);
        }
    }
}

TEST_F(SdlEvents, MouseSizeAndCloseBecomeTheirMessages) {
    struct Case {
        const char* name;
        SDL_Event event;
        MessageType type;
        // x or the width sits in the low 16 bits, y or the height in the high 16. The shift binds
        // tighter than the or: 640u | 480u << 16 is 640 + 480 * 65536 = 31457920.
        uint32_t lParam;
    };
    auto button = [](Uint32 type, Uint8 which, int x, int y) {
        SDL_Event e{};
        // SDL_Event is a union whose members all begin with the type, so setting it here also sets
        // it for e.button.
        e.type = type;
        e.button.button = which;
        e.button.x = x;
        e.button.y = y;
        return e;
    };
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.x = 5;
    motion.motion.y = 7;
    SDL_Event resized{};
    resized.type = SDL_WINDOWEVENT;
    // For this event SDL puts the new width in data1 and the new height in data2.
    resized.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
    resized.window.data1 = 640;
    resized.window.data2 = 480;
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    const Case cases[] = {
        {"left down", button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 100, 200), MessageType::LButtonDown, 100u | 200u << 16},
        {"left up", button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 799, 599), MessageType::LButtonUp, 799u | 599u << 16},
        {"right down", button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 3, 4), MessageType::RButtonDown, 3u | 4u << 16},
        {"right up", button(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 0, 0), MessageType::RButtonUp, 0},
        {"middle down", button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE, 10, 10), MessageType::Other, 10u | 10u << 16},
        {"movement", motion, MessageType::MouseMove, 5u | 7u << 16},
        {"size", resized, MessageType::Size, 640u | 480u << 16},
        {"close", quit, MessageType::Close, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        push(c.event);
        const WindowMessage m = next();
        EXPECT_EQ(m.type, c.type);
        // The middle button has no message of its own, so the coordinates in its row are not
        // checked.
        if (c.type != MessageType::Other) {
            EXPECT_EQ(m.lParam, c.lParam);
        }
    }
}

}  // namespace
