#include "race/player_driving.h"

// Turns the keys into the player car's engine force and steering.
void RaceCar::updatePlayer(float dt) {}
