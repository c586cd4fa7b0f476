// A car's wheel: tyre and rim of radius 0.45 round the z axis, the rim's
// face painted in the car's own style.
#pragma once
#include <string>

#include "car_design.h"
#include "common/ms3d_write.h"
#include "texture_store.h"

namespace models {

gen::Ms3dModel buildCarWheel(int car, const CarDesign& design, const std::string& folder, TextureStore& textures);

}  // namespace models
