// The race HUD: rev dial and needle pairs, bend arrow, top panel pair,
// checkpoint marker, countdown images and the nitro bar.
// Pairs are drawn twice on one quad: the multiply image darkens (white leaves
// the scene alone), then the add image lights (black adds nothing).
#include <cstdio>

#include "assets.h"
#include "hud_geometry.h"
#include "text.h"

namespace art {

namespace {

// The canvas has w x h pixels but is drawn in lw x lh logical units, so the shapes below can use
// the units of the quad. Black is the neutral start for an additive image.
Canvas blackCanvas(int w, int h, float lw, float lh) {
    Canvas c(w, h, lw, lh);
    c.fill(pal::black);
    return c;
}
// The counterpart for a multiply image, where an unpainted pixel has to stay white.
Canvas whiteCanvas(int w, int h, float lw, float lh) {
    Canvas c(w, h, lw, lh);
    c.fill(pal::white);
    return c;
}

// Signed difference a - b folded into -180 to 180. The remainder lies between -360 and 360, so one
// correction is enough: 350 against 10 gives 340, then -20.
float angleDistance(float a, float b) {
    float d = std::fmod(a - b, 360.f);
    if (d > 180) d -= 360;
    if (d < -180) d += 360;
    return d;
}

// Distance to an arc of radius r from angle a0 down to a1 (degrees, clockwise sweep).
float sdArc(float x, float y, float cx, float cy, float r, float fromDeg, float toDeg) {
    // atan2 answers in -180 to 180, while the dial's arcs start at 242.5 degrees, so angles are
    // compared by their distance from the start and not directly.
    float ang = std::atan2(y - cy, x - cx) * 180.f / kPi;
    float span = fromDeg - toDeg;
    float rel = angleDistance(fromDeg, ang);   // how far clockwise from the start
    // The blue arc spans 192.5 degrees, more than half a turn, so the signed distance has to
    // become 0 to 360. With a start at 242.5, a point at 60 degrees gives -177.5, then 182.5, and
    // counts as on the arc; one at 45 gives 197.5 and is past its end.
    if (rel < 0) rel += 360;
    if (rel <= span) return std::fabs(std::hypot(x - cx, y - cy) - r);
    // Beyond the sweep the nearest part of the arc is one of its two end points, which gives the
    // band round ends once a half width is subtracted.
    auto endDist = [&](float deg) {
        float a = deg * kPi / 180.f;
        return std::hypot(x - (cx + r * std::cos(a)), y - (cy + r * std::sin(a)));
    };
    return std::min(endDist(fromDeg), endDist(toDeg));
}

// Additive sprites must reach black at their borders, or the quad's edge shows.
void fadeBorder(Canvas& c, float margin) {
    // This scales what is already on the canvas, so it has to run after all painting. The distance
    // is to the nearest of the four borders, in logical units.
    c.shade([&](float x, float y, float* p) {
        float d = std::min({x, y, c.logicalW - x, c.logicalH - y});
        float k = smooth(0, margin, d);
        for (int i = 0; i < 3; ++i) p[i] *= k;
    });
}

// Draws both dial images from the constants in hud_geometry.h. The scale uses the same angle
// formula as the needle, so a change to that formula moves ticks, bands and numerals together.
bool writeRevDial(const std::string& base) {
    using namespace hud;
    const float cx = kDialCentre, cy = kDialCentre;
    Canvas mul = whiteCanvas(256, 256, kDialSize, kDialSize);
    // The darkened face and the speed pod below right, where the speed is printed.
    auto face = [&](float x, float y) {
        // The smaller of two signed distances is the union of the shapes, so disc and pod darken
        // as one outline without a double-dark overlap.
        float disc = sdCircle(x, y, cx, cy, 95);
        float pod = sdBox(x, y, cx + kPodCentreX, cy + kPodCentreY, kPodHalfW, kPodHalfH, 8);
        return std::min(disc, pod);
    };
    // Adding 3 to the distance pulls the outline 3 units inwards; the glow that follows uses the
    // full outline and softens the rim left around it.
    mul.shape([&](float x, float y) { return face(x, y) + 3; }, hex(0x202636), 0.85f, Blend::Multiply, 3);
    mul.glow(face, hex(0x5a6070), 0.5f, 4, Blend::Multiply);

    Canvas add = blackCanvas(256, 256, kDialSize, kDialSize);
    // Faint face gradient so the dial reads as glass, not a hole.
    add.shade([&](float x, float y, float* p) {
        // Blue gains most: it rises by 0.14 at the centre and by 0.06 near radius 92, where the
        // tint stops inside the bezel at 93.
        float r = std::hypot(x - cx, y - cy);
        if (r < 92) {
            float t = 1 - r / 92;
            p[0] += 0.015f + 0.03f * t;
            p[1] += 0.025f + 0.045f * t;
            p[2] += 0.06f + 0.08f * t;
        }
    });
    // These come to 242.5, 50 and -2.5 degrees. They fall as the rpm rises, which is the clockwise
    // order that sdArc expects.
    const float from = needleAngleForRpm(1000), redFrom = needleAngleForRpm(6500), to = needleAngleForRpm(8000);
    // Outer bezel and the scale band, blue to cyan, red from 6500 rpm on.
    add.shape([&](float x, float y) { return std::fabs(sdCircle(x, y, cx, cy, 93)) - 1.2f; }, hex(0x5c7aa8), 0.9f,
              Blend::Add);
    add.glow([&](float x, float y) { return sdArc(x, y, cx, cy, 85, from, redFrom) - 2; }, pal::cyan, 0.35f, 5);
    add.shape([&](float x, float y) { return sdArc(x, y, cx, cy, 85, from, redFrom) - 1.6f; }, pal::cyan, 0.9f,
              Blend::Add);
    // The red band is wider than the cyan one: radius 83 with half width 4 covers 79 to 87,
    // against 83.4 to 86.6.
    add.glow([&](float x, float y) { return sdArc(x, y, cx, cy, 83, redFrom, to) - 4; }, pal::red, 0.45f, 5);
    add.shape([&](float x, float y) { return sdArc(x, y, cx, cy, 83, redFrom, to) - 4; }, hex(0xff3020), 0.95f,
              Blend::Add);
    // Ticks: long ones at every thousand, short ones between.
    for (int rpm = 1000; rpm <= 8000; rpm += 250) {
        // A full thousand is also a multiple of 500, so major has to be tested before half. 2000
        // starts at radius 68, 1500 at 74 and 1250 at 78, and all end at 88.
        const bool major = rpm % 1000 == 0, half = rpm % 500 == 0;
        const float a = needleAngleForRpm(float(rpm)) * kPi / 180.f;
        const float r0 = major ? 68 : (half ? 74 : 78), r1 = 88;
        const float w = major ? 1.8f : 0.9f;
        // The same limit as the start of the red arc; the two have to change together.
        Rgb col = rpm >= 6500 ? hex(0xffd0c0) : pal::white;
        add.shape([&](float x, float y) {
            return sdSegment(x, y, cx + r0 * std::cos(a), cy + r0 * std::sin(a), cx + r1 * std::cos(a),
                             cy + r1 * std::sin(a)) - w;
        }, col, major ? 1.f : 0.7f, Blend::Add);
    }
    TextStyle numerals{Face::SansBold, 17};
    for (int k = 1; k <= 8; ++k) {
        // Numeral 1 sits at 242.5 degrees on radius 54, about 25 units left of the centre and 48
        // below it, before the label is lowered by another 6.
        const float a = needleAngleForRpm(1000.f * k) * kPi / 180.f;
        const float r = 54;
        char label[4];
        std::snprintf(label, sizeof label, "%d", k);
        Mask m = textMask(add, label, cx + r * std::cos(a), cy + r * std::sin(a) - 6, numerals, Align::Center);
        // The blurred copy goes down first as a halo and the sharp digit is added over it. Red
        // starts at 7, the first numeral past 6500 rpm.
        add.paintMask(m.blurred(3), k >= 7 ? pal::red : pal::cyan, 0.5f, Blend::Add);
        add.paintMask(m, k >= 7 ? hex(0xff6050) : hex(0xe8f4ff), 1, Blend::Add);
    }
    TextStyle small{Face::Sans, 9, 0.6f};
    add.paintMask(textMask(add, "RPM x1000", cx, cy + 26, small, Align::Center), hex(0x8fa8d0), 1, Blend::Add);
    // The speed pod's frame; the game prints the speed and "Km/h" inside it.
    auto pod = [&](float x, float y) {
        // The same box as the pod in the multiply image, so the frame follows the edge of the
        // darkened area.
        return sdBox(x, y, cx + kPodCentreX, cy + kPodCentreY, kPodHalfW, kPodHalfH, 8);
    };
    add.shape([&](float x, float y) { return std::fabs(pod(x, y)) - 0.9f; }, pal::cyan, 0.8f, Blend::Add);
    add.glow([&](float x, float y) { return std::fabs(pod(x, y)); }, pal::cyan, 0.25f, 3);
    // A divider across the pod at y 43, from x 126 to 174.
    add.shape([&](float x, float y) {
        return sdSegment(x, y, cx + kPodCentreX - 22, cy + kPodCentreY - 1, cx + kPodCentreX + 26,
                         cy + kPodCentreY - 1) - 0.5f;
    }, pal::sodium, 0.7f, Blend::Add);
    // The second file is not attempted when the first one fails, and the caller gets false in
    // either case.
    return saveTexture(base, "tex06.bmp", mul) && saveTexture(base, "tex07.bmp", add);
}

bool writeNeedle(const std::string& base) {
    using namespace hud;
    // Logical space of the needle's quad: 22 x 110 with the pivot at (11, 6).
    const float px = kNeedlePivotX, py = kNeedlePivotY;
    // The blade tapers from 6.4 units wide at y 4 to 1.8 at y 106, which leaves 4 units above the
    // tip for its glow. It is centred on the pivot's x, so it turns without wobbling.
    auto blade = [&](float x, float y) {
        std::vector<Vec2> poly = {{px - 3.2f, py - 2}, {px + 3.2f, py - 2}, {px + 0.9f, 106}, {px - 0.9f, 106}};
        return sdPolygon(x, y, poly);
    };
    Canvas mul = whiteCanvas(32, 128, kNeedleW, kNeedleH);
    // The shadow covers blade and hub in one union; the hub is then darkened again almost to
    // black, so that little of the dial shows through it.
    mul.glow([&](float x, float y) { return std::min(blade(x, y), sdCircle(x, y, px, py, 7)); }, hex(0x303030),
             0.6f, 0.8f, Blend::Multiply);
    mul.shape([&](float x, float y) { return sdCircle(x, y, px, py, 7); }, hex(0x101418), 1, Blend::Multiply);

    Canvas add = blackCanvas(32, 128, kNeedleW, kNeedleH);
    add.glow(blade, hex(0xff5010), 0.6f, 1.5f);
    add.shape(blade, hex(0xff6a1a), 1, Blend::Add);
    // A pale core line inside the orange blade, starting 6 units above the pivot so that it begins
    // at the hub's ring.
    add.shape([&](float x, float y) { return sdSegment(x, y, px, py + 6, px, 100) - 0.5f; }, hex(0xffe0b0), 0.9f,
              Blend::Add);
    add.shape([&](float x, float y) { return std::fabs(sdCircle(x, y, px, py, 6)) - 0.8f; }, hex(0x6a88b8), 1,
              Blend::Add);
    add.shape([&](float x, float y) { return sdCircle(x, y, px, py, 2.2f); }, hex(0xff8a40), 1, Blend::Add);
    return saveTexture(base, "tex08.bmp", mul) && saveTexture(base, "tex09.bmp", add);
}

bool writeBendArrow(const std::string& base) {
    Canvas c = blackCanvas(128, 128, 96, 96);
    // An arrow pointing up, symmetric about x 48: the shaft is 28 units wide and the head 72.
    std::vector<Vec2> arrow = {{48, 90}, {84, 55}, {62, 55}, {62, 8}, {34, 8}, {34, 55}, {12, 55}};
    auto sdf = [&](float x, float y) { return sdPolygon(x, y, arrow); };
    c.glow(sdf, pal::white, 0.35f, 4);
    // The body stays below white on purpose of the layer that follows: 0xb8 plus 0x47 is 0xff, so
    // the two together reach full white only in the inner part.
    c.shape(sdf, hex(0xb8b8b8), 1, Blend::Add);
    // A brighter inner body so the tint reads strongly at the centre.
    c.shape([&](float x, float y) { return sdf(x, y) + 5; }, hex(0x474747), 1, Blend::Add, 3);
    return saveTexture(base, "tex27.bmp", c);
}

bool writeTopPanel(const std::string& base) {
    // Logical space is the panel's quad, 800 x 128 (screen y 474 to 602); the
    // game prints "Lap" at x 105 and "Place" at x 560, 89 to 116 units up.
    auto plate = [](float x, float y, float x0, float x1) {
        // The plates widen upwards by 22 units on each side: the first runs from 80 to 262 at y 78
        // and from 58 to 284 at y 126. The edge lines below repeat these corners as numbers and
        // have to follow any change here.
        std::vector<Vec2> p = {{x0, 78}, {x1, 78}, {x1 + 22, 126}, {x0 - 22, 126}};
        return sdPolygon(x, y, p);
    };
    auto plates = [&](float x, float y) { return std::min(plate(x, y, 80, 262), plate(x, y, 538, 722)); };
    Canvas mul = whiteCanvas(1024, 128, 800, 128);
    // At the very top t is 0.35, so red and green keep 0.65 of the scene and blue 0.72, which
    // cools the strip slightly.
    mul.shade([&](float, float y, float* p) {
        float t = smooth(96, 128, y) * 0.35f;   // a little darkening along the top edge
        p[0] *= 1 - t;
        p[1] *= 1 - t;
        p[2] *= 1 - t * 0.8f;
    });
    mul.glow(plates, hex(0x707a90), 0.6f, 6, Blend::Multiply);
    mul.shape(plates, hex(0x28304a), 0.9f, Blend::Multiply);

    Canvas add = blackCanvas(1024, 128, 800, 128);
    add.shade([&](float x, float y, float* p) {
        // A hard inside test is enough here, as the tint adds at most 0.09 to blue; the bright
        // lines drawn later cover the step at the lower edge and the slanted sides.
        float inside = plates(x, y) < 0 ? 1.f : 0.f;
        float g = inside * (0.04f + 0.05f * smooth(78, 126, y));
        p[0] += g * 0.3f;
        p[1] += g * 0.5f;
        p[2] += g;
    });
    auto lowerEdge = [&](float x, float y) {
        return std::min(sdSegment(x, y, 80, 78, 262, 78), sdSegment(x, y, 538, 78, 722, 78));
    };
    add.glow(lowerEdge, pal::cyan, 0.5f, 4);
    add.shape([&](float x, float y) { return lowerEdge(x, y) - 0.8f; }, pal::cyan, 1, Blend::Add);
    auto slants = [&](float x, float y) {
        // The right and left sides of the first plate, then those of the second.
        return std::min({sdSegment(x, y, 262, 78, 284, 126), sdSegment(x, y, 80, 78, 58, 126),
                         sdSegment(x, y, 722, 78, 744, 126), sdSegment(x, y, 538, 78, 516, 126)});
    };
    add.shape([&](float x, float y) { return slants(x, y) - 0.6f; }, hex(0x3a78a0), 1, Blend::Add);
    // Sodium accents: short slashes beside each plate and a thin line between them.
    for (float x0 : {36.f, 46.f, 56.f, 744.f, 754.f, 764.f}) {
        // Each slash leans to the right, 16 units across over 32 units of height, centred on its
        // x0.
        add.shape([&](float x, float y) { return sdSegment(x, y, x0 - 8, 86, x0 + 8, 118) - 1.6f; }, pal::sodium,
                  0.9f, Blend::Add);
    }
    add.shape([&](float x, float y) { return sdSegment(x, y, 300, 122, 500, 122) - 0.6f; }, pal::sodium, 0.6f,
              Blend::Add);
    add.glow([&](float x, float y) { return sdSegment(x, y, 300, 122, 500, 122); }, pal::sodium, 0.3f, 4);
    add.shape([&](float x, float y) { return sdCircle(x, y, 400, 122, 2.5f); }, pal::amber, 1, Blend::Add);
    // Here the multiply image has the higher number, the reverse of the dial and needle pairs.
    return saveTexture(base, "tex30.bmp", mul) && saveTexture(base, "tex29.bmp", add);
}

bool writeCheckpointMarker(const std::string& base) {
    // With a 2 x 2 logical space the centre is (1, 1) and radius 1 touches the middle of each
    // side.
    Canvas c = blackCanvas(128, 128, 2, 2);
    c.shade([&](float x, float y, float* p) {
        float r = std::hypot(x - 1, y - 1);
        // A bell curve around radius 0.74: 1 on the ring and down to about 0.37 at a distance of
        // 0.06. The inner ring and the halo use the same form with other widths.
        float ring = std::exp(-std::pow((r - 0.74f) / 0.06f, 2.f));
        float inner = std::exp(-std::pow((r - 0.48f) / 0.025f, 2.f)) * 0.6f;
        float halo = std::exp(-std::pow((r - 0.74f) / 0.16f, 2.f)) * 0.35f;
        float core = std::exp(-r * r / 0.08f) * 0.35f;
        // On the ring itself the halo adds 0.35 to a value of 1, so the sum has to be capped.
        float v = std::min(1.f, ring + inner + halo + core);
        v *= 1 - smooth(0.9f, 0.99f, r);   // black at the rim: no square edge shows
        p[0] = p[1] = p[2] = v;
    });
    return saveTexture(base, "tex23.bmp", c);
}

bool writeCountdown(const std::string& base) {
    struct Count {
        const char* file;
        const char* text;
        Rgb colour;
    };
    // The file numbers fall together with the count: 46 shows 3 and 44 shows 1.
    const Count counts[] = {{"tex46.bmp", "3", hex(0xff3a2a)}, {"tex45.bmp", "2", hex(0xff8a1e)},
                            {"tex44.bmp", "1", hex(0xffd23a)}};
    bool ok = true;
    for (const Count& k : counts) {
        Canvas c = blackCanvas(128, 128, 128, 128);
        // The ring's outer edge lies at radius 54.5, which is 9.5 units from the border, so the
        // 8-unit fade below trims only glow and leaves the ring whole.
        auto ring = [](float x, float y) { return std::fabs(sdCircle(x, y, 64, 64, 52)) - 2.5f; };
        c.glow(ring, k.colour, 0.5f, 4);
        c.shape(ring, k.colour, 0.9f, Blend::Add);
        TextStyle st{Face::SansBold, 96};
        Mask m = textMask(c, k.text, 64, 30, st, Align::Center);
        c.paintMask(m.blurred(8), k.colour, 0.9f, Blend::Add);
        // The digit turns whiter with height, from a quarter white at y 30 to three quarters at y
        // 100.
        c.paintMaskShaded(m, [&](float, float y) { return mix(k.colour, pal::white, 0.25f + 0.5f * smooth(30, 100, y)); },
                          1, Blend::Add);
        fadeBorder(c, 8);
        // The save stands before the && so that a failed image does not stop the remaining ones.
        ok = saveTexture(base, k.file, c) && ok;
    }
    // Twice the width of the digits at the same scale of one unit per pixel.
    Canvas go = blackCanvas(256, 128, 256, 128);
    Rgb green = hex(0x38ff78);
    for (int i = 0; i < 7; ++i) {
        float y = 34 + i * 10.f, len = 30 + 12.f * float((i * 5) % 3);
        go.shape([&](float x, float yy) { return sdSegment(x, yy, 8, y, 8 + len, y) - 1.4f; }, hex(0x1a9c48), 0.9f,
                 Blend::Add);
    }
    TextStyle st{Face::SansBoldOblique, 100, -2};
    Mask m = textMask(go, "GO!", 136, 28, st, Align::Center);
    go.paintMask(m.blurred(9), green, 0.9f, Blend::Add);
    go.paintMaskShaded(m, [&](float, float y) { return mix(green, pal::white, 0.2f + 0.55f * smooth(28, 104, y)); }, 1,
                       Blend::Add);
    fadeBorder(go, 8);
    // The save is called first, so this image is written even if a digit failed.
    return saveTexture(base, "tex43.bmp", go) && ok;
}

bool writeNitroBar(const std::string& base) {
    using namespace hud;
    // Logical space: the bar's 200 x 200 quad; the tube stands at the left.
    auto tube = [](float x, float y) { return sdBox(x, y, kTubeX, 100, kTubeHalfW, kTubeHalfH, kTubeHalfW); };
    Canvas fill(256, 256, 200, 200);
    // These two images carry alpha, so they start fully transparent instead of opaque black.
    fill.fill(pal::black, 0);
    // The fill is inset by 3.5 units while the rim reaches 1.8 inwards, which leaves a narrow gap
    // of glass between them.
    fill.shape([&](float x, float y) { return tube(x, y) + 3.5f; },
               pal::white, 1, Blend::Over);
    fill.shade([&](float x, float y, float* p) {
        // Only the pixels the shape covered are recoloured; their soft alpha at the edge is kept.
        if (p[3] <= 0) return;
        float t = clamp01((y - 10) / 180);
        // Blue turns to cyan up to 0.6 of the range, at y 118, and from there to pink; dividing by
        // 0.6 and 0.4 makes each part run from 0 to 1.
        Rgb c = t < 0.6f ? mix(hex(0x1040ff), pal::cyan, t / 0.6f) : mix(pal::cyan, hex(0xf0a0ff), (t - 0.6f) / 0.4f);
        // Cells of the gauge: a darker seam every tenth of the height.
        float cell = std::fmod(y - 10, 18);
        // The first 1.6 units of every 18 are darkened to 0.45, so the seams inside the fill start
        // at y 28, 46 and so on up to 172.
        float seam = (cell < 1.6f) ? 0.45f : 1.f;
        // A vertical highlight 4 units left of the tube's axis, up to 1.5 times as bright; this is
        // why the channels are clamped below.
        float gloss = 1 + 0.5f * std::exp(-std::pow((x - (kTubeX - 4)) / 3.f, 2.f));
        c = c * (seam * gloss);
        p[0] = clamp01(c.r);
        p[1] = clamp01(c.g);
        p[2] = clamp01(c.b);
        p[3] *= 0.95f;
    });

    Canvas frame(256, 256, 200, 200);
    frame.fill(pal::black, 0);
    // Smoked glass inside, a steel rim and a cyan glow around it.
    frame.shape([&](float x, float y) { return tube(x, y); }, hex(0x02060c), 0.3f);
    // The glow goes down before the steel rim, so the rim stays sharp on top of it.
    frame.glow([&](float x, float y) { return std::fabs(tube(x, y)) - 1.8f; }, pal::cyan, 0.5f, 3.5f, Blend::Over);
    frame.shape([&](float x, float y) { return std::fabs(tube(x, y)) - 1.8f; }, hex(0xc8d8ec), 1);
    frame.shape([&](float x, float y) {
        return sdSegment(x, y, kTubeX - 6, 20, kTubeX - 6, 180) - 1.2f;
    }, pal::white, 0.22f);
    for (int i = 1; i <= 10; ++i) {
        // Ten ticks from y 34.4 to 182 in steps of 16.4. The fifth falls on the tube's middle at y
        // 100; it and the tenth are the long ones.
        float y = 100 - kTubeHalfH + 6 + i * (2 * kTubeHalfH - 12) / 10.f;
        float len = i % 5 == 0 ? 10.f : 6.f;
        float x0 = kTubeX + kTubeHalfW + 5;
        frame.shape([&](float x, float yy) { return sdSegment(x, yy, x0, y, x0 + len, y) - 1; },
                    i >= 8 ? pal::magenta : hex(0xa8d8ff), 0.95f);
    }
    TextStyle label{Face::SansBoldOblique, 16, 0.5f};
    Mask t = textMask(frame, "N2O", kTubeX + kTubeHalfW + 6, 3, label);
    // A widened, blurred dark copy behind the letters keeps them readable over a bright scene.
    frame.paintMask(t.dilated(2).blurred(2), hex(0x001018), 0.8f);
    frame.paintMask(t, pal::cyan, 1);
    // The 4 asks for the alpha channel, which both images need for blending.
    return saveTexture(base, "tex10.tga", fill, 4) && saveTexture(base, "tex09.tga", frame, 4);
}

}  // namespace

// Each writer is called before its && ok, so one failure does not skip the others, and the result
// is true only if all succeeded.
bool writeHudTextures(const std::string& base) {
    bool ok = writeRevDial(base);
    ok = writeNeedle(base) && ok;
    ok = writeBendArrow(base) && ok;
    ok = writeTopPanel(base) && ok;
    ok = writeCheckpointMarker(base) && ok;
    ok = writeCountdown(base) && ok;
    ok = writeNitroBar(base) && ok;
    return ok;
}

}  // namespace art
