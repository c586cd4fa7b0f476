// The car and wheel models, the table of car ratings and positions, and car drawing.
#pragma once
#include "gfx/vecmath.h"
#include "platform/physics.h"

class Ms3dModel;
class RaceCar;

// One row of the car table: three ratings, the placement of the drawn wheels
// and the exhaust pipes (body frame: x forward, y up, z to the side; note
// that the exhaust columns come x, z, y).
struct CarSpec {
    float power;
    float maxSpeed;
    float suspension;
    float frontWheelX;   // added to 3.0
    float frontWheelZ;   // added to 1.0, mirrored for the -z wheel
    float rearWheelX;    // subtracted from -3.0
    float rearWheelZ;    // added to 1.0, mirrored
    float wheelY;        // added to every wheel's height
    float exhaustX;
    float exhaustZ;      // the second pipe sits at -exhaustZ
    float exhaustY;
};

constexpr int CAR_MODEL_COUNT = 12;   // cars 0 .. 11
constexpr int CAR_SPEC_ROWS = 18;     // rows 12 .. 17 stay zero

extern CarSpec carSpecs[CAR_SPEC_ROWS];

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
