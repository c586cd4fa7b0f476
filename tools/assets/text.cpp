/*
 * Turns strings and single letters into coverage values with FreeType. textMask measures a line
 * with textWidth to align it, then draws it glyph by glyph into a canvas-sized mask; renderGlyph
 * returns one letter at a whole pixel size. Both paths share the faces opened by the current
 * thread. Size and transform are stored in the face itself, so each public call sets both before
 * it loads a glyph. Strings are read byte by byte as character codes, so multi-byte UTF-8 letters
 * are not decoded.
 */
#include "text.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <map>
#include <stdexcept>

namespace art {
namespace {

const char* faceFile(Face f) {
    switch (f) {
    case Face::Sans: return "DejaVuSans.ttf";
    case Face::SansBold: return "DejaVuSans-Bold.ttf";
    case Face::SansBoldOblique: return "DejaVuSans-BoldOblique.ttf";
    case Face::CondensedBold: return "DejaVuSansCondensed-Bold.ttf";
    case Face::Mono: return "DejaVuSansMono.ttf";
    case Face::MonoBold: return "DejaVuSansMono-Bold.ttf";
    }
    // Reached only for a value outside the enum. The switch has no default, which lets compilers
    // warn when a new face is not handled.
    return "DejaVuSans.ttf";
}

// FreeType objects are not shared between threads: each thread keeps its own.
struct FontLibrary {
    FT_Library library = nullptr;
    std::map<Face, FT_Face> faces;
    FontLibrary() {
        if (FT_Init_FreeType(&library)) throw std::runtime_error("FreeType did not start");
    }
    ~FontLibrary() {
        // Faces go first: FT_Done_FreeType closes any that remain, and the handles in the map
        // would then dangle.
        for (auto& f : faces) FT_Done_Face(f.second);
        FT_Done_FreeType(library);
    }
    // Opens a face on first use and keeps it until the thread ends; callers must not close it. A
    // failed open throws and stores nothing, so a later call tries again.
    FT_Face face(Face f) {
        auto it = faces.find(f);
        if (it != faces.end()) return it->second;
        std::string path = std::string(QUELLON_FONT_DIR) + "/" + faceFile(f);
        FT_Face face = nullptr;
        if (FT_New_Face(library, path.c_str(), 0, &face)) throw std::runtime_error("missing font " + path);
        faces[f] = face;
        return face;
    }
};

FontLibrary& fonts() {
    thread_local FontLibrary lib;
    return lib;
}

struct Layout {
    FT_Face face;
    float pxPerUnitX, pxPerUnitY;
};

Layout prepare(const Canvas& canvas, const TextStyle& style) {
    Layout l{fonts().face(style.face), 1.f / canvas.unitsPerPixelX(), 1.f / canvas.unitsPerPixelY()};
    // Sizes are in 1/64 point, and at 72 dpi a point is a pixel. Width and height scale
    // separately: on a 1024 x 1024 canvas for 800 x 600 units the factors are 1.28 and about 1.71,
    // so letters look right once the picture is stretched.
    FT_Set_Char_Size(l.face, FT_F26Dot6(std::lround(style.size * l.pxPerUnitX * 64)),
                     FT_F26Dot6(std::lround(style.size * l.pxPerUnitY * 64)), 72, 72);
    // 16.16 fixed point, where 0x10000 is 1. It is set even without slant, to replace the shear of
    // an earlier call.
    FT_Matrix shear{0x10000, FT_Fixed(std::lround(style.slant * 0x10000)), 0, 0x10000};
    FT_Set_Transform(l.face, &shear, nullptr);
    return l;
}

}  // namespace

float textWidth(const Canvas& canvas, const std::string& text, const TextStyle& style) {
    Layout l = prepare(canvas, style);
    float w = 0;
    for (unsigned char ch : text) {
        if (FT_Load_Char(l.face, ch, FT_LOAD_NO_HINTING)) continue;
        w += float(l.face->glyph->advance.x) / 64.f / l.pxPerUnitX + style.tracking;
    }
    // The last letter's tracking is taken off again, or centred text would sit too far left.
    return w - (text.empty() ? 0 : style.tracking);
}

Mask textMask(const Canvas& canvas, const std::string& text, float x, float baseline, const TextStyle& style,
              Align align) {
    float w = textWidth(canvas, text, style);
    if (align == Align::Center) x -= w / 2;
    if (align == Align::Right) x -= w;
    Layout l = prepare(canvas, style);
    Mask m(canvas.width, canvas.height);
    float penX = x * l.pxPerUnitX;
    const float baseRow = (canvas.logicalH - baseline) * l.pxPerUnitY;
    for (unsigned char ch : text) {
        // A letter that fails to load takes no space, as in textWidth, so the measured and drawn
        // lines agree.
        if (FT_Load_Char(l.face, ch, FT_LOAD_NO_HINTING)) continue;
        FT_GlyphSlot g = l.face->glyph;
        if (style.embolden > 0 && g->format == FT_GLYPH_FORMAT_OUTLINE)
            FT_Outline_Embolden(&g->outline, FT_Pos(style.embolden * 64));
        FT_Render_Glyph(g, FT_RENDER_MODE_NORMAL);
        // Only the drawing position is rounded. penX keeps its fraction, so rounding errors do not
        // add up along the line.
        const int ox = int(std::lround(penX)) + g->bitmap_left;
        const int oy = int(std::lround(baseRow)) - g->bitmap_top;
        for (unsigned r = 0; r < g->bitmap.rows; ++r)
            for (unsigned c = 0; c < g->bitmap.width; ++c) {
                int px = ox + int(c), py = oy + int(r);
                if (px < 0 || py < 0 || px >= m.width || py >= m.height) continue;
                float v = g->bitmap.buffer[r * g->bitmap.pitch + c] / 255.f;
                // The maximum keeps coverage within 1 where neighbouring letters overlap.
                m.at(px, py) = std::max(m.at(px, py), v);
            }
        penX += float(g->advance.x) / 64.f + style.tracking * l.pxPerUnitX;
    }
    return m;
}

GlyphBitmap renderGlyph(Face f, int pixelSize, char c, float emboldenPx) {
    FT_Face face = fonts().face(f);
    // Clears any slant that prepare left on the shared face.
    FT_Set_Transform(face, nullptr, nullptr);
    FT_Set_Pixel_Sizes(face, 0, FT_UInt(pixelSize));
    GlyphBitmap out;
    // The cast stops a negative char from becoming a huge code. A failed load returns an empty
    // bitmap of 0 x 0.
    if (FT_Load_Char(face, (unsigned char)c, FT_LOAD_TARGET_LIGHT)) return out;
    FT_GlyphSlot g = face->glyph;
    if (emboldenPx > 0 && g->format == FT_GLYPH_FORMAT_OUTLINE) {
        FT_Outline_Embolden(&g->outline, FT_Pos(emboldenPx * 64));
        // Embolden grows the outline both ways; move it back so the stem stays put.
        FT_Outline_Translate(&g->outline, -FT_Pos(emboldenPx * 32), -FT_Pos(emboldenPx * 32));
    }
    FT_Render_Glyph(g, FT_RENDER_MODE_NORMAL);
    out.width = int(g->bitmap.width);
    out.rows = int(g->bitmap.rows);
    out.left = g->bitmap_left;
    out.top = g->bitmap_top;
    out.coverage.resize(size_t(out.width) * out.rows);
    for (int r = 0; r < out.rows; ++r)
        for (int col = 0; col < out.width; ++col)
            out.coverage[size_t(r) * out.width + col] = g->bitmap.buffer[r * g->bitmap.pitch + col] / 255.f;
    return out;
}

}  // namespace art
