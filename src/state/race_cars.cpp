#include "state/race_cars.h"

RaceCar raceCars[RACE_CAR_COUNT];

const PhysVector3 wheelOffsets[4] = {
    makePhysVector3(2.0f, 0.0f, 1.25f),
    makePhysVector3(2.0f, 0.0f, -1.25f),
    makePhysVector3(-2.0f, 0.0f, 1.25f),
    makePhysVector3(-2.0f, 0.0f, -1.25f),
};

RaceCar::RaceCar() = default;

// The body belongs to the simulator; the record only forgets its race.
RaceCar::~RaceCar() {
    carIndex = -1;
    engineForce = 0.0f;
    steering = 0.0f;
    rearGrip = 0.0f;
    aiTargetWaypoint = 0;
    modelIndex = 0;
    for (float& s : wheelSpin) s = 0.0f;
    impactCooldown = 0.0f;
    lapCount = 0;
    nextWaypoint = 0;
    waypointsPassed = 0;
}
