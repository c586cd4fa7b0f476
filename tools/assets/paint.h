// A small software painter for the generated pictures: float RGBA canvases
// with a logical coordinate space (y upwards, like the game's 800 x 600 overlay),
// anti-aliased shapes from distance functions, soft glows, masks and noise.
// Everything is deterministic: no clock, no global random state.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "common/hash.h"
#include "common/image_write.h"

namespace art {

constexpr float kPi = 3.14159265358979f;

struct Rgb {
    float r = 0, g = 0, b = 0;
};
inline Rgb operator+(Rgb a, Rgb b) { return {a.r + b.r, a.g + b.g, a.b + b.b}; }
inline Rgb operator-(Rgb a, Rgb b) { return {a.r - b.r, a.g - b.g, a.b - b.b}; }
inline Rgb operator*(Rgb a, float s) { return {a.r * s, a.g * s, a.b * s}; }
inline Rgb operator*(Rgb a, Rgb b) { return {a.r * b.r, a.g * b.g, a.b * b.b}; }
inline Rgb hex(uint32_t v) {
    return {float((v >> 16) & 255) / 255.f, float((v >> 8) & 255) / 255.f, float(v & 255) / 255.f};
}
inline float clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }
inline float mixf(float a, float b, float t) { return a + (b - a) * t; }
inline Rgb mix(Rgb a, Rgb b, float t) { return a + (b - a) * t; }
inline float smooth(float e0, float e1, float x) {
    float t = clamp01((x - e0) / (e1 - e0));
    return t * t * (3 - 2 * t);
}
inline float lum(Rgb c) { return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b; }

// The game's palette: a city at night.
namespace pal {
const Rgb night = hex(0x05070f);
const Rgb navy = hex(0x0b1430);
const Rgb deepBlue = hex(0x14285a);
const Rgb steel = hex(0x4a5a78);
const Rgb sodium = hex(0xff8a1e);
const Rgb amber = hex(0xffb43c);
const Rgb cyan = hex(0x19e6ff);
const Rgb magenta = hex(0xff2aa6);
const Rgb red = hex(0xff2a2a);
const Rgb green = hex(0x3cff6a);
const Rgb white = {1, 1, 1};
const Rgb black = {0, 0, 0};
}  // namespace pal

// Deterministic pseudo-random numbers and lattice hashes.
using gen::hash32;
inline float hashFloat(int x, int y, uint32_t seed) {
    return float(hash32(uint32_t(x) * 0x8da6b343u ^ hash32(uint32_t(y) * 0xd8163841u ^ seed)) >> 8) / 16777216.f;
}
inline float hashFloat3(int x, int y, int z, uint32_t seed) {
    return hashFloat(x, int(hash32(uint32_t(y) ^ (uint32_t(z) * 0xcb1ab31fu))), seed);
}

struct Rng {
    uint64_t state;
    explicit Rng(uint64_t seed) : state(seed * 6364136223846793005ull + 1442695040888963407ull) {}
    uint32_t next() {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return uint32_t(state >> 33);
    }
    float uniform() { return float(next() >> 7) / 16777216.f; }   // [0, 1)
    float range(float a, float b) { return a + (b - a) * uniform(); }
    int below(int n) { return int(next() % uint32_t(n)); }
};

// Smooth value noise in [0, 1]. A period > 0 wraps the lattice so that the
// noise tiles every `period` units.
float valueNoise(float x, float y, uint32_t seed, int periodX = 0, int periodY = 0);
// Fractal sum of octaves, normalised to about [0, 1]; periods double per octave.
float fbm(float x, float y, int octaves, uint32_t seed, int periodX = 0, int periodY = 0);
float valueNoise3(float x, float y, float z, uint32_t seed);
float fbm3(float x, float y, float z, int octaves, uint32_t seed);

// Signed distance functions in logical units (negative inside).
float sdCircle(float px, float py, float cx, float cy, float r);
float sdBox(float px, float py, float cx, float cy, float hw, float hh, float round = 0);
float sdSegment(float px, float py, float ax, float ay, float bx, float by);
struct Vec2 {
    float x, y;
};
float sdPolygon(float px, float py, const std::vector<Vec2>& poly);

// A single-channel float picture in canvas pixels (text, shapes, shadows).
struct Mask {
    int width = 0, height = 0;
    std::vector<float> v;
    Mask() = default;
    Mask(int w, int h) : width(w), height(h), v(size_t(w) * h, 0.f) {}
    float& at(int x, int y) { return v[size_t(y) * width + x]; }
    float at(int x, int y) const { return v[size_t(y) * width + x]; }
    float sample(int x, int y) const {
        if (x < 0 || y < 0 || x >= width || y >= height) return 0;
        return at(x, y);
    }
    Mask blurred(float radiusPx) const;   // three box passes, about Gaussian
    Mask dilated(int radiusPx) const;     // round maximum filter
    Mask shifted(int dx, int dy) const;
    void clampValues();
};

enum class Blend { Over, Add, Multiply, Max };

struct Box {
    float x0, y0, x1, y1;   // logical units
};

class Canvas {
public:
    Canvas(int w, int h, float logicalW, float logicalH);
    Canvas(int w, int h) : Canvas(w, h, float(w), float(h)) {}

    int width, height;
    float logicalW, logicalH;
    std::vector<float> px;   // r, g, b, a per pixel, straight alpha, top row first

