/*
 * Each paint function here fills a gen::Image with a base colour, draws shapes in pixel
 * coordinates with row 0 at the top, and roughens most pictures with grain from a fixed seed.
 * Later shapes cover earlier ones, so the order of the calls is part of each picture.
 * makeCityTextures runs the painters through one helper, which files each picture in the
 * TextureStore under its path and paints only when that path is not there yet. Callers get back
 * paths, never pixels.
 */
#include "city_textures.h"

#include <cmath>

#include "geom.h"
#include "paint.h"

namespace models {
namespace {

const std::string kFolder = "base/maps/shared/";

// Brightness scales the base colour only; the grain goes on afterwards at its usual strength.
// Callers pass different seeds (1, 3 and 5), so road, crossing and junction do not share the same
// speckle.
gen::Image asphalt(int w, int h, uint32_t seed, float brightness) {
    gen::Image img(w, h, 3);
    fillImage(img, Rgb{0.17f, 0.17f, 0.18f} * brightness);
    addGrain(img, 0.10f, 0.10f, 32, seed);
    return img;
}

// Fractions run across the street in u and along it in v, so everything drawn from v 0 to 1 joins
// up when the picture repeats down the road.
gen::Image roadTexture() {
    gen::Image img = asphalt(256, 256, 1, 1.0f);
    const Rgb white = rgb255(225, 225, 220), yellow = rgb255(230, 180, 40);
    // Scales fractions to the 256-pixel picture: the dash from 0.244 to 0.256 covers about x 62.5
    // to 65.5, three pixels wide. A change of image size has to be made in these factors too.
    auto band = [&](float u0, float u1, float v0, float v1, Rgb c, float a = 0.92f) {
        fillRect(img, u0 * 256, v0 * 256, u1 * 256, v1 * 256, c, a);
    };
    band(0, 0.02f, 0, 1, rgb255(20, 20, 22), 0.6f);        // gutters
    band(0.98f, 1, 0, 1, rgb255(20, 20, 22), 0.6f);
    band(0.035f, 0.05f, 0, 1, white);                       // edge lines
    band(0.95f, 0.965f, 0, 1, white);
    // Each dash fills half the length, rows 0 to 128 on one side and 128 to 256 on the other.
    // Repeated along the road, this gives dashes and gaps of equal length, staggered between the
    // two sides.
    band(0.244f, 0.256f, 0.0f, 0.5f, white);                // lane dashes
    band(0.744f, 0.756f, 0.5f, 1.0f, white);
    band(0.484f, 0.494f, 0, 1, yellow);                     // double centre line
    band(0.506f, 0.516f, 0, 1, yellow);
    // Tyre polish in the middle of each lane.
    for (float u : {0.15f, 0.35f, 0.65f, 0.85f}) band(u - 0.03f, u + 0.03f, 0, 1, rgb255(12, 12, 14), 0.18f);
    // This second grain comes after the markings, so the paint is speckled as well as the asphalt.
    addGrain(img, 0.04f, 0, 32, 2);
    return img;
}

gen::Image crossingTexture() {
    gen::Image img = asphalt(256, 64, 3, 1.0f);
    // Eight bars 16 pixels wide at a pitch of 30.5: the first covers x 12 to 28 and the last 225.5
    // to 241.5, which leaves nearly equal margins at both ends.
    for (int i = 0; i < 8; ++i) {
        float u0 = 12 + i * 30.5f;
        fillRect(img, u0, 14, u0 + 16, 58, rgb255(225, 225, 220), 0.9f);
    }
    fillRect(img, 0, 2, 256, 8, rgb255(225, 225, 220), 0.9f);   // stop line, 8 units before the junction
    addGrain(img, 0.05f, 0, 16, 4);
    return img;
}

gen::Image junctionTexture() {
    gen::Image img = asphalt(256, 256, 5, 0.95f);
    Rng rng(5);
    // A patch starts at 220 at the furthest and is at most 36 wide, so it ends by 256 and is not
    // cut at the picture's edge.
    for (int i = 0; i < 10; ++i) {   // patched repairs
        float x = rng.uniform(0, 220), y = rng.uniform(0, 220);
        fillRect(img, x, y, x + rng.uniform(12, 36), y + rng.uniform(12, 36), rgb255(34, 34, 36), 0.5f);
    }
    addGrain(img, 0.04f, 0, 32, 6);
    return img;
}

gen::Image kerbTexture() {
    gen::Image img(64, 64, 3);
    fillImage(img, rgb255(150, 150, 146));
    // Joints at x 0 and 32 give a stone every 32 pixels, also across the seam between repeats. The
    // light top strip is painted after them and hides their first ten rows.
    fillRect(img, 0, 0, 2, 64, rgb255(90, 90, 88));
    fillRect(img, 32, 0, 34, 64, rgb255(90, 90, 88));
    fillRect(img, 0, 0, 64, 10, rgb255(175, 175, 170));
    addGrain(img, 0.08f, 0.05f, 16, 7);
    return img;
}

gen::Image pavementTexture() {
    gen::Image img(256, 256, 3);
    // The fill is the colour of the joints, since the slabs are laid over it. A slab covers pixels
    // 2 to 63 of its 64-pixel cell, so one pixel on its right and two of the next cell form a
    // three-pixel joint.
    fillImage(img, rgb255(70, 70, 72));
    Rng rng(8);
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i) {
            float b = rng.uniform(0.85f, 1.1f);
            fillRect(img, i * 64 + 2.0f, j * 64 + 2.0f, i * 64 + 63.0f, j * 64 + 63.0f, rgb255(118, 116, 112) * b);
        }
    addGrain(img, 0.07f, 0.06f, 32, 9);
    return img;
}

gen::Image lotTexture() {
    gen::Image img(256, 256, 3);
    fillImage(img, rgb255(88, 86, 82));
    // The grain goes on before the cracks and stains here, so those keep smooth edges.
    addGrain(img, 0.08f, 0.12f, 64, 10);
    Rng rng(10);
    for (int i = 0; i < 8; ++i) {   // cracks
        Vec2 p{rng.uniform(0, 256), rng.uniform(0, 256)};
        // A crack is a random walk of six strokes, each starting where the last one ended and
        // moving at most 20 pixels per axis. The points are not held inside the picture, so a
        // crack begun near the edge can run out of it.
        for (int k = 0; k < 6; ++k) {
            Vec2 q = p + Vec2{rng.uniform(-20, 20), rng.uniform(-20, 20)};
            strokeLine(img, p, q, 1.2f, rgb255(50, 50, 48), 0.7f);
            p = q;
        }
    }
    for (int i = 0; i < 5; ++i)   // oil stains
        fillEllipse(img, rng.uniform(30, 226), rng.uniform(30, 226), rng.uniform(6, 16), rng.uniform(4, 10),
                    rgb255(40, 40, 40), 0.4f);
    return img;
}

gen::Image grassTexture() {
    gen::Image img(256, 256, 3);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            // The weights 0.6 and 0.4 add up to one, so n keeps the range of the two noises and
            // mix stays between its two greens. Cell 32 times 8 matches the 256-pixel width, as 16
            // times 8 and 8 times 8 do in the smaller noise pictures below.
            float n = tileNoise(float(x), float(y), 32, 8, 11) * 0.6f + hashNoise(x, y, 12) * 0.4f;
            blendPixel(img, x, y, mix(rgb255(30, 62, 28), rgb255(62, 100, 44), n), 1);
        }
    return img;
}

