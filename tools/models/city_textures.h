// The city's own pictures, shared by every map (base/maps/shared/).
#pragma once
#include <string>

#include "texture_store.h"

namespace models {

struct CityTextures {
    std::string road, crossing, junction, kerb, pavement, lot, grass, wall, roof, shops, ground, tree, lamp;
    std::string facade[6];
};

// Paints them into the store (once) and returns their paths.
CityTextures makeCityTextures(TextureStore& textures);

}  // namespace models
