/*
 * Turns the platform's counters into milliseconds since initTimer, and derives the frame rate and
 * the smoothed time factor from them. initTimer has to run first, because the other functions rely
 * on the start value and resolution it stores. updateTimeFactor keeps its last reading in
 * previousFrameClock, so each call measures the time since the call before.
 */
#include "state/frame_clock.h"

#include "platform/platform.h"

HighResTimer frameTimer;
float frameClock = 0.0f;
float previousFrameClock = 0.0f;
float frameDelta = 0.0f;
float timeFactor = 0.0f;
int32_t fpsFrameCounter = 0;
float fpsStartTime = 0.0f;
float fpsEndTime = 0.0f;
float framesPerSecond = 0.0f;

void initTimer() {
    frameTimer = HighResTimer{};
    int64_t frequency = platformCounterFrequency();
    if (frequency > 0) {
        frameTimer.frequency = frequency;
        frameTimer.perfStart = platformCounter();
        frameTimer.perfElapsed = frameTimer.perfStart;
        frameTimer.usePerformanceCounter = true;
        frameTimer.resolution = float(1.0 / double(frequency));
    } else {
        frameTimer.usePerformanceCounter = false;
        frameTimer.mmStart = platformMilliseconds();
        frameTimer.mmElapsed = frameTimer.mmStart;
        frameTimer.resolution = 0.001f;
        frameTimer.frequency = 1000;
    }
}

float elapsedMilliseconds() {
    if (frameTimer.usePerformanceCounter)
        return float(platformCounter() - frameTimer.perfStart) * frameTimer.resolution * 1000.0f;
    // The unsigned 32-bit difference stays right when the millisecond count wraps past its top.
    return float(uint32_t(platformMilliseconds() - frameTimer.mmStart)) * frameTimer.resolution * 1000.0f;
}

void measureFrameRate() {
    fpsFrameCounter += 1;
    if (fpsFrameCounter == 1) fpsStartTime = elapsedMilliseconds() / 1000.0f;
    if (fpsFrameCounter == 10) {
        fpsEndTime = elapsedMilliseconds() / 1000.0f;
        framesPerSecond = 10.0f / (fpsEndTime - fpsStartTime);
        fpsFrameCounter = 0;
    }
}

void updateTimeFactor() {
    frameClock = 0.01f * elapsedMilliseconds();
    frameDelta = frameClock - previousFrameClock;
    if (frameDelta < 0.0f) frameDelta = -frameDelta;
    previousFrameClock = frameClock;
    // frameClock counts tenths of a second, so a 16 ms frame gives a delta of 0.16 and a measured
    // value of 1.6.
    float measured = 10.0f * frameDelta;
    // The factor follows in steps of 0.1. With the factor at 1.0 and 1.05 measured, this line
    // lifts it to 1.1 and the next brings it back, so small differences leave it in place.
    if (measured > timeFactor) timeFactor += 0.1f;
    if (measured < timeFactor) timeFactor -= 0.1f;
    if (measured < 0.1f) timeFactor = measured;
}
