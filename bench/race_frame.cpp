// The whole race frame as the game draws it: the game's own 800 x 600 window
// (run under Xvfb; llvmpipe with LP_NUM_THREADS=8 unless the environment says
// otherwise), the generated map 1 or 7 with its four cars on the grid under
// the start countdown, the near chase camera. Reports the frames a second of
// each frame with its buffer swap (median, p5, p95 over 900 frames after 100
// of warm-up) and the median time of each pass of the frame (over 100 more
// frames, each pass finished with glFinish so its pixels count where they are
// drawn).
#include <benchmark/benchmark.h>

#include <AL/alc.h>
#include <GL/gl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "app/frame.h"
#include "app/window.h"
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

using Clock = std::chrono::steady_clock;

constexpr int WARM_UP_FRAMES = 100;
constexpr int TIMED_FRAMES = 900;
constexpr int PASS_FRAMES = 100;

double percentile(std::vector<double> values, double p) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const size_t i = std::min(values.size() - 1, size_t(p * double(values.size() - 1) + 0.5));
    return values[i];
}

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
    std::filesystem::current_path(QUELLON_BUILD_DIR);
    platformSetMessageBoxSink([](const MessageBoxRecord& box) {
        std::fprintf(stderr, "message box %s: %s\n", box.caption.c_str(), box.text.c_str());
        return int(AnswerOk);
    });
    ALCdevice* device = alcOpenDevice(nullptr);
    if (device) alcMakeContextCurrent(alcCreateContext(device, nullptr));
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

// Per-pass times of one frame, in milliseconds, filled through the frame's hook.
std::map<std::string, std::vector<double>> passTimes;
Clock::time_point passStart;

void passFinished(const char* pass) {
    glFinish();
    const Clock::time_point now = Clock::now();
    passTimes[pass].push_back(std::chrono::duration<double, std::milli>(now - passStart).count());
    passStart = now;
}

void BM_RaceFrame(benchmark::State& state) {
    if (!openGame()) {
        state.SkipWithError("no game window (DISPLAY, Mesa) or no generated data under the build tree");
        return;
    }
    const int map = int(state.range(0));
    startOnGrid(map);
    if (!raceSimulator) {
        state.SkipWithError("the map did not load");
        return;
    }
    for (auto _ : state) {
        for (int f = 0; f < WARM_UP_FRAMES; ++f) frame();
        std::vector<double> fps;
        fps.reserve(TIMED_FRAMES);
        for (int f = 0; f < TIMED_FRAMES; ++f) {
            const Clock::time_point start = Clock::now();
            frame();
            fps.push_back(1.0 / std::chrono::duration<double>(Clock::now() - start).count());
        }
        state.counters["fps_median"] = percentile(fps, 0.5);
        state.counters["fps_p5"] = percentile(fps, 0.05);
        state.counters["fps_p95"] = percentile(fps, 0.95);

        passTimes.clear();
        raceFramePassDone = passFinished;
        std::vector<double> swaps;
        for (int f = 0; f < PASS_FRAMES; ++f) {
            glFinish();
            passStart = Clock::now();
            runFrame();
            const Clock::time_point start = Clock::now();
            platformSwapBuffers();
            glFinish();
            swaps.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        }
        raceFramePassDone = nullptr;
        for (const auto& [pass, times] : passTimes) {
            std::string name = "ms_" + pass;
            std::replace(name.begin(), name.end(), ' ', '_');
            state.counters[name] = percentile(times, 0.5);
        }
        state.counters["ms_swap"] = percentile(swaps, 0.5);
    }
    gameState = 1;
    endRace();
}
BENCHMARK(BM_RaceFrame)->ArgName("map")->Arg(1)->Arg(7)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
