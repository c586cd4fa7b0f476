/*
 * Draws antialiased shapes, gradients and grain into an image held as bytes. Polygons and ellipses
 * are reduced to an inside test that is sampled per pixel, strokes become polygons, and rectangles
 * use exact overlap; these paths end in blendPixel, which clips to the image and mixes by alpha.
 * Coordinates are in pixels, with pixel x covering x to x + 1. Drawing order matters, since each
 * call blends over what is already there.
 */
#include "paint.h"

#include <algorithm>
#include <cmath>

namespace models {
namespace {

// Adding a half rounds to the nearest byte: 0.5 becomes 127.5 + 0.5 = 128.
uint8_t toByte(float v) { return uint8_t(clampf(v, 0, 1) * 255.0f + 0.5f); }

// Coverage of a pixel by a shape given as an inside test, sampled 4 x 4.
template <typename Inside>
float coverage(int x, int y, Inside inside) {
    int hits = 0;
    for (int sy = 0; sy < 4; ++sy)
        for (int sx = 0; sx < 4; ++sx)
            if (inside(x + (sx + 0.5f) / 4.0f, y + (sy + 0.5f) / 4.0f)) ++hits;
    return hits / 16.0f;
}

template <typename Inside>
void fillShape(gen::Image& img, float x0, float y0, float x1, float y1, Rgb c, float alpha, Inside inside) {
    // The box limits the sampling to pixels the shape may touch and is cut to the image; a shape
    // wholly outside leaves an empty range.
    int ix0 = std::max(0, int(std::floor(x0))), iy0 = std::max(0, int(std::floor(y0)));
    int ix1 = std::min(img.width - 1, int(std::ceil(x1))), iy1 = std::min(img.height - 1, int(std::ceil(y1)));
    for (int y = iy0; y <= iy1; ++y)
        for (int x = ix0; x <= ix1; ++x) {
            float cov = coverage(x, y, inside);
            if (cov > 0) blendPixel(img, x, y, c, alpha * cov);
        }
}

}  // namespace

// A position outside the image reads the nearest edge pixel, whereas blendPixel ignores such
// positions.
Rgb pixel(const gen::Image& img, int x, int y) {
    x = std::clamp(x, 0, img.width - 1);
    y = std::clamp(y, 0, img.height - 1);
    const uint8_t* p = img.at(x, y);
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f};
}

void blendPixel(gen::Image& img, int x, int y, Rgb c, float alpha) {
    if (x < 0 || y < 0 || x >= img.width || y >= img.height) return;
    uint8_t* p = img.at(x, y);
    Rgb old{p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f};
    Rgb v = mix(old, c, clampf(alpha, 0, 1));
    p[0] = toByte(v.r);
    p[1] = toByte(v.g);
    p[2] = toByte(v.b);
}

void fillImage(gen::Image& img, Rgb c) {
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) blendPixel(img, x, y, c, 1);
}

// Partial pixels at the edges are weighted by the area covered: from x 2.25 to 4.5 the columns 2,
// 3 and 4 get 0.75, 1 and 0.5. Corners may come in either order.
void fillRect(gen::Image& img, float x0, float y0, float x1, float y1, Rgb c, float alpha) {
    if (x1 < x0) std::swap(x0, x1);
    if (y1 < y0) std::swap(y0, y1);
    int ix0 = std::max(0, int(std::floor(x0))), iy0 = std::max(0, int(std::floor(y0)));
    int ix1 = std::min(img.width - 1, int(std::ceil(x1)) - 1), iy1 = std::min(img.height - 1, int(std::ceil(y1)) - 1);
    for (int y = iy0; y <= iy1; ++y) {
        float cy = std::min(y + 1.0f, y1) - std::max(float(y), y0);
        for (int x = ix0; x <= ix1; ++x) {
            float cx = std::min(x + 1.0f, x1) - std::max(float(x), x0);
            if (cx > 0 && cy > 0) blendPixel(img, x, y, c, alpha * cx * cy);
        }
    }
}

