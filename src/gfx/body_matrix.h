// A rigid body's transform as a model matrix, for drawing what the body carries.
#pragma once
#include "gfx/vecmath.h"
#include "platform/physics.h"

// The kit's rotation rows become the matrix columns and the position its
// translation: the car model's +x is the car's forward axis.
Matrix4 carBodyMatrix(const PhysTransform& transform);
