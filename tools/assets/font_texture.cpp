// tex01.tga: the glyphs of both printers, white with the letter in alpha.
// 16 x 16 cells of 16 pixels from the top left; cells 0-95 hold ASCII 32-127 in
// the plain face, cells 128-223 the same characters in the bold face.
// Both printers advance the pen by about 8.4 cell pixels per letter (10 units
// on a 19-unit quad, 13 on a 25-unit quad), so the faces are monospaced and a
// letter's ink stays within the first 9 columns of its cell.
#include "assets.h"
#include "text.h"

namespace art {

namespace {

constexpr int kCell = 16;
constexpr int kBaselineRow = 11;   // rows 11-14 are left for descenders
constexpr int kPixelSize = 14;

void drawCell(Canvas& atlas, int cell, char c, Face face, float embolden) {
    GlyphBitmap g = renderGlyph(face, kPixelSize, c, embolden);
    const int cellX = (cell % 16) * kCell, cellY = (cell / 16) * kCell;
    for (int r = 0; r < g.rows; ++r)
        for (int col = 0; col < g.width; ++col) {
            int x = g.left + col, y = kBaselineRow - g.top + r;
            // Keep the ink off the cell's outer rows and last columns, so that
            // linear filtering never pulls in a neighbour.
            if (x < 0 || x > 9 || y < 1 || y > kCell - 2) continue;
            float* p = atlas.at(cellX + x, cellY + y);
            p[3] = std::max(p[3], g.coverage[size_t(r) * g.width + col]);
        }
}

}  // namespace

bool writeFontTexture(const std::string& base) {
    Canvas atlas(256, 256);
    atlas.fill(pal::white, 0);
    for (int c = 32; c < 127; ++c) {
        drawCell(atlas, c - 32, char(c), Face::Mono, 0);
        drawCell(atlas, c - 32 + 128, char(c), Face::MonoBold, 0.7f);
    }
    // The dither must not lift the empty cells off zero: write exact values.
    gen::Image img(256, 256, 4);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            uint8_t* o = img.at(x, y);
            o[0] = o[1] = o[2] = 255;
            o[3] = uint8_t(std::lround(clamp01(atlas.at(x, y)[3]) * 255.f));
        }
    return gen::writeTga(base + "/textures/tex01.tga", img);
}

}  // namespace art
