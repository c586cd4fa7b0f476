// tex42.bmp (title screen) and tex41.bmp (loading screen): opaque 4:3 pictures
// stored in 1024 x 1024 textures that the game stretches over its 800 x 600 space.
// The title is a wet street at night running into the city; the loading screen
// the same city out of focus, with a dark strip where "Loading..." is printed.
#include "assets.h"
#include "text.h"

namespace art {

namespace {

constexpr float kHorizon = 252;
constexpr float kVanishX = 400;
constexpr float kFocal = 430;
// Height of the viewer's eye above the road in metres. It ties the horizon to the ground in
// project, and paintStreet inverts the same relation.
constexpr float kEyeHeight = 1.35f;

struct Projected {
    float x, y, scale;
};
// A point of the street (X across, Y up, Z ahead, metres) on the 800 x 600 screen.
Projected project(float X, float Y, float Z) {
    // Z must be above 0. A ground point 10 m ahead lands at y = 252 - 430 * 1.35 / 10, about 194,
    // while a point at eye height stays on the horizon at any distance. scale is the size of one
    // metre at that depth.
    return {kVanishX + kFocal * X / Z, kHorizon + kFocal * (Y - kEyeHeight) / Z, kFocal / Z};
}

void paintSky(Canvas& c, uint32_t seed) {
    c.shade([&](float x, float y, float* p) {
        Rgb glow = hex(0x4a2414), mid = hex(0x12123a), top = hex(0x03040f);
        Rgb col = mix(glow, mid, smooth(kHorizon, kHorizon + 150, y));
        col = mix(col, top, smooth(kHorizon + 120, 600, y));
        // The edges are given in reverse, so the haze is full at the horizon and gone 220 units
        // above it. Dividing x by more than y stretches the noise into flat bands.
        float haze = fbm(x / 120, y / 40, 4, seed) * smooth(kHorizon + 220, kHorizon, y);
        col = col + hex(0x3a1c30) * (haze * 0.5f);
        // Each cell is about one pixel of the 1024 x 1024 canvas, and roughly one in 400 passes
        // the threshold. How far it passes sets the brightness.
        float star = hashFloat(int(x * 1.3f), int(y * 1.7f), seed + 5);
        if (star > 0.9975f && y > kHorizon + 90) col = col + pal::white * ((star - 0.9975f) * 300 * smooth(kHorizon + 90, 520, y));
        p[0] = col.r;
        p[1] = col.g;
        p[2] = col.b;
        p[3] = 1;
    });
}

// Distant towers along the horizon, with lit windows and red beacons on the tallest.
void paintSkyline(Canvas& c, uint32_t seed, float haze) {
    Rng rng(seed);
    struct Tower {
        float x0, x1, top;
        Rgb body;
        bool far;
    };
    std::vector<Tower> towers;
    // The far layer comes first, so the nearer, darker towers paint over it.
    for (int layer = 0; layer < 2; ++layer) {
        float x = -20;
        while (x < 820) {
            float w = rng.range(14, layer ? 46 : 30);
            // 1 at the vanishing point and 0 at x = -20 or 820, which scales tower heights by 1.25
            // down to 0.55.
            float centre = 1 - std::fabs(x - kVanishX) / 420;   // taller towers near the middle
            float h = rng.range(18, layer ? 80 : 130) * (0.55f + 0.7f * centre);
            if (rng.uniform() < 0.12f) h *= 1.6f;
            Rgb body = layer ? hex(0x05060e) : mix(hex(0x0c0e24), hex(0x2a1a30), haze);
            towers.push_back({x, x + w, kHorizon + h * (layer ? 0.7f : 1.f), body, layer == 0});
            x += w + rng.range(0, 6);
        }
    }
    for (const Tower& t : towers) {
        ClipTo clip(c, {t.x0, kHorizon - 2, t.x1, t.top});
        c.shade([&](float x, float y, float* p) {
            // The clip box only saves time and is rounded outwards by a pixel or more, so the
            // exact edges are tested here.
            if (x < t.x0 || x > t.x1 || y > t.top || y < kHorizon - 2) return;
            Rgb col = t.body;
            // Windows: a grid of cells, some lit warm, some cool.
            int wx = int((x - t.x0) / 3.2f), wy = int((y - kHorizon) / 4.2f);
            float fx = std::fmod(x - t.x0, 3.2f), fy = std::fmod(y - kHorizon, 4.2f);
            // The tower's position goes into the hash, which gives towers different window
            // patterns. All pixels of a cell share one value, so a window is lit as a whole.
            float h = hashFloat(wx + int(t.x0 * 7), wy, seed + (t.far ? 1 : 2));
            if (fx > 1.0f && fy > 1.4f && h > (t.far ? 0.8f : 0.72f)) {
                Rgb lit = h > 0.93f ? hex(0x9cc8ff) : hex(0xffb45a);
                col = mix(col, lit, t.far ? 0.35f : 0.8f);
            }
            p[0] = col.r;
            p[1] = col.g;
            p[2] = col.b;
        });
        // Near towers reach at most 80 * 1.25 * 1.6 * 0.7 = 112, so only far ones get a beacon.
        if (t.top - kHorizon > 120) {
            float bx = (t.x0 + t.x1) / 2;
            // This box replaces the tower's clip, which would cut off the light above the roof.
            // The glow fades out about 17 units from its centre, inside the 20 allowed.
            ClipTo near(c, {bx - 20, t.top - 17, bx + 20, t.top + 23});
            c.glow([&](float x, float y) { return sdCircle(x, y, bx, t.top + 3, 1.2f); }, pal::red, 0.9f, 2.5f);
        }
    }
}

// The street: wet asphalt lit by sodium lamps, lane marks, kerbs, light trails.
void paintStreet(Canvas& c) {
    struct Lamp {
        float X, Z;
    };
    std::vector<Lamp> lamps;
    for (int i = 0; i < 12; ++i) {
        // The right-hand lamps stand half a spacing further on, so the two rows alternate.
        lamps.push_back({-7.4f, 5.f + 11.f * float(i)});
        lamps.push_back({7.4f, 10.5f + 11.f * float(i)});
    }
    c.shade([&](float x, float y, float* p) {
        if (y >= kHorizon) return;
        // The inverse of project for the ground: y = 52 gives 580.5 / 200, about 2.9 m. The return
        // above keeps the sky and avoids a division by zero at the horizon.
        float Z = kFocal * kEyeHeight / (kHorizon - y);
        float X = (x - kVanishX) * Z / kFocal;
        float ax = std::fabs(X);
        Rgb col;
        float grain = fbm(X * 3, Z * 1.5f, 3, 12);
        if (ax < 6) {
            col = mix(hex(0x0a0b10), hex(0x16171e), grain);
            bool dash = std::fmod(Z, 7.f) < 3.2f;
            if (std::fabs(ax - 2.9f) < 0.09f && dash) col = hex(0x8a8a80);
            // Testing the absolute distance from the middle turns one condition into two parallel
            // lines.
            if (ax < 0.16f && ax > 0.06f) col = hex(0x9a7a30);
        } else if (ax < 6.25f) {
            col = hex(0x4a4a52);   // kerb
        } else {
            col = mix(hex(0x15161c), hex(0x22222a), grain);   // pavement
            if (std::fmod(Z, 2.5f) < 0.05f || std::fmod(ax, 2.5f) < 0.05f) col = col * 0.7f;
        }
        // Sodium pools, and on the wet road long reflections below each lamp.
        Rgb light{};
        for (const Lamp& l : lamps) {
            float dx = X - l.X, dz = Z - l.Z;
            light = light + pal::sodium * (2.2f / (1 + (dx * dx + dz * dz) * 0.35f));
        }
        // The product lights the surface colour; the small added term is a sheen that shows even
        // on nearly black asphalt.
        col = col * (Rgb{0.3f, 0.3f, 0.4f} + light * 1.8f) + light * 0.012f;
        if (ax < 6) {
            for (const Lamp& l : lamps) {
                Projected head = project(l.X, 6.2f, l.Z);
                // The width works out as 210 / Z + 1.5 units, so reflections narrow with distance:
                // about 43 at 5 m and 3 at 130 m.
                float sx = (x - head.x) / (3.5f * head.scale / kFocal * 60 + 1.5f);
                float below = head.y - y;
                if (below < 0) continue;
                float streak = std::exp(-sx * sx) * std::exp(-below / (40 + 400 / l.Z)) * 0.5f;
                col = col + pal::sodium * streak;
            }
        }
        // Fog toward the horizon.
        col = mix(col, hex(0x2a1a1a), smooth(30, 150, Z) * 0.8f);
        p[0] = col.r;
        p[1] = col.g;
        p[2] = col.b;
    });
    // Lamp posts and their heads.
    for (const Lamp& l : lamps) {
        Projected foot = project(l.X, 0, l.Z), top = project(l.X, 6.2f, l.Z);
        Projected arm = project(l.X * 0.82f, 6.3f, l.Z);
        float w = std::max(0.4f, 0.09f * foot.scale);
        float reach = std::max(2.f, 0.6f * arm.scale) * 9;
        // The margin of nine glow radii lies beyond the point where glow stops painting, about
        // six, so no box edge shows.
        ClipTo clip(c, {std::min({foot.x, arm.x}) - reach, foot.y - 2, std::max({foot.x, arm.x}) + reach, arm.y + reach});
        c.shape([&](float x, float y) {
            return std::min(sdSegment(x, y, foot.x, foot.y, top.x, top.y), sdSegment(x, y, top.x, top.y, arm.x, arm.y)) - w;
        }, hex(0x121218), 1);
        c.glow([&](float x, float y) { return sdCircle(x, y, arm.x, arm.y - w, w); }, pal::sodium, 0.9f,
               std::max(2.f, 0.6f * arm.scale));
        // A tighter, paler glow over the orange one makes the lamp look white-hot in the middle.
        c.glow([&](float x, float y) { return sdCircle(x, y, arm.x, arm.y - w, w); }, hex(0xffe0a0), 1.f,
               std::max(0.6f, 0.12f * arm.scale));
    }
    // Light trails: tail lights leaving in the left lanes, head lights coming in the right.
    auto trail = [&](float X0, float X1, float Y, Rgb col, float intensity) {
        std::vector<Projected> pts;
        Box box{1e9f, 1e9f, -1e9f, -1e9f};
        // Steps grow by 15 percent, which puts the points close together nearby, where perspective
        // moves them most. 30 points cover the street.
        for (float Z = 2.5f; Z < 160; Z *= 1.15f) {
            pts.push_back(project(mixf(X0, X1, clamp01(Z / 160)), Y, Z));
            box = {std::min(box.x0, pts.back().x), std::min(box.y0, pts.back().y), std::max(box.x1, pts.back().x),
                   std::max(box.y1, pts.back().y)};
        }
        ClipTo clip(c, {box.x0 - 30, box.y0 - 30, box.x1 + 30, box.y1 + 30});
        c.glow([&](float x, float y) {
            float d = 1e9f;
            for (size_t i = 1; i < pts.size(); ++i) {
                float w = 0.03f * pts[i].scale;
                // The nearest segment wins, so the trail is one shape and its joints do not glow
                // twice. The thickness follows the scale and thins with distance.
                d = std::min(d, sdSegment(x, y, pts[i - 1].x, pts[i - 1].y, pts[i].x, pts[i].y) - w);
            }
            return d;
        }, col, intensity, 1.6f);
    };
    trail(-1.6f, -1.2f, 0.7f, hex(0xff1a2a), 0.9f);
    trail(-4.3f, -3.9f, 0.75f, hex(0xff2a1a), 0.7f);
    trail(1.5f, 1.2f, 0.65f, hex(0xd8f4ff), 0.8f);
    trail(4.4f, 4.0f, 0.7f, hex(0xa8e8ff), 0.55f);
}

void paintLogo(Canvas& c, float baseline, float size) {
    TextStyle title{Face::SansBoldOblique, size, size * 0.04f};
    Mask letters = textMask(c, "QUELLON", 400, baseline, title, Align::Center);
    // Layers go from back to front: a dark halo that separates the logo from the lights, an orange
    // glow, then the letters. The radii are canvas pixels and do not follow size.
    c.paintMask(letters.dilated(6).blurred(10), hex(0x020308), 0.85f);
    c.paintMask(letters.dilated(3).blurred(14), pal::sodium, 0.6f, Blend::Add);
    c.paintMaskShaded(letters, [&](float, float y) {
        float t = clamp01((y - baseline) / (size * 0.74f));
        Rgb col = mix(hex(0xff5410), hex(0xfff4d8), smooth(0.05f, 0.95f, t));
        // Darkens a narrow band just below mid-height by up to 35 percent, like a reflected
        // horizon in polished metal.
        return col * (1 - 0.35f * std::exp(-std::pow((t - 0.45f) / 0.05f, 2.f)));
    });
    TextStyle sub{Face::SansBold, size * 0.16f, size * 0.09f};
    Mask s = textMask(c, "NIGHT STREET RACING", 400, baseline - size * 0.34f, sub, Align::Center);
    c.paintMask(s.dilated(2).blurred(3), hex(0x020308), 0.8f);
    c.paintMask(s.blurred(3), pal::cyan, 0.6f, Blend::Add);
    c.paintMask(s, hex(0xd8f8ff));
    // Places the line in the gap between the title's baseline and the top of the smaller text.
    float lineY = baseline - size * 0.13f;
    c.glow([&](float x, float y) { return sdBox(x, y, 400, lineY, size * 2.1f, 0.6f, 0.6f); }, pal::magenta, 0.6f, 4);
    c.shape([&](float x, float y) { return sdBox(x, y, 400, lineY, size * 2.1f, 0.9f, 0.9f); }, hex(0xffb0e0), 1,
            Blend::Add);
}

// The middle keeps its brightness and the corners lose the full strength, so 0.55 leaves 45
// percent there. Above 1 the corners would turn negative.
void vignette(Canvas& c, float strength) {
    c.shade([&](float x, float y, float* p) {
        float dx = (x - 400) / 400, dy = (y - 300) / 300;
        float v = 1 - strength * (dx * dx * 0.6f + dy * dy * 0.4f);
        for (int k = 0; k < 3; ++k) p[k] *= v;
    });
}

bool writeTitle(const std::string& base) {
    Canvas c(1024, 1024, 800, 600);
    // The sky covers the whole canvas and sets alpha to 1, which the skyline and street shaders
    // leave alone, so it has to come first. The vignette comes last and darkens the logo with the
    // rest.
    paintSky(c, 3);
    paintSkyline(c, 21, 0.6f);
    paintStreet(c);
    paintLogo(c, 440, 112);
    vignette(c, 0.55f);
    return saveTexture(base, "tex42.bmp", c);
}

bool writeLoading(const std::string& base) {
    Canvas c(1024, 1024, 800, 600);
    paintSky(c, 9);
    paintSkyline(c, 44, 0.9f);
    // A plain dark gradient takes the place of the street below the horizon.
    c.shade([](float, float y, float* p) {
        if (y >= kHorizon) return;
        Rgb col = mix(hex(0x020308), hex(0x0c0a16), y / kHorizon);
        p[0] = col.r;
        p[1] = col.g;
        p[2] = col.b;
    });
    // City lights out of focus.
    Rng rng(17);
    const Rgb bokeh[] = {pal::sodium, pal::amber, pal::cyan, pal::magenta, hex(0xff3030)};
    for (int i = 0; i < 70; ++i) {
        // The draws run from left to right. Adding or reordering one changes every later light.
        float x = rng.range(0, 800), y = rng.range(50, 420), r = rng.range(8, 34);
        Rgb col = bokeh[rng.below(5)];
        float a = rng.range(0.08f, 0.22f);
        // The 6 units of margin hold the soft edge, which reaches just under 3 beyond the radius.
        ClipTo clip(c, {x - r - 6, y - r - 6, x + r + 6, y + r + 6});
        c.shape([&](float px, float py) { return sdCircle(px, py, x, y, r); }, col, a, Blend::Add, 2.5f);
        // The absolute value turns the disc into a ring 1.6 units wide just inside its edge, the
        // bright rim of an unfocused light.
        c.shape([&](float px, float py) { return std::fabs(sdCircle(px, py, x, y, r - 1.5f)) - 0.8f; }, col, a * 0.8f,
                Blend::Add);
    }
    paintLogo(c, 330, 110);
    TextStyle tip{Face::Sans, 17, 0.5f};
    Mask t = textMask(c, "Drift through the bends to refill your nitro, then hold Space.", 400, 150, tip,
                      Align::Center);
    c.paintMask(t.dilated(2).blurred(2), hex(0x020308), 0.8f);
    c.paintMask(t, hex(0xc8d8f0));
    vignette(c, 0.45f);
    // The strip along the bottom where the game prints "Loading...".
    c.shade([](float x, float y, float* p) {
        if (y > 40) return;
        // Keeps a quarter of the picture's brightness at the bottom and half at the top of the
        // strip. The small offsets tint it blue. It follows the vignette, which would darken it
        // further.
        float v = 0.25f + 0.25f * (y / 40);
        p[0] = p[0] * v + 0.01f;
        p[1] = p[1] * v + 0.015f;
        p[2] = p[2] * v + 0.035f;
    });
    c.glow([](float x, float y) { return sdBox(x, y, 400, 40, 400, 0.5f); }, pal::cyan, 0.5f, 2.5f);
    c.shape([](float x, float y) { return sdBox(x, y, 400, 40, 400, 0.7f); }, pal::cyan, 0.9f, Blend::Add);
    c.shape([](float x, float y) { return sdBox(x, y, 30, 20, 3, 9, 1); }, pal::sodium, 1, Blend::Over);
    return saveTexture(base, "tex41.bmp", c);
}

}  // namespace

// The painters above are local to this file; these two wrappers are its only entry points and pass
// on whether the texture was saved.
bool writeTitleScreen(const std::string& base) { return writeTitle(base); }
bool writeLoadingScreen(const std::string& base) { return writeLoading(base); }

}  // namespace art
