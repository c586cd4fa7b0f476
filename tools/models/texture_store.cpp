/*
 * Keeps pictures in a map keyed by the path a model uses, hands out pointers into that map, and
 * finally turns the paths into file names and writes each picture as TGA or BMP.
 */
#include "texture_store.h"

namespace models {

std::string fileUnderBase(const std::string& baseDir, const std::string& gamePath) {
    const std::string prefix = "base/";
    std::string rest = gamePath.compare(0, prefix.size(), prefix) == 0 ? gamePath.substr(prefix.size()) : gamePath;
    return baseDir + "/" + rest;
}

const std::string& TextureStore::add(const std::string& gamePath, gen::Image image) {
    auto it = images_.insert_or_assign(gamePath, std::move(image)).first;
    // The map's own key is returned, and map nodes don't move, so the reference outlives later
    // additions.
    return it->first;
}

const gen::Image* TextureStore::find(const std::string& gamePath) const {
    auto it = images_.find(gamePath);
    return it == images_.end() ? nullptr : &it->second;
}

bool TextureStore::writeAll(const std::string& baseDir) const {
    bool ok = true;
    for (const auto& [path, image] : images_) {
        const std::string file = fileUnderBase(baseDir, path);
        bool tga = path.find(".tga") != std::string::npos;
        // The write stands before "&& ok", so one failure doesn't stop the remaining pictures from
        // being written.
        ok = (tga ? gen::writeTga(file, image) : gen::writeBmp(file, image)) && ok;
    }
    return ok;
}

}  // namespace models
