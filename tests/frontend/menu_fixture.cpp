/*
 * Builds a working menu around each test and takes it down again. Set-up moves into a temporary
 * folder linked to the data set, opens a window or GL context if the test asked for one, then
 * opens the sound device, loads the sounds and puts the shared game globals at known values. The
 * helpers act as the player does: they place the cursor in those globals, call the menu
 * controller, and judge sounds by the state of their OpenAL sources. Tear-down releases sounds
 * before their device and ends a running race before either goes.
 */
#include "menu_fixture.h"

#include <AL/al.h>
#include <GL/gl.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "app/frame.h"
#include "app/window.h"
#include "audio/game_sounds.h"
#include "audio/music_fade.h"
#include "audio/sound_source.h"
#include "frontend/menu_controller.h"
#include "frontend/menu_layout.h"
#include "gfx/render_targets.h"
#include "race/lifecycle.h"
#include "state/frame_clock.h"
#include "state/game_state.h"
#include "state/menu_state.h"
#include "state/race_selection.h"
#include "state/settings.h"

namespace fs = std::filesystem;

namespace {

// The screen copy and glow textures, where the set-up has not made them yet.
void ensureRenderTargets() {
    for (unsigned int* name : {&screenCopyTexture, &glowTexture}) {
        // A name that isn't zero can still be stale, for example when its GL context is gone, so
        // GL is asked as well.
        if (*name != 0 && glIsTexture(*name)) continue;
        glGenTextures(1, name);
        glBindTexture(GL_TEXTURE_2D, *name);
        // GL's default minifying filter expects mipmaps; with only level 0 uploaded the texture
        // would be incomplete and could not be sampled properly.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        std::vector<uint8_t> black(256 * 256 * 4, 0);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 256, 256, 0, GL_RGBA, GL_UNSIGNED_BYTE, black.data());
    }
}

// Points at one of the game's global effects without owning it. The one table drives both loading
// and release, so a sound added to it is covered at both ends.
struct LoadedSound {
    SoundEffect* effect;
    const char* file;
    bool looped;
};
// The menu sounds, and those a race starts at its set-up.
const LoadedSound loadedSounds[] = {
    {&menuClickSound, "base/sound/menu1.wav", false}, {&menuHoverSound, "base/sound/menu2.wav", false},
    {&engineSounds[0], "base/sound/en1.wav", true},   {&engineSounds[1], "base/sound/en2.wav", true},
    {&engineSounds[2], "base/sound/en3.wav", true},   {&engineSounds[3], "base/sound/en4.wav", true},
    {&skidSound, "base/sound/st.wav", true},          {&engineOffThrottleSound, "base/sound/en_pass.wav", true},
    {&nitroSound, "base/sound/nitro.wav", true},      {&windSound, "base/sound/wind.wav", true},
};

// The game keeps its state in globals that outlive a test, so a global a test changes must be set
// back here or it leaks into the next one.
void freshGameState() {
    gameState = 1;
    quitRequested = false;
    resetCareerToNew(career);
    // Must follow the career reset, which sets the money of a new career.
    career.careerMoney = 1000;
    selectedCar = 0;
    selectedRace = 1;
    quickRaceMap = 1;
    careerMode = careerRewardPending = false;
    playerPower = playerMaxSpeed = playerSuspension = 0.0f;
    resolutionIndex = 1;
    screenWidth = 800;
    screenHeight = 600;
    colorBits = 32;
    depthBits = 24;
    soundOn = true;
    musicOn = false;
    settingsApplied = false;
    menuMusicPending = false;
    musicVolumeRamp = 0.5f;
    timeFactor = 0.0f;
    menuClock = 40.0f;
    for (bool& flag : menuHover) flag = false;
    // A single click on nothing: no multi-click of an earlier test carries over.
    cursorX = cursorY = 0;
    handleMenuClick(1);
}

}  // namespace

