// The frame driver: the timer, the frame rate and time factor, the loading
// phase with its screens, and the order of calls of a race or menu frame.
#pragma once
#include <cstdint>

class Ms3dModel;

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
extern bool loadingPhase;
extern float loadingTimer;
extern Ms3dModel* garageModel;
extern Ms3dModel* garageLightModel;
extern float raceLightPosition[4];
extern float menuLightPosition[4];

void initTimer();
float elapsedMilliseconds();
bool runFrame();
void drawLoadingScreen(int variant);

// The frame-rate and time-factor steps of a frame, apart so tests can run them alone.
void measureFrameRate();
void updateTimeFactor();
