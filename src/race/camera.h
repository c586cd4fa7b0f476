// The race camera and the listener.
#pragma once
#include "platform/physics.h"

// A horizontal heading, x and z; the smoothed one is not kept at unit length.
struct CameraHeading {
    float x = 0.0f;
    float z = 0.0f;
};
extern CameraHeading cameraHeading;         // smoothed heading of the chase camera
extern CameraHeading cameraHeadingTarget;   // where the heading moves toward

extern PhysVector3 cameraEye;
extern PhysVector3 cameraPosition;
extern PhysVector3 cameraDirection;

void updateRaceCamera(int carIndex);
