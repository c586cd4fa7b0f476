// The glow's bright and blur passes worked out by the processor from the
// shrunk screen, for a software rasteriser: there each of those passes is a
// small picture that its threads must finish before the next can read it,
// while the processor's own loops over the 256 x 256 texels cost less than
// the waits. They give what the HDR and blur programs give to within a step
// of 1/255 here and there: the programs' sums in floating point and the
// filter's rounding are followed, not copied bit for bit. Plain functions
// over RGBA byte images, rows from the bottom up as GL keeps them; no GL.
// Each splits its texels among the worker threads, which the rasteriser's
// threads leave idle while they wait for the glow.
#pragma once
#include <cstdint>
#include <vector>

#include "gfx/layer_cover.h"

// The two bright passes in one, as the HDR program built to run twice gives
// them: each texel of screen through the bright part twice, the second time
// over the first one's result in 255ths, with the threshold that luminance
// (the last glow, in red) sets for that texel. Alpha comes out 255.
void brightPassesOnCpu(const uint8_t* screen, const uint8_t* luminance, int texelCount, float exposure,
                       float gamma, uint8_t* out);

// One pass of the nine-tap blur along x (or y) with the step between taps in
// texture coordinates, as the blur program samples a width x height texture
// with the linear filter, clamped at the edges. Only the texels whose centres
// lie in cover are blurred (all of them without a cover); the others take
// the colour of the pass's clear, clearColour. out must not be source.
void blurOnCpu(const uint8_t* source, int width, int height, bool alongX, float step,
               const std::vector<CoverRect>* cover, const uint8_t clearColour[4], uint8_t* out);
