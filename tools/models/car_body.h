// A car's body: the lofted shell, its picture (an atlas of orthographic views
// of the shell, painted from where each texel lies on the body) and the
// fittings (mirrors, spoiler, exhaust pipes).
#pragma once
#include <string>

#include "car_design.h"
#include "common/ms3d_write.h"
#include "texture_store.h"

namespace models {

gen::Ms3dModel buildCarBody(const CarShape& shape, const std::string& folder, TextureStore& textures);

}  // namespace models
