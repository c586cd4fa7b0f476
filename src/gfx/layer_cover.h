// Where a full-screen layer changes the picture. The glow is added over the
// whole screen, but most of it is black, and adding black leaves a pixel as it
// was: drawing the layer only over the blocks of the screen whose texels are
// not all black gives the same picture for a fraction of the pixels, which a
// software rasteriser pays for one by one.
#pragma once
#include <cstdint>
#include <vector>

struct CoverRect {
    float x0, y0, x1, y1;   // screen units
    float s0, t0, s1, t1;   // texture coordinates at the corners
};

// The rectangles of a width x height screen, in blocks of blockSize units, on
// which a layer drawn over the whole screen with texture coordinates (0, 0) to
// (1, 1) adds anything. texels holds texWidth x texHeight RGBA texels, rows from
// t = 0 up, as GL returns them; a block counts when any texel that linear
// sampling reads for it, or any within margin texels more of those, has a red,
// green or blue above zero (alpha is not shown). A margin below one counts as
// one. Neighbouring blocks of a row come as one rectangle.
std::vector<CoverRect> additiveLayerCover(const uint8_t* texels, int texWidth, int texHeight, float width,
                                          float height, float blockSize, int margin = 1);

// additiveLayerCover of a texture's level 0, read back from GL.
std::vector<CoverRect> textureCover(unsigned int texture, float width, float height, float blockSize, int margin);

// The rectangles as quads with their texture coordinates, in one draw.
void drawCoverRects(const std::vector<CoverRect>& rects);

// Draws a texture that covers the whole width x height screen (bound, with its
// blending set) only where additiveLayerCover finds it adds something. It reads
// the texture back, so it stands in for one full-screen quad only when the
// reading costs less than the pixels it saves.
void drawAdditiveLayer(unsigned int texture, float width, float height);
// The same, where the caller still holds the texels it put into the
// texture's level 0 (texWidth x texHeight RGBA), so nothing is read back.
void drawAdditiveLayer(unsigned int texture, const uint8_t* texels, int texWidth, int texHeight, float width,
                       float height);
