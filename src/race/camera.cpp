#include "race/camera.h"

CameraHeading cameraHeading;
CameraHeading cameraHeadingTarget;
PhysVector3 cameraEye;
PhysVector3 cameraPosition;
PhysVector3 cameraDirection;

// Places the chase camera and the listener behind the car.
void updateRaceCamera(int carIndex) {}
