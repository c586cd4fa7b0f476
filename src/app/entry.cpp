/*
 * Runs the game from start to exit: gameMain loads the settings and career, opens sound and then
 * the window, and repeats mainLoopPass until it returns false, after which it closes and saves.
 * Each pass handles either one waiting message or one frame followed by the held keys. Opening and
 * closing sound walk the same table of effects.
 */
#include "app/entry.h"
#include "audio/game_sounds.h"
#include "state/camera_state.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "app/frame.h"
#include "app/window.h"
#include "app/winproc.h"
#include "audio/openal_device.h"
#include "audio/sound_source.h"
#include "platform/platform.h"
#include "race/lifecycle.h"
#include "state/game_state.h"
#include "state/settings.h"

#ifndef QUELLON_STATS_URL
#define QUELLON_STATS_URL ""
#endif



namespace {

// A row only points at a sound that lives elsewhere. Since openGameSound and closeGameSound both
// walk the table, a new row is loaded and released without further code.
struct EffectFile {
    SoundEffect* effect;
    const char* file;
    bool looped;
};
// Loaded and released in this order.
const EffectFile soundEffectFiles[] = {
    {&engineSounds[0], "base/sound/en1.wav", true},
    {&engineSounds[1], "base/sound/en2.wav", true},
    {&engineSounds[2], "base/sound/en3.wav", true},
    {&engineSounds[3], "base/sound/en4.wav", true},
    {&crashSound0, "base/sound/cr0.wav", false},
    {&crashSound1, "base/sound/cr1.wav", false},
    {&crashSound2, "base/sound/cr2.wav", false},
    {&crashSound3, "base/sound/cr3.wav", false},
    {&skidSound, "base/sound/st.wav", true},
    {&checkpointSound, "base/sound/point.wav", false},
    {&engineOffThrottleSound, "base/sound/en_pass.wav", true},
    {&gearSound, "base/sound/gear.wav", false},
    {&nitroSound, "base/sound/nitro.wav", true},
    {&windSound, "base/sound/wind.wav", true},
    {&menuClickSound, "base/sound/menu1.wav", false},
    {&menuHoverSound, "base/sound/menu2.wav", false},
};

// Keys whose being held keeps the C/F latch set.
const int latchKeys[] = {' ', 'Y', 'R', 'F', 'L', 'K', 'C', 'X', 'Z', 'O', 'P', 'I', 'U'};

// The sound device. openal-soft has no device called "DirectSound3D"; the
// default device stands in when that name is refused.
ALCdevice* openSoundDevice() {
    ALCdevice* device = alcOpenDevice("DirectSound3D");
    if (!device) device = alcOpenDevice(nullptr);
    return device;
}

}  // namespace

const char* statisticsPageAddress() { return QUELLON_STATS_URL; }

// C and F act once per press: either sets keyLatch, which clears only when none of latchKeys is
// held. Pressing F while C is still held therefore does nothing. Escape needs no latch, because
// moving gameState from 0 to 4 makes its own condition false.
void handleLoopKeys() {
    if (keys[27] && gameState == 0 && !countdownActive && !raceFinished) {
        raceMusic.stop();
        gameState = 4;
    }
    if (keys['C'] && !keyLatch && gameState == 0) {
        keyLatch = true;
        cameraMode += 1;
        if (cameraMode > 1) cameraMode = 0;
    }
    if (keys['F'] && !keyLatch) {
        showFps = !showFps;
        keyLatch = true;
    }
    bool anyHeld = false;
    for (int k : latchKeys) anyHeld = anyHeld || keys[k];
    if (!anyHeld) keyLatch = false;
}

// Takes one message or one frame per call, so waiting messages are handled before the next frame.
// exitCode is written only when the result is false.
bool mainLoopPass(int& exitCode) {
    WindowMessage message;
    if (platformPeekMessage(message)) {
        if (message.type == MessageType::Quit) {
            exitCode = int(message.wParam);
            return false;
        }
        windowProc(message);
        return true;
    }
    bool done = false;
    if (windowActive) runFrame();
    // Checked after the frame, so a request made during it ends the loop in this same pass,
    // without a swap.
    if (quitRequested) {
        done = true;
        exitCode = 0;   // the quit confirmation's "Yes" ends the game normally
    } else {
        platformSwapBuffers();
    }
    handleLoopKeys();
    return !done;
}

bool openGameSound() {
    ALCdevice* device = openSoundDevice();
    if (!device) return false;
    ALCcontext* context = alcCreateContext(device, nullptr);
    alcMakeContextCurrent(context);
    // Reading the error also clears it, so a later check does not report one left by the set-up.
    alGetError();

    for (const EffectFile& e : soundEffectFiles) e.effect->load(e.file, e.looped);
    menuMusic.open(".\\base\\music\\menu.ogg", true, true);
    alDistanceModel(AL_INVERSE_DISTANCE);
    return true;
}

void closeGameSound() {
    for (const EffectFile& e : soundEffectFiles) e.effect->release();
    menuMusic.release();

    // The context and its device are found again through the current context.
    closeCurrentSoundContext();
}

// An address with :// passes unchanged; any other non-empty one is taken as a file path and made
// absolute. The result is empty when that fails.
std::string statisticsPageUrl() {
    std::string address = statisticsPageAddress();
    if (address.empty() || address.find("://") != std::string::npos) return address;
    std::error_code ec;
    auto absolute = std::filesystem::absolute(address, ec);
    if (ec) return std::string();
    // A space, '#', '%' or '?' in the game's folder would otherwise end or
    // change the path the browser reads.
    std::string url = "file://";
    static const char hex[] = "0123456789ABCDEF";
    // Bytes are read unsigned so that those above 127 still give table indexes from 0 to 15: a
    // space (0x20) becomes %20, the byte 0xC3 becomes %C3. The slash stays, as it separates
    // folders.
    for (unsigned char c : absolute.string()) {
        bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '/' ||
                     c == '-' || c == '.' || c == '_' || c == '~';
        if (plain) {
            url += char(c);
        } else {
            url += '%';
            url += hex[c >> 4];
            url += hex[c & 15];
        }
    }
    return url;
}

// Returns -1 when no sound device opens, 0 when the window does not, else the loop's exit code.
// Settings and career are saved only on that last path.
int gameMain() {
    loadSettings();
    loadCareer();

    if (!openGameSound()) {
        std::fprintf(stderr, "Quellon: no sound device could be opened\n");
        return -1;
    }

    if (!openGameWindow("Quellon", screenWidth, screenHeight, colorBits, fullscreen, depthBits)) return 0;
    platformDisableScreenSaver();

    int exitCode = 0;
    while (mainLoopPass(exitCode)) {
    }

    closeGameSound();
    saveSettings();
    saveCareer();
    closeGameWindow();
    platformOpenUrl(statisticsPageUrl());
    return exitCode;
}
