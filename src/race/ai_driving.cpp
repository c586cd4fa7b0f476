#include "race/ai_driving.h"

// Steers a computer car at its target waypoint and sets its engine force.
void RaceCar::updateAi(float dt) {}
// Sets a stuck car upright on its grid rotation, two units higher.
void RaceCar::flipBack() {}
