// The twelve cars: body and wheel models with their own textures, shaped to
// the game's car table (wheel and exhaust positions).
#pragma once
#include <string>
#include <vector>

#include "common/ms3d_write.h"
#include "geom.h"
#include "texture_store.h"

namespace models {

constexpr int kCarCount = 12;

// The wheel and exhaust columns of the game's car table, per car 0..11.
struct CarTableRow {
    float frontWheelX, frontWheelZ, rearWheelX, rearWheelZ, wheelY;
    float exhaustX, exhaustZ, exhaustY;
};
extern const CarTableRow kCarTable[kCarCount];

// The body model is drawn 0.15 above the body origin; positions here are in
// the body model's own coordinates.
constexpr float kBodyDrawLift = 0.15f;
constexpr float kWheelRadius = 0.45f;

// Where the race draws wheel `w` (0 front +z, 1 front -z, 2 rear +z, 3 rear -z)
// of car `car` at suspension compression `compression`, in body-model coordinates.
Vec3 raceWheelCentre(int car, int wheel, float compression);
// Where the garage draws it, in the same coordinates.
Vec3 garageWheelCentre(int car, int wheel);
// The exhaust pipe tips (the table's points) in body-model coordinates; side = +1 or -1.
Vec3 exhaustTip(int car, float side);

struct CarModels {
    gen::Ms3dModel body;
    gen::Ms3dModel wheel;
    float tyreHalfWidth = 0.22f;
};

// Builds car `car` (0..11); its textures go into the store under base/cars/<car+1>/.
CarModels buildCar(int car, TextureStore& textures);

}  // namespace models
