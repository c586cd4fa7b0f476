// Generator of the default data set's models: the twelve cars, the garage,
// the city maps with their courses and the pedestrian's parts.
// Usage: gen_models <base folder> <preview folder>
#include <cstdio>
#include <string>
#include <vector>

#include "cars.h"
#include "common/ms3d_write.h"
#include "garage.h"
#include "maps.h"
#include "pedestrians.h"
#include "previews.h"
#include "texture_store.h"

namespace {

// The model is checked before the file is opened for writing, so one with a reported problem
// leaves no new file; either failure is printed with the path and returned as false.
bool writeModel(const std::string& path, const gen::Ms3dModel& model) {
    std::string problem = gen::ms3dProblem(model);
    if (!problem.empty()) {
        std::fprintf(stderr, "%s: %s\n", path.c_str(), problem.c_str());
        return false;
    }
    if (!gen::writeMs3d(path, model)) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s <base folder> <preview folder>\n", argv[0]);
        return 2;
    }
    const std::string base = argv[1], previews = argv[2];
    // One store is handed to every builder below and written once near the end, after the last of
    // them has had its chance to add textures.
    models::TextureStore textures;
    bool ok = true;

    std::vector<models::CarModels> cars;
    for (int car = 0; car < models::kCarCount; ++car) {
        cars.push_back(models::buildCar(car, textures));
        const std::string folder = base + "/cars/" + std::to_string(car + 1);
        // The write stands left of &&, so it still runs after an earlier failure and one run
        // reports every bad model. Folders count from 1: car 0 goes to cars/1.
        ok = writeModel(folder + "/car.ms3d", cars.back().body) && ok;
        ok = writeModel(folder + "/wheel.ms3d", cars.back().wheel) && ok;
    }

    const models::GarageModels garage = models::buildGarage(textures);
    ok = writeModel(base + "/garage/garage.ms3d", garage.room) && ok;
    ok = writeModel(base + "/garage/light.ms3d", garage.lights) && ok;

    ok = models::writeMaps(base, previews, textures) && ok;

    const std::vector<models::PedestrianPart> pedestrian = models::buildPedestrianParts(textures);
    for (const auto& part : pedestrian) ok = writeModel(base + "/zombies/1/" + part.file, part.model) && ok;

    ok = textures.writeAll(base) && ok;
    // Previews do not touch ok, so the exit code speaks only for the data set.
    models::writeCarPreviews(previews, cars, textures);
    models::writeGaragePreview(previews, garage.room, cars[0], textures);
    return ok ? 0 : 1;
}
