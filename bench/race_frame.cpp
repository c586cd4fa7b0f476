// The whole race frame as the game draws it: the game's own 800 x 600 window
// (run under Xvfb; llvmpipe with LP_NUM_THREADS=8 unless the environment says
// otherwise), the generated map 1 or 7 with its four cars on the grid under
// the start countdown, the near chase camera. Reports the frames a second of
// each frame with its buffer swap (median, p5, p95 over 900 frames after 100
// of warm-up), the CPU the frames took (all threads, and the calling thread
// alone, where the driver's vertex work runs) and the median time of each pass
// of the frame (over 100 more frames, each pass finished with glFinish so its
// pixels count where they are drawn), in wall time and in CPU time.
//
// The waits: over those frames again, without glFinish, the time the calling
// thread spent in each pass beyond its own CPU time, waiting for the driver's
// rasteriser (wait_ms_*, swap included).
//
// BM_RaceFrameShortcutsOnAndOff draws the same frames with the frame's
// shortcuts on and off in turn, so that both see the same load of the machine.
#include <benchmark/benchmark.h>

#include <GL/gl.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "app/entry.h"
#include "app/frame.h"
#include "app/window.h"
#include "frame_costs.h"
#include "gfx/draw_shortcuts.h"
#include "gfx/render_targets.h"
#include "gfx/texture.h"
#include "platform/platform.h"
#include "platform/random.h"
#include "race/camera.h"
#include "race/car_models.h"
#include "race/lifecycle.h"
#include "state/game_state.h"
#include "state/race_selection.h"
#include "state/race_status.h"
#include "state/settings.h"

namespace {

using namespace bench;

// The game's window and data, made once for every run of the process.
bool openGame() {
    static int state = 0;   // 0 untried, 1 ready, 2 failed
    if (state) return state == 1;
    state = 2;
    setenv("LP_NUM_THREADS", "8", 0);
    setenv("ALSOFT_DRIVERS", "null", 0);
    if (!std::getenv("DISPLAY")) {
        std::fprintf(stderr, "race_frame needs an X display (Xvfb)\n");
        return false;
    }
    if (!enterBuildTree()) {
        std::fprintf(stderr, "no build tree at QUELLON_BUILD_DIR\n");
        return false;
    }
    platformSetMessageBoxSink([](const MessageBoxRecord& box) {
        std::fprintf(stderr, "message box %s: %s\n", box.caption.c_str(), box.text.c_str());
        return int(AnswerOk);
    });
    // The game's own sound start-up: the frames set the effects' gains and places.
    if (openGameSound()) std::atexit(closeGameSound);
    soundOn = musicOn = false;
    if (!openGameWindow("Quellon", 800, 600, 32, false, 24)) return false;
    loadTextureSlots();
    loadCarModels();
    fillCarSpecs();
    loadingPhase = false;
    state = 1;
    return true;
}

void startOnGrid(int map) {
    gameSrand(8);
    careerRewardPending = true;
    selectedRace = map;
    selectedCar = 0;
    gameState = 0;
    startRace(map);
    cameraMode = 0;
    cameraHeading = cameraHeadingTarget;   // settled behind the car
}

void frame() {
    runFrame();
    platformSwapBuffers();
}

bool startBenchRace(benchmark::State& state) {
    if (!openGame()) {
        state.SkipWithError("no game window (DISPLAY, Mesa) or no generated data under the build tree");
        return false;
    }
    startOnGrid(int(state.range(0)));
    if (!raceSimulator) {
        state.SkipWithError("the map did not load");
        return false;
    }
    return true;
}

void endBenchRace() {
    drawShortcutsAllowed = true;
    gameState = 1;
    endRace();
}

void BM_RaceFrame(benchmark::State& state) {
    if (!startBenchRace(state)) return;
    for (auto _ : state) timeFramesAndPasses(state, frame, timedFrames());
    endBenchRace();
}
BENCHMARK(BM_RaceFrame)->ArgName("map")->Arg(1)->Arg(7)->Iterations(1)->Unit(benchmark::kSecond);

// A frame with the shortcuts off draws no reflection ahead, so the frame with
// them on after it would draw two: its own and the next one's. The game with
// its shortcuts on always finds one drawn, so the benchmark draws it here.
void prepareReflectionAfterOffFrame() {
    drawShortcutsAllowed = true;
    prepareNextRaceReflection();
}

void BM_RaceFrameShortcutsOnAndOff(benchmark::State& state) {
    if (!startBenchRace(state)) return;
    for (auto _ : state) timeShortcutsAndPasses(state, frame, timedFrames(), prepareReflectionAfterOffFrame);
    endBenchRace();
}
BENCHMARK(BM_RaceFrameShortcutsOnAndOff)->ArgName("map")->Arg(1)->Arg(7)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
