// Writer for AVI files of MPEG-4 video, through FFmpeg's own libraries: each
// frame is painted as an RGB picture, converted and encoded. The output is the
// same bytes on every run.
#pragma once
#include <functional>
#include <string>

#include "common/image_write.h"

namespace gen {

// Paints frame `index` into `frame` (RGB, top row first, width x height).
using FramePainter = std::function<void(int index, Image& frame)>;

// Width and height must be even. A frameCount of 0 writes a file without
// frames. Creates the parent folders; false when the file cannot be written.
bool writeAvi(const std::string& path, int width, int height, int framesPerSecond, int frameCount,
              const FramePainter& paint);

}  // namespace gen
