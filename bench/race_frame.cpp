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
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "app/entry.h"
#include "app/frame.h"
#include "frame_costs.h"
#include "app/window.h"
#include "gfx/draw_shortcuts.h"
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

// Per-pass times of one frame, in milliseconds, filled through the frame's
// hook: wall time, and the CPU time of all threads (the work, whatever share
// of the machine the process got).
std::map<std::string, std::vector<double>> passTimes, passCpu, passWaits;
Clock::time_point passStart;
double passCpuStart = 0, passThreadStart = 0;

void passFinished(const char* pass) {
    glFinish();
    const Clock::time_point now = Clock::now();
    const double cpu = processCpuMs();
    passTimes[pass].push_back(std::chrono::duration<double, std::milli>(now - passStart).count());
    passCpu[pass].push_back(cpu - passCpuStart);
    passStart = now;
    passCpuStart = cpu;
}

std::string counterName(const char* prefix, std::string pass, const std::string& suffix) {
    std::replace(pass.begin(), pass.end(), ' ', '_');
    return prefix + pass + suffix;
}

// Wall time beyond the calling thread's own CPU time since the last mark.
double waitSinceMark() {
    const Clock::time_point now = Clock::now();
    const double thread = threadCpuMs();
    const double wait = std::chrono::duration<double, std::milli>(now - passStart).count() - (thread - passThreadStart);
    passStart = now;
    passThreadStart = thread;
    return std::max(0.0, wait);
}

void passWaited(const char* pass) { passWaits[pass].push_back(waitSinceMark()); }

// Frames as they run, each pass marked but not finished: where the calling
// thread waits for the rasteriser.
void timeWaits(benchmark::State& state, int frames, const std::string& suffix) {
    passWaits.clear();
    raceFramePassDone = passWaited;
    passStart = Clock::now();
    passThreadStart = threadCpuMs();
    for (int f = 0; f < frames; ++f) {
        runFrame();
        platformSwapBuffers();
        passWaited("swap");
    }
    raceFramePassDone = nullptr;
    for (const auto& [pass, waits] : passWaits) state.counters[counterName("wait_ms_", pass, suffix)] = percentile(waits, 0.5);
}

// Frames with every pass timed on its own; the swap is timed too.
void timePasses(benchmark::State& state, int frames, const std::string& suffix) {
    passTimes.clear();
    passCpu.clear();
    raceFramePassDone = passFinished;
    std::vector<double> swaps;
    for (int f = 0; f < frames; ++f) {
        glFinish();
        passStart = Clock::now();
        passCpuStart = processCpuMs();
        runFrame();
        const Clock::time_point start = Clock::now();
        platformSwapBuffers();
        glFinish();
        swaps.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    raceFramePassDone = nullptr;
    for (const auto& [pass, times] : passTimes) state.counters[counterName("ms_", pass, suffix)] = percentile(times, 0.5);
    for (const auto& [pass, times] : passCpu) state.counters[counterName("cpu_ms_", pass, suffix)] = percentile(times, 0.5);
    state.counters["ms_swap" + suffix] = percentile(swaps, 0.5);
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
    for (auto _ : state) {
        const int timed = timedFrames(), few = std::max(1, timed / 9);
        for (int f = 0; f < few; ++f) frame();
        FrameCosts costs;
        for (int f = 0; f < timed; ++f) costs.add(timedFrame(frame));
        costs.report(state, "");
        timePasses(state, few, "");
        timeWaits(state, few, "");
    }
    endBenchRace();
}
BENCHMARK(BM_RaceFrame)->ArgName("map")->Arg(1)->Arg(7)->Iterations(1)->Unit(benchmark::kSecond);

void BM_RaceFrameShortcutsOnAndOff(benchmark::State& state) {
    if (!startBenchRace(state)) return;
    for (auto _ : state) {
        const int timed = timedFrames(), few = std::max(1, timed / 9);
        timeShortcutsOnAndOff(state, frame, timed, few);
        drawShortcutsAllowed = false;
        timePasses(state, few, "_off");
        timeWaits(state, few, "_off");
        drawShortcutsAllowed = true;
        timePasses(state, few, "_on");
        timeWaits(state, few, "_on");
    }
    endBenchRace();
}
BENCHMARK(BM_RaceFrameShortcutsOnAndOff)->ArgName("map")->Arg(1)->Arg(7)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
