// Which car and race the next race uses, and the ratings it runs with.
#pragma once

extern int selectedCar;
extern int selectedRace;
extern int quickRaceMap;
extern bool careerMode;
extern bool careerRewardPending;
extern float playerPower;
extern float playerMaxSpeed;
extern float playerSuspension;
extern float menuClock;
