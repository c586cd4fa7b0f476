/*
 * Starts with car 0, race 1 and quick map 1, outside a career.
 */
#include "state/race_selection.h"

int selectedCar = 0;
int selectedRace = 1;
int quickRaceMap = 1;
bool careerMode = false;
bool careerRewardPending = false;
float playerPower = 0.0f;
float playerMaxSpeed = 0.0f;
float playerSuspension = 0.0f;
float menuClock = 0.0f;
