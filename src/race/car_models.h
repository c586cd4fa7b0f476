// The car and wheel models, the table of car ratings and positions, and car drawing.
#pragma once
#include "gfx/vecmath.h"
#include "platform/physics.h"
#include "state/car_table.h"

class MeshModel;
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
// Draws a model at local within a body's matrix, lit by the street lights
// (with the Light program bound and the camera's modelview current); the
// colour is set white after the light values when asked. A null model draws nothing.
void drawLitModel(MeshModel* model, const Matrix4& bodyMatrix, const Matrix4& local, bool whiteAfterLights);
// Wheel w's matrix in the body frame: placed from the table, lifted by the
// suspension, spun and, in front, steered; the -z wheels are mirrored.
Matrix4 wheelMatrix(const RaceCar& car, const CarSpec& carSpec, int wheel);
