// The platform layer over SDL2: window, GL context, display modes, messages,
// message boxes, clock and browser. Depends on SDL2 only; see platform.h for
// what each call promises the game.
#include <SDL.h>

#include <cstdio>
#include <deque>

#include "platform/platform.h"

namespace {

// Keeps one window, one GL context and one clock in file-wide state and turns SDL's events into
// the game's messages. The video system must come up first, then the window, then the context;
// they go down in the reverse order, and calls made without a window or video system mostly fail
// quietly or do nothing. A full-screen size picked before the window exists is remembered and
// applied when it is created. Waiting messages are handed out one at a time: a posted quit, then
// injected messages, then SDL's events. Message boxes and the clock go to a test's replacement
// when one is set.
SDL_Window* window = nullptr;
SDL_GLContext glContext = nullptr;
bool videoUp = false;
bool windowFocused = false;
bool windowMinimized = false;
// The activation state last told to the game. Focus and minimising arrive as separate events, and
// comparing with this keeps them from producing repeated Activate messages.
bool reportedActive = false;
// A flag rather than a queue entry: posting twice before a peek gives one Quit, with the later
// exit code.
bool quitPosted = false;
int quitCode = 0;
std::deque<WindowMessage> injected;
MessageBoxSink messageBoxSink;
// Empty means SDL's clock; the frequency below counts only while this is set.
ClockSource clockOverride;
int64_t clockOverrideFrequency = 0;

// Where platformSetCursorPosition put the cursor, until the next motion.
bool warpedCursor = false;
int warpedX = 0;
int warpedY = 0;

// The full-screen mode chosen by platformChangeDisplayMode; 0 x 0 when none.
int fullscreenWidth = 0;
int fullscreenHeight = 0;

// Virtual-key codes for the keys a player can press. Keys not listed are dropped.
struct KeyMapping {
    SDL_Keycode sdl;
    int vk;
};
// Letters and digits are not here, since platformVirtualKey computes them. Several SDL keys may
// share one code (both Shift keys give 16, both Enter keys 13), so the game cannot tell them
// apart.
const KeyMapping keyTable[] = {
    {SDLK_BACKSPACE, 8},   {SDLK_TAB, 9},         {SDLK_RETURN, 13},    {SDLK_KP_ENTER, 13},
    {SDLK_LSHIFT, 16},     {SDLK_RSHIFT, 16},     {SDLK_LCTRL, 17},     {SDLK_RCTRL, 17},
    {SDLK_LALT, 18},       {SDLK_RALT, 18},       {SDLK_PAUSE, 19},     {SDLK_CAPSLOCK, 20},
    {SDLK_ESCAPE, 27},     {SDLK_SPACE, 32},      {SDLK_PAGEUP, 33},    {SDLK_PAGEDOWN, 34},
    {SDLK_END, 35},        {SDLK_HOME, 36},       {SDLK_LEFT, 37},      {SDLK_UP, 38},
    {SDLK_RIGHT, 39},      {SDLK_DOWN, 40},       {SDLK_PRINTSCREEN, 44}, {SDLK_INSERT, 45},
    {SDLK_DELETE, 46},     {SDLK_KP_0, 96},       {SDLK_KP_1, 97},      {SDLK_KP_2, 98},
    {SDLK_KP_3, 99},       {SDLK_KP_4, 100},      {SDLK_KP_5, 101},     {SDLK_KP_6, 102},
    {SDLK_KP_7, 103},      {SDLK_KP_8, 104},      {SDLK_KP_9, 105},     {SDLK_KP_MULTIPLY, 106},
    {SDLK_KP_PLUS, 107},   {SDLK_KP_MINUS, 109},  {SDLK_KP_PERIOD, 110}, {SDLK_KP_DIVIDE, 111},
    {SDLK_F1, 112},        {SDLK_F2, 113},        {SDLK_F3, 114},       {SDLK_F4, 115},
    {SDLK_F5, 116},        {SDLK_F6, 117},        {SDLK_F7, 118},       {SDLK_F8, 119},
    {SDLK_F9, 120},        {SDLK_F10, 121},       {SDLK_F11, 122},      {SDLK_F12, 123},
    {SDLK_NUMLOCKCLEAR, 144}, {SDLK_SCROLLLOCK, 145}, {SDLK_SEMICOLON, 186}, {SDLK_EQUALS, 187},
    {SDLK_COMMA, 188},     {SDLK_MINUS, 189},     {SDLK_PERIOD, 190},   {SDLK_SLASH, 191},
    {SDLK_BACKQUOTE, 192}, {SDLK_LEFTBRACKET, 219}, {SDLK_BACKSLASH, 220}, {SDLK_RIGHTBRACKET, 221},
    {SDLK_QUOTE, 222},
};

// Packs two 16-bit halves: 800 x 600 becomes 800 + 600 * 65536 = 39322400. A negative coordinate
// is kept as its low 16 bits, so -1 reads back as 0xffff unless the half is taken as signed.
uint32_t packWords(int low, int high) { return (uint32_t(low) & 0xffff) | (uint32_t(high) << 16); }

// Activation is "focused and not minimised"; a message goes out only when it changes.
bool activationChanged(WindowMessage& message) {
    bool active = windowFocused && !windowMinimized;
    if (active == reportedActive) return false;
    reportedActive = active;
    message.type = MessageType::Activate;
    // Both halves describe the state after the event: minimising a focused window gives 0x10000.
    // If the focus went first, the later minimise changes nothing and sends no Activate.
    message.wParam = packWords(active ? 1 : 0, windowMinimized ? 1 : 0);
    return true;
}

// The message starts as Other, so an event without a mapping still reaches the game as a message
// and the peek still reports one.
void translate(const SDL_Event& event, WindowMessage& message) {
    message = WindowMessage{MessageType::Other, 0, 0};
    switch (event.type) {
    case SDL_QUIT:   // the window's close button, SIGINT and SIGTERM
        message.type = MessageType::Close;
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        int vk = platformVirtualKey(event.key.keysym.sym);
        // A key without a code stays Other. Auto-repeat is not filtered: a held key gives one
        // KeyDown for each repeat SDL sends.
        if (vk != 0) {
            message.type = event.type == SDL_KEYDOWN ? MessageType::KeyDown : MessageType::KeyUp;
            message.wParam = uint32_t(vk);
        }
        break;
    }
    case SDL_MOUSEMOTION:
        message.type = MessageType::MouseMove;
        message.lParam = packWords(event.motion.x, event.motion.y);
        // SDL has seen a real motion, so its own cursor position is current again and replaces the
        // warped one.
        warpedCursor = false;
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        bool down = event.type == SDL_MOUSEBUTTONDOWN;
        message.lParam = packWords(event.button.x, event.button.y);
        if (event.button.button == SDL_BUTTON_LEFT) {
            message.type = down ? MessageType::LButtonDown : MessageType::LButtonUp;
            // Only a left press carries the click count; the right button and all releases leave
            // wParam at 0. Other buttons stay Other, though with their coordinates.
            if (down) message.wParam = event.button.clicks;
        } else if (event.button.button == SDL_BUTTON_RIGHT)
            message.type = down ? MessageType::RButtonDown : MessageType::RButtonUp;
        break;
    }
    case SDL_WINDOWEVENT:
        switch (event.window.event) {
        // SDL sends this for every change of size, whether by the user or by the program. The
        // RESIZED event that may accompany it falls to the default case, so one change does not
        // give two Size messages.
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            message.type = MessageType::Size;
            message.lParam = packWords(event.window.data1, event.window.data2);
            return;
        case SDL_WINDOWEVENT_FOCUS_GAINED: windowFocused = true; break;
        case SDL_WINDOWEVENT_FOCUS_LOST: windowFocused = false; break;
        case SDL_WINDOWEVENT_MINIMIZED: windowMinimized = true; break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED: windowMinimized = false; break;
        default: return;
        }
        // The result is not needed: either the message has become Activate or it stays Other.
        activationChanged(message);
        break;
    default:
        break;
    }
}

}  // namespace

