// The car and wheel models, the table of car ratings and positions, and car drawing.
#pragma once
#include "gfx/body_matrix.h"
#include "gfx/vecmath.h"
#include "platform/physics.h"
#include "state/car_table.h"

class Ms3dModel;
class RaceCar;

struct CarModelPair {
    Ms3dModel* body = nullptr;
    Ms3dModel* wheel = nullptr;
};
// Car k's models come from the folder base/cars/<k + 1>/; kept for the whole run.
extern CarModelPair carModels[CAR_MODEL_COUNT];

void loadCarModels();
void fillCarSpecs();
// Draws the four race cars with the Light program bound and the camera's
// modelview current.
void drawRaceCars();

// The body's transform as a model matrix: the car model's +x is the car's forward axis.
Matrix4 carBodyMatrix(const PhysTransform& transform);
// Wheel w's matrix in the body frame: placed from the table, lifted by the
// suspension, spun and, in front, steered; the -z wheels are mirrored.
Matrix4 wheelMatrix(const RaceCar& car, const CarSpec& carSpec, int wheel);
