// What the rest of the game reads of the race in progress: the countdown and
// finish flags with their clock, the player's place and speed, and the map's
// sky colour.
#pragma once
#include <cstdint>

extern int32_t mapVariant;            // (map - 1) mod 4: the sky colour
extern int32_t playerPlace;           // 1 .. 4
extern bool countdownActive;          // the start countdown runs: no driving
extern bool raceFinished;             // the player has finished
extern float raceTimer;               // the countdown's and the results' clock, seconds
extern float playerSpeed;             // the player's car, for the race projection's field of view
