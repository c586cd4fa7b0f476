/*
 * Paints the intro film one frame at a time, from back to front: sky, skyline, street, car, title.
 * What a frame shows depends only on its index; the apparent randomness of stars, buildings and
 * windows comes from hashing fixed numbers, so they stay in place from frame to frame and frames
 * can be painted in any order. Sky and street together cover the full picture, which wipes out
 * whatever the reused image held before. All drawing ends in one blending function that drops
 * pixels outside the frame, so shapes may hang over the edges.
 */
#include "intro_film.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "avi_write.h"
#include "common/hash.h"

namespace film {

namespace {

constexpr int horizon = 190;   // the street starts here

struct Rgb {
    float r, g, b;
};

// Maps a number to a repeatable value from 0 to 1, both included, using the low 16 bits of its
// hash. Different seeds give unrelated values, so callers offset the seed for each property they
// need.
float unit(uint32_t x) { return float(gen::hash32(x) & 0xffff) / 65535.0f; }

void blend(gen::Image& frame, int x, int y, Rgb colour, float alpha) {
    if (x < 0 || y < 0 || x >= frame.width || y >= frame.height || alpha <= 0.0f) return;
    alpha = std::min(alpha, 1.0f);
    uint8_t* p = frame.at(x, y);
    const float c[3] = {colour.r, colour.g, colour.b};
    // Moves each channel toward the colour by alpha: from 24 toward 255 at 0.9 gives 231.9, stored
    // as 232. With alpha capped at 1 and colours within 0 to 255, the result fits the byte.
    for (int i = 0; i < 3; ++i) p[i] = uint8_t(std::lround(p[i] + (c[i] - p[i]) * alpha));
}

// The right and bottom edges are exclusive. Clamping first keeps the loops inside the picture.
void fillRect(gen::Image& frame, int x0, int y0, int x1, int y1, Rgb colour) {
    for (int y = std::max(y0, 0); y < std::min(y1, frame.height); ++y)
        for (int x = std::max(x0, 0); x < std::min(x1, frame.width); ++x) blend(frame, x, y, colour, 1.0f);
}

// A light seen through the night air: a bright core and a wide soft halo.
void glow(gen::Image& frame, float cx, float cy, float radius, Rgb colour, float strength) {
    // At three radii the halo has faded to about 0.03 of the strength, so cutting it off there
    // hardly shows.
    const int reach = int(radius * 3) + 1;
    for (int y = int(cy) - reach; y <= int(cy) + reach; ++y)
        for (int x = int(cx) - reach; x <= int(cx) + reach; ++x) {
            const float d = std::hypot(x - cx, y - cy) / radius;
            // Full strength inside the radius, then a drop to 0.6 at the rim and an exponential
            // fall beyond it.
            const float a = d < 1.0f ? 1.0f : std::exp(-(d - 1.0f) * 1.5f) * 0.6f;
            blend(frame, x, y, colour, a * strength);
        }
}

void paintSky(gen::Image& frame, int index) {
    for (int y = 0; y < horizon; ++y) {
        const float t = float(y) / horizon;
        // The squared term holds the red back until low in the sky: halfway down it has gained
        // only about 15 of its 62.
        const Rgb colour{8 + 62 * t * t, 10 + 24 * t, 32 + 40 * t};
        for (int x = 0; x < frame.width; ++x) blend(frame, x, y, colour, 1.0f);
    }
    for (uint32_t star = 0; star < 60; ++star) {
        const int x = int(unit(star * 3 + 1) * frame.width);
        const int y = int(unit(star * 3 + 2) * 110);
        // Adding the star's number shifts the phase, so the stars don't twinkle in step.
        const float twinkle = 0.5f + 0.5f * std::sin(index * 0.3f + star);
        blend(frame, x, y, Rgb{230, 230, 255}, 0.3f + 0.5f * twinkle);
    }
}

void paintSkyline(gen::Image& frame, int index) {
    // Starts left of the picture so that the first building is cut by the edge. Roofs then lie
    // between rows 80 and 150.
    int x = -6;
    for (uint32_t building = 0; x < frame.width; ++building) {
        const int width = 14 + int(unit(building * 7 + 11) * 22);
        const int top = horizon - 40 - int(unit(building * 7 + 12) * 70);
        fillRect(frame, x, top, x + width - 1, horizon, Rgb{12, 12, 22});
        // Windows in a grid; now and then one goes on or off.
        for (int wy = top + 4; wy < horizon - 6; wy += 6)
            for (int wx = x + 3; wx < x + width - 4; wx += 5) {
                // Built from the building and the window's position, so a window keeps its
                // character throughout the film.
                const uint32_t id = building * 977u + uint32_t(wy) * 31u + uint32_t(wx);
                const uint32_t period = uint32_t(index / 20);
                const bool flickers = unit(id + 5) < 0.1f;
                // About 45% of windows can be lit. Roughly a tenth flicker: they draw anew every
                // 20 frames, 0.8 seconds, and are on in about 60% of those periods.
                const bool lit = unit(id) < 0.45f && (!flickers || unit(id * 13u + period) < 0.6f);
                if (lit) fillRect(frame, wx, wy, wx + 2, wy + 3, Rgb{255, 196 + 40 * unit(id + 1), 90});
            }
        x += width + 2;
    }
}

void paintStreet(gen::Image& frame, int index) {
    fillRect(frame, 0, horizon, frame.width, frame.height, Rgb{24, 24, 30});
    fillRect(frame, 0, horizon, frame.width, horizon + 3, Rgb{70, 70, 78});
    // Lane marks drifting past, so the street seems to move.
    for (int dash = -1; dash < 12; ++dash) {
        // Marks repeat every 32 pixels, so the shift can wrap there unseen: at frame 6 it is 36 %
        // 32 = 4. Dash -1 starts left of the picture, and dash 11 still begins at 322 or beyond,
        // so no gap opens on the right.
        const int x = dash * 32 - (index * 6) % 32;
        fillRect(frame, x, 214, x + 16, 217, Rgb{200, 200, 190});
    }
    for (int lamp = 0; lamp < 5; ++lamp) {
        const int x = 30 + lamp * 68;
        fillRect(frame, x, horizon - 34, x + 2, horizon, Rgb{40, 40, 46});
        glow(frame, x + 1.0f, horizon - 35.0f, 2.5f, Rgb{255, 190, 110}, 0.9f);
    }
}

void paintCar(gen::Image& frame, int index) {
    // x is near the car's front. It runs from -60 at frame 0 to about 376 at frame 99, so the car
    // begins and ends outside the 320-pixel picture, lights included.
    const float x = -60.0f + index * 4.4f;
    const float y = 226.0f;
    fillRect(frame, int(x) - 36, int(y) - 14, int(x) + 2, int(y) + 2, Rgb{30, 34, 48});
    fillRect(frame, int(x) - 28, int(y) - 22, int(x) - 8, int(y) - 13, Rgb{36, 40, 56});
    glow(frame, x + 2.0f, y - 6.0f, 3.0f, Rgb{255, 255, 235}, 1.0f);
    glow(frame, x - 37.0f, y - 6.0f, 2.0f, Rgb{255, 40, 30}, 0.9f);
}

const char* const titleGlyphs[] = {
    // Q        U        E        L        L        O        N, each 5 x 7
    ".###.#...##...##...##.#.##..#..##.#", "#...##...##...##...##...##...#.###.",
    "######....#....####.#....#....#####", "#....#....#....#....#....#....#####",
    "#....#....#....#....#....#....#####", ".###.#...##...##...##...##...#.###.",
    "#...###..##.#.##..###...##...##...#",
};

void paintTitle(gen::Image& frame, int index) {
    // Nothing up to frame 20, half strength at frame 35, full from frame 50, two seconds in.
    const float fade = std::clamp((index - 20) / 30.0f, 0.0f, 1.0f);
    if (fade <= 0.0f) return;
    const int cell = 5;
    const int letters = 7;
    // Seven letters of 25 pixels and six gaps of 5 make 205, which leaves a margin of 57 in a
    // 320-pixel frame.
    const int left = (frame.width - (letters * 5 * cell + (letters - 1) * cell)) / 2;
    const int top = 46;
    for (int letter = 0; letter < letters; ++letter)
        for (int row = 0; row < 7; ++row)
            for (int column = 0; column < 5; ++column) {
                // A glyph is one string of seven rows of five characters, so row 2, column 3 is
                // character 13.
                if (titleGlyphs[letter][row * 5 + column] != '#') continue;
                const int x = left + letter * 6 * cell + column * cell;
                const int y = top + row * cell;
                // The halo goes down before its own block, which would otherwise be tinted by it.
                // It also spills over neighbouring blocks, so its strength is kept low.
                glow(frame, x + cell / 2.0f, y + cell / 2.0f, cell * 0.55f, Rgb{255, 150, 40}, 0.25f * fade);
                for (int py = y; py < y + cell; ++py)
                    for (int px = x; px < x + cell; ++px) blend(frame, px, py, Rgb{255, 200, 90}, fade);
            }
}

}  // namespace

void paintIntroFrame(int index, gen::Image& frame) {
    paintSky(frame, index);
    paintSkyline(frame, index);
    paintStreet(frame, index);
    paintCar(frame, index);
    paintTitle(frame, index);
}

bool writeIntroVideo(const std::string& base) {
    return gen::writeAvi(base + "/video/intro.avi", INTRO_WIDTH, INTRO_HEIGHT, INTRO_FPS, INTRO_FRAMES, paintIntroFrame);
}

}  // namespace film
