// Menu images: logo pair, button panel pair and icon, cursor, darkening
// backdrop, locked-car overlay, stat bar frame and fill, race-map markers and
// the small row-icon pair.
#include "assets.h"
#include "text.h"

namespace art {

namespace {

// The callers pass white for a multiply image and black for an additive one, the colour that
// leaves the scene unchanged in each case.
Canvas solid(int w, int h, float lw, float lh, Rgb c) {
    Canvas cv(w, h, lw, lh);
    cv.fill(c);
    return cv;
}

// The text masks are made once on the additive canvas and used on both. That works because both
// canvases have 512 x 128 pixels over 600 x 150 units; a change to one size has to be made to the
// other.
bool writeLogo(const std::string& base) {
    // The logo's quad is 600 x 150 units at the top of the main menu.
    Canvas add = solid(512, 128, 600, 150, pal::black);
    TextStyle title{Face::SansBoldOblique, 104, 4};
    Mask letters = textMask(add, "QUELLON", 300, 50, title, Align::Center);
    TextStyle sub{Face::SansBold, 17, 9};
    Mask subtitle = textMask(add, "NIGHT STREET RACING", 300, 12, sub, Align::Center);
    // A line from x 50 to 550 between title and subtitle; the radius equals the half height, which
    // rounds its ends.
    auto streak = [](float x, float y) { return sdBox(x, y, 300, 38, 250, 1.3f, 1.3f); };
    Mask streakMask = add.maskOf(streak);

    Canvas mul = solid(512, 128, 600, 150, pal::white);
    // The shadow is widened before it is blurred, so it still shows around the letters and not
    // only beneath them.
    Mask shadow = letters.dilated(4).blurred(6);
    mul.paintMask(shadow, hex(0x101426), 0.85f, Blend::Multiply);
    mul.paintMask(subtitle.dilated(2).blurred(3), hex(0x101426), 0.7f, Blend::Multiply);

    // The halo comes first; the shaded letters are then added on top of it.
    add.paintMask(letters.dilated(2).blurred(7), pal::sodium, 0.8f, Blend::Add);
    add.paintMaskShaded(letters, [](float, float y) {
        // Chrome-like: hot white at the top, sodium orange below, a dark band at the horizon line.
        float t = clamp01((y - 50) / 78);
        Rgb c = mix(hex(0xff5a10), hex(0xfff0c8), smooth(0.1f, 0.95f, t));
        // The band is centred on t 0.45, about y 85, where the colour drops to 0.65 of its
        // brightness.
        float band = 1 - 0.35f * std::exp(-std::pow((t - 0.45f) / 0.05f, 2.f));
        return c * band;
    }, 1, Blend::Add);
    add.paintMask(streakMask.blurred(4), pal::cyan, 0.9f, Blend::Add);
    // The colour runs from cyan to magenta between x 100 and 520, so the two ends of the line stay
    // pure.
    add.paintMaskShaded(streakMask, [](float x, float) {
        return mix(pal::cyan, pal::magenta, smooth(100, 520, x));
    }, 1, Blend::Add);
    add.paintMask(subtitle.blurred(2), pal::cyan, 0.5f, Blend::Add);
    add.paintMask(subtitle, hex(0xc8f6ff), 1, Blend::Add);
    return saveTexture(base, "tex21.bmp", mul) && saveTexture(base, "tex22.bmp", add);
}

bool writeButton(const std::string& base) {
    // Panel quad: 240 x 60 units; the icon's centre sits at (53, 30), the label starts at x 90.
    auto plate = [](float x, float y) {
        // The right corners lie at x 244, past the quad's 240, so the plate runs off the image and
        // shows no right edge.
        std::vector<Vec2> p = {{18, 6}, {244, 6}, {244, 54}, {34, 54}};
        return sdPolygon(x, y, p);
    };
    // Radius 27 around y 30 reaches from 3 to 57, so the socket stands out 3 units above and below
    // the plate.
    auto socket = [](float x, float y) { return sdCircle(x, y, 53, 30, 27); };
    Canvas mul = solid(256, 64, 240, 60, pal::white);
    mul.shape(plate, hex(0x2a3148), 0.85f, Blend::Multiply, 1.5f);
    mul.shape(socket, hex(0x10141f), 0.9f, Blend::Multiply);

    Canvas add = solid(256, 64, 240, 60, pal::black);
    add.shade([&](float x, float y, float* p) {
        if (plate(x, y) > 0) return;
        // t is 0 at the plate's lower edge and 1 at its upper one, so the blue tint grows from
        // 0.08 to 0.17.
        float t = clamp01((y - 6) / 48);
        p[0] += 0.02f + 0.03f * t;
        p[1] += 0.035f + 0.05f * t;
        p[2] += 0.08f + 0.09f * t;
    });
    auto topEdge = [](float x, float y) { return sdSegment(x, y, 34, 54, 240, 54); };
    auto lowEdge = [](float x, float y) { return sdSegment(x, y, 18, 6, 240, 6); };
    add.glow(topEdge, pal::cyan, 0.35f, 2.5f);
    add.shape([&](float x, float y) { return topEdge(x, y) - 0.7f; }, pal::cyan, 1, Blend::Add);
    add.shape([&](float x, float y) { return lowEdge(x, y) - 0.5f; }, hex(0x2a5a90), 1, Blend::Add);
    // The accent follows the plate's slanted left side and uses the same two corners.
    add.shape([&](float x, float y) { return sdSegment(x, y, 18, 6, 34, 54) - 2.f; }, pal::sodium, 1, Blend::Add);
    add.glow([&](float x, float y) { return sdSegment(x, y, 18, 6, 34, 54); }, pal::sodium, 0.4f, 3);
    add.shape([&](float x, float y) { return std::fabs(socket(x, y)) - 0.8f; }, hex(0x4a7ab0), 1, Blend::Add);
    return saveTexture(base, "tex12.bmp", mul) && saveTexture(base, "tex17.bmp", add);
}

bool writeButtonIcon(const std::string& base) {
    // A steering wheel with a marker at twelve o'clock: the spin of a highlighted button shows.
    Canvas c(64, 64, 64, 64);
    // The icon is blended by alpha, so everything outside the wheel has to stay transparent.
    c.fill(pal::black, 0);
    const float cx = 32, cy = 32;
    // A band 9 units wide, from radius 17.5 to 26.5.
    auto rim = [&](float x, float y) { return std::fabs(sdCircle(x, y, cx, cy, 22)) - 4.5f; };
    auto spokes = [&](float x, float y) {
        // Three spokes, left, right and down, joined by taking the smallest distance. The 3
        // subtracted at the end makes them 6 units wide, and the hub is joined last so that it
        // keeps its own radius.
        float d = sdSegment(x, y, cx, cy, cx - 20, cy + 2);
        d = std::min(d, sdSegment(x, y, cx, cy, cx + 20, cy + 2));
        d = std::min(d, sdSegment(x, y, cx, cy, cx, cy - 20));
        return std::min(d - 3.f, sdCircle(x, y, cx, cy, 7));
    };
    auto wheel = [&](float x, float y) { return std::min(rim(x, y), spokes(x, y)); };
    c.glow(wheel, pal::cyan, 0.55f, 2.2f, Blend::Over);
    c.shape(wheel, hex(0x1a2438), 1);
    // The rim's distance is zero at both of its edges, so this draws two thin circles, at radius
    // 17.5 and 26.5.
    c.shape([&](float x, float y) { return std::fabs(rim(x, y)) - 0.9f; }, pal::cyan, 1);
    c.shape([&](float x, float y) { return std::fabs(spokes(x, y)) - 0.7f; }, hex(0x7ab8f0), 1);
    // The marker spans y 49 to 59 and so covers the full width of the rim at the top. Without it
    // the turning would be harder to see.
    c.shape([&](float x, float y) { return sdBox(x, y, cx, cy + 22, 3.5f, 5.f, 1.5f); }, pal::sodium, 1);
    c.shape([&](float x, float y) { return sdCircle(x, y, cx, cy, 3); }, pal::sodium, 1);
    return saveTexture(base, "tex03.tga", c, 4);
}

bool writeCursor(const std::string& base) {
    // The game draws one triangle with texture coordinates (0.5, 1), (0, 0) and (1, 0),
    // tip at the first; the picture lives inside that triangle.
    Canvas c(32, 32, 1, 1);
    c.shade([](float u, float v, float* p) {
        // The edge from (0, 0) to (0.5, 1) is the line u = 0.5 v; dividing by the length of (1,
        // -0.5), the root of 1.25, gives a true distance. At (0.5, 0.3) both sides are about 0.31
        // away and the bottom 0.3, so d is 0.3.
        float left = (u - 0.5f * v) / std::sqrt(1.25f);        // inside distance to the edge (0,0)-(0.5,1)
        float right = (1 - u - 0.5f * v) / std::sqrt(1.25f);   // and to the edge (1,0)-(0.5,1)
        float bottom = v;
        float d = std::min({left, right, bottom});
        // Scaled: edges are thinner on the short side of the screen triangle.
        Rgb col = mix(hex(0x0a3a8c), pal::cyan, clamp01(v * 1.2f));
        // Outside the triangle d is negative and the pixel is white too, so filtering along the
        // edge meets the border's own colour. Between 0.09 and 0.14 white blends into the body.
        if (d < 0.09f) col = pal::white;
        else if (d < 0.14f) col = mix(pal::white, col, (d - 0.09f) / 0.05f);
        p[0] = col.r;
        p[1] = col.g;
        p[2] = col.b;
        p[3] = 1;
    });
    return saveTexture(base, "tex14.bmp", c);
}

bool writeBackdrop(const std::string& base) {
    // Multiplied over the whole screen behind the pause, options and text screens.
    Canvas c(256, 256, 1, 1);
    c.shade([](float x, float y, float* p) {
        float dx = x - 0.5f, dy = (y - 0.5f) * 0.9f;
        // The vignette is 0.46 in the middle and about 0.23 in the corners, before the slight
        // darkening towards the top. In the middle the scene keeps about 0.34 of its red, 0.38 of
        // its green and 0.49 of its blue.
        float v = 0.46f - 0.5f * (dx * dx + dy * dy);
        v *= 1 - 0.08f * y;
        p[0] = v * 0.78f;
        p[1] = v * 0.86f;
        p[2] = v * 1.12f;
        p[3] = 1;
    });
    return saveTexture(base, "tex16.bmp", c);
}

bool writeLockedOverlay(const std::string& base) {
    // Added twice over the car in the garage (300 x 300 units): keep it at half strength.
    Canvas c = solid(256, 256, 300, 300, pal::black);
    // Two passes of 0x80 add up to full red, so a brighter value would only be clipped.
    const Rgb lockRed = hex(0x801a10);
    auto body = [](float x, float y) { return sdBox(x, y, 150, 148, 38, 30, 6); };
    auto shackle = [](float x, float y) {
        // Only the upper half of the circle is used; below y 176 the huge distance lets the legs
        // win the minimum. The legs stand at 150 - 24 and 150 + 24, where the half circle ends,
        // and run down into the body, whose top is at 178.
        float arc = y >= 176 ? std::fabs(sdCircle(x, y, 150, 176, 24)) - 6 : 1e9f;
        float legs = std::min(sdSegment(x, y, 126, 160, 126, 176), sdSegment(x, y, 174, 160, 174, 176)) - 6;
        return std::min(arc, legs);
    };
    auto keyhole = [](float x, float y) {
        return std::min(sdCircle(x, y, 150, 154, 7), sdBox(x, y, 150, 140, 3, 10, 1));
    };
    // Taking the maximum with the negated keyhole cuts it out of the union of body and shackle.
    auto lock = [&](float x, float y) { return std::max(std::min(body(x, y), shackle(x, y)), -keyhole(x, y)); };
    auto ring = [](float x, float y) { return std::fabs(sdCircle(x, y, 150, 160, 84)) - 2.5f; };
    c.glow(lock, lockRed, 0.5f, 6);
    c.shape(lock, lockRed, 1, Blend::Add);
    c.glow(ring, lockRed, 0.35f, 5);
    c.shape(ring, lockRed, 0.8f, Blend::Add);
    TextStyle st{Face::SansBold, 36, 6};
    Mask t = textMask(c, "LOCKED", 150, 44, st, Align::Center);
    // The lettering follows the same order as the lock: a soft halo, then the sharp shape.
    c.paintMask(t.blurred(5), lockRed, 0.8f, Blend::Add);
    c.paintMask(t, hex(0x7f3a28), 1, Blend::Add);
    c.shade([](float x, float y, float* p) {
        // Faint warning stripes across the lower part of the ring.
        float s = std::fmod(x + y + 1000.f, 24.f);
        // The stripes depend on x + y and so run diagonally, 10 units lit out of every 24, and the
        // radius test keeps them inside the ring at 84.
        float r = std::hypot(x - 150, y - 160);
        if (s < 10 && r < 84 && y < 96 && y > 70) {
            p[0] += 0.06f;
            p[1] += 0.025f;
        }
    });
    return saveTexture(base, "tex18.bmp", c);
}

bool writeStatBar(const std::string& base) {
    // Frame quad (0, -1)-(700, 16), drawn opaque; the fill covers (1, 1)-(w, 14).
    Canvas frame(512, 32, 700, 17);
    frame.fill(hex(0x060a18));
    frame.shade([](float, float y, float* p) {
        float t = y / 17;
        p[0] += 0.02f * t;
        p[1] += 0.03f * t;
        p[2] += 0.06f * t;
    });
    // The outline's middle lies 0.7 units inside the frame, so its half width of 0.6 just fits
    // within the image.
    auto border = [](float x, float y) { return std::fabs(sdBox(x, y, 350, 8.5f, 349.3f, 7.8f, 0)) - 0.6f; };
    frame.shape(border, hex(0x5a8cc8), 1);
    for (int k = 1; k <= 6; ++k) {
        // Notches where the ratings 0.5, 0.6 ... 1.0 end.
        float x = 1 + (0.4f + 0.1f * float(k) - 0.4f) * 1165;
        // The notches stand at x 117.5, 234 and so on in steps of 116.5. The sixth would fall on
        // 700, the very edge, so it is held at 698 to stay visible.
        frame.shape([&](float px, float py) { return sdBox(px, py, std::min(x, 698.f), 8.5f, 0.9f, 8.5f); },
                    hex(0x2c4a78), 1);
    }
    Canvas fill(256, 16, 706, 13);
    fill.shade([](float x, float y, float* p) {
        float t = x / 706;
        Rgb c = mix(hex(0xd8480c), hex(0xffc040), t);
        // The last 15 percent of the length is lightened, so a full bar ends in a pale tip.
        c = mix(c, hex(0xfff0c0), smooth(0.85f, 1.f, t) * 0.6f);
        // Brightness rises from 0.8 at the bottom to 1.25 at y 11 and falls back to 1 at the top,
        // which makes the bar look rounded.
        float gloss = 0.8f + 0.45f * smooth(4, 11, y) - 0.25f * smooth(11, 13, y);
        // 35.3 is a twentieth of 706, so the fill has 20 segments, each with a seam near its
        // middle that takes off up to 18 percent.
        float seam = 1 - 0.18f * std::exp(-std::pow((std::fmod(x, 35.3f) - 17.6f) / 1.6f, 2.f));
        c = c * (gloss * seam);
        // The gloss can push a channel past 1, so each one is clamped.
        p[0] = clamp01(c.r);
        p[1] = clamp01(c.g);
        p[2] = clamp01(c.b);
        p[3] = 1;
    });
    return saveTexture(base, "tex10.bmp", frame) && saveTexture(base, "tex33.bmp", fill);
}

bool writeMapMarkers(const std::string& base) {
    // Drawn 20 units wide (pulsing) over the city map: a cyan pin, or gold with a star once on the podium.
    auto marker = [&](bool podium) {
        Canvas c(64, 64, 20, 20);
        c.fill(pal::black, 0);
        Rgb main = podium ? hex(0xffc83a) : pal::cyan;
        auto ring = [](float x, float y) { return std::fabs(sdCircle(x, y, 10, 10, 7)) - 1.3f; };
        c.glow(ring, main, 0.7f, 1.1f, Blend::Over);
        // The order matters: the disc dims the glow inside the ring, and the ring then covers the
        // disc's edge, as it starts at radius 5.7 and the disc ends at 6.
        c.shape([](float x, float y) { return sdCircle(x, y, 10, 10, 6); }, hex(0x050a14), 0.7f);
        c.shape(ring, main, 1);
        if (podium) {
            std::vector<Vec2> star;
            for (int i = 0; i < 10; ++i) {
                // Ten points 36 degrees apart, starting straight up, alternate between radius 4.6
                // and 1.9 and form a five-pointed star that fits inside the ring.
                float a = kPi / 2 + float(i) * kPi / 5;
                float r = i % 2 == 0 ? 4.6f : 1.9f;
                star.push_back({10 + r * std::cos(a), 10 + r * std::sin(a)});
            }
            c.shape([&](float x, float y) { return sdPolygon(x, y, star); }, hex(0xfff2c0), 1);
        } else {
            c.shape([](float x, float y) { return sdCircle(x, y, 10, 10, 2.2f); }, pal::white, 1);
        }
        return c;
    };
    // The race dial uses the same two numbers with a .bmp ending, so the extension is what keeps
    // these files apart.
    return saveTexture(base, "tex06.tga", marker(true), 4) && saveTexture(base, "tex07.tga", marker(false), 4);
}

bool writeRowIcons(const std::string& base) {
    // A small chevron pair for list rows (multiply, then add).
    Canvas mul = solid(32, 32, 28, 28, pal::white);
    Canvas add = solid(32, 32, 28, 28, pal::black);
    // The chevron points right, with its tip at x 22 and the notch behind it at x 16.
    std::vector<Vec2> chevron = {{8, 4}, {14, 4}, {22, 14}, {14, 24}, {8, 24}, {16, 14}};
    auto sdf = [&](float x, float y) { return sdPolygon(x, y, chevron); };
    // Subtracting 2 grows the shape by 2 units, which leaves a dark border around the bright
    // chevron.
    mul.shape([&](float x, float y) { return sdf(x, y) - 2; }, hex(0x202838), 0.8f, Blend::Multiply, 1);
    add.glow(sdf, pal::cyan, 0.4f, 1.5f);
    add.shape(sdf, pal::cyan, 1, Blend::Add);
    return saveTexture(base, "tex31.bmp", mul) && saveTexture(base, "tex32.bmp", add);
}

}  // namespace

// As with the HUD images, each writer runs even after an earlier failure. The order is free, since
// the writers share no state and no file name.
bool writeMenuTextures(const std::string& base) {
    bool ok = writeLogo(base);
    ok = writeButton(base) && ok;
    ok = writeButtonIcon(base) && ok;
    ok = writeCursor(base) && ok;
    ok = writeBackdrop(base) && ok;
    ok = writeLockedOverlay(base) && ok;
    ok = writeStatBar(base) && ok;
    ok = writeMapMarkers(base) && ok;
    ok = writeRowIcons(base) && ok;
    return ok;
}

}  // namespace art