// ---------------------------------------------------------------- messages

bool platformPeekMessage(WindowMessage& message) {
    // Clearing the flag makes each posted quit come out once.
    if (quitPosted) {
        quitPosted = false;
        message = WindowMessage{MessageType::Quit, uint32_t(quitCode), 0};
        return true;
    }
    // Comes before the video check, so scripted messages work without a video system.
    if (!injected.empty()) {
        message = injected.front();
        injected.pop_front();
        return true;
    }
    if (!videoUp) return false;
    SDL_Event event;
    // With nothing waiting, the caller's message is left untouched.
    if (!SDL_PollEvent(&event)) return false;
    translate(event, message);
    return true;
}

void platformPostQuitMessage(int exitCode) {
    quitPosted = true;
    quitCode = exitCode;
}

void platformInjectMessage(const WindowMessage& message) { injected.push_back(message); }

intptr_t platformDefaultWindowProc(const WindowMessage&) { return 0; }

int platformVirtualKey(int sdlKeycode) {
    // SDL names letter keys by their lower-case character, virtual-key codes by the upper-case
    // one: 'a' (97) becomes 65. The digits of the main row are the same in both; keypad digits
    // come from the table.
    if (sdlKeycode >= 'a' && sdlKeycode <= 'z') return sdlKeycode - 'a' + 'A';
    if (sdlKeycode >= '0' && sdlKeycode <= '9') return sdlKeycode;
    for (const KeyMapping& k : keyTable)
        if (k.sdl == sdlKeycode) return k.vk;
    return 0;
}

