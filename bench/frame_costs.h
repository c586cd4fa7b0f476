// The cost of single frames of the game's window, for the frame benchmarks:
// frames a second (median, p5, p95), the CPU of every thread of the process
// and of the calling thread alone, with the frame's shortcuts on and off, the
// time of each pass the frame marks, and the machine's idle and stolen share
// over the frames.
#pragma once

#include <benchmark/benchmark.h>

#include <GL/gl.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "app/frame.h"
#include "gfx/draw_shortcuts.h"
#include "platform/platform.h"
#include "state/frame_passes.h"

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

// The machine's own times since boot, from /proc/stat: all of them, those
// no one ran in, and those the host gave another guest (steal). A frame rate
// means little without the share of the machine the process had.
struct MachineTimes {
    double total = 0, idle = 0, steal = 0;
    static MachineTimes now() {
        MachineTimes t;
        FILE* stat = std::fopen("/proc/stat", "r");
        if (!stat) return t;
        // cpu user nice system idle iowait irq softirq steal (guest time is inside user)
        double v[8] = {};
        if (std::fscanf(stat, "cpu %lf %lf %lf %lf %lf %lf %lf %lf", &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6],
                        &v[7]) == 8) {
            for (double x : v) t.total += x;
            t.idle = v[3] + v[4];
            t.steal = v[7];
        }
        std::fclose(stat);
        return t;
    }
};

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
    MachineTimes machineAtStart = MachineTimes::now();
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
        // The whole machine over these frames, in per cent of its time.
        const MachineTimes end = MachineTimes::now();
        const double total = end.total - machineAtStart.total;
        if (total > 0) {
            state.counters["machine_steal_percent" + suffix] = 100.0 * (end.steal - machineAtStart.steal) / total;
            state.counters["machine_idle_percent" + suffix] = 100.0 * (end.idle - machineAtStart.idle) / total;
        }
    }
};

// After warmUp frames, 2 x timed frames with the frame's shortcuts on and off
// in turn, so that both see the same load on the machine; reported with the
// suffixes _on and _off. afterOffFrame, if given, runs untimed after each
// frame with the shortcuts off, to leave what a frame with them on would have
// left for the next. The shortcuts are left on.
inline void timeShortcutsOnAndOff(benchmark::State& state, void (*frame)(), int timed, int warmUp,
                                  void (*afterOffFrame)() = nullptr) {
    for (int f = 0; f < warmUp; ++f) frame();
    FrameCosts on, off;
    for (int f = 0; f < 2 * timed; ++f) {
        drawShortcutsAllowed = f % 2 == 0;
        (drawShortcutsAllowed ? on : off).add(timedFrame(frame));
        if (!drawShortcutsAllowed && afterOffFrame) afterOffFrame();
    }
    drawShortcutsAllowed = true;
    on.report(state, "_on");
    off.report(state, "_off");
}

// Per-pass times of one frame, in milliseconds, filled through the frame's
// hook: wall time, and the CPU time of all threads (the work, whatever share
// of the machine the process got).
inline std::map<std::string, std::vector<double>> passTimes, passCpu, passWaits;
inline Clock::time_point passStart;
inline double passCpuStart = 0, passThreadStart = 0;

inline void passFinished(const char* pass) {
    glFinish();
    const Clock::time_point now = Clock::now();
    const double cpu = processCpuMs();
    passTimes[pass].push_back(std::chrono::duration<double, std::milli>(now - passStart).count());
    passCpu[pass].push_back(cpu - passCpuStart);
    passStart = now;
    passCpuStart = cpu;
}

inline std::string counterName(const char* prefix, std::string pass, const std::string& suffix) {
    std::replace(pass.begin(), pass.end(), ' ', '_');
    return prefix + pass + suffix;
}

// Wall time beyond the calling thread's own CPU time since the last mark.
inline double waitSinceMark() {
    const Clock::time_point now = Clock::now();
    const double thread = threadCpuMs();
    const double wait = std::chrono::duration<double, std::milli>(now - passStart).count() - (thread - passThreadStart);
    passStart = now;
    passThreadStart = thread;
    return std::max(0.0, wait);
}

inline void passWaited(const char* pass) { passWaits[pass].push_back(waitSinceMark()); }

// Frames as they run (the frame and its swap), each pass marked but not
// finished: where the calling thread waits for the rasteriser.
inline void timeWaits(benchmark::State& state, int frames, const std::string& suffix) {
    passWaits.clear();
    framePassDone = passWaited;
    passStart = Clock::now();
    passThreadStart = threadCpuMs();
    for (int f = 0; f < frames; ++f) {
        runFrame();
        platformSwapBuffers();
        passWaited("swap");
    }
    framePassDone = nullptr;
    for (const auto& [pass, waits] : passWaits) state.counters[counterName("wait_ms_", pass, suffix)] = percentile(waits, 0.5);
}

// Frames with every pass finished with glFinish and timed on its own, so that
// its pixels count where they are drawn; the swap is timed too.
inline void timePasses(benchmark::State& state, int frames, const std::string& suffix) {
    passTimes.clear();
    passCpu.clear();
    framePassDone = passFinished;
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
    framePassDone = nullptr;
    for (const auto& [pass, times] : passTimes) state.counters[counterName("ms_", pass, suffix)] = percentile(times, 0.5);
    for (const auto& [pass, times] : passCpu) state.counters[counterName("cpu_ms_", pass, suffix)] = percentile(times, 0.5);
    state.counters["ms_swap" + suffix] = percentile(swaps, 0.5);
}

// Frames as the game draws them: a ninth of timed as warm-up, then timed
// frames reported without a suffix, then the passes and the waits of a ninth
// as many.
inline void timeFramesAndPasses(benchmark::State& state, void (*frame)(), int timed) {
    const int few = std::max(1, timed / 9);
    for (int f = 0; f < few; ++f) frame();
    FrameCosts costs;
    for (int f = 0; f < timed; ++f) costs.add(timedFrame(frame));
    costs.report(state, "");
    timePasses(state, few, "");
    timeWaits(state, few, "");
}

// timeShortcutsOnAndOff, then the passes and the waits of a ninth as many
// frames with the shortcuts off (_off) and on (_on). The shortcuts are left on.
inline void timeShortcutsAndPasses(benchmark::State& state, void (*frame)(), int timed,
                                   void (*afterOffFrame)() = nullptr) {
    const int few = std::max(1, timed / 9);
    timeShortcutsOnAndOff(state, frame, timed, few, afterOffFrame);
    for (const bool on : {false, true}) {
        drawShortcutsAllowed = on;
        timePasses(state, few, on ? "_on" : "_off");
        timeWaits(state, few, on ? "_on" : "_off");
    }
}

}  // namespace bench
