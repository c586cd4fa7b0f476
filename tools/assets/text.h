// Letters for the generated pictures, drawn with FreeType from the DejaVu faces
// that the system ships (fonts-dejavu-core).
#pragma once
#include <string>

#include "paint.h"

namespace art {

enum class Face { Sans, SansBold, SansBoldOblique, CondensedBold, Mono, MonoBold };

struct TextStyle {
    Face face = Face::SansBold;
    float size = 32;        // em height in logical units
    float tracking = 0;     // extra advance per letter, logical units
    float slant = 0;        // horizontal shear (0.2 leans the letters right)
    float embolden = 0;     // extra stroke weight in pixels
};

enum class Align { Left, Center, Right };

// Coverage of the text in canvas pixels; (x, baseline) in logical units.
Mask textMask(const Canvas& canvas, const std::string& text, float x, float baseline, const TextStyle& style,
              Align align = Align::Left);
float textWidth(const Canvas& canvas, const std::string& text, const TextStyle& style);

// One glyph rendered at whole-pixel sizes into a caller's grid (the font atlas).
struct GlyphBitmap {
    int width = 0, rows = 0, left = 0, top = 0;   // top: rows above the baseline
    std::vector<float> coverage;
};
GlyphBitmap renderGlyph(Face face, int pixelSize, char c, float emboldenPx);

}  // namespace art
