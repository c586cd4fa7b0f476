// The generated pictures by the path the models name them with ("base/...").
// They are kept in memory for the previews and written out at the end.
#pragma once
#include <map>
#include <string>

#include "common/image_write.h"

namespace models {

class TextureStore {
public:
    // Stores the picture and returns its path for a material.
    const std::string& add(const std::string& gamePath, gen::Image image);
    const gen::Image* find(const std::string& gamePath) const;
    // Writes every picture under baseDir (the folder the "base/" prefix stands for).
    bool writeAll(const std::string& baseDir) const;
    const std::map<std::string, gen::Image>& all() const { return images_; }

private:
    std::map<std::string, gen::Image> images_;
};

// "base/cars/1/body.bmp" under baseDir.
std::string fileUnderBase(const std::string& baseDir, const std::string& gamePath);

}  // namespace models
