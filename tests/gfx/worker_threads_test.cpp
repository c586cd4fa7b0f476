#include "gfx/worker_threads.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// Every part runs exactly once in every call, whatever the number of parts
// against the number of threads, over many calls in a row: a thread waking
// late for one call must neither run its parts again nor miss the next.
TEST(WorkerThreads, EachPartRunsOnceInEachCall) {
    for (const int parts : {0, 1, 2, 3, 4, 7, 16, 100}) {
        std::vector<std::atomic<int>> runs(size_t(std::max(parts, 1)));
        for (int call = 0; call < 300; ++call) {
            runInParts(parts, [&](int part) {
                ASSERT_GE(part, 0);
                ASSERT_LT(part, parts);
                runs[size_t(part)].fetch_add(1);
            });
            // Each call has returned only once all its parts have run.
            for (int part = 0; part < parts; ++part) ASSERT_EQ(runs[size_t(part)].load(), call + 1) << parts;
        }
    }
}

// With threads kept, parts run on them as well as on the caller: the first
// part waits until another part runs on another thread.
TEST(WorkerThreads, PartsRunOnOtherThreads) {
    if (workerThreadCount() == 0) GTEST_SKIP() << "a single processor: every part runs on the caller";
    const std::thread::id caller = std::this_thread::get_id();
    std::mutex lock;
    std::condition_variable seen;
    bool elsewhere = false;
    runInParts(2, [&](int part) {
        std::unique_lock<std::mutex> held(lock);
        if (std::this_thread::get_id() != caller) {
            elsewhere = true;
            seen.notify_all();
        } else if (part == 0) {
            seen.wait_for(held, std::chrono::seconds(30), [&] { return elsewhere; });
        }
    });
    EXPECT_TRUE(elsewhere);
}

}  // namespace
