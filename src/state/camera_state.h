// Where the camera is, as the race camera publishes it every race frame and
// the garage background overwrites it for the menus: the renderer reads it for
// the lights, the reflection, the glows and the particles.
#pragma once
#include <cstdint>

#include "platform/physics.h"

// The near chase eye, the far chase eye and the unit view direction from the
// far one. The menus overwrite the position and the direction, not the eye.
extern PhysVector3 cameraEye;
extern PhysVector3 cameraPosition;
extern PhysVector3 cameraDirection;

extern int32_t cameraMode;   // the race camera's distance mode, 0 or 1
