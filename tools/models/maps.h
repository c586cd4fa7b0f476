// The maps: for each of the twenty, the collision model, the drawn city with
// the course's street lamps, the light model and the points files.
#pragma once
#include <string>

#include "texture_store.h"

namespace models {

// Writes base/maps/1..20 and a top-down picture of each map into the preview folder.
bool writeMaps(const std::string& baseDir, const std::string& previewDir, TextureStore& textures);

}  // namespace models
