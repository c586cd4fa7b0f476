// The cost of one menu frame of the real frame driver and the buffer swap in the game's window
// (800 x 600) on the generated data set: the garage background with the
// selected car, the screen's buttons, bars and texts, and the cursor. The
// argument is the game state; 3 is no screen at all (the frame's clear, the
// composite of the background textures and the cursor), the cost of a menu
// frame before there were screens to draw.
//
// BM_MenuFrameCosts draws the garage screens as the game does, every frame
// with the shortcuts on, and reports what each frame cost (frames a second,
// CPU of every thread, the machine's idle and stolen share), then the median
// time of each pass and the waits, as BM_RaceFrame does for the race: the
// figure to hold against the menu's goal.
//
// BM_MenuFrameShortcutsOnAndOff draws the garage screens with the frame's
// shortcuts on and off in turn, so that both see the same load of the machine,
// and reports what each frame cost (frames a second, CPU of every thread),
// then the median time of each pass of the frame with the shortcuts off and on
// (each pass finished with glFinish: wall and CPU time) and the waits (the
// calling thread's wall time in each pass beyond its own CPU time, without
// glFinish), as the race frame's benchmark does.
#include <benchmark/benchmark.h>

#include <GL/gl.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "app/frame.h"
#include "app/window.h"
#include "frame_costs.h"
#include "platform/platform.h"
#include "state/game_state.h"
#include "state/settings.h"

namespace {

bool openMenus() {
    static bool tried = false, open = false;
    if (tried) return open;
    tried = true;
    if (!bench::enterBuildTree() || !std::filesystem::exists("base/garage/garage.ms3d")) {
        std::fprintf(stderr, "no base/garage in the build tree (QUELLON_BUILD_DIR)\n");
        return false;
    }
    soundOn = musicOn = false;
    if (!openGameWindow("Quellon", 800, 600, 32, false, 24)) return false;
    // Through the loading phase to the main menu.
    while (loadingPhase) {
        runFrame();
        platformSwapBuffers();
    }
    open = true;
    return true;
}

// As the main loop runs it: the frame, then the swap.
void menuFrame() {
    runFrame();
    platformSwapBuffers();
    glFinish();
}

// The menus open on the benchmark's screen (its argument); false, with the run skipped, without a window.
bool openOnScreen(benchmark::State& state) {
    if (!openMenus()) {
        state.SkipWithError("no game window");
        return false;
    }
    gameState = int(state.range(0));
    return true;
}

void BM_MenuFrame(benchmark::State& state) {
    if (!openOnScreen(state)) return;
    for (auto _ : state) menuFrame();
}
BENCHMARK(BM_MenuFrame)->Arg(3)->Arg(1)->Arg(2)->Arg(21)->Arg(29)->Arg(5)->Unit(benchmark::kMillisecond);

void BM_MenuFrameCosts(benchmark::State& state) {
    if (!openOnScreen(state)) return;
    for (auto _ : state) bench::timeFramesAndPasses(state, menuFrame, bench::timedFrames());
}
BENCHMARK(BM_MenuFrameCosts)->Arg(1)->Arg(2)->Iterations(1)->Unit(benchmark::kSecond);

void BM_MenuFrameShortcutsOnAndOff(benchmark::State& state) {
    if (!openOnScreen(state)) return;
    for (auto _ : state) bench::timeShortcutsAndPasses(state, menuFrame, bench::timedFrames());
}
BENCHMARK(BM_MenuFrameShortcutsOnAndOff)->Arg(1)->Arg(2)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
