// A few painting operations on gen::Image for the generated textures:
// rectangles, polygons, ellipses and lines with soft edges, and grain.
#pragma once
#include <vector>

#include "common/image_write.h"
#include "geom.h"

namespace models {

struct Rgb {
    float r = 0, g = 0, b = 0;
    Rgb() = default;
    Rgb(float r_, float g_, float b_) : r(r_), g(g_), b(b_) {}
    Rgb operator*(float f) const { return {r * f, g * f, b * f}; }
    Rgb operator+(Rgb o) const { return {r + o.r, g + o.g, b + o.b}; }
};
inline Rgb mix(Rgb a, Rgb b, float t) { return a * (1 - t) + b * t; }
inline Rgb rgb255(int r, int g, int b) { return {r / 255.0f, g / 255.0f, b / 255.0f}; }

Rgb pixel(const gen::Image& img, int x, int y);
void blendPixel(gen::Image& img, int x, int y, Rgb c, float alpha);

void fillImage(gen::Image& img, Rgb c);
// Coordinates are in pixels, edges are anti-aliased by coverage.
void fillRect(gen::Image& img, float x0, float y0, float x1, float y1, Rgb c, float alpha = 1);
void fillPolygon(gen::Image& img, const std::vector<Vec2>& points, Rgb c, float alpha = 1);
void fillEllipse(gen::Image& img, float cx, float cy, float rx, float ry, Rgb c, float alpha = 1);
void strokeLine(gen::Image& img, Vec2 a, Vec2 b, float width, Rgb c, float alpha = 1);
// A vertical gradient from top colour to bottom colour inside the rectangle.
void gradientRect(gen::Image& img, float x0, float y0, float x1, float y1, Rgb top, Rgb bottom);

// Brightness grain that tiles with the image: fine grain plus blotches.
void addGrain(gen::Image& img, float fineAmount, float blotchAmount, float blotchCell, uint32_t seed);

// Noise that repeats every `period` lattice cells.
float tileNoise(float x, float y, float cell, int period, uint32_t seed);

// Average colour of an image (for previews of far-off surfaces).
Rgb averageColour(const gen::Image& img);

}  // namespace models
