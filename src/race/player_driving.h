// The player's controls: gears, brakes and reverse, steering, nitro, the
// engine and skid sounds, drift, and the progress over the waypoints. The
// entry point is RaceCar::updatePlayer (race/race_car.h).
#pragma once
#include "race/race_car.h"
