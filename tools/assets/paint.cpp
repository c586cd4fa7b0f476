/*
 * Computes pictures from formulas: noise and signed distances give values at a point, masks hold
 * one coverage value per pixel, and a canvas collects colour from them. Canvas pixels are four
 * floats with straight alpha, and painting a mask sends each covered pixel through the blend modes
 * of put. Colours may exceed 1 while layers add up; they are limited only when toImage turns them
 * into bytes. A canvas drawn larger than needed goes through downsample before that step, so
 * averaging happens at full precision.
 */
#include "paint.h"

namespace art {

namespace {

// The % operator keeps the sign of i, so negatives are shifted up: -1 with period 8 gives 7. A
// period of 0 or less means no wrapping.
int wrapIndex(int i, int period) {
    if (period <= 0) return i;
    int m = i % period;
    return m < 0 ? m + period : m;
}

// Goes from 0 to 1 with zero slope and curvature at both ends, so neighbouring noise cells join
// without visible creases.
float fade(float t) { return t * t * t * (t * (t * 6 - 15) + 10); }

}  // namespace

float valueNoise(float x, float y, uint32_t seed, int periodX, int periodY) {
    const float fx = std::floor(x), fy = std::floor(y);
    const int ix = int(fx), iy = int(fy);
    const float tx = fade(x - fx), ty = fade(y - fy);
    // Wrapping the corner indices makes the pattern tile. With periodX 8, x = 7.5 blends corners 7
    // and 8, and 8 becomes 0, the corner where the next tile begins.
    auto h = [&](int a, int b) { return hashFloat(wrapIndex(a, periodX), wrapIndex(b, periodY), seed); };
    const float a = mixf(h(ix, iy), h(ix + 1, iy), tx);
    const float b = mixf(h(ix, iy + 1), h(ix + 1, iy + 1), tx);
    return mixf(a, b, ty);
}

float fbm(float x, float y, int octaves, uint32_t seed, int periodX, int periodY) {
    float sum = 0, amp = 0.5f, norm = 0;
    for (int o = 0; o < octaves; ++o) {
        sum += amp * valueNoise(x, y, seed + uint32_t(o) * 1013u, periodX, periodY);
        norm += amp;
        amp *= 0.5f;
        x *= 2;
        y *= 2;
        // The period doubles along with the coordinates, so each octave still repeats over the
        // same distance as the first. A period of 0 stays 0.
        periodX *= 2;
        periodY *= 2;
    }
    return sum / norm;
}

// Blends the eight corners of the cell along x, then y, then z. It has no period and does not
// tile.
float valueNoise3(float x, float y, float z, uint32_t seed) {
    const float fx = std::floor(x), fy = std::floor(y), fz = std::floor(z);
    const int ix = int(fx), iy = int(fy), iz = int(fz);
    const float tx = fade(x - fx), ty = fade(y - fy), tz = fade(z - fz);
    auto h = [&](int a, int b, int c) { return hashFloat3(a, b, c, seed); };
    float c00 = mixf(h(ix, iy, iz), h(ix + 1, iy, iz), tx);
    float c10 = mixf(h(ix, iy + 1, iz), h(ix + 1, iy + 1, iz), tx);
    float c01 = mixf(h(ix, iy, iz + 1), h(ix + 1, iy, iz + 1), tx);
    float c11 = mixf(h(ix, iy + 1, iz + 1), h(ix + 1, iy + 1, iz + 1), tx);
    return mixf(mixf(c00, c10, ty), mixf(c01, c11, ty), tz);
}

float fbm3(float x, float y, float z, int octaves, uint32_t seed) {
    float sum = 0, amp = 0.5f, norm = 0;
    for (int o = 0; o < octaves; ++o) {
        sum += amp * valueNoise3(x, y, z, seed + uint32_t(o) * 7919u);
        norm += amp;
        amp *= 0.5f;
        // Slightly more than 2, so the grid points of the octaves do not fall on top of each
        // other. That is possible here because nothing has to tile.
        x *= 2.03f;
        y *= 2.03f;
        z *= 2.03f;
    }
    return sum / norm;
}

// Negative inside, zero on the edge, positive outside, in the units of the coordinates.
float sdCircle(float px, float py, float cx, float cy, float r) { return std::hypot(px - cx, py - cy) - r; }

// hw and hh are half the outer size, rounding included: the box is shrunk by round and the
// distance then reduced by it. With hw = hh = 10 and round 2, a point 10 to the right of the
// centre gives 2 - 2 = 0, on the edge. round should not exceed either half size.
float sdBox(float px, float py, float cx, float cy, float hw, float hh, float round) {
    float dx = std::fabs(px - cx) - (hw - round), dy = std::fabs(py - cy) - (hh - round);
    float ox = std::max(dx, 0.f), oy = std::max(dy, 0.f);
    // The first term measures outside the shrunk box, the second inside it; one of the two is zero
    // at any point.
    return std::hypot(ox, oy) + std::min(std::max(dx, dy), 0.f) - round;
}

float sdSegment(float px, float py, float ax, float ay, float bx, float by) {
    float pax = px - ax, pay = py - ay, bax = bx - ax, bay = by - ay;
    float len2 = bax * bax + bay * bay;
    // The nearest point along the line, held between the ends. A segment of zero length becomes
    // the point a instead of dividing by zero.
    float h = len2 > 0 ? clamp01((pax * bax + pay * bay) / len2) : 0;
    return std::hypot(pax - bax * h, pay - bay * h);
}

// Takes the nearest edge for the distance and the parity of edge crossings for the sign, so either
// winding works. v must not be empty, and neighbouring points must differ, as the edge length is a
// divisor.
float sdPolygon(float px, float py, const std::vector<Vec2>& v) {
    const size_t n = v.size();
    float d = (px - v[0].x) * (px - v[0].x) + (py - v[0].y) * (py - v[0].y);
    float s = 1;
    // j trails i by one and starts at the last point, which closes the outline.
    for (size_t i = 0, j = n - 1; i < n; j = i, ++i) {
        float ex = v[j].x - v[i].x, ey = v[j].y - v[i].y;
        float wx = px - v[i].x, wy = py - v[i].y;
        float h = clamp01((wx * ex + wy * ey) / (ex * ex + ey * ey));
        float bx = wx - ex * h, by = wy - ey * h;
        d = std::min(d, bx * bx + by * by);
        // The edge crosses the point's horizontal line on one side of it when all three tests
        // agree. The >= and < pair assigns a vertex on that line to one direction only, so it is
        // not counted twice.
        bool c1 = py >= v[i].y, c2 = py < v[j].y, c3 = ex * wy > ey * wx;
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
    }
    return s * std::sqrt(d);
}

Mask Mask::blurred(float radiusPx) const {
    // Three box blurs approximate a Gaussian of the given radius.
    int r = std::max(1, int(std::lround(radiusPx / 1.7f)));
    // Rows go from a to b and columns back from b to a, so every pass ends in a. Two buffers are
    // needed because the sliding sum still reads pixels that have already been passed.
    Mask a = *this, b(width, height);
    for (int pass = 0; pass < 3; ++pass) {
        for (int y = 0; y < height; ++y) {
            float acc = 0;
            for (int x = -r; x <= r; ++x) acc += a.sample(x, y);
            for (int x = 0; x < width; ++x) {
                b.at(x, y) = acc / float(2 * r + 1);
                // Moves the window by one pixel, adding the value that enters and removing the one
                // that leaves, so the cost per pixel does not grow with the radius.
                acc += a.sample(x + r + 1, y) - a.sample(x - r, y);
            }
        }
        for (int x = 0; x < width; ++x) {
            float acc = 0;
            for (int y = -r; y <= r; ++y) acc += b.sample(x, y);
            for (int y = 0; y < height; ++y) {
                a.at(x, y) = acc / float(2 * r + 1);
                acc += b.sample(x, y + r + 1) - b.sample(x, y - r);
            }
        }
    }
    return a;
}

Mask Mask::dilated(int r) const {
    Mask out(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            float m = 0;
            for (int dy = -r; dy <= r; ++dy)
                for (int dx = -r; dx <= r; ++dx) {
                    // The extra r rounds the disc out: at r = 1 the limit is 2 and the diagonals
                    // count, at r = 2 it is 6, which takes in (2, 1) but not (2, 2).
                    if (dx * dx + dy * dy > r * r + r) continue;
                    m = std::max(m, sample(x + dx, y + dy));
                }
            out.at(x, y) = m;
        }
    return out;
}

Mask Mask::shifted(int dx, int dy) const {
    Mask out(width, height);
    // Reads backwards from the target, so a positive dx moves the picture right and a positive dy
    // moves it towards higher rows.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) out.at(x, y) = sample(x - dx, y - dy);
    return out;
}

void Mask::clampValues() {
    for (float& f : v) f = clamp01(f);
}

Canvas::Canvas(int w, int h, float logicalW_, float logicalH_)
    : width(w), height(h), logicalW(logicalW_), logicalH(logicalH_), px(size_t(w) * h * 4, 0.f) {}

// Replaces colour and alpha alike, without blending.
void Canvas::fill(Rgb c, float a) {
    for (size_t i = 0; i < px.size(); i += 4) {
        px[i] = c.r;
        px[i + 1] = c.g;
        px[i + 2] = c.b;
        px[i + 3] = a;
    }
}

void Canvas::put(int i, int j, Rgb c, float a, Blend mode) {
    // Pixels outside are dropped, so shapes may hang over the border.
    if (i < 0 || j < 0 || i >= width || j >= height) return;
    float* p = at(i, j);
    switch (mode) {
    case Blend::Over: {
        // Straight-alpha "over": keeps colours right where a translucent layer
        // lies on a transparent pixel (TGA pictures with alpha).
        float outA = a + p[3] * (1 - a);
        // Nothing visible in either layer; this also avoids dividing by zero below.
        if (outA <= 0) return;
        for (int k = 0; k < 3; ++k) {
            // Relies on r, g and b being consecutive floats in Rgb.
            float src = (&c.r)[k];
            p[k] = (src * a + p[k] * p[3] * (1 - a)) / outA;
        }
        p[3] = outA;
        break;
    }
    // The sum is not limited here. Alpha rises to at least a, so a glow also shows on a
    // transparent canvas.
    case Blend::Add:
        p[0] += c.r * a;
        p[1] += c.g * a;
        p[2] += c.b * a;
        p[3] = std::max(p[3], a);
        break;
    case Blend::Multiply:
        // a fades the effect: a factor of 0.4 at a = 0.5 becomes 0.7. Alpha stays as it is.
        p[0] *= mixf(1, c.r, a);
        p[1] *= mixf(1, c.g, a);
        p[2] *= mixf(1, c.b, a);
        break;
    case Blend::Max:
        // Overlapping strokes keep the brighter value instead of adding up.
        p[0] = std::max(p[0], c.r * a);
        p[1] = std::max(p[1], c.g * a);
        p[2] = std::max(p[2], c.b * a);
        p[3] = std::max(p[3], a);
        break;
    }
}

// The mask is read at the canvas's own pixel positions, so both need the same size. Coverage above
// 1 is capped, as the Over formula expects a in 0..1.
void Canvas::paintMask(const Mask& m, Rgb c, float alpha, Blend mode) {
    for (int j = 0; j < height; ++j)
        for (int i = 0; i < width; ++i) {
            float a = m.at(i, j) * alpha;
            if (a > 0) put(i, j, c, std::min(a, 1.f), mode);
        }
}

Mask Canvas::alphaMask() const {
    Mask m(width, height);
    for (int j = 0; j < height; ++j)
        for (int i = 0; i < width; ++i) m.at(i, j) = at(i, j)[3];
    return m;
}

namespace {
// Dithers the gradients but leaves pure black and pure white exact: additive
// images rely on black being nothing and multiply images on white being nothing.
uint8_t quantise(float v, float dither) {
    if (v <= 0) return 0;
    if (v >= 1) return 255;
    return uint8_t(std::clamp(std::lround(v * 255.f + dither), 0l, 255l));
}
}  // namespace

gen::Image Canvas::toImage(int channels, uint32_t ditherSeed) const {
    gen::Image img(width, height, channels);
    for (int j = 0; j < height; ++j)
        for (int i = 0; i < width; ++i) {
            const float* p = at(i, j);
            // Less than one byte step in total, fixed by pixel and seed, so the output is
            // repeatable. A value of 100.3 rounds to 101 where the dither reaches 0.2 and to 100
            // elsewhere, which breaks up bands.
            float dither = (hashFloat(i, j, ditherSeed) - 0.5f) * 0.9f;
            uint8_t* o = img.at(i, j);
            float a = clamp01(p[3]);
            // Four channels keep the colour straight beside its alpha. With three, the colour is
            // multiplied by alpha, as if laid over black.
            for (int k = 0; k < 3; ++k) o[k] = quantise(channels == 4 ? p[k] : p[k] * a, dither);
            if (channels == 4) o[3] = quantise(a, dither);
        }
    return img;
}

// Turns each f by f block into one pixel; rows and columns left over by the division are dropped.
// The logical size stays, so drawing coordinates keep their meaning.
Canvas downsample(const Canvas& big, int f) {
    Canvas out(big.width / f, big.height / f, big.logicalW, big.logicalH);
    for (int j = 0; j < out.height; ++j)
        for (int i = 0; i < out.width; ++i) {
            // Average with alpha weighting so that edges keep their colour.
            float acc[4] = {0, 0, 0, 0};
            for (int y = 0; y < f; ++y)
                for (int x = 0; x < f; ++x) {
                    const float* p = big.at(i * f + x, j * f + y);
                    for (int k = 0; k < 3; ++k) acc[k] += p[k] * p[3];
                    acc[3] += p[3];
                }
            float* o = out.at(i, j);
            // Two opaque red and two empty pixels give full red at alpha 0.5; a plain average
            // would darken the edge. A fully empty block becomes black instead of dividing by
            // zero.
            for (int k = 0; k < 3; ++k) o[k] = acc[3] > 0 ? acc[k] / acc[3] : 0;
            o[3] = acc[3] / float(f * f);
        }
    return out;
}

}  // namespace art
