// The per-car particle driver: wheel dust under the four wheels and exhaust
// smoke and fire at the two pipes of each race car, updated and drawn once a
// race frame. The driving code sets the emitters' intensity and colour.
#pragma once

#include "gfx/vecmath.h"

class RaceCar;

// Where a car's emitters stand, in world coordinates: the four dust points
// under the wheels (each lowered by its wheel's compression) and the two pipes
// of its car-table row. False for a car without a body or with a model index
// outside the car table.
struct CarEmitterPoints {
    Vector3 dust[4];
    Vector3 pipes[2];
};
bool carEmitterPoints(const RaceCar& car, CarEmitterPoints& points);

void updateCarEffects();
