// The game's narrow window onto the operating system: the window and its GL
// context, display modes, the message queue, message boxes, the clock, the
// browser and the cursor. Nothing outside src/platform includes SDL; the game
// talks to this header only. Implemented over SDL2 in platform_sdl.cpp.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

// ---------------------------------------------------------------- messages
// One platform event stands for one window message. The numbers are the
// game's own; wParam/lParam carry what the matching Windows message carried.
enum class MessageType {
    None,
    Size,          // lParam: width | (height << 16)
    Activate,      // wParam: low word 0 = inactive, 1 = active; high word: minimised flag
    Close,         // the user asked to close the window (also SIGINT/SIGTERM)
    KeyDown,       // wParam: virtual-key code
    KeyUp,         // wParam: virtual-key code
    SysCommand,    // wParam: SysCommand code
    LButtonDown,   // wParam: the click's place in a multi-click (1 single, 2 double, ...)
    LButtonUp,
    RButtonDown,
    RButtonUp,
    MouseMove,     // lParam: x | (y << 16), client coordinates
    Quit,          // wParam: exit code posted by platformPostQuitMessage
    Other,         // anything else the window gets
};

enum SysCommand : uint32_t { SysCommandOther = 0, SysCommandScreenSave = 0xF140, SysCommandMonitorPower = 0xF170 };

struct WindowMessage {
    MessageType type = MessageType::None;
    uint32_t wParam = 0;
    uint32_t lParam = 0;
};

// Takes one waiting message without waiting; false when none waits.
bool platformPeekMessage(WindowMessage& message);
// Queues the quit message; the next peek returns it before anything else.
void platformPostQuitMessage(int exitCode);
// Tests put scripted messages in the queue; they come before the platform's own.
void platformInjectMessage(const WindowMessage& message);
// What the platform does with a message the game does not handle itself.
intptr_t platformDefaultWindowProc(const WindowMessage& message);

// Virtual-key code for a platform key code, 0 for a key the game does not know.
int platformVirtualKey(int sdlKeycode);

// ----------------------------------------------------------------- window
struct PixelFormatRequest {
    int colorBits = 32;
    int depthBits = 24;
    int stencilBits = 1;
    bool doubleBuffer = true;
};

bool platformRegisterWindowClass();     // brings up the video system
bool platformUnregisterWindowClass();   // shuts it down again
// Switches the display to exactly width x height at bits per pixel for full
// screen. False when the display has no such mode (nothing changes then).
bool platformChangeDisplayMode(int width, int height, int bitsPerPixel);
void platformRestoreDisplayMode();
bool platformCreateWindow(const char* title, int width, int height, bool fullscreen, const PixelFormatRequest& format);
bool platformDestroyWindow();
bool platformHasWindow();
bool platformCreateGLContext();          // always a compatibility context
bool platformMakeCurrent(bool current);  // false: no context current
bool platformDeleteGLContext();
bool platformHasGLContext();
void platformShowWindow();               // show, raise, focus
void platformShowCursor(bool visible);
void platformSwapBuffers();
bool platformSetSwapInterval(int interval);  // failure is harmless (Xvfb refuses it)
void* platformGetProcAddress(const char* name);
void platformWindowSize(int& width, int& height);
void platformCursorPosition(int& x, int& y);   // client coordinates, origin top left
// Moves the cursor to client coordinates of the window; platformCursorPosition
// reports the new place at once.
void platformSetCursorPosition(int x, int y);
// Bits the context really got (at least what was asked).
void platformContextBits(int& colorBits, int& depthBits, int& stencilBits, bool& compatibilityProfile);

// ----------------------------------------------------------- message boxes
enum MessageBoxStyle : uint32_t {
    MbOk = 0x0,
    MbYesNo = 0x4,
    MbIconStop = 0x10,
    MbIconExclamation = 0x30,
    MbIconInformation = 0x40,
};
enum MessageBoxAnswer { AnswerOk = 1, AnswerYes = 6, AnswerNo = 7 };

struct MessageBoxRecord {
    std::string text;
    std::string caption;
    uint32_t style = 0;
};
// The one platform dialog tests may replace: the sink records the box and answers it.
using MessageBoxSink = std::function<int(const MessageBoxRecord&)>;
void platformSetMessageBoxSink(MessageBoxSink sink);   // empty: the real dialog
int platformMessageBox(const char* text, const char* caption, uint32_t style);

// ------------------------------------------------------------------ clock
int64_t platformCounter();           // high-resolution counter
int64_t platformCounterFrequency();  // counts per second, 0 if there is no counter
uint32_t platformMilliseconds();     // coarse fallback clock
// Tests replace the clock; an empty function restores the real one.
using ClockSource = std::function<int64_t()>;
void platformSetClock(ClockSource counter, int64_t frequency);

// ------------------------------------------------------------------ shell
// Opens an address in the user's browser through SDL_OpenURL (never a shell).
// An empty address opens nothing.
void platformOpenUrl(const std::string& url);
// Keeps the screen saver away while the game runs.
void platformDisableScreenSaver();
