/*
 * Starts the race status with the player fourth and no countdown running.
 */
#include "state/race_status.h"

int32_t mapVariant = 0;
int32_t playerPlace = 4;
bool countdownActive = false;
bool raceFinished = false;
float raceTimer = 0.0f;
float playerSpeed = 0.0f;
