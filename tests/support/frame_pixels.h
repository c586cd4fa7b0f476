// The back buffer read back, and pictures kept as BMP files, for the tests
// that look at what was drawn.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

constexpr int GL_TEST_WIDTH = 800;
constexpr int GL_TEST_HEIGHT = 600;

// The whole back buffer, bottom row first, RGB.
std::vector<uint8_t> readFrame(int width = GL_TEST_WIDTH, int height = GL_TEST_HEIGHT);
// The 3D picture of the last race frame that runFrames ran, as the back
// buffer holds it when the glow chain takes it: after the marker and the
// light glows, before the glow passes and the HUD. (The screen copy texture
// does not always hold it: with the shortcuts the glow reads a shrunk copy.)
// A test failure, and a black picture, when no frame reached that mark.
std::vector<uint8_t> raceSceneOf(const std::function<void()>& runFrames, int width = GL_TEST_WIDTH,
                                 int height = GL_TEST_HEIGHT);
// Level 0 of a 2D texture of that size, bottom row first, RGB.
std::vector<uint8_t> textureRgb(unsigned int texture, int width, int height);
// Saves RGB pixels laid out as readFrame gives them as a 24-bit BMP (top row
// first in the file's reading).
bool savePixels(const std::vector<uint8_t>& pixels, const std::string& path, int width = GL_TEST_WIDTH,
                int height = GL_TEST_HEIGHT);
// Saves the back buffer as a 24-bit BMP.
bool saveFrame(const std::string& path, int width = GL_TEST_WIDTH, int height = GL_TEST_HEIGHT);
