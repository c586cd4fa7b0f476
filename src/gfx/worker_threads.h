// A few threads kept for the processor's own share of a frame's drawing.
// With a software rasteriser its threads sit idle while the game works out
// something they will draw next (the glow from the shrunk screen), so that
// work is split into parts of separate memory, taken in turn by the calling
// thread and the kept ones. Each call returns when every part has run.
#pragma once
#include <type_traits>

// How many threads take parts besides the caller: up to three, fewer on a
// machine of fewer processors, none on one of a single processor.
int workerThreadCount();

// Runs run(job, part) for each part in 0 .. parts - 1, on the calling thread
// and the kept threads, and returns when all have run. Called from one thread
// at a time (the game's drawing thread), and not from inside a part. A part
// must not throw: the threads share the call, so a throw ends the program.
void runPartsOnWorkers(int parts, void (*run)(void* job, int part), void* job);

template <class Job>
void runInParts(int parts, Job&& job) {
    using Plain = std::remove_reference_t<Job>;
    runPartsOnWorkers(
        parts, [](void* j, int part) noexcept { (*static_cast<Plain*>(j))(part); },
        const_cast<void*>(static_cast<const void*>(&job)));
}