// Counts the edges to the right of a sample, an odd number meaning inside; where an outline
// crosses itself, areas covered twice stay empty. The last point joins the first.
void fillPolygon(gen::Image& img, const std::vector<Vec2>& pts, Rgb c, float alpha) {
    if (pts.size() < 3) return;
    float x0 = pts[0].x, x1 = pts[0].x, y0 = pts[0].y, y1 = pts[0].y;
    for (auto p : pts) {
        x0 = std::min(x0, p.x); x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y); y1 = std::max(y1, p.y);
    }
    auto inside = [&](float x, float y) {
        bool in = false;
        for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
            // Treating the ends unequally counts a shared corner once and skips level edges, so
            // the division below never has a zero divisor.
            if ((pts[i].y > y) != (pts[j].y > y)) {
                float xi = pts[j].x + (y - pts[j].y) * (pts[i].x - pts[j].x) / (pts[i].y - pts[j].y);
                if (x < xi) in = !in;
            }
        }
        return in;
    };
    fillShape(img, x0, y0, x1, y1, c, alpha, inside);
}

// Both radii must be above zero, as the test divides by them.
void fillEllipse(gen::Image& img, float cx, float cy, float rx, float ry, Rgb c, float alpha) {
    auto inside = [&](float x, float y) {
        float dx = (x - cx) / rx, dy = (y - cy) / ry;
        return dx * dx + dy * dy <= 1.0f;
    };
    fillShape(img, cx - rx, cy - ry, cx + rx, cy + ry, c, alpha, inside);
}

void strokeLine(gen::Image& img, Vec2 a, Vec2 b, float width, Rgb c, float alpha) {
    Vec2 d = normalize(b - a);
    if (length(b - a) == 0) d = {1, 0};
    // Half the width goes to each side of the line, and the ends are cut square at a and b.
    Vec2 n = perpLeft(d) * (width * 0.5f);
    fillPolygon(img, {a + n, b + n, b - n, a - n}, c, alpha);
}

void gradientRect(gen::Image& img, float x0, float y0, float x1, float y1, Rgb top, Rgb bottom) {
    int iy0 = std::max(0, int(y0)), iy1 = std::min(img.height, int(std::ceil(y1)));
    for (int y = iy0; y < iy1; ++y) {
        // Dividing by one less than the height lets the last row reach the bottom colour: for 0 to
        // 5, rows 0 to 4 get 0, 0.25, 0.5, 0.75 and 1.
        float t = (y1 - y0) > 1 ? (y - y0) / (y1 - y0 - 1) : 0;
        fillRect(img, x0, float(y), x1, float(y + 1), mix(top, bottom, clampf(t, 0, 1)));
    }
}

// Value noise that repeats after period cells in both directions, because lattice positions are
// wrapped before they are hashed.
float tileNoise(float x, float y, float cell, int period, uint32_t seed) {
    float fx = x / cell, fy = y / cell;
    int ix = int(std::floor(fx)), iy = int(std::floor(fy));
    float tx = smoothstep01(fx - ix), ty = smoothstep01(fy - iy);
    // The second remainder handles negative positions: -1 with a period of 8 gives 7.
    auto w = [&](int v) { return ((v % period) + period) % period; };
    float a = hashNoise(w(ix), w(iy), seed), b = hashNoise(w(ix + 1), w(iy), seed);
    float c = hashNoise(w(ix), w(iy + 1), seed), d = hashNoise(w(ix + 1), w(iy + 1), seed);
    float top = a + (b - a) * tx, bottom = c + (d - c) * tx;
    return top + (bottom - top) * ty;
}

void addGrain(gen::Image& img, float fineAmount, float blotchAmount, float blotchCell, uint32_t seed) {
    // The blotch size is adjusted so that a whole number of cells spans the width and the left and
    // right edges match: 256 / 30 rounds to 9 cells of 28.4 pixels. At least one cell is kept.
    int period = std::max(1, int(std::lround(img.width / blotchCell)));
    float cell = float(img.width) / period;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            float fine = (hashNoise(x, y, seed) - 0.5f) * 2 * fineAmount;
            float blotch = (tileNoise(float(x), float(y), cell, period, seed + 7) - 0.5f) * 2 * blotchAmount;
            float f = 1 + fine + blotch;
            uint8_t* p = img.at(x, y);
            // One factor scales the three channels, so the grain changes brightness rather than
            // hue until a channel hits the limit; black stays black.
            for (int k = 0; k < 3; ++k) p[k] = toByte(p[k] / 255.0f * f);
        }
}

Rgb averageColour(const gen::Image& img) {
    double r = 0, g = 0, b = 0;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            const uint8_t* p = img.at(x, y);
            r += p[0]; g += p[1]; b += p[2];
        }
    // Includes the 255 so that the means land in 0..1; the image needs at least one pixel, or this
    // divisor is zero.
    double n = double(img.width) * img.height * 255.0;
    return {float(r / n), float(g / n), float(b / n)};
}

}  // namespace models
