// Preview pictures of the generated models, written into the build tree for
// people to look at (never into the data set).
#pragma once
#include <string>
#include <vector>

#include "cars.h"
#include "texture_store.h"

namespace models {

// One picture per car (front and rear three-quarter views, side and top views; wheels
// placed as the race places them) and a sheet of all of them.
void writeCarPreviews(const std::string& folder, const std::vector<CarModels>& cars, const TextureStore& textures);

// The garage as the menus show it, with the first car, at three turns of the turntable.
void writeGaragePreview(const std::string& folder, const gen::Ms3dModel& garage, const CarModels& car,
                        const TextureStore& textures);

}  // namespace models
