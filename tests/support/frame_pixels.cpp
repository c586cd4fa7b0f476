/*
 * Copies pixels out of OpenGL into tightly packed RGB vectors, bottom row first, and turns them
 * over when writing a BMP. To catch a picture in mid-frame, raceSceneOf() puts a callback in
 * framePassDone while the frames run. That hook is a plain function pointer, so the size and the
 * pixels pass through file-level variables. A GL context must be current.
 */
#include "frame_pixels.h"

#include <GL/gl.h>

#include <cstring>

#include <gtest/gtest.h>

#include "common/image_write.h"
#include "state/frame_passes.h"

std::vector<uint8_t> readFrame(int width, int height) {
    std::vector<uint8_t> pixels(size_t(width) * height * 3);
    // The default alignment of 4 pads rows: 5 pixels take 15 bytes but would be stored as 16,
    // overrunning the vector.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

namespace {
std::vector<uint8_t> raceScene;
int raceSceneWidth = 0, raceSceneHeight = 0;

void keepRaceScene(const char* pass) {
    // Later frames overwrite earlier ones, so the last one remains.
    if (std::strcmp(pass, "marker and glows") == 0) raceScene = readFrame(raceSceneWidth, raceSceneHeight);
}
}  // namespace

std::vector<uint8_t> raceSceneOf(const std::function<void()>& runFrames, int width, int height) {
    void (*const before)(const char*) = framePassDone;
    raceScene.clear();
    raceSceneWidth = width;
    raceSceneHeight = height;
    framePassDone = keepRaceScene;
    runFrames();
    framePassDone = before;
    if (raceScene.empty()) {
        ADD_FAILURE() << "no race frame reached its marker and glows";
        raceScene.assign(size_t(width) * height * 3, 0);
    }
    // raceScene is not a local, so a plain return would copy it.
    return std::move(raceScene);
}

std::vector<uint8_t> textureRgb(unsigned int texture, int width, int height) {
    std::vector<uint8_t> pixels(size_t(width) * height * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glBindTexture(GL_TEXTURE_2D, texture);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

bool savePixels(const std::vector<uint8_t>& pixels, const std::string& path, int width, int height) {
    gen::Image image(width, height, 3);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // With height 600, image row 0 takes GL row 599.
            const uint8_t* src = &pixels[(size_t(height - 1 - y) * width + x) * 3];
            uint8_t* dst = image.at(x, y);
            dst[0] = src[0];
            dst[1] = src[1];
            dst[2] = src[2];
        }
    return gen::writeBmp(path, image);
}

bool saveFrame(const std::string& path, int width, int height) {
    return savePixels(readFrame(width, height), path, width, height);
}
