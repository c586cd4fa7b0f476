// The cost of single frames of the game's window, for the frame benchmarks:
// frames a second (median, p5, p95), the CPU of every thread of the process
// and of the calling thread alone, with the frame's shortcuts on and off.
#pragma once

#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "gfx/draw_shortcuts.h"

namespace bench {

using Clock = std::chrono::steady_clock;

// Makes the build tree, which holds the generated data set, the working
// directory: QUELLON_BUILD_DIR from the environment, else the tree this
// benchmark was built in. False when there is no such folder.
inline bool enterBuildTree() {
    const char* fromEnvironment = std::getenv("QUELLON_BUILD_DIR");
    std::error_code error;
    std::filesystem::current_path(fromEnvironment ? fromEnvironment : QUELLON_BUILD_DIR, error);
    return !error;
}

// The frame counts, shorter through QUELLON_BENCH_FRAMES (timed frames; the
// warm-up and the per-pass frames are a ninth of them) for a quick look.
inline int timedFrames() {
    const char* value = std::getenv("QUELLON_BENCH_FRAMES");
    const int frames = value ? std::atoi(value) : 0;
    return frames > 0 ? frames : 900;
}

inline double percentile(std::vector<double> values, double p) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const size_t i = std::min(values.size() - 1, size_t(p * double(values.size() - 1) + 0.5));
    return values[i];
}

// CPU time of the whole process (every Mesa thread), in milliseconds.
inline double processCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) * 1e-6;
}

// CPU time of the calling thread alone: the driver's vertex work and binning
// run here, the pixels on its worker threads.
inline double threadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) * 1e-6;
}

// One frame and its swap: frames a second, CPU of all threads and of this one.
struct FrameCost {
    double fps, cpuMs, mainCpuMs;
};

inline FrameCost timedFrame(void (*frame)()) {
    const Clock::time_point start = Clock::now();
    const double cpu = processCpuMs(), main = threadCpuMs();
    frame();
    return {1.0 / std::chrono::duration<double>(Clock::now() - start).count(), processCpuMs() - cpu,
            threadCpuMs() - main};
}

struct FrameCosts {
    std::vector<double> fps, cpuMs, mainCpuMs;
    double wallMs = 0;
    void add(const FrameCost& c) {
        fps.push_back(c.fps);
        cpuMs.push_back(c.cpuMs);
        mainCpuMs.push_back(c.mainCpuMs);
        wallMs += 1000.0 / c.fps;
    }
    void report(benchmark::State& state, const std::string& suffix) const {
        double cpu = 0;
        for (double ms : cpuMs) cpu += ms;
        state.counters["fps_median" + suffix] = percentile(fps, 0.5);
        state.counters["fps_p5" + suffix] = percentile(fps, 0.05);
        state.counters["fps_p95" + suffix] = percentile(fps, 0.95);
        state.counters["cpu_cores" + suffix] = wallMs > 0 ? cpu / wallMs : 0;
        state.counters["cpu_ms_per_frame" + suffix] = percentile(cpuMs, 0.5);
        state.counters["cpu_ms_main_thread_per_frame" + suffix] = percentile(mainCpuMs, 0.5);
    }
};

// After warmUp frames, 2 x timed frames with the frame's shortcuts on and off
// in turn, so that both see the same load on the machine; reported with the
// suffixes _on and _off. The shortcuts are left on.
inline void timeShortcutsOnAndOff(benchmark::State& state, void (*frame)(), int timed, int warmUp) {
    for (int f = 0; f < warmUp; ++f) frame();
    FrameCosts on, off;
    for (int f = 0; f < 2 * timed; ++f) {
        drawShortcutsAllowed = f % 2 == 0;
        (drawShortcutsAllowed ? on : off).add(timedFrame(frame));
    }
    drawShortcutsAllowed = true;
    on.report(state, "_on");
    off.report(state, "_off");
}

}  // namespace bench
