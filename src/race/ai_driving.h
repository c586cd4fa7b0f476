// The computer drivers and the flip-back of a stuck car. The entry points are
// RaceCar::updateAi and RaceCar::flipBack (race/race_car.h).
#pragma once
#include "race/race_car.h"

// One skid level the three computer cars share, 0 .. 1.
extern float aiSkid;
