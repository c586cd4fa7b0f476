// tex08.tga: the city map of the race-map screen, 512 x 512, drawn at (25, 25)
// of the menu space. The fifteen race sites sit on its streets; the marker of
// the selected race is drawn over them by the game.
#include <cstdio>

#include "assets.h"
#include "text.h"

namespace art {

namespace {

// Race sites in menu units, as the race-map screen places its marker.
constexpr float kSites[15][2] = {{365, 110}, {160, 335}, {210, 420}, {440, 220}, {430, 390},
                                 {135, 200}, {360, 250}, {200, 290}, {250, 160}, {450, 370},
                                 {390, 340}, {180, 260}, {240, 470}, {320, 320}, {250, 350}};
constexpr float kMapOrigin = 25;

const float kAvenuesX[] = {58, 122, 196, 262, 318, 392, 462};
const float kAvenuesY[] = {78, 128, 196, 252, 302, 356, 418, 478};

struct Street {
    float ax, ay, bx, by, width;
};

float riverCentre(float x) { return 34 + 9 * std::sin(x / 57.f) + 5 * std::sin(x / 23.f + 1.f); }

}  // namespace

bool writeCityMapTextures(const std::string& base) {
    Canvas c(512, 512, 512, 512);
    c.fill(pal::black, 0);

    // Sodium-lit main roads, blue-grey avenues and the quiet side streets.
    std::vector<Street> major, avenues, minor;
    for (int i = 0; i < 7; ++i) (i % 3 == 1 ? major : avenues).push_back({kAvenuesX[i], 8, kAvenuesX[i], 504, 2.6f});
    for (int i = 0; i < 8; ++i) (i % 3 == 1 ? major : avenues).push_back({8, kAvenuesY[i], 504, kAvenuesY[i], 2.6f});
    for (Street& s : major) s.width = 3.4f;
    major.push_back({20, 150, 492, 470, 3.6f});   // the boulevard across the grid
    // Every site gets side streets to its nearest avenues, so it lies on a corner.
    for (const auto& s : kSites) {
        float x = s[0] - kMapOrigin, y = s[1] - kMapOrigin;
        float nx = kAvenuesX[0], ny = kAvenuesY[0];
        for (float a : kAvenuesX)
            if (std::fabs(a - x) < std::fabs(nx - x)) nx = a;
        for (float a : kAvenuesY)
            if (std::fabs(a - y) < std::fabs(ny - y)) ny = a;
        minor.push_back({x, y, nx, y, 1.8f});
        minor.push_back({x, y, x, ny, 1.8f});
        // And a short spur beyond, so the corner is not a dead end.
        minor.push_back({x, y, x + (x < nx ? -18.f : 18.f), y, 1.6f});
    }
    // Quiet back streets that break up the big blocks.
    Rng rng(8);
    for (int i = 0; i < 46; ++i) {
        int k = rng.below(6), l = rng.below(7);
        float x0 = kAvenuesX[k], x1 = kAvenuesX[k + 1];
        float y0 = kAvenuesY[l], y1 = kAvenuesY[l + 1];
        if (rng.below(2)) {
            float y = rng.range(y0 + 12, y1 - 12);
            minor.push_back({x0, y, x1, y, 1.2f});
        } else {
            float x = rng.range(x0 + 12, x1 - 12);
            minor.push_back({x, y0, x, y1, 1.2f});
        }
    }
    auto streetDist = [](const std::vector<Street>& list, float x, float y) {
        float d = 1e9f;
        for (const Street& s : list) d = std::min(d, sdSegment(x, y, s.ax, s.ay, s.bx, s.by) - s.width);
        return d;
    };
    auto frame = [](float x, float y) { return sdBox(x, y, 256, 256, 250, 250, 14); };
    auto water = [](float x, float y) {
        float river = std::fabs(y - riverCentre(x)) - 11;
        float bay = sdCircle(x, y, 590, 575, 150);
        return std::min(river, bay);
    };
    auto park = [](float x, float y) {
        return std::min({sdBox(x, y, 290, 387, 24, 27, 5), sdBox(x, y, 90, 277, 28, 21, 5),
                         sdBox(x, y, 427, 163, 30, 30, 5)});
    };

    const Mask majorField = c.field([&](float x, float y) { return std::max(streetDist(major, x, y), frame(x, y)); });
    const Mask avenueField = c.field([&](float x, float y) { return std::max(streetDist(avenues, x, y), frame(x, y)); });
    const Mask minorField = c.field([&](float x, float y) { return std::max(streetDist(minor, x, y), frame(x, y)); });
    auto majorAt = [&](float x, float y) { return c.lookup(majorField, x, y); };
    c.shade([&](float x, float y, float* p) {
        if (frame(x, y) > 0) return;
        float grain = fbm(x / 9, y / 9, 3, 31);
        Rgb col = mix(hex(0x0a1226), hex(0x101c38), grain);
        // Lit windows in the blocks.
        float lit = hashFloat(int(x / 3), int(y / 3), 77);
        if (lit > 0.985f) col = mix(col, pal::amber, 0.35f);
        if (park(x, y) < 0) col = mix(hex(0x0c2416), hex(0x123622), grain);
        p[0] = col.r;
        p[1] = col.g;
        p[2] = col.b;
        p[3] = 0.9f;
    });
    // Streets, then the water over them, then the main roads bridging it.
    c.shape([&](float x, float y) { return c.lookup(minorField, x, y); }, hex(0x34425e), 1);
    c.shape([&](float x, float y) { return c.lookup(avenueField, x, y); }, hex(0x5a6e94), 1);
    c.shade([&](float x, float y, float* p) {
        if (frame(x, y) > 0 || water(x, y) > 0) return;
        Rgb col = mix(hex(0x061c3c), hex(0x0c3466), valueNoise(x / 14, y / 4, 5));
        p[0] = col.r;
        p[1] = col.g;
        p[2] = col.b;
    });
    c.shape([&](float x, float y) { return std::max(std::fabs(water(x, y)) - 0.8f, frame(x, y)); }, hex(0x3a8ccc), 1);
    c.glow(majorAt, pal::sodium, 0.25f, 3, Blend::Over);
    c.shape(majorAt, hex(0xc8701c), 1);
    c.shape([&](float x, float y) { return majorAt(x, y) + 2.2f; }, hex(0xffb050), 0.8f);
    // Frame, title and compass.
    c.glow([&](float x, float y) { return std::fabs(frame(x, y)) - 1.2f; }, pal::cyan, 0.45f, 3, Blend::Over);
    c.shape([&](float x, float y) { return std::fabs(frame(x, y)) - 1.2f; }, pal::cyan, 1);
    TextStyle title{Face::SansBold, 16, 3};
    Mask t = textMask(c, "QUELLON CITY", 26, 482, title);
    c.paintMask(t.dilated(3).blurred(2), hex(0x050a14), 0.9f);
    c.paintMask(t, hex(0xdff6ff), 1);
    const float nx = 478, ny = 466;
    c.shape([&](float x, float y) { return sdCircle(x, y, nx, ny, 15); }, hex(0x050a14), 0.8f);
    c.shape([&](float x, float y) { return std::fabs(sdCircle(x, y, nx, ny, 15)) - 0.8f; }, pal::cyan, 1);
    std::vector<Vec2> needle = {{nx, ny + 12}, {nx + 4, ny}, {nx, ny - 12}, {nx - 4, ny}};
    c.shape([&](float x, float y) { return y > ny ? sdPolygon(x, y, needle) : 1e9f; }, pal::sodium, 1);
    c.shape([&](float x, float y) { return y <= ny ? sdPolygon(x, y, needle) : 1e9f; }, hex(0x8aa0c0), 1);
    // Race numbers beside the sites, with a small dot on each corner.
    TextStyle num{Face::SansBold, 11};
    for (int i = 0; i < 15; ++i) {
        float x = kSites[i][0] - kMapOrigin, y = kSites[i][1] - kMapOrigin;
        c.shape([&](float px, float py) { return sdCircle(px, py, x, y, 3.2f); }, pal::white, 1);
        char label[4];
        std::snprintf(label, sizeof label, "%d", i + 1);
        Mask m = textMask(c, label, x + 12, y + 7, num);
        c.paintMask(m.dilated(2).blurred(1.5f), hex(0x02040a), 1);
        c.paintMask(m, hex(0xe8f8ff), 1);
    }
    return saveTexture(base, "tex08.tga", c, 4);
}

}  // namespace art