gen::Image wallTexture() {
    gen::Image img(256, 256, 3);
    fillImage(img, rgb255(110, 108, 104));
    fillRect(img, 0, 0, 3, 256, rgb255(70, 70, 68));        // panel joint
    fillRect(img, 0, 20, 256, 24, rgb255(80, 80, 78));      // coping shadow
    for (int i = 0; i < 8; ++i) {                            // hazard stripes at the foot
        // One yellow and one dark stripe share 32 pixels, so eight pairs span the width. Each
        // leans right by 16 pixels over its 30 rows.
        float x = i * 32.0f;
        fillPolygon(img, {{x, 256}, {x + 16, 256}, {x + 32, 226}, {x + 16, 226}}, rgb255(220, 170, 30), 0.9f);
        fillPolygon(img, {{x + 16, 256}, {x + 32, 256}, {x + 48, 226}, {x + 32, 226}}, rgb255(30, 30, 30), 0.9f);
    }
    fillEllipse(img, 90, 120, 60, 30, rgb255(200, 60, 140), 0.45f);   // paint on the wall
    fillEllipse(img, 170, 140, 40, 22, rgb255(40, 160, 200), 0.45f);
    addGrain(img, 0.07f, 0.1f, 32, 13);
    return img;
}

gen::Image roofTexture() {
    gen::Image img(128, 128, 3);
    fillImage(img, rgb255(58, 56, 54));
    addGrain(img, 0.2f, 0.08f, 32, 14);
    return img;
}

