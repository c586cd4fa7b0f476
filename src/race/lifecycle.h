// The race's start, step and end.
#pragma once

class Ms3dModel;

extern bool countdownActive;
extern bool raceFinished;
extern float raceTimer;
extern Ms3dModel* mapVisualModel;

void startRace(int mapNumber);
void stepRace();
void endRace();
