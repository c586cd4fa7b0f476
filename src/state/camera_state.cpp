/*
 * Defines the shared camera vectors and starts the distance mode at 0.
 */
#include "state/camera_state.h"

PhysVector3 cameraEye;
PhysVector3 cameraPosition;
PhysVector3 cameraDirection;
int32_t cameraMode = 0;