gen::Image shopsTexture() {
    gen::Image img(256, 64, 3);
    fillImage(img, rgb255(60, 56, 52));
    Rng rng(15);
    const Rgb signs[5] = {rgb255(230, 40, 60), rgb255(40, 200, 230), rgb255(250, 200, 40), rgb255(90, 230, 90),
                          rgb255(220, 90, 230)};
    for (int i = 0; i < 4; ++i) {
        float x = i * 64.0f;
        // The sign is drawn from the five entries of signs, so the index has to stay within 0 to
        // 4; change the range together with the array.
        fillRect(img, x + 2, 2, x + 62, 12, signs[rng.range(0, 4)]);            // sign band
        Rgb light = rng.chance(0.5f) ? rgb255(255, 228, 170) : rgb255(200, 230, 255);
        gradientRect(img, x + 4, 16, x + 44, 60, light, light * 0.75f);        // shop window
        fillRect(img, x + 24, 16, x + 25.5f, 60, rgb255(40, 40, 40));
        fillRect(img, x + 48, 20, x + 60, 64, rgb255(50, 40, 30));               // door
        // The pane in the door reuses the window's light at 60 percent, so a shop's door and
        // window match in tint.
        fillRect(img, x + 50, 22, x + 58, 44, light * 0.6f);
    }
    addGrain(img, 0.04f, 0, 16, 16);
    return img;
}

// Eight bays by eight floors of windows; a part of them lit.
gen::Image facadeTexture(int style) {
    gen::Image img(256, 256, 3);
    Rgb wall, frame;
    float winW, winH;   // in a 32 x 32 cell
    // Window sizes must stay below the 32-pixel cell. Style 0 is 16 by 20, so its first window
    // covers x 8 to 24 and y 6 to 26, with the frame 1.5 pixels wider all round.
    switch (style) {
        case 0: wall = rgb255(120, 62, 48); frame = rgb255(200, 190, 170); winW = 16; winH = 20; break;   // brick
        case 1: wall = rgb255(120, 122, 126); frame = rgb255(60, 62, 66); winW = 26; winH = 16; break;   // office
        case 2: wall = rgb255(40, 52, 70); frame = rgb255(25, 30, 38); winW = 30; winH = 24; break;       // glass
        case 3: wall = rgb255(178, 160, 128); frame = rgb255(230, 225, 210); winW = 14; winH = 18; break; // flats
        case 4: wall = rgb255(72, 44, 40); frame = rgb255(40, 30, 28); winW = 10; winH = 16; break;       // dark brick
        default: wall = rgb255(200, 200, 196); frame = rgb255(90, 96, 100); winW = 24; winH = 22; break;  // modern
    }
    fillImage(img, wall);
    // Grain seeds run from 20 and window seeds from 30, so the six styles get different speckle
    // and different lit windows.
    addGrain(img, 0.06f, 0.08f, 64, 20 + style);
    Rng rng(30 + style);
    for (int j = 0; j < 8; ++j) {
        for (int i = 0; i < 8; ++i) {
            float cx = i * 32 + 16.0f, cy = j * 32 + 16.0f;
            float x0 = cx - winW / 2, x1 = cx + winW / 2, y0 = cy - winH / 2, y1 = cy + winH / 2;
            fillRect(img, x0 - 1.5f, y0 - 1.5f, x1 + 1.5f, y1 + 1.5f, frame);
            // One roll picks the kind of glass: below 0.34 warm, up to 0.44 bluish, the rest dark,
            // so about 44 percent of windows are lit. The same roll is tested again below, so only
            // lit windows can get a blind. An added or removed draw changes all later windows of
            // that style.
            float roll = rng.uniform();
            Rgb glass;
            if (roll < 0.34f) glass = rgb255(255, 214, 130) * rng.uniform(0.85f, 1.0f);      // warm light
            else if (roll < 0.44f) glass = rgb255(150, 190, 255) * rng.uniform(0.8f, 1.0f);   // a screen's glow
            else glass = rgb255(22, 26, 34) + Rgb{0.03f, 0.04f, 0.06f} * rng.uniform();       // dark
            gradientRect(img, x0, y0, x1, y1, glass, glass * 0.8f);
            if (roll < 0.44f && rng.chance(0.4f)) fillRect(img, x0, y0, x1, y0 + winH * 0.35f, glass * 0.55f);   // blind
        }
        if (style == 1 || style == 2) fillRect(img, 0, j * 32 + 29.0f, 256, j * 32 + 32.0f, frame);   // floor bands
    }
    // Style 3 windows end at row 25 of their cell and the frame at 26.5, so a slab from row 27
    // sits just beneath them.
    if (style == 3)   // balconies
        for (int j = 0; j < 8; ++j) fillRect(img, 0, j * 32 + 27.0f, 256, j * 32 + 31.0f, rgb255(210, 205, 195));
    return img;
}

