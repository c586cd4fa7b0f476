#include "frame_pixels.h"

#include <GL/gl.h>

#include "common/image_write.h"

std::vector<uint8_t> readFrame(int width, int height) {
    std::vector<uint8_t> pixels(size_t(width) * height * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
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