// ----------------------------------------------------------------- window

bool platformRegisterWindowClass() {
    // SDL counts initialisations per subsystem. Returning early keeps that count at one, so a
    // single platformUnregisterWindowClass really shuts it down.
    if (videoUp) return true;
    // Must precede the initialisation, which is when SDL reads this hint.
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return false;
    videoUp = true;
    return true;
}

// Destroy the context and the window first: their pointers are not cleared here, and SDL takes its
// windows down with the video system.
bool platformUnregisterWindowClass() {
    if (!videoUp) return false;
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    videoUp = false;
    return true;
}

bool platformChangeDisplayMode(int width, int height, int bitsPerPixel) {
    if (!videoUp || bitsPerPixel <= 0) return false;
    // SDL would quietly take the closest larger mode; the game wants exactly this one.
    int display = window ? SDL_GetWindowDisplayIndex(window) : 0;
    // A failed display lookup falls back to display 0. If the count itself fails it is negative,
    // the loop does not run and the answer is false.
    int count = SDL_GetNumDisplayModes(display < 0 ? 0 : display);
    for (int i = 0; i < count; ++i) {
        SDL_DisplayMode mode;
        if (SDL_GetDisplayMode(display < 0 ? 0 : display, i, &mode) != 0) continue;
        // The first mode of this size wins. SDL lists modes of equal size from more colours to
        // fewer and then from the highest refresh rate down, so the first is the richest.
        if (mode.w == width && mode.h == height) {
            fullscreenWidth = width;
            fullscreenHeight = height;
            // With a window open the mode is set before the switch to full screen, so that the
            // switch uses it. Without one, only the remembered size changes, and
            // platformCreateWindow picks it up.
            if (window) {
                SDL_SetWindowDisplayMode(window, &mode);
                if (!(SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN))
                    SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN);
            }
            return true;
        }
    }
    return false;
}

void platformRestoreDisplayMode() {
    // SDL minimises a full-screen window that loses the focus and gives the
    // desktop its own mode back, and does so again when the window goes; so
    // there is nothing to undo by hand here.
    fullscreenWidth = fullscreenHeight = 0;
}

