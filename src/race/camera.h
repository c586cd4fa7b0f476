// The race camera and the listener.
#pragma once
#include "platform/physics.h"
#include "state/camera_state.h"

// A horizontal heading, x and z; the smoothed one is not kept at unit length.
struct CameraHeading {
    float x = 0.0f;
    float z = 0.0f;
};
extern CameraHeading cameraHeading;         // smoothed heading of the chase camera
extern CameraHeading cameraHeadingTarget;   // where the heading moves toward
extern float orbitAngle;                    // radians; turns the camera round a finished car


// Places the view behind car carIndex (the game passes 0), publishes the
// camera, sets the listener and moves the race sounds to their cars. -1 is a
// fixed view from above.
void updateRaceCamera(int carIndex);

// The chase view of a camera mode for a car at p with heading h (its y
// ignored). False for a mode without a view.
bool chaseCameraView(int mode, const PhysVector3& p, const CameraHeading& h, PhysVector3& eye, PhysVector3& centre);
// Moves the target toward the car's direction of travel and the heading toward
// the target, as one frame does.
void steerCameraHeading(const PhysVector3& velocity, float dt);
