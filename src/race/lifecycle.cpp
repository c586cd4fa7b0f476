#include "race/lifecycle.h"

bool countdownActive = false;
bool raceFinished = false;
float raceTimer = 0.0f;
Ms3dModel* mapVisualModel = nullptr;

// Loads the map, builds the physics world and the four cars, arms the countdown.
void startRace(int mapNumber) {}
// Advances the race clocks, the drivers and the physics by one frame.
void stepRace() {}
// Stops the race sounds and frees the world, the map models and the race music.
void endRace() {}
