// The pedestrian's ten part models (base/zombies/1/): each a rounded box in
// its own body's coordinates, exactly as large as the box the race builds for
// that part, so the drawn figure and the ragdoll match. The face and the
// front are on +z, the shoulders of the arms and the hips of the legs on +y.
#pragma once
#include <string>
#include <vector>

#include "common/ms3d_write.h"
#include "geom.h"
#include "texture_store.h"

namespace models {

// The race builds each body piece 1.1 times the size its table of pieces gives.
constexpr float kPedestrianScale = 1.1f;

struct PedestrianPart {
    std::string file;   // under base/zombies/1/
    Vec3 size;          // full sizes of the box the model fills
    gen::Ms3dModel model;
};

// In the order the game loads them: body, head, right_arm, left_arm,
// right_forearm, left_forearm, right_thigh, left_thigh, right_leg, left_leg.
// Their textures go into the store under base/zombies/1/.
std::vector<PedestrianPart> buildPedestrianParts(TextureStore& textures);

}  // namespace models
