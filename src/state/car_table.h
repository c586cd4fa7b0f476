// The car table: each car's ratings and the places of its wheels and exhaust
// pipes. The race fills it during the loading frame; the car drawing, the car
// particles and the garage screens read it.
#pragma once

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
