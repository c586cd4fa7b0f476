// The intro film of the data set: a night skyline over a street, a car
// passing with its lights on and the game's name fading in. 320 x 240,
// 25 frames a second, four seconds.
#pragma once
#include <string>

#include "common/image_write.h"

namespace film {

constexpr int INTRO_WIDTH = 320;
constexpr int INTRO_HEIGHT = 240;
constexpr int INTRO_FPS = 25;
constexpr int INTRO_FRAMES = 100;

void paintIntroFrame(int index, gen::Image& frame);
// Writes <base>/video/intro.avi.
bool writeIntroVideo(const std::string& base);

}  // namespace film