// A skip or fatal failure returns from here at once, but googletest still calls TearDown, which
// therefore has to cope with a half-finished set-up.
void MenuTest::SetUp() {
    const fs::path base = fs::path(buildDir()) / "base";
    if (!fs::exists(base / "sound" / "menu1.wav")) GTEST_SKIP() << "no generated data set under " << base;
    if (needs_ != Needs::Sound && !std::getenv("DISPLAY")) GTEST_SKIP() << "needs an X display (Xvfb)";
    linkDataSet(dir_.path());
    // From here on relative paths such as base/sound/menu1.wav resolve inside the temporary
    // folder, so this comes before any loading.
    cwd_ = std::make_unique<ScopedWorkingDir>(dir_.path());

    if (needs_ == Needs::Drawing) {
        window_ = openGameWindow("Quellon", 800, 600, 32, false, 24);
        ASSERT_TRUE(window_);
        ensureRenderTargets();
    } else if (needs_ == Needs::Race) {
        // The chain stops at the first step that fails; each step needs the one before it.
        window_ = platformRegisterWindowClass() && platformCreateWindow("menu test", 64, 64, false, PixelFormatRequest{}) &&
                  platformCreateGLContext() && platformMakeCurrent(true);
        ASSERT_TRUE(window_);
    }

    ASSERT_TRUE(sound_.open()) << "no sound device on the null driver";
    for (const LoadedSound& sound : loadedSounds) sound.effect->load(sound.file, sound.looped);
    menuMusic.open("base/music/menu.ogg", true, true);

    freshGameState();
    if (needs_ == Needs::Drawing) {
        // The loading frame of the real frame driver: textures, cars, garage and its lights.
        loadingPhase = true;
        loadingTimer = 9.0f;
        musicOn = false;
        runFrame();
        // The loading frame ran on the same globals, so the defaults are set once more to hide
        // whatever it changed.
        freshGameState();
    }
    rewindSounds();
}

void MenuTest::TearDown() {
    // A test may finish in mid-race. The race is ended while the sound device and GL context still
    // exist.
    if (raceSimulator) {
        gameState = 1;
        endRace();
    }
    for (const LoadedSound& sound : loadedSounds) sound.effect->release();
    menuMusic.release();
    raceMusic.release();
    sound_.close();
    if (window_) {
        // Mirrors the two ways SetUp opens a window; each has to be closed by its own counterpart.
        if (needs_ == Needs::Drawing) {
            closeGameWindow();
        } else {
            platformMakeCurrent(false);
            platformDeleteGLContext();
            platformDestroyWindow();
            platformUnregisterWindowClass();
        }
    }
    window_ = false;
    cwd_.reset();
    // A message box the game raised during the test fails it, and as ADD_FAILURE doesn't stop the
    // loop, each recorded box is reported.
    for (const MessageBoxRecord& box : messageBoxes.records) ADD_FAILURE() << "message box " << box.caption << ": " << box.text;
}

bool MenuTest::clickAt(int x, int y, int clickCount) {
    cursorX = x;
    cursorY = y;
    return handleMenuClick(clickCount);
}

void MenuTest::hoverAt(int x, int y) {
    cursorX = x;
    cursorY = y;
    updateMenuHover();
}

// Rewinding puts a source back into AL_INITIAL from any state, which is what makes the next
// "played" check start afresh.
void MenuTest::rewindSounds() {
    alSourceRewind(menuClickSound.source);
    alSourceRewind(menuHoverSound.source);
}

// True only while the source is sounding at this moment; paused or finished sources give false.
bool MenuTest::playing(unsigned int source) {
    ALint state = AL_INITIAL;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING;
}

namespace {
// Unlike playing(), this also holds for a short sound that has already ended, since its source is
// then AL_STOPPED, not AL_INITIAL.
bool leftInitialState(ALuint source) {
    ALint state = AL_INITIAL;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    return state != AL_INITIAL;
}
}  // namespace

bool MenuTest::clickSoundPlayed() { return leftInitialState(menuClickSound.source); }
bool MenuTest::hoverSoundPlayed() { return leftInitialState(menuHoverSound.source); }

std::vector<char> MenuTest::careerFileBytes() {
    // If the file can't be opened, the iterator equals the end iterator at once and the result is
    // empty.
    std::ifstream f("base/career.inf", std::ios::binary);
    return std::vector<char>((std::istreambuf_iterator<char>(f)), {});
}

std::vector<uint8_t> drawMenuFrame() {
    runFrame();
    // Needs a test that asked for Needs::Drawing, whose window is 800 by 600. With alignment 1
    // rows follow without padding: 2400 bytes each, 1,440,000 in all.
    std::vector<uint8_t> pixels(800 * 600 * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, 800, 600, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}
