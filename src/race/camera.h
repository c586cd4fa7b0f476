// The race camera and the listener.
#pragma once
#include "platform/physics.h"

extern PhysVector3 cameraEye;
extern PhysVector3 cameraPosition;
extern PhysVector3 cameraDirection;

void updateRaceCamera(int carIndex);
