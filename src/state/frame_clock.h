// The frame clock every subsystem scales by: the high-resolution timer, the
// measured frame rate and the smoothed time factor.
#pragma once
#include <cstdint>

struct HighResTimer {
    int64_t frequency = 0;
    float resolution = 0.0f;
    uint32_t mmStart = 0;
    uint32_t mmElapsed = 0;
    bool usePerformanceCounter = false;
    int64_t perfStart = 0;
    int64_t perfElapsed = 0;
};
extern HighResTimer frameTimer;

extern float frameClock;
extern float previousFrameClock;
extern float frameDelta;
extern float timeFactor;   // smoothed frame time in hundredths of a second
extern int32_t fpsFrameCounter;
extern float fpsStartTime;
extern float fpsEndTime;
extern float framesPerSecond;

void initTimer();
float elapsedMilliseconds();

// The frame-rate and time-factor steps of a frame, apart so tests can run them alone.
void measureFrameRate();
void updateTimeFactor();
