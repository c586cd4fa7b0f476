// A PNG writer for the preview pictures (stored, not compressed: they are
// only looked at, never shipped).
#pragma once
#include <string>

#include "common/image_write.h"

namespace models {

bool writePng(const std::string& path, const gen::Image& image);

}  // namespace models