    float unitsPerPixelX() const { return logicalW / float(width); }
    float unitsPerPixelY() const { return logicalH / float(height); }
    float pixelSize() const { return 0.5f * (unitsPerPixelX() + unitsPerPixelY()); }
    float lx(int i) const { return (float(i) + 0.5f) * unitsPerPixelX(); }
    float ly(int j) const { return logicalH - (float(j) + 0.5f) * unitsPerPixelY(); }
    int pixelX(float x) const { return int(std::floor(x / unitsPerPixelX())); }
    int pixelY(float y) const { return int(std::floor((logicalH - y) / unitsPerPixelY())); }
    float* at(int i, int j) { return &px[(size_t(j) * width + i) * 4]; }
    const float* at(int i, int j) const { return &px[(size_t(j) * width + i) * 4]; }

    // Drawing calls touch only the pixels inside this box (a speed-up for small shapes).
    Box clip{-1e30f, -1e30f, 1e30f, 1e30f};
    struct Range {
        int i0, i1, j0, j1;
    };
    Range clipRange() const {
        auto bound = [](float v, int hi) { return int(std::clamp(v, -1.f, float(hi + 1))); };
        return {std::max(0, bound(clip.x0 / unitsPerPixelX() - 1, width)),
                std::min(width, bound(clip.x1 / unitsPerPixelX() + 2, width)),
                std::max(0, bound((logicalH - clip.y1) / unitsPerPixelY() - 1, height)),
                std::min(height, bound((logicalH - clip.y0) / unitsPerPixelY() + 2, height))};
    }

    void fill(Rgb c, float a = 1);
    void put(int i, int j, Rgb c, float a, Blend mode);

    // Calls f(x, y, rgba) for every pixel in logical coordinates; f may rewrite rgba.
    template <class F>
    void shade(F f) {
        const Range r = clipRange();
        for (int j = r.j0; j < r.j1; ++j)
            for (int i = r.i0; i < r.i1; ++i) f(lx(i), ly(j), at(i, j));
    }
    // Draws the shape whose signed distance sdf(x, y) returns, anti-aliased.
    template <class Sdf>
    void shape(Sdf sdf, Rgb c, float alpha = 1, Blend mode = Blend::Over, float feather = 0) {
        const float w = pixelSize() * 0.5f + feather;
        const Range r = clipRange();
        for (int j = r.j0; j < r.j1; ++j)
            for (int i = r.i0; i < r.i1; ++i) {
                float d = sdf(lx(i), ly(j));
                if (d > w) continue;
                float cov = clamp01(0.5f - d / (2 * w));
                if (cov > 0) put(i, j, c, alpha * cov, mode);
            }
    }
    // A soft halo around a shape: intensity falls off as exp(-distance / radius).
    template <class Sdf>
    void glow(Sdf sdf, Rgb c, float intensity, float radius, Blend mode = Blend::Add) {
        const Range r = clipRange();
        for (int j = r.j0; j < r.j1; ++j)
            for (int i = r.i0; i < r.i1; ++i) {
                float d = std::max(sdf(lx(i), ly(j)), 0.f);
                float a = intensity * std::exp(-d / radius);
                if (a > 0.002f) put(i, j, c, std::min(a, 1.f), mode);
            }
    }
    // Uses the mask as coverage for one colour, or for a colour per pixel.
    void paintMask(const Mask& m, Rgb c, float alpha = 1, Blend mode = Blend::Over);
    template <class ColorAt>
    void paintMaskShaded(const Mask& m, ColorAt colorAt, float alpha = 1, Blend mode = Blend::Over) {
        for (int j = 0; j < height; ++j)
            for (int i = 0; i < width; ++i) {
                float a = m.at(i, j) * alpha;
                if (a > 0) put(i, j, colorAt(lx(i), ly(j)), std::min(a, 1.f), mode);
            }
    }
    template <class Sdf>
    Mask maskOf(Sdf sdf) const {
        Mask m(width, height);
        const float w = pixelSize() * 0.5f;
        for (int j = 0; j < height; ++j)
            for (int i = 0; i < width; ++i) m.at(i, j) = clamp01(0.5f - sdf(lx(i), ly(j)) / (2 * w));
        return m;
    }
    Mask alphaMask() const;
    // A distance function sampled once per pixel, for shapes made of many parts.
    template <class Sdf>
    Mask field(Sdf sdf) const {
        Mask m(width, height);
        for (int j = 0; j < height; ++j)
            for (int i = 0; i < width; ++i) m.at(i, j) = sdf(lx(i), ly(j));
        return m;
    }
    float lookup(const Mask& f, float x, float y) const {
        return f.at(std::clamp(pixelX(x), 0, width - 1), std::clamp(pixelY(y), 0, height - 1));
    }

    // Straight RGBA (4 channels) or RGB on black (3 channels), lightly dithered.
    gen::Image toImage(int channels, uint32_t ditherSeed = 1) const;
};

// Restricts a canvas's drawing to a box for the life of the object.
struct ClipTo {
    Canvas& canvas;
    Box previous;
    ClipTo(Canvas& c, Box b) : canvas(c), previous(c.clip) { c.clip = b; }
    ~ClipTo() { canvas.clip = previous; }
};

// Downsamples a picture drawn larger (supersampling for small icons).
Canvas downsample(const Canvas& big, int factor);

}  // namespace art
