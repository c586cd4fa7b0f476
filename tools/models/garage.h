// The garage that the menus show round the selected car: a closed, lit room
// seen from the menu camera, and its light model.
#pragma once
#include "common/ms3d_write.h"
#include "geom.h"
#include "texture_store.h"

namespace models {

// The floor of the turntable, where the garage's wheels touch down
// (wheel centres at -0.48, radius 0.45).
constexpr float kGarageFloorY = -0.93f;
constexpr float kGarageHalfSize = 15;
constexpr float kGarageCeilingY = 7.5f;

struct GarageModels {
    gen::Ms3dModel room;
    gen::Ms3dModel lights;
};

GarageModels buildGarage(TextureStore& textures);

// Where the menu camera sits in the garage's own coordinates for a turn and
// tilt of the turntable (degrees).
Vec3 garageCameraPosition(float turnDegrees, float tiltDegrees);

}  // namespace models
