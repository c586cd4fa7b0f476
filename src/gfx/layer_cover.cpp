#include "gfx/layer_cover.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>

namespace {

// The texels linear sampling reads for pixel centres between a and b screen
// units, and margin more on either side: with a margin of one, a texel either
// side of the centres' footprint and one more for the rounding of the
// interpolated coordinates.
void texelSpan(float a, float b, float size, int texels, int margin, int& first, int& last) {
    const float scale = float(texels) / size;
    first = std::max(0, int(std::floor(a * scale - 0.5f)) - margin);
    last = std::min(texels - 1, int(std::floor(b * scale - 0.5f)) + 1 + margin);
}

}  // namespace

std::vector<CoverRect> additiveLayerCover(const uint8_t* texels, int texWidth, int texHeight, float width,
                                          float height, float blockSize, int margin) {
    std::vector<CoverRect> rects;
    if (!texels || texWidth <= 0 || texHeight <= 0 || !(width > 0) || !(height > 0) || !(blockSize > 0)) return rects;
    margin = std::max(margin, 1);
    // Which texels are not black, one row at a time, as prefix counts so a
    // block's span is two look-ups per row.
    // Kept between frames: every count is written before it is read.
    static std::vector<int> lit;
    lit.resize(size_t(texWidth + 1) * texHeight);
    for (int row = 0; row < texHeight; ++row) {
        int* counts = &lit[size_t(row) * (texWidth + 1)];
        counts[0] = 0;
        for (int column = 0; column < texWidth; ++column) {
            const uint8_t* texel = texels + (size_t(row) * texWidth + column) * 4;
            counts[column + 1] = counts[column] + ((texel[0] | texel[1] | texel[2]) != 0);
        }
    }
    const int columns = int(std::ceil(width / blockSize)), rows = int(std::ceil(height / blockSize));
    for (int by = 0; by < rows; ++by) {
        const float y0 = by * blockSize, y1 = std::min(height, (by + 1) * blockSize);
        int firstRow, lastRow;
        texelSpan(y0, y1, height, texHeight, margin, firstRow, lastRow);
        bool open = false;
        for (int bx = 0; bx < columns; ++bx) {
            const float x0 = bx * blockSize, x1 = std::min(width, (bx + 1) * blockSize);
            int firstColumn, lastColumn;
            texelSpan(x0, x1, width, texWidth, margin, firstColumn, lastColumn);
            bool adds = false;
            for (int row = firstRow; row <= lastRow && !adds; ++row) {
                const int* counts = &lit[size_t(row) * (texWidth + 1)];
                adds = counts[lastColumn + 1] > counts[firstColumn];
            }
            if (adds && open) {
                rects.back().x1 = x1;
                rects.back().s1 = x1 / width;
            } else if (adds) {
                rects.push_back({x0, y0, x1, y1, x0 / width, y0 / height, x1 / width, y1 / height});
            }
            open = adds;
        }
    }
    return rects;
}

std::vector<CoverRect> textureCover(unsigned int texture, float width, float height, float blockSize, int margin) {
    glBindTexture(GL_TEXTURE_2D, texture);
    GLint texWidth = 0, texHeight = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &texWidth);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &texHeight);
    if (texWidth <= 0 || texHeight <= 0) return {};
    // Rows of RGBA bytes are whole words, so the pack alignment does not matter.
    static std::vector<uint8_t> texels;
    texels.resize(size_t(texWidth) * texHeight * 4);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    return additiveLayerCover(texels.data(), texWidth, texHeight, width, height, blockSize, margin);
}

void drawCoverRects(const std::vector<CoverRect>& rects) {
    if (rects.empty()) return;
    glBegin(GL_QUADS);
    for (const CoverRect& r : rects) {
        glTexCoord2f(r.s0, r.t0); glVertex2f(r.x0, r.y0);
        glTexCoord2f(r.s1, r.t0); glVertex2f(r.x1, r.y0);
        glTexCoord2f(r.s1, r.t1); glVertex2f(r.x1, r.y1);
        glTexCoord2f(r.s0, r.t1); glVertex2f(r.x0, r.y1);
    }
    glEnd();
}

namespace {
// Blocks of 25 units: 32 x 24 of them on the HUD's 800 x 600.
constexpr float ADDITIVE_LAYER_BLOCK = 25.0f;
}  // namespace

void drawAdditiveLayer(unsigned int texture, float width, float height) {
    drawCoverRects(textureCover(texture, width, height, ADDITIVE_LAYER_BLOCK, 1));
}

void drawAdditiveLayer(unsigned int texture, const uint8_t* texels, int texWidth, int texHeight, float width,
                       float height) {
    glBindTexture(GL_TEXTURE_2D, texture);
    drawCoverRects(additiveLayerCover(texels, texWidth, texHeight, width, height, ADDITIVE_LAYER_BLOCK, 1));
}
