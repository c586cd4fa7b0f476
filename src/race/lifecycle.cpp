#include "race/lifecycle.h"

Simulator* raceSimulator = nullptr;
Ms3dModel* mapCollisionModel = nullptr;
Ms3dModel* mapVisualModel = nullptr;
Ms3dModel* mapLightModel = nullptr;
int32_t mapVariant = 0;
int32_t raceLapCount = 0;
int32_t playerPlace = 4;
bool countdownActive = false;
bool raceFinished = false;
float raceTimer = 0.0f;
RaceClock raceClock;
RaceClock lapClock;
RaceClock bestLap;
int32_t raceMusicTrack = 0;
bool newCarWonShown = false;

// Loads the map, builds the physics world and the four cars, arms the countdown.
void startRace(int mapNumber) {}
// Advances the race clocks, the drivers and the physics by one frame.
void stepRace() {}
// Stops the race sounds and frees the world, the map models and the race music.
void endRace() {}
