/*
 * Opens and closes the game window together with its GL context. openGameWindow works through the
 * class, display mode, pixel format, window, context and graphics set-up in that order, since each
 * step builds on the one before. A failure from window creation onwards goes through
 * closeGameWindow, which asks the platform what exists and so can also undo a half-finished
 * opening. Both functions share the fullscreen flag, which decides whether the display mode and
 * cursor have to be restored.
 */
#include "app/window.h"

#include "gfx/gl_setup.h"
#include "gfx/render_targets.h"
#include "gfx/text.h"

bool fullscreen = true;
PixelFormatRequest pixelFormatDescriptor;

namespace {

// Closing comes first, so the message box appears after the display mode and cursor have been
// restored.
void showOpenError(const char* text) {
    closeGameWindow();
    platformMessageBox(text, "ERROR", MbOk | MbIconExclamation);
}

void showShutdownError(const char* text) { platformMessageBox(text, "SHUTDOWN ERROR", MbOk | MbIconInformation); }

}  // namespace

bool openGameWindow(const char* title, int width, int height, int colorBitsArg, bool fullscreenArg, int depthBitsArg) {
    fullscreen = fullscreenArg;

    if (!platformRegisterWindowClass()) {
        platformMessageBox("Failed To Register The Window Class.", "ERROR", MbOk | MbIconExclamation);
        return false;
    }

    if (fullscreen && !platformChangeDisplayMode(width, height, colorBitsArg)) {
        int answer = platformMessageBox(
            "The Requested Fullscreen Mode Is Not Supported By\nYour Video Card. Use Windowed Mode Instead?",
            "Kesu GL", MbYesNo | MbIconExclamation);
        if (answer == AnswerYes) {
            // closeGameWindow reads this same flag, so clearing it here also keeps shutdown from
            // restoring a mode that was not changed.
            fullscreen = false;
        } else {
            platformMessageBox("Program Will Now Close.", "ERROR", MbOk | MbIconStop);
            return false;
        }
    }
    if (fullscreen) platformShowCursor(false);

    // Starts from the default values, so nothing from an earlier opening carries over into this
    // request.
    pixelFormatDescriptor = PixelFormatRequest{};
    pixelFormatDescriptor.colorBits = colorBitsArg;
    pixelFormatDescriptor.depthBits = depthBitsArg;
    pixelFormatDescriptor.stencilBits = 1;
    pixelFormatDescriptor.doubleBuffer = true;

    // Window, pixel format and device context come together on this platform:
    // the format is fixed when the window is created.
    if (!platformCreateWindow(title, width, height, fullscreen, pixelFormatDescriptor)) {
        showOpenError("Window Creation Error.");
        return false;
    }
    if (!platformCreateGLContext()) {
        showOpenError("Can't Create A GL Rendering Context.");
        return false;
    }
    if (!platformMakeCurrent(true)) {
        showOpenError("Can't Activate The GL Rendering Context.");
        return false;
    }
    platformShowWindow();
    // GL calls need a current context, so the viewport and the graphics set-up wait until
    // platformMakeCurrent has succeeded.
    resizeViewport(width, height);
    if (!initGraphics()) {
        showOpenError("Initialization Failed.");
        return false;
    }
    return true;
}

void closeGameWindow() {
    if (fullscreen) {
        platformRestoreDisplayMode();
        platformShowCursor(true);
    }
    if (platformHasGLContext()) {
        // The context is released before it is deleted, and deleted before its window goes. A
        // failed step is reported, but the remaining ones still run.
        if (!platformMakeCurrent(false)) showShutdownError("Release Of DC And RC Failed.");
        if (!platformDeleteGLContext()) showShutdownError("Release Rendering Context Failed.");
    }
    if (platformHasWindow() && !platformDestroyWindow()) showShutdownError("Could Not Release hWnd.");
    if (!platformUnregisterWindowClass()) showShutdownError("Could Not Unregister Class.");
    deleteSmallFont();
    deleteLargeFont();
}
