// Frame timing on a fake clock: the time factor's smoothing and the frame-rate
// measurement over groups of ten frames.
#include <gtest/gtest.h>

#include "fake_clock.h"
#include "state/frame_clock.h"

namespace {

class FrameTiming : public ::testing::Test {
protected:
    void SetUp() override {
        timeFactor = 0;
        frameClock = previousFrameClock = 0;
        fpsFrameCounter = 0;
        framesPerSecond = 0;
        initTimer();
        // The first frame measures from the timer start; start the clock there.
        updateTimeFactor();
        timeFactor = 0;
    }
    void frames(int count, double ms) {
        for (int i = 0; i < count; ++i) {
            clock.advanceMs(ms);
            measureFrameRate();
            updateTimeFactor();
        }
    }
    FakeClock clock;
};

TEST_F(FrameTiming, ElapsedMillisecondsCountsFromInitTimer) {
    EXPECT_TRUE(frameTimer.usePerformanceCounter);
    EXPECT_FLOAT_EQ(elapsedMilliseconds(), 0.0f);
    clock.advanceMs(250);
    EXPECT_NEAR(elapsedMilliseconds(), 250.0f, 0.01f);
}

TEST_F(FrameTiming, SettlesAtTheMeasuredFrameTime) {
    struct Case { double ms; float settled; };
    for (Case c : {Case{10, 1.0f}, Case{20, 2.0f}}) {
        SetUp();
        frames(60, c.ms);
        EXPECT_NEAR(timeFactor, c.settled, 0.11f) << c.ms << " ms frames";
    }
}

TEST_F(FrameTiming, RisesByATenthPerFrame) {
    frames(1, 10);
    EXPECT_NEAR(timeFactor, 0.1f, 1e-5f);
    frames(4, 10);
    EXPECT_NEAR(timeFactor, 0.5f, 1e-4f);
    frames(20, 10);
    // A sudden stall of half a second moves the factor one step only.
    float before = timeFactor;
    frames(1, 500);
    EXPECT_NEAR(timeFactor, before + 0.1f, 1e-4f);
}

TEST_F(FrameTiming, SlightlySlowerFrameLeavesTheFactor) {
    frames(40, 10);
    float settled = timeFactor;
    frames(1, 10.5);   // 0.05 above the factor
    EXPECT_FLOAT_EQ(timeFactor, settled);
}

TEST_F(FrameTiming, VeryFastFrameIsTakenDirectly) {
    frames(40, 10);
    frames(1, 0.5);   // 0.05 hundredths of a second
    EXPECT_NEAR(timeFactor, 0.05f, 1e-3f);
}

TEST_F(FrameTiming, FrameRateIsMeasuredEveryTenFrames) {
    frames(9, 10);
    EXPECT_EQ(framesPerSecond, 0.0f);
    frames(1, 10);
    // From the first to the tenth frame of the group: nine frame times.
    EXPECT_NEAR(framesPerSecond, 10.0f / 0.09f, 0.5f);
    frames(10, 20);
    EXPECT_NEAR(framesPerSecond, 10.0f / 0.18f, 0.5f);
}

}  // namespace
