/*
 * Turns window messages into game state: key flags, viewport size, music and display mode on
 * activation, and menu clicks. windowProc returns 0 for what it has dealt with and hands the rest
 * to defaultPath, which also refreshes the menu hover outside a race. Gaining and losing
 * activation are a pair: one silences and rewinds the current music, the other starts it again
 * from a fresh fade.
 */
#include "app/winproc.h"

#include "app/frame.h"
#include "app/window.h"
#include "audio/music_fade.h"
#include "audio/sound_source.h"
#include "frontend/menu_controller.h"
#include "gfx/render_targets.h"
#include "state/game_state.h"
#include "state/settings.h"

namespace {

intptr_t defaultPath(const WindowMessage& message) {
    if (gameState != 0) updateMenuHover();
    return platformDefaultWindowProc(message);
}

void activate() {
    windowActive = true;
    // During loading no music is started here, because the last loading frame starts the menu
    // music itself.
    if (musicOn && !loadingPhase) {
        if (gameState == 0) {
            raceMusic.play();
        } else {
            menuMusicPending = true;
            menuMusic.play();
        }
        // The level starts below zero, so the restarted stream stays silent at first and then
        // fades in.
        musicVolumeRamp = -1.5f;
    }
    // The game draws at the resolution read at start until it is restarted, so
    // the display goes back to that mode even after the Options screen changed
    // screenWidth and screenHeight.
    if (fullscreen) {
        int width, height;
        resolutionSize(resolutionIndex, width, height);
        platformChangeDisplayMode(width, height, colorBits);
    }
}

void deactivate() {
    windowActive = false;
    if (musicOn) {
        if (gameState == 0) {
            raceMusic.setGain(0.0f);
            raceMusic.stopAndRewind();
        } else {
            menuMusicPending = true;
            menuMusic.setGain(0.0f);
            menuMusic.stopAndRewind();
        }
        musicVolumeRamp = -1.5f;
    }
    platformRestoreDisplayMode();
}

}  // namespace

intptr_t windowProc(const WindowMessage& message) {
    switch (message.type) {
    case MessageType::Size:
        // The low 16 bits hold the width and the bits above them the height: 0x02580320 gives 800
        // by 600.
        resizeViewport(int(message.lParam & 0xffff), int(message.lParam >> 16));
        return 0;
    case MessageType::Activate: {
        bool inactive = (message.wParam & 0xffff) == 0;
        // The high word flags a minimized window. With wParam 0x00010001 the window is active yet
        // minimized, and that counts as deactivation.
        bool minimized = (message.wParam >> 16) != 0;
        if (!inactive && !minimized) activate();
        else deactivate();
        return 0;
    }
    case MessageType::Close:
        platformPostQuitMessage(0);
        return 0;
    case MessageType::KeyDown:
        // Codes of 256 and above are ignored rather than used as an index.
        if (message.wParam < 256) keys[message.wParam] = true;
        return 0;
    case MessageType::KeyUp:
        if (message.wParam < 256) keys[message.wParam] = false;
        return 0;
    case MessageType::SysCommand:
        // Returning 0 without the default handling keeps the screen saver and monitor power-down
        // from starting.
        if (message.wParam == SysCommandScreenSave || message.wParam == SysCommandMonitorPower) return 0;
        return defaultPath(message);
    case MessageType::LButtonDown:
        // A click reaches the default handling only outside a race and when handleMenuClick
        // returns true.
        if (gameState != 0 && handleMenuClick(int(message.wParam))) return defaultPath(message);
        return 0;
    case MessageType::LButtonUp:
    case MessageType::RButtonDown:
    case MessageType::RButtonUp:
        return 0;
    default:
        return defaultPath(message);
    }
}
