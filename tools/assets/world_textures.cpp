// The night sky box (slots 1-5), the tiling clouds (slot 36), the street-light
// glow (slot 28), the particle images (TGA 4 and 5), the plain TGA 0 and 2, and
// the material textures in the free slots.
#include <cstdio>

#include "assets.h"

namespace art {

namespace {

// Any non-zero vector will do, because nightSky normalises its argument; the box faces pass raw
// points thousands of units long.
struct Dir {
    float x, y, z;
};

// The city around the viewer as seen in every direction; the sky box faces
// sample it, so neighbouring faces meet without a seam.
Rgb nightSky(Dir d) {
    const float len = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    d = {d.x / len, d.y / len, d.z / len};
    // Rounding in the division can leave d.y just above 1, for which asin gives NaN, so it is
    // clamped first.
    const float elev = std::asin(std::clamp(d.y, -1.f, 1.f)) * 180.f / kPi;
    float az = std::atan2(d.z, d.x) * 180.f / kPi;
    if (az < 0) az += 360;
    az += 1.13f;   // keeps the box's corners (at 45, 135 ... degrees) off the towers' edges

    Rgb col = mix(hex(0x3a2016), hex(0x121436), smooth(0, 22, elev));
    col = mix(col, hex(0x03050f), smooth(18, 75, elev));
    // Below the horizon the sky gradient is replaced outright, not blended with.
    if (elev < 0) col = mix(hex(0x2a1a16), hex(0x060608), smooth(0, -12, elev));
    // Thin clouds lit orange from the streets below.
    float cloud = fbm3(d.x * 2.5f, d.y * 5.f, d.z * 2.5f, 4, 91);
    // The elevation factors confine the clouds to a band that fades in from 4 to 14 degrees and
    // out again from 30 to 60.
    col = col + hex(0x4a2a24) * (smooth(0.5f, 0.8f, cloud) * smooth(4, 14, elev) * (1 - smooth(30, 60, elev)) * 0.6f);
    // Stars, sparse and fainter toward the glow.
    if (elev > 10) {
        // The unit sphere is cut into a 3D grid of 180 cells per unit and a cell holds at most one
        // star. Coordinates can be negative, so floor is needed: a plain int cast would merge the
        // cells on both sides of zero.
        const float g = 180;
        int cx = int(std::floor(d.x * g)), cy = int(std::floor(d.y * g)), cz = int(std::floor(d.z * g));
        float h = hashFloat3(cx, cy, cz, 5);
        if (h > 0.985f) {
            float ox = (cx + hashFloat3(cx, cy, cz, 6)) / g, oy = (cy + hashFloat3(cx, cy, cz, 7)) / g,
                  oz = (cz + hashFloat3(cx, cy, cz, 8)) / g;
            float dist = std::sqrt((d.x - ox) * (d.x - ox) + (d.y - oy) * (d.y - oy) + (d.z - oz) * (d.z - oz)) * g;
            // dist is in cell widths, so half a cell from the star's centre leaves exp(-1.5),
            // about 0.22. How far h passes the threshold sets the brightness: 0.9925 gives half.
            float b = std::exp(-dist * dist * 6) * (h - 0.985f) / 0.015f * smooth(10, 40, elev);
            col = col + Rgb{0.9f, 0.92f, 1.f} * b;
        }
    }
    // The skyline: towers in cells of 2.5 degrees of azimuth, some with lit windows.
    int cell = int(az / 2.5f) % 144;
    float hcell = hashFloat(cell, 0, 33);
    // Squaring the hash makes low towers common: 0.5 gives 1.2 + 6.5 * 0.25, about 2.8 degrees. A
    // second hash raises a few by 4 degrees.
    float top = 1.2f + 6.5f * hcell * hcell + (hashFloat(cell, 1, 33) > 0.9f ? 4.f : 0.f);
    if (elev > -3 && elev < top) {
        Rgb body = hex(0x05060c);
        // Windows are a fifth of a degree wide and a sixth high. elev + 3 is positive inside this
        // branch, so the int cast rounds down.
        int wx = int(az * 5) % 1800, wy = int((elev + 3) * 6);
        float fx = az * 5 - float(wx), fy = (elev + 3) * 6 - float(wy);
        float lit = hashFloat(wx, wy, 34);
        // The lower parts of fx and fy stay wall, which separates the windows. Above 0.75 a window
        // is lit orange, and above 0.93 blue instead.
        if (fx > 0.35f && fy > 0.4f && lit > 0.75f) body = mix(body, lit > 0.93f ? hex(0x9cc8ff) : hex(0xffb45a), 0.8f);
        col = body;
    }
    return col;
}

bool writeSkyBox(const std::string& base) {
    // Corners of each face as the sky box draws them (texture s and t to a point of the
    // box, which spans x and z from -4000 to 4000 and y from -1000 to 2000 around the car).
    struct Face {
        const char* file;
        Dir (*point)(float s, float t);
    };
    // Edges shared by two faces must map to the same points: tex01 at s = 1 and tex05 at s = 0
    // both give x 4000, z -4000. Changing the direction of s on one face alone would break the
    // skyline there. There is no downward face.
    const Face faces[] = {
        {"tex01.bmp", [](float s, float t) { return Dir{-4000 + s * 8000, -1000 + t * 3000, -4000}; }},
        {"tex02.bmp", [](float s, float t) { return Dir{4000 - s * 8000, -1000 + t * 3000, 4000}; }},
        {"tex03.bmp", [](float s, float t) { return Dir{4000 - s * 8000, 2000, 4000 - t * 8000}; }},
        {"tex04.bmp", [](float s, float t) { return Dir{-4000, -1000 + t * 3000, 4000 - s * 8000}; }},
        {"tex05.bmp", [](float s, float t) { return Dir{4000, -1000 + t * 3000, -4000 + s * 8000}; }},
    };
    bool ok = true;
    for (const Face& f : faces) {
        Canvas c(256, 256, 1, 1);
        c.shade([&](float s, float t, float* p) {
            Rgb col = nightSky(f.point(s, t));
            p[0] = col.r;
            p[1] = col.g;
            p[2] = col.b;
            p[3] = 1;
        });
        // The save stands before && ok, so one failed face doesn't stop the others from being
        // written, yet the result stays false.
        ok = saveTexture(base, f.file, c) && ok;
    }
    return ok;
}

bool writeClouds(const std::string& base) {
    // Slot 36 repeats over the sky domes: the noise tiles every 256 pixels.
    Canvas c(256, 256);
    c.shade([](float x, float y, float* p) {
        // The last two arguments are the noise period in cells and must match the divisor: 256 /
        // 64 = 4 here, 256 / 32 = 8 for the wisps. Changing one without the other makes a seam.
        float v = fbm(x / 64, y / 64, 6, 404, 4, 4);
        float wisp = fbm(x / 32, y / 32, 4, 405, 8, 8);
        // With wisp at 0.5, v = 0.42 is clear sky and v = 0.62 gives 0.52, which the power lowers
        // to about 0.4. The clamp has to come first, since a negative base with a fractional
        // exponent gives NaN.
        float d = clamp01((v - 0.42f) * 2.6f + (wisp - 0.5f) * 0.5f);
        d = std::pow(d, 1.4f);
        p[0] = p[1] = p[2] = d;
        p[3] = 1;
    });
    return saveTexture(base, "tex36.bmp", c);
}

bool writeLightGlow(const std::string& base) {
    Canvas c(64, 64, 2, 2);
    c.shade([](float x, float y, float* p) {
        float r = std::hypot(x - 1, y - 1);
        // The weights sum to 1.08 at the centre, so the core saturates in the clamp below.
        float v = 0.75f * std::exp(-r * r / 0.1f) + 0.25f * std::exp(-r * r / 0.01f) + 0.08f * std::exp(-r * r / 0.5f);
        // The wide third term is still above zero at r = 1; this fade removes it before the
        // border, where the square outline would show.
        v *= 1 - smooth(0.8f, 1.f, r);
        p[0] = p[1] = p[2] = clamp01(v);
        p[3] = 1;
    });
    return saveTexture(base, "tex28.bmp", c);
}

}  // namespace

bool writeSkyTextures(const std::string& base) {
    bool ok = writeSkyBox(base);
    ok = writeClouds(base) && ok;
    ok = writeLightGlow(base) && ok;
    return ok;
}

bool writeParticleTextures(const std::string& base) {
    // Smoke and dust: a soft, faint puff; the emitters' life is the alpha on top of this.
    Canvas smoke(64, 64, 2, 2);
    smoke.shade([](float x, float y, float* p) {
        float r = std::hypot(x - 1, y - 1);
        float puff = fbm(x * 3, y * 3, 4, 61);
        // The factors multiply so that a puff of 1 reaches an alpha of 0.34 at the centre; many
        // overlapping particles are needed for dense smoke.
        float a = (1 - smooth(0.2f, 0.98f, r)) * (0.55f + 0.45f * puff) * 0.34f;
        Rgb c = mix(hex(0x9aa0ac), hex(0xd0d4dc), puff);
        p[0] = c.r;
        p[1] = c.g;
        p[2] = c.b;
        p[3] = r < 0.98f ? a : 0;
    });
    // Flame: white-hot core, orange body, red rim; the game tints it green under nitro.
    Canvas flame(64, 64, 2, 2);
    flame.shade([](float x, float y, float* p) {
        float r = std::hypot(x - 1, y - 1);
        float flicker = fbm(x * 4, y * 4, 3, 62);
        // Noise distorts the radius to give a ragged outline: flicker 0.5 leaves r unchanged, 0
        // shrinks it to 0.85 r.
        float rr = r * (0.85f + 0.3f * flicker);
        Rgb c = mix(hex(0xfff4c8), hex(0xffa030), smooth(0.05f, 0.35f, rr));
        c = mix(c, hex(0xe03c0a), smooth(0.35f, 0.8f, rr));
        float a = 1 - smooth(0.15f, 0.95f, rr);
        p[0] = c.r;
        p[1] = c.g;
        p[2] = c.b;
        // The cut tests the true radius, not rr: at r = 1 with flicker 0, rr is only 0.85 and the
        // flame would still be visible at the picture's border.
        p[3] = r < 0.98f ? a : 0;
    });
    // The two TGA slots that nothing draws still load: small plain pictures.
    Canvas plain0(32, 32, 1, 1), plain2(32, 32, 1, 1);
    plain0.shade([](float, float y, float* p) {
        Rgb c = mix(pal::night, pal::navy, y);
        p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = 1;
    });
    plain2.shade([](float x, float, float* p) {
        Rgb c = mix(hex(0x1a1e28), pal::steel, x * 0.5f);
        p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = 1;
    });
    // The last argument follows the use of alpha: 4 for smoke and flame, 3 for the opaque
    // pictures.
    bool ok = saveTexture(base, "tex04.tga", smoke, 4);
    ok = saveTexture(base, "tex05.tga", flame, 4) && ok;
    ok = saveTexture(base, "tex00.tga", plain0, 3) && ok;
    ok = saveTexture(base, "tex02.tga", plain2, 3) && ok;
    return ok;
}

namespace {

// Material textures: 128 x 128 and tiling (periodic noise), for map and car models.
using Painter = Rgb (*)(float x, float y);

// Maps 128 texels onto the given number of cells and passes the same number as the period, so
// opposite edges match. cells must be whole: 16 works, while 16.5 would be cut to a period of 16
// and leave a seam.
float tileNoise(float x, float y, float cells, int octaves, uint32_t seed) {
    return fbm(x / 128 * cells, y / 128 * cells, octaves, seed, int(cells), int(cells));
}

Rgb asphalt(float x, float y) {
    float n = tileNoise(x, y, 16, 4, 1), speck = hashFloat(int(x), int(y), 2);
    Rgb c = mix(hex(0x101116), hex(0x24252c), n);
    if (speck > 0.96f) c = c + Rgb{0.06f, 0.06f, 0.07f};
    return c;
}

Rgb laneAsphalt(float x, float y) {
    Rgb c = asphalt(x, y);
    // A stripe 7 texels wide runs down the middle for 72 of the 128 texels, so repeats form dashes
    // with gaps of 56. The noise lowers the paint's weight to make it look worn.
    if (std::fabs(x - 64) < 3.5f && std::fmod(y, 128) < 72) c = mix(c, hex(0xc8c4b0), 0.85f - 0.3f * tileNoise(x, y, 32, 2, 3));
    return c;
}

Rgb pavement(float x, float y) {
    float n = tileNoise(x, y, 8, 4, 4);
    Rgb c = mix(hex(0x2c2d33), hex(0x45464e), n);
    // The slab size divides 128, so joints stay evenly spaced across repeats; the same holds for
    // the other fmod patterns with 16, 32 and 64.
    float fx = std::fmod(x, 32.f), fy = std::fmod(y, 32.f);
    if (fx < 1.2f || fy < 1.2f) c = c * 0.55f;
    return c;
}

Rgb brick(float x, float y) {
    // 10.667 gives 12 rows in 128 texels. The count must stay even, because odd rows are shifted
    // by half a brick and the bond has to continue across the top and bottom edges.
    float row = std::floor(y / 10.667f);
    float offset = std::fmod(row, 2.f) * 16;
    float bx = std::fmod(x + offset, 32.f), by = std::fmod(y, 10.667f);
    float tone = hashFloat(int((x + offset) / 32), int(row), 5);
    Rgb c = mix(hex(0x3a1a16), hex(0x5a2a1e), tone) * (0.8f + 0.3f * tileNoise(x, y, 16, 3, 6));
    if (bx < 1.5f || by < 1.5f) c = hex(0x1a1a1c);
    return c;
}

// Draws 8 by 6 cells, each with a 10 by 12 texel window inside a wall margin. The seed drives both
// the wall noise and the choice of lit windows, so office and apartment differ in pattern as well
// as colour.
Rgb facade(float x, float y, Rgb lit, uint32_t seed) {
    float fx = std::fmod(x, 16.f), fy = std::fmod(y, 21.333f);
    Rgb wall = mix(hex(0x14161e), hex(0x20232e), tileNoise(x, y, 8, 3, seed));
    if (fx > 3 && fx < 13 && fy > 5 && fy < 17) {
        float on = hashFloat(int(x / 16), int(y / 21.333f), seed);
        // fy runs from 5 to 17 here, so the shade goes from about a quarter to four fifths of the
        // way to the dimmer colour.
        if (on > 0.45f) return mix(lit, lit * 0.6f, fy / 21.f);
        return hex(0x0a0c14);
    }
    return wall;
}
Rgb office(float x, float y) { return facade(x, y, hex(0xa8c8f0), 7); }
Rgb apartment(float x, float y) { return facade(x, y, hex(0xffb460), 8); }

Rgb metalPaint(float x, float y) {
    float flake = hashFloat(int(x), int(y), 9);
    Rgb c = mix(hex(0x18305a), hex(0x2a4a80), tileNoise(x, y, 4, 3, 10));
    return c + Rgb{0.05f, 0.05f, 0.06f} * (flake > 0.9f ? 1.f : 0.f);
}

Rgb rubber(float x, float y) {
    // The inner term is a zigzag shift, 8 texels at y = 0 and none at y = 16, which bends the
    // vertical grooves into chevrons.
    float groove = std::fmod(x + std::fabs(std::fmod(y, 32.f) - 16) * 0.5f, 16.f);
    Rgb c = mix(hex(0x0c0c0e), hex(0x1c1c20), tileNoise(x, y, 16, 2, 11));
    return groove < 3 ? c * 0.4f : c;
}

Rgb chrome(float x, float y) {
    float t = y / 128;
    Rgb c = mix(hex(0x1a1e2a), hex(0xd0d8e8), smooth(0.35f, 0.55f, t));
    c = mix(c, hex(0x303848), smooth(0.55f, 0.9f, t));
    // A narrow glow lies on the horizon at t = 0.5; at 0.53 it is already down to exp(-1), about
    // 0.37 of its peak.
    return c + pal::sodium * (0.15f * std::exp(-std::pow((t - 0.5f) / 0.03f, 2.f)));
}

Rgb grass(float x, float y) {
    float n = tileNoise(x, y, 16, 4, 12), blade = hashFloat(int(x), int(y / 2), 13);
    return mix(hex(0x06140a), hex(0x12301a), n) * (0.8f + 0.4f * blade);
}

Rgb water(float x, float y) {
    // Twelve whole waves fit in 128 texels, which keeps the ripples continuous across the edge.
    // The noise bends them by shifting y, and it tiles too.
    float n = tileNoise(x, y, 8, 4, 14), ripple = std::sin((y + 6 * n) / 128 * 2 * kPi * 12);
    Rgb c = mix(hex(0x020a18), hex(0x06203a), n);
    // The max drops the troughs, so only crests catch the light.
    return c + pal::sodium * (0.08f * std::max(0.f, ripple) * n);
}

Rgb shopFront(float x, float y) {
    if (y > 88 && y < 104) {
        // The sign is brightest at y = 96 and falls to about 0.37 four texels away.
        float glow = std::exp(-std::pow((y - 96) / 4.f, 2.f));
        return mix(hex(0x200818), pal::magenta, glow);
    }
    if (y < 80 && y > 8 && std::fmod(x, 64.f) > 4 && std::fmod(x, 64.f) < 60) return mix(hex(0x3a2a18), hex(0x8a6a3a), y / 80);
    return mix(hex(0x16161c), hex(0x22222a), tileNoise(x, y, 8, 3, 15));
}

Rgb garageFloor(float x, float y) {
    float fx = std::fmod(x, 64.f), fy = std::fmod(y, 64.f);
    Rgb c = mix(hex(0x2a2e38), hex(0x3a404c), tileNoise(x, y, 8, 4, 16));
    if (fx < 1.5f || fy < 1.5f) c = c * 0.5f;
    return c;
}

Rgb gravel(float x, float y) {
    // Halving the coordinates before the cast gives each 2 by 2 texel block one brightness, like a
    // small stone.
    float n = tileNoise(x, y, 32, 3, 17), h = hashFloat(int(x / 2), int(y / 2), 18);
    return mix(hex(0x1c1c20), hex(0x3a3a40), n) * (0.7f + 0.5f * h);
}

Rgb darkGradient(float, float y) { return mix(pal::night, pal::deepBlue, y / 128); }

Rgb crosswalk(float x, float y) {
    Rgb c = asphalt(x, y);
    if (std::fmod(x, 32.f) < 16) c = mix(c, hex(0xd0ccc0), 0.8f - 0.3f * tileNoise(x, y, 16, 3, 19));
    return c;
}

Rgb kerb(float x, float y) {
    Rgb c = std::fmod(x, 64.f) < 32 ? hex(0xa0201c) : hex(0xc8c8c8);
    return c * (0.75f + 0.25f * tileNoise(x, y, 16, 3, 20));
}

Rgb sphereMap(float x, float y) {
    float dx = (x - 64) / 64, dy = (y - 64) / 64, r = std::hypot(dx, dy);
    Rgb c = mix(hex(0x1a1e34), hex(0x04050c), smooth(0, 1, dy * 0.5f + 0.5f));
    // Noise stepping five times faster across than down gives tall, narrow lights; the second
    // factor fades them out as dy grows.
    float lights = smooth(0.65f, 0.9f, valueNoise(dx * 10 + 4, dy * 2 + 4, 21)) * smooth(-0.3f, 0.1f, -dy);
    c = c + pal::sodium * (lights * 0.6f);
    // Texels outside the unit circle get a flat dark colour.
    return r > 1 ? hex(0x04050c) : c;
}

Rgb glass(float x, float y) {
    float t = (x + y) / 256;
    Rgb c = mix(hex(0x061028), hex(0x1a3060), smooth(0.3f, 0.5f, t));
    c = mix(c, hex(0x081634), smooth(0.5f, 0.8f, t));
    return c;
}

}  // namespace

bool writeMaterialTextures(const std::string& base) {
    struct Slot {
        int index;
        Painter paint;
    };
    // The index becomes the file name, so it must be unique here and stay clear of slots 1-5, 28
    // and 36, which the sky writers fill; a duplicate would write the same path twice.
    const Slot slots[] = {{0, asphalt},      {11, laneAsphalt}, {13, pavement},   {15, brick},   {19, office},
                          {20, apartment},   {24, metalPaint},  {25, rubber},     {26, chrome},  {34, grass},
                          {35, water},       {37, shopFront},   {38, garageFloor}, {39, gravel}, {40, darkGradient},
                          {47, crosswalk},   {48, kerb},        {49, sphereMap},  {50, glass}};
    bool ok = true;
    for (const Slot& s : slots) {
        Canvas c(128, 128);
        c.shade([&](float x, float y, float* p) {
            Rgb col = s.paint(x, y);
            p[0] = col.r;
            p[1] = col.g;
            p[2] = col.b;
            p[3] = 1;
        });
        char name[16];
        std::snprintf(name, sizeof name, "tex%02d.bmp", s.index);
        ok = saveTexture(base, name, c) && ok;
    }
    return ok;
}

}  // namespace art
