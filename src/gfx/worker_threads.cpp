#include "gfx/worker_threads.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace {

// The threads and the call they are working on. A call hands out its parts
// one at a time, so that a thread done early takes another.
struct Workers {
    std::mutex lock;
    std::condition_variable callStarted, callFinished;
    std::vector<std::thread> threads;
    void (*run)(void*, int) = nullptr;
    void* job = nullptr;
    int parts = 0;
    int nextPart = 0;
    int partsRunning = 0;
    unsigned call = 0;
    bool closing = false;

    ~Workers() {
        {
            std::lock_guard<std::mutex> held(lock);
            closing = true;
        }
        callStarted.notify_all();
        for (std::thread& thread : threads) thread.join();
    }

    // Runs parts of the current call until none is left; the lock is held on
    // entry and on return.
    void takeParts(std::unique_lock<std::mutex>& held) {
        while (nextPart < parts) {
            const int part = nextPart++;
            ++partsRunning;
            held.unlock();
            run(job, part);
            held.lock();
            if (--partsRunning == 0 && nextPart >= parts) callFinished.notify_all();
        }
    }

    // seen: the last call made before this thread was started.
    void work(unsigned seen) {
        std::unique_lock<std::mutex> held(lock);
        for (;;) {
            callStarted.wait(held, [&] { return closing || call != seen; });
            if (closing) return;
            seen = call;
            takeParts(held);
        }
    }
};

Workers& workers() {
    static Workers kept;
    return kept;
}

}  // namespace

int workerThreadCount() {
    static const int count = std::clamp(int(std::thread::hardware_concurrency()) - 1, 0, 3);
    return count;
}

void runPartsOnWorkers(int parts, void (*run)(void* job, int part), void* job) {
    if (parts <= 0) return;
    const int helpers = std::min(workerThreadCount(), parts - 1);
    if (helpers <= 0) {
        for (int part = 0; part < parts; ++part) run(job, part);
        return;
    }
    Workers& kept = workers();
    std::unique_lock<std::mutex> held(kept.lock);
    // A thread the system will not start leaves its parts to the others.
    try {
        while (int(kept.threads.size()) < helpers)
            kept.threads.emplace_back([&kept, seen = kept.call] { kept.work(seen); });
    } catch (const std::system_error&) {
    }
    kept.run = run;
    kept.job = job;
    kept.parts = parts;
    kept.nextPart = 0;
    ++kept.call;
    kept.callStarted.notify_all();
    kept.takeParts(held);
    kept.callFinished.wait(held, [&] { return kept.partsRunning == 0; });
    kept.parts = 0;
}
