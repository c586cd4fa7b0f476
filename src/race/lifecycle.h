// The race's start, step and end, and the race state the rest of the game reads.
#pragma once
#include <cstdint>

#include "gfx/scene_models.h"
#include "state/race_status.h"

class Ms3dModel;
class Simulator;

struct RaceClock {
    int32_t minutes = 0;
    int32_t seconds = 0;
    float hundredths = 0.0f;
};

extern Simulator* raceSimulator;      // the physics world of the current race
extern int32_t raceLapCount;
extern RaceClock raceClock;           // runs, never shown
extern RaceClock lapClock;            // the current lap
extern RaceClock bestLap;
extern int32_t raceMusicTrack;        // 0 .. 3
extern bool newCarWonShown;

// Loads map N's course and models, builds the world and the cars, starts the
// race music and arms the countdown.
void startRace(int mapNumber);
// The physics world, the four cars on the grid and the terrain.
void setUpRace();
// The race's physics world: its pools, gravity and materials, still empty.
Simulator* createRaceSimulator();
// Hands the collision model's triangles to the simulator as its terrain.
void buildTerrainMesh(Simulator* simulator);
// Advances the race clocks, the drivers and the physics by one frame.
void stepRace();
// Stops the race sounds and frees the world (forgetting every body made in
// it), the map models and the race music.
void endRace();
// Stops the looping race sounds.
void stopRaceSounds();

// One frame of a race clock: hundredths grow by the time factor.
void advanceRaceClock(RaceClock& clock, float dt);
// Laps of a race on map N.
int32_t lapCountForMap(int mapNumber);
