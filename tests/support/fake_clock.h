// A clock the test moves by hand, installed as the platform's counter.
#pragma once
#include <cstdint>

#include "platform/platform.h"

class FakeClock {
public:
    static constexpr int64_t FREQUENCY = 1000000;   // microseconds
    FakeClock() { platformSetClock([this] { return now_; }, FREQUENCY); }
    ~FakeClock() { platformSetClock(nullptr, 0); }
    void advanceMs(double ms) { now_ += int64_t(ms * 1000.0); }
    // For a test that draws the same moment twice.
    int64_t now() const { return now_; }
    void setNow(int64_t now) { now_ = now; }

private:
    int64_t now_ = 5000000;
};