gen::Image groundTexture() {
    gen::Image img(128, 128, 3);
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x) {
            float n = tileNoise(float(x), float(y), 16, 8, 40);
            blendPixel(img, x, y, mix(rgb255(28, 30, 24), rgb255(52, 50, 40), n), 1);
        }
    return img;
}

gen::Image treeTexture() {
    gen::Image img(64, 64, 3);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            float n = hashNoise(x, y, 41) * 0.5f + tileNoise(float(x), float(y), 8, 8, 42) * 0.5f;
            blendPixel(img, x, y, mix(rgb255(20, 52, 24), rgb255(60, 110, 46), n), 1);
        }
    // Foliage fills x 0 to 52 and bark the rest. One picture serves both, so texture coordinates
    // must keep to their own part.
    fillRect(img, 52, 0, 64, 64, rgb255(70, 50, 34));   // bark
    return img;
}

gen::Image lampTexture() {
    gen::Image img(64, 64, 3);
    // The two halves cover the whole picture, so no base fill is needed: u below 0.5 is metal,
    // above it glowing glass.
    fillRect(img, 0, 0, 32, 64, rgb255(70, 74, 78));            // painted metal
    gradientRect(img, 32, 0, 64, 64, rgb255(255, 246, 210), rgb255(255, 200, 120));   // lamp glass
    return img;
}

}  // namespace

CityTextures makeCityTextures(TextureStore& t) {
    CityTextures out;
    // The painter is passed as a callable and runs only on a miss, so a second call for another
    // map costs lookups but no painting. The path is returned either way.
    auto add = [&](const std::string& name, auto make) -> std::string {
        std::string path = kFolder + name;
        if (!t.find(path)) t.add(path, make());
        return path;
    };
    out.road = add("road.bmp", roadTexture);
    out.crossing = add("crossing.bmp", crossingTexture);
    out.junction = add("junction.bmp", junctionTexture);
    out.kerb = add("kerb.bmp", kerbTexture);
    out.pavement = add("pavement.bmp", pavementTexture);
    out.lot = add("lot.bmp", lotTexture);
    out.grass = add("grass.bmp", grassTexture);
    out.wall = add("wall.bmp", wallTexture);
    out.roof = add("roof.bmp", roofTexture);
    out.shops = add("shops.bmp", shopsTexture);
    out.ground = add("ground.bmp", groundTexture);
    out.tree = add("tree.bmp", treeTexture);
    out.lamp = add("lamp.bmp", lampTexture);
    // The number is captured by value because the painters take no arguments. Numbers 0 to 4 have
    // their own case in facadeTexture and 5 takes the default.
    for (int i = 0; i < 6; ++i)
        out.facade[i] = add("facade" + std::to_string(i) + ".bmp", [i] { return facadeTexture(i); });
    return out;
}

}  // namespace models