bool platformCreateWindow(const char* title, int width, int height, bool fullscreen, const PixelFormatRequest& format) {
    if (!videoUp || window) return false;
    // The colour request becomes bits per channel: 16 or less asks for 5, 6 and 5, anything above
    // for 8 each. All the attributes must be set before SDL_CreateWindow, because the window's
    // pixel format is chosen there.
    const bool highColor = format.colorBits > 16;
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, highColor ? 8 : 5);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, highColor ? 8 : 6);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, highColor ? 8 : 5);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, format.depthBits);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, format.stencilBits);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, format.doubleBuffer ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    // The window stays hidden until platformShowWindow, leaving time to set up the context first.
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN;
    if (fullscreen) flags |= SDL_WINDOW_FULLSCREEN;
    window = SDL_CreateWindow(title, 0, 0, width, height, flags);
    // SDL can attach a mode only to an existing window, hence after creation. Format and refresh
    // rate stay zero, which leaves them to SDL.
    if (window && fullscreen && fullscreenWidth > 0) {
        SDL_DisplayMode mode{};
        mode.w = fullscreenWidth;
        mode.h = fullscreenHeight;
        SDL_SetWindowDisplayMode(window, &mode);
    }
    // A new window starts inactive, so its first gain of focus is a change and sends Activate.
    windowFocused = false;
    windowMinimized = false;
    reportedActive = false;
    return window != nullptr;
}

// Delete the GL context before this. glContext is not cleared here, and while it is set
// platformCreateGLContext refuses to make one for the next window.
bool platformDestroyWindow() {
    if (!window) return false;
    SDL_DestroyWindow(window);
    window = nullptr;
    // The remembered place was in the coordinates of the window now gone.
    warpedCursor = false;
    return true;
}

bool platformHasWindow() { return window != nullptr; }

bool platformCreateGLContext() {
    if (!window || glContext) return false;
    glContext = SDL_GL_CreateContext(window);
    return glContext != nullptr;
}

bool platformMakeCurrent(bool current) {
    // Even releasing the context needs the window.
    if (!window) return false;
    return SDL_GL_MakeCurrent(window, current ? glContext : nullptr) == 0;
}

bool platformDeleteGLContext() {
    if (!glContext) return false;
    SDL_GL_DeleteContext(glContext);
    glContext = nullptr;
    return true;
}

bool platformHasGLContext() { return glContext != nullptr; }

void platformShowWindow() {
    if (!window) return;
    SDL_ShowWindow(window);
    SDL_RaiseWindow(window);
}

void platformShowCursor(bool visible) { SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE); }

void platformSwapBuffers() {
    if (window) SDL_GL_SwapWindow(window);
}

// Applies to the current context, so one must have been made current first.
bool platformSetSwapInterval(int interval) { return SDL_GL_SetSwapInterval(interval) == 0; }

void* platformGetProcAddress(const char* name) { return SDL_GL_GetProcAddress(name); }

// Gives the drawable area in pixels, or 0 x 0 without a window.
void platformWindowSize(int& width, int& height) {
    width = height = 0;
    if (window) SDL_GL_GetDrawableSize(window, &width, &height);
}

void platformCursorPosition(int& x, int& y) {
    x = y = 0;
    if (warpedCursor) {
        x = warpedX;
        y = warpedY;
    } else if (videoUp) {
        SDL_GetMouseState(&x, &y);
    }
}

void platformSetCursorPosition(int x, int y) {
    if (!window) return;
    SDL_WarpMouseInWindow(window, x, y);
    // SDL's copy of the cursor follows only the motion its window sees, which
    // a window over this one takes: the place warped to holds until a motion comes.
    warpedCursor = true;
    warpedX = x;
    warpedY = y;
}

// Asks about the current context, so one must be current.
void platformContextBits(int& colorBits, int& depthBits, int& stencilBits, bool& compatibilityProfile) {
    int r = 0, g = 0, b = 0, a = 0, profile = 0;
    SDL_GL_GetAttribute(SDL_GL_RED_SIZE, &r);
    SDL_GL_GetAttribute(SDL_GL_GREEN_SIZE, &g);
    SDL_GL_GetAttribute(SDL_GL_BLUE_SIZE, &b);
    SDL_GL_GetAttribute(SDL_GL_ALPHA_SIZE, &a);
    SDL_GL_GetAttribute(SDL_GL_DEPTH_SIZE, &depthBits);
    SDL_GL_GetAttribute(SDL_GL_STENCIL_SIZE, &stencilBits);
    SDL_GL_GetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, &profile);
    // Alpha is counted too: 8 bits in each of three channels give 24, or 32 if the driver adds 8
    // of alpha unasked.
    colorBits = r + g + b + a;
    // Tests for "not core" because a driver may report no profile at all, and such a context still
    // has the old functions.
    compatibilityProfile = profile != SDL_GL_CONTEXT_PROFILE_CORE;
}

