#include "gfx/text.h"

#include <GL/gl.h>

#include <cstdarg>
#include <cstdio>

#include "gfx/draw_shortcuts.h"
#include "gfx/texture.h"

int textColor = 0;
float textAlpha = 1.0f;
uint32_t smallFontBase = 0;
uint32_t largeFontBase = 0;

namespace {

constexpr int GLYPHS = 256;
constexpr int FIRST_PRINTABLE = 32;
constexpr int LAST_PRINTABLE = 127;

struct FontMetrics {
    float quadWidth;
    float quadHeight;
    float advance;
    float penYOffset;
};
constexpr FontMetrics SMALL_FONT = {19, 20, 10, -3};
constexpr FontMetrics LARGE_FONT = {25, 27, 13, 0};

// Glyph i's quad with its cell of the 16 x 16 font image, x units along from the pen.
void glyphQuad(const FontMetrics& font, int i, float x) {
    const float cell = 1.0f / 16.0f;
    const float left = float(i % 16) / 16.0f;
    const float right = left + cell;
    const float top = 1.0f - float(i / 16) / 16.0f;
    const float bottom = top - cell;
    glTexCoord2f(left, bottom);
    glVertex2f(x, 0);
    glTexCoord2f(right, bottom);
    glVertex2f(x + font.quadWidth, 0);
    glTexCoord2f(right, top);
    glVertex2f(x + font.quadWidth, font.quadHeight);
    glTexCoord2f(left, top);
    glVertex2f(x, font.quadHeight);
}

uint32_t buildFont(const FontMetrics& font) {
    uint32_t base = glGenLists(GLYPHS);
    glBindTexture(GL_TEXTURE_2D, titleTextures[2]);
    for (int i = 0; i < GLYPHS; ++i) {
        glNewList(base + i, GL_COMPILE);
        glBegin(GL_QUADS);
        glyphQuad(font, i, 0.0f);
        glEnd();
        glTranslatef(font.advance, 0, 0);
        glEndList();
    }
    return base;
}

void deleteFont(uint32_t& base) {
    if (base != 0) glDeleteLists(base, GLYPHS);
    base = 0;
}

// The characters that have a glyph (codes 32 to 127), in order; the others
// would call lists outside the font. Returns the number kept.
int printableGlyphs(const char* text, char* out, int outSize) {
    int count = 0;
    for (const char* p = text; *p != '\0' && count < outSize; ++p) {
        int code = static_cast<signed char>(*p);
        if (code >= FIRST_PRINTABLE && code <= LAST_PRINTABLE) out[count++] = char(code);
    }
    return count;
}

// The glyphs' quads in one draw, each where its list would put it: the lists
// move the pen one advance each, so glyph k stands k advances along.
void drawGlyphQuads(const FontMetrics& font, int glyphSet, const char* glyphs, int count) {
    glBegin(GL_QUADS);
    for (int k = 0; k < count; ++k)
        glyphQuad(font, 128 * glyphSet + glyphs[k] - FIRST_PRINTABLE, float(k) * font.advance);
    glEnd();
}

void printWith(uint32_t fontBase, const FontMetrics& font, int x, int y, int glyphSet, const char* format,
               va_list arguments) {
    char text[TEXT_BUFFER_SIZE];
    // Bounded: a longer text is cut to 255 characters; a failed format prints nothing.
    if (std::vsnprintf(text, sizeof text, format, arguments) < 0) text[0] = '\0';
    char glyphs[TEXT_BUFFER_SIZE];
    int count = printableGlyphs(text, glyphs, sizeof glyphs);
    // Sets other than 0 and 1 would point into the other font's lists.
    if (glyphSet > 1) glyphSet = 1;
    if (glyphSet < 0) glyphSet = 0;

    glDisable(GL_DEPTH_TEST);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(0, 800, 0, 600, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glTranslatef(float(x), float(y) + font.penYOffset, 0);
    glListBase(fontBase + 128 * glyphSet - FIRST_PRINTABLE);

    glEnable(GL_BLEND);
    switch (textColor) {
    case 0: glColor4f(1, 1, 1, textAlpha); break;
    case 1: glColor4f(1, 0, 0, textAlpha); break;
    case 2: glColor4f(0, 1, 0, textAlpha); break;
    default: break;
    }
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glBindTexture(GL_TEXTURE_2D, tgaTextures[1].name);

    // A font never built (or deleted) has no lists of its own: from base 0 the
    // calls would reach the other font's lists and print its glyphs.
    if (count > 0 && fontBase != 0) {
        if (textInOneDraw()) drawGlyphQuads(font, glyphSet, glyphs, count);
        else glCallLists(count, GL_UNSIGNED_BYTE, glyphs);
    }

    glEnable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glBlendFunc(GL_ONE, GL_ONE);
}

}  // namespace

void buildSmallFont() { smallFontBase = buildFont(SMALL_FONT); }
void buildLargeFont() { largeFontBase = buildFont(LARGE_FONT); }
void deleteSmallFont() { deleteFont(smallFontBase); }
void deleteLargeFont() { deleteFont(largeFontBase); }

void printSmall(int x, int y, int glyphSet, const char* format, ...) {
    if (!format) return;
    va_list arguments;
    va_start(arguments, format);
    printWith(smallFontBase, SMALL_FONT, x, y, glyphSet, format, arguments);
    va_end(arguments);
    glColor4f(1, 1, 1, 1);
}

void printLarge(int x, int y, int glyphSet, const char* format, ...) {
    if (!format) return;
    va_list arguments;
    va_start(arguments, format);
    printWith(largeFontBase, LARGE_FONT, x, y, glyphSet, format, arguments);
    va_end(arguments);
}