// ----------------------------------------------------------- message boxes

void platformSetMessageBoxSink(MessageBoxSink sink) { messageBoxSink = std::move(sink); }

int platformMessageBox(const char* text, const char* caption, uint32_t style) {
    MessageBoxRecord record{text ? text : "", caption ? caption : "", style};
    // The sink gets the style bits as passed, and its answer is returned unchecked.
    if (messageBoxSink) return messageBoxSink(record);

    // The low four bits choose the buttons and the next four the icon: 0x34 is Yes/No (0x4) with
    // the exclamation icon (0x30).
    const bool yesNo = (style & 0xf) == MbYesNo;
    SDL_MessageBoxData data{};
    Uint32 icon = style & 0xf0;
    data.flags = icon == MbIconStop ? SDL_MESSAGEBOX_ERROR
                 : icon == MbIconExclamation ? SDL_MESSAGEBOX_WARNING
                                             : SDL_MESSAGEBOX_INFORMATION;
    // These pointers reach into record, which must live until the box has closed.
    data.title = record.caption.c_str();
    data.message = record.text.c_str();
    // Each button's id is the answer returned, so no translation follows. Enter picks the first
    // button and Escape picks No; a plain OK box uses only the first entry.
    SDL_MessageBoxButtonData buttons[2] = {
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, yesNo ? AnswerYes : AnswerOk, yesNo ? "Yes" : "OK"},
        {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, AnswerNo, "No"},
    };
    data.numbuttons = yesNo ? 2 : 1;
    data.buttons = buttons;
    data.window = window;
    int answer = 0;
    // SDL answers -1 when the box was closed without a button; that is treated like a box that
    // could not be shown.
    if (SDL_ShowMessageBox(&data, &answer) == 0 && answer != -1) return answer;
    // No dialog could be shown: the user must still learn what happened.
    std::fprintf(stderr, "%s: %s\n", record.caption.c_str(), record.text.c_str());
    // A question nobody answered counts as No.
    return yesNo ? AnswerNo : AnswerOk;
}

// ------------------------------------------------------------------ clock

int64_t platformCounter() {
    if (clockOverride) return clockOverride();
    return int64_t(SDL_GetPerformanceCounter());
}

// Follows the same switch as platformCounter, so counts are never divided by the other clock's
// frequency.
int64_t platformCounterFrequency() {
    if (clockOverride) return clockOverrideFrequency;
    return int64_t(SDL_GetPerformanceFrequency());
}

uint32_t platformMilliseconds() {
    // Multiplies before dividing to keep the fraction: 1500 counts at 1000000 per second give 1
    // ms, where dividing first would give 0. A replacement clock with frequency 0 falls through to
    // SDL's ticks.
    if (clockOverride && clockOverrideFrequency > 0)
        return uint32_t(clockOverride() * 1000 / clockOverrideFrequency);
    return SDL_GetTicks();
}

// A frequency of 0 with a counter lets a test play a machine without a high-resolution counter.
void platformSetClock(ClockSource counter, int64_t frequency) {
    clockOverride = std::move(counter);
    clockOverrideFrequency = frequency;
}

// ------------------------------------------------------------------ shell

void platformOpenUrl(const std::string& url) {
    if (url.empty()) return;
    // SDL starts the desktop's opener directly, with the address as one argument.
    if (SDL_OpenURL(url.c_str()) != 0) std::fprintf(stderr, "Could not open %s: %s\n", url.c_str(), SDL_GetError());
}

void platformDisableScreenSaver() {
    // SDL's screen saver control belongs to the video system, so before that is up the call does
    // nothing.
    if (videoUp) SDL_DisableScreenSaver();
}
