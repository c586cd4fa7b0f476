#include "cars.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "mesh.h"
#include "paint.h"

namespace models {

const CarTableRow kCarTable[kCarCount] = {
    {-1.28f, -0.07f, -0.87f, -0.05f, 0.00f, -3.44f, 0.63f, -0.30f},
    {-1.36f, -0.05f, -1.25f, -0.05f, 0.05f, -2.44f, 0.71f, -0.30f},
    {-1.04f, -0.12f, -1.09f, -0.08f, 0.04f, -2.30f, 0.73f, -0.43f},
    {-0.72f, 0.15f, -0.86f, 0.16f, 0.03f, -3.56f, 0.70f, -0.33f},
    {-1.25f, 0.10f, -0.80f, 0.15f, 0.00f, -3.40f, 0.64f, -0.36f},
    {-1.21f, -0.05f, -0.92f, -0.03f, 0.00f, -2.64f, 0.68f, -0.25f},
    {-1.25f, -0.03f, -0.98f, -0.01f, 0.10f, -2.74f, 0.66f, -0.32f},
    {-0.77f, 0.15f, -0.87f, 0.16f, 0.02f, -3.57f, 0.76f, -0.31f},
    {-1.43f, -0.04f, -1.07f, -0.03f, -0.04f, -2.81f, 0.75f, -0.25f},
    {-0.76f, 0.08f, -1.08f, 0.10f, 0.03f, -2.98f, 0.71f, -0.20f},
    {-1.26f, -0.15f, -1.01f, -0.16f, -0.05f, -2.68f, 0.54f, -0.50f},
    {-0.70f, 0.18f, -0.79f, 0.18f, 0.06f, -3.70f, 0.70f, -0.27f},
};

Vec3 raceWheelCentre(int car, int wheel, float compression) {
    const CarTableRow& c = kCarTable[car];
    bool front = wheel < 2;
    float side = (wheel % 2 == 0) ? 1.0f : -1.0f;
    float x = front ? 3.0f + c.frontWheelX : -3.0f - c.rearWheelX;
    float z = side * (1.0f + (front ? c.frontWheelZ : c.rearWheelZ));
    float h = 0.45f - compression + c.wheelY;
    return {x, h - kBodyDrawLift, z};
}

Vec3 garageWheelCentre(int car, int wheel) {
    const CarTableRow& c = kCarTable[car];
    bool front = wheel < 2;
    float side = (wheel % 2 == 0) ? 1.0f : -1.0f;
    float x = front ? 3.0f + c.frontWheelX : -3.0f - c.rearWheelX;
    float z = side * (1.0f + (front ? c.frontWheelZ : c.rearWheelZ));
    return {x, -0.48f + c.wheelY, z};
}

Vec3 exhaustTip(int car, float side) {
    const CarTableRow& c = kCarTable[car];
    return {c.exhaustX, c.exhaustY - kBodyDrawLift, side * c.exhaustZ};
}

namespace {

// ---------------------------------------------------------------- designs

enum Spoiler { kNoSpoiler, kLip, kWing, kRoofSpoiler, kBigWing };
enum Livery { kPlain, kTwinStripes, kSideStripe, kBlackRoof, kRally, kTwoTone };
enum RimStyle { kFiveSpoke, kMesh, kDish, kTurbine, kSteel, kSplitSpoke };
enum LampStyle { kRoundLamps, kSquareLamps, kSlimLamps };

struct CarDesign {
    const char* name;
    Rgb paint, accent;
    float frontOverhang, rearOverhang;   // bumper beyond the wheel centres
    float halfWidth;
    float sillY;                          // bottom edge of the sides
    float beltFront, beltRear;            // window line at the windscreen and at the rear glass
    float noseY, hoodRearY;               // top of the nose, hood at the windscreen
    float cowlX;                          // windscreen base
    float roofFrontX, roofRearX, roofY;
    float rearGlassBaseX;                 // base of the rear window
    float deckY, tailY;                   // boot lid, top of the tail
    float roofWidth;                      // roof half width as a part of halfWidth
    Spoiler spoiler;
    Livery livery;
    RimStyle rim;
    Rgb rimColour;
    LampStyle lamps;
    float tyreHalfWidth;
    bool fourDoors;
};

// Wheel centres sit at about -0.52 (+ the table's wheelY) in body-model
// coordinates and the ground 0.45 below them, so sills near -0.6 leave the
// usual ground clearance; roofs run from about 0.5 (supercar) to 1.15 (tall hatch).
const CarDesign kDesigns[kCarCount] = {
    // 0: red three-door hatchback, the first car.
    {"hatch", rgb255(196, 26, 30), rgb255(30, 30, 32), 1.05f, 1.0f, 1.24f, -0.60f, 0.24f, 0.28f, 0.08f, 0.24f,
     0.78f, -0.05f, -2.25f, 0.86f, -2.95f, 0.36f, 0.30f, 0.80f, kRoofSpoiler, kPlain, kFiveSpoke,
     rgb255(200, 200, 205), kRoundLamps, 0.22f, false},
    // 1: yellow city car, short and tall.
    {"city", rgb255(236, 196, 36), rgb255(40, 40, 40), 1.3f, 0.85f, 1.22f, -0.56f, 0.30f, 0.32f, 0.14f, 0.30f,
     1.0f, 0.20f, -2.05f, 1.05f, -2.5f, 0.50f, 0.46f, 0.82f, kNoSpoiler, kTwoTone, kSteel,
     rgb255(235, 235, 230), kRoundLamps, 0.20f, false},
    // 2: blue-grey four-door saloon.
    {"saloon", rgb255(70, 96, 132), rgb255(200, 202, 210), 1.35f, 1.05f, 1.24f, -0.58f, 0.24f, 0.28f, 0.10f, 0.24f,
     0.85f, 0.0f, -1.55f, 0.88f, -2.15f, 0.28f, 0.24f, 0.80f, kLip, kPlain, kSplitSpoke,
     rgb255(190, 192, 198), kSquareLamps, 0.17f, true},
    // 3: black muscle coupe with white twin stripes.
    {"muscle", rgb255(22, 22, 26), rgb255(235, 235, 235), 1.0f, 1.3f, 1.36f, -0.60f, 0.20f, 0.24f, 0.10f, 0.22f,
     0.55f, -0.25f, -1.55f, 0.66f, -2.55f, 0.26f, 0.22f, 0.76f, kLip, kTwinStripes, kDish,
     rgb255(210, 210, 215), kRoundLamps, 0.25f, false},
    // 4: orange sports coupe.
    {"sports", rgb255(240, 110, 20), rgb255(25, 25, 28), 1.05f, 1.1f, 1.30f, -0.62f, 0.10f, 0.14f, -0.10f, 0.08f,
     0.45f, -0.45f, -1.65f, 0.56f, -2.65f, 0.22f, 0.18f, 0.74f, kWing, kPlain, kTurbine,
     rgb255(60, 60, 64), kSlimLamps, 0.24f, false},
    // 5: green estate with a long roof.
    {"estate", rgb255(40, 110, 70), rgb255(210, 200, 170), 1.25f, 0.75f, 1.24f, -0.58f, 0.26f, 0.30f, 0.10f, 0.25f,
     0.90f, 0.05f, -2.45f, 0.92f, -2.70f, 0.42f, 0.34f, 0.82f, kNoSpoiler, kSideStripe, kFiveSpoke,
     rgb255(180, 182, 186), kSquareLamps, 0.20f, true},
    // 6: white tall hatch, high on its wheels.
    {"tall", rgb255(232, 234, 236), rgb255(40, 120, 200), 1.15f, 0.85f, 1.26f, -0.46f, 0.40f, 0.44f, 0.24f, 0.40f,
     0.95f, 0.15f, -2.35f, 1.2f, -2.75f, 0.62f, 0.55f, 0.84f, kRoofSpoiler, kSideStripe, kSplitSpoke,
     rgb255(90, 92, 96), kSquareLamps, 0.21f, false},
    // 7: purple wedge with a low roof.
    {"wedge", rgb255(110, 40, 160), rgb255(20, 20, 24), 1.05f, 1.3f, 1.36f, -0.64f, 0.06f, 0.14f, -0.28f, 0.00f,
     0.35f, -0.50f, -1.35f, 0.50f, -2.30f, 0.24f, 0.22f, 0.70f, kBigWing, kBlackRoof, kTurbine,
     rgb255(30, 30, 32), kSlimLamps, 0.25f, false},
    // 8: blue rally hatch with a big wing and livery.
    {"rally", rgb255(20, 70, 190), rgb255(245, 200, 20), 1.1f, 0.85f, 1.26f, -0.62f, 0.22f, 0.26f, 0.06f, 0.22f,
     0.70f, -0.05f, -2.05f, 0.86f, -2.65f, 0.36f, 0.30f, 0.80f, kBigWing, kRally, kMesh,
     rgb255(235, 235, 240), kRoundLamps, 0.21f, false},
    // 9: dark green fastback tourer.
    {"fastback", rgb255(24, 70, 50), rgb255(200, 170, 90), 1.0f, 1.0f, 1.32f, -0.60f, 0.16f, 0.20f, 0.04f, 0.18f,
     0.60f, -0.35f, -1.2f, 0.70f, -2.60f, 0.28f, 0.24f, 0.74f, kLip, kSideStripe, kMesh,
     rgb255(200, 170, 90), kSquareLamps, 0.23f, false},
    // 10: teal low tuner saloon, narrow track.
    {"tuner", rgb255(20, 170, 160), rgb255(220, 40, 120), 1.3f, 0.80f, 1.24f, -0.70f, 0.14f, 0.18f, -0.02f, 0.12f,
     0.70f, -0.05f, -1.45f, 0.70f, -2.05f, 0.18f, 0.14f, 0.80f, kWing, kTwinStripes, kDish,
     rgb255(230, 230, 235), kSlimLamps, 0.19f, true},
    // 11: white and red hypercar, the widest.
    {"hyper", rgb255(240, 240, 244), rgb255(210, 20, 30), 1.1f, 1.3f, 1.38f, -0.66f, 0.04f, 0.12f, -0.30f, -0.02f,
     0.25f, -0.60f, -1.15f, 0.46f, -2.10f, 0.22f, 0.20f, 0.66f, kBigWing, kRally, kTurbine,
     rgb255(200, 20, 30), kSlimLamps, 0.26f, false},
};

constexpr float kArchRadius = 0.57f;
constexpr float kTyreBulge = 0.012f;   // the sidewall stands out of the tread's width

// ---------------------------------------------------------------- profiles

struct CarShape {
    const CarDesign& d;
    int car;
    float xFront, xRear;
    float frontX, rearX, frontZ, rearZ;   // wheel centres
    float wheelYFront, wheelYRear;        // wheel centre heights for the arches
    float rearBottomY;                    // underside at the tail
    bool pipesUnder;                      // the pipes end under the tail, not behind it
    float wellZ;                          // inner wall of the wheel wells
    float bPillarX;
    std::vector<std::pair<float, float>> topPoints;

    CarShape(int carIndex) : d(kDesigns[carIndex]), car(carIndex) {
        const CarTableRow& t = kCarTable[car];
        frontX = 3.0f + t.frontWheelX;
        rearX = -3.0f - t.rearWheelX;
        frontZ = 1.0f + t.frontWheelZ;
        rearZ = 1.0f + t.rearWheelZ;
        // Arches are cut for the wheel at rest and a little of its travel upward.
        wheelYFront = wheelYRear = -0.50f + t.wheelY;
        xFront = frontX + d.frontOverhang;
        xRear = std::min(rearX - d.rearOverhang, t.exhaustX + 0.22f);
        // Pipes that reach past the tail leave through it; shorter ones end
        // under it, so the tail's underside rises above them.
        pipesUnder = t.exhaustX > xRear - 0.05f;
        rearBottomY = pipesUnder ? std::max(d.sillY + 0.06f, t.exhaustY - kBodyDrawLift + 0.10f) : d.sillY + 0.06f;
        wellZ = std::min(frontZ, rearZ) - d.tyreHalfWidth - 0.06f;
        bPillarX = d.fourDoors ? (d.cowlX + d.rearGlassBaseX) * 0.5f + 0.1f
                               : d.cowlX - (d.cowlX - d.rearGlassBaseX) * 0.62f;
        float deckX = xRear + 0.38f;
        topPoints.push_back({xRear, d.tailY - 0.10f});
        topPoints.push_back({xRear + 0.12f, d.tailY});
        if (deckX < d.rearGlassBaseX - 0.1f) topPoints.push_back({deckX, d.deckY});
        topPoints.push_back({d.rearGlassBaseX, d.deckY + 0.03f});
        topPoints.push_back({d.roofRearX, d.roofY});
        topPoints.push_back({d.roofFrontX, d.roofY + 0.01f});
        topPoints.push_back({d.cowlX, d.hoodRearY});
        topPoints.push_back({xFront - 0.32f, d.noseY + 0.04f});
        topPoints.push_back({xFront - 0.08f, d.noseY});
        topPoints.push_back({xFront, d.noseY - 0.10f});
    }

    float topRaw(float x) const {
        if (x <= topPoints.front().first) return topPoints.front().second;
        for (size_t i = 1; i < topPoints.size(); ++i)
            if (x <= topPoints[i].first) {
                float t = (x - topPoints[i - 1].first) / (topPoints[i].first - topPoints[i - 1].first);
                return topPoints[i - 1].second + (topPoints[i].second - topPoints[i - 1].second) * t;
            }
        return topPoints.back().second;
    }
    // Rounded a little so the kinks of the outline soften.
    float top(float x) const {
        float a = std::max(xRear, x - 0.09f), b = std::min(xFront, x + 0.09f);
        return (topRaw(a) + topRaw(x) * 2 + topRaw(b)) * 0.25f;
    }
    bool greenhouse(float x) const { return x >= d.rearGlassBaseX && x <= d.cowlX; }
    bool onRoof(float x) const { return x >= d.roofRearX && x <= d.roofFrontX; }
    bool onWindscreen(float x) const { return x > d.roofFrontX && x <= d.cowlX; }
    bool onRearGlass(float x) const { return x >= d.rearGlassBaseX && x < d.roofRearX; }

    // The wings rise over the wheels so that a tyre never shows through the
    // bodywork, however low the hood between them.
    float fender(float x) const {
        float best = -10;
        for (auto [wx, wy] : {std::pair{frontX, wheelYFront}, std::pair{rearX, wheelYRear}}) {
            float u = (x - wx) / 0.95f;
            if (std::fabs(u) < 1) best = std::max(best, wy + 0.66f - 0.62f * u * u);
        }
        return best;
    }
    float belt(float x) const {
        float t = (x - d.rearGlassBaseX) / (d.cowlX - d.rearGlassBaseX);
        float b = d.beltRear + (d.beltFront - d.beltRear) * t;
        return std::max(std::min(b, top(x) - 0.05f), fender(x));
    }
    float topSide(float x) const { return std::max(top(x), belt(x) + 0.05f); }
    float endFactor(float x) const {
        const float rf = 0.55f, rr = 0.45f;
        float f = 1;
        if (x > xFront - rf) {
            float u = clampf((x - (xFront - rf)) / rf, 0, 1);
            f = 1 - 0.30f * (1 - std::sqrt(1 - u * u));
        }
        if (x < xRear + rr) {
            float u = clampf(((xRear + rr) - x) / rr, 0, 1);
            f = std::min(f, 1 - 0.22f * (1 - std::sqrt(1 - u * u)));
        }
        return f;
    }
    float flare(float x) const {
        float out = 0;
        for (auto [wx, wz] : {std::pair{frontX, frontZ}, std::pair{rearX, rearZ}}) {
            float need = wz + d.tyreHalfWidth + 0.03f - d.halfWidth;
            float u = (x - wx) / 0.8f;
            if (need > 0 && std::fabs(u) < 1) out = std::max(out, need * std::cos(u * kPi * 0.5f) * std::cos(u * kPi * 0.5f));
        }
        return out;
    }
    float lowerHalfWidth(float x) const { return (d.halfWidth + flare(x)) * endFactor(x); }
    float shoulderHalfWidth(float x) const { return d.halfWidth * 0.95f * endFactor(x); }
    float topHalfWidth(float x) const {
        float hood = d.halfWidth * 0.88f, roof = d.halfWidth * d.roofWidth;
        float w = hood;
        if (onRoof(x)) w = roof;
        else if (onWindscreen(x)) w = hood + (roof - hood) * (d.cowlX - x) / (d.cowlX - d.roofFrontX);
        else if (onRearGlass(x)) w = hood + (roof - hood) * (x - d.rearGlassBaseX) / (d.roofRearX - d.rearGlassBaseX);
        return w * endFactor(x);
    }
    float sill(float x) const {
        float y = d.sillY;
        if (x > xFront - 0.45f) y += 0.09f * (x - (xFront - 0.45f)) / 0.45f;
        // The underside rises toward the tail; over pipes that end under the
        // tail it is up before their tips, so the smoke leaves in the open.
        float rampStart = rearX - kArchRadius, rampEnd = xRear;
        if (pipesUnder) {
            float tipX = kCarTable[car].exhaustX;
            rampEnd = tipX + 0.03f;
            rampStart = std::min(rampStart, tipX + 0.15f);
            if (rampStart <= rampEnd) rampStart = tipX + 0.1f;
        }
        if (x < rampStart) y += (rearBottomY - d.sillY) * clampf((rampStart - x) / (rampStart - rampEnd), 0, 1);
        return y;
    }
    float arch(float x) const {
        float best = -10;
        for (auto [wx, wy] : {std::pair{frontX, wheelYFront}, std::pair{rearX, wheelYRear}}) {
            float dx = x - wx;
            if (std::fabs(dx) < kArchRadius) best = std::max(best, wy + std::sqrt(kArchRadius * kArchRadius - dx * dx));
        }
        return best;
    }
    float sillWithArch(float x) const { return std::max(sill(x), arch(x)); }
    float crown(float x) const { return onRoof(x) ? 0.04f : (greenhouse(x) ? 0.03f : 0.035f); }
};

// ---------------------------------------------------------------- body mesh

enum Part { kUnder, kWell, kSide, kBodyTop, kSideGlass, kWindscreen, kRoof, kRearGlass, kHood, kDeck, kFront, kRear };

bool isGlass(Part p) { return p == kSideGlass || p == kWindscreen || p == kRearGlass; }

struct BodyTriangle {
    Vec3 p[3];
    Part part;
    Vec3 normal;
};

// The ring of one cross-section, from the bottom centre up the +z side to the
// top centre (10 points); the -z side mirrors it.
std::vector<Vec3> sectionRing(const CarShape& s, float x) {
    float floorY = s.sill(x) + 0.02f;
    float sillY = s.sillWithArch(x);
    float belt = s.belt(x);
    float wl = s.lowerHalfWidth(x);
    float wz = std::min(s.wellZ, wl * 0.9f);
    float top = s.top(x);
    float topSide = s.topSide(x);
    float topW = std::min(s.topHalfWidth(x), s.shoulderHalfWidth(x) - 0.01f);
    float innerZ = std::min(topW * 0.7f, s.wellZ - 0.04f);
    float crown = s.crown(x);
    float inner = top + crown * (1 - (innerZ / topW) * (innerZ / topW)) + (topSide - top);
    std::vector<Vec3> r;
    r.push_back({x, floorY, 0});
    r.push_back({x, floorY, wz});
    r.push_back({x, std::max(floorY, sillY), wz});
    r.push_back({x, sillY, wl * 0.96f});
    r.push_back({x, std::min(sillY + 0.10f, belt - 0.07f), wl});
    r.push_back({x, belt - 0.03f, wl * 0.995f});
    r.push_back({x, belt + 0.03f, s.shoulderHalfWidth(x)});
    r.push_back({x, topSide, topW});
    r.push_back({x, std::max(inner - 0.015f, top + crown * 0.5f), innerZ});
    r.push_back({x, top + crown, 0});
    return r;
}

Part segmentPart(const CarShape& s, int seg, float x) {
    switch (seg) {
        case 0: return kUnder;
        case 1: return kWell;
        case 2: return s.arch(x) > s.sill(x) ? kWell : kUnder;
        case 3: case 4: return kSide;
        case 5: return kSide;
        case 6: return s.greenhouse(x) ? kSideGlass : kBodyTop;
        default:
            if (s.onRoof(x)) return kRoof;
            if (s.onWindscreen(x)) return kWindscreen;
            if (s.onRearGlass(x)) return kRearGlass;
            return x > s.d.cowlX ? kHood : kDeck;
    }
}

std::vector<float> stations(const CarShape& s) {
    std::vector<float> xs;
    const float step = 0.11f;
    for (float x = s.xRear; x < s.xFront - 0.02f; x += step) xs.push_back(x);
    xs.push_back(s.xFront);
    for (float k : {s.d.cowlX, s.d.roofFrontX, s.d.roofRearX, s.d.rearGlassBaseX, s.xRear + 0.12f, s.xFront - 0.08f})
        xs.push_back(k);
    for (float wx : {s.frontX, s.rearX})
        for (float dx : {-kArchRadius, -0.45f, -0.3f, -0.15f, 0.0f, 0.15f, 0.3f, 0.45f, kArchRadius}) xs.push_back(wx + dx);
    std::sort(xs.begin(), xs.end());
    std::vector<float> out;
    for (float x : xs)
        if (x >= s.xRear && x <= s.xFront && (out.empty() || x - out.back() > 0.03f)) out.push_back(x);
    if (out.back() < s.xFront - 1e-4f) out.back() = s.xFront;
    return out;
}

std::vector<BodyTriangle> bodyShell(const CarShape& s) {
    std::vector<BodyTriangle> tris;
    auto add = [&](Vec3 a, Vec3 b, Vec3 c, Vec3 facing, Part part) {
        Vec3 n = cross(b - a, c - a);
        if (length(n) < 2e-5f) return;
        n = normalize(n);
        if (dot(n, facing) < 0) {
            std::swap(b, c);
            n = -n;
        }
        tris.push_back({{a, b, c}, part, n});
    };
    const std::vector<float> xs = stations(s);
    std::vector<std::vector<Vec3>> rings;
    for (float x : xs) rings.push_back(sectionRing(s, x));
    for (size_t i = 0; i + 1 < rings.size(); ++i) {
        const auto& r0 = rings[i];
        const auto& r1 = rings[i + 1];
        float xm = (xs[i] + xs[i + 1]) * 0.5f;
        for (int seg = 0; seg + 1 < int(r0.size()); ++seg) {
            Part part = segmentPart(s, seg, xm);
            for (float side : {1.0f, -1.0f}) {
                auto m = [side](Vec3 p) { return Vec3{p.x, p.y, p.z * side}; };
                Vec3 a = m(r0[seg]), b = m(r0[seg + 1]), c = m(r1[seg + 1]), d = m(r1[seg]);
                float dz = (r0[seg + 1].z + r1[seg + 1].z - r0[seg].z - r1[seg].z) * 0.5f;
                float dy = (r0[seg + 1].y + r1[seg + 1].y - r0[seg].y - r1[seg].y) * 0.5f;
                Vec3 facing{0, -dz, dy * side};
                add(a, b, c, facing, part);
                add(a, c, d, facing, part);
            }
        }
    }
    // End caps, fanned from the middle of each end ring.
    for (int end = 0; end < 2; ++end) {
        const auto& r = end == 0 ? rings.front() : rings.back();
        std::vector<Vec3> loop;
        for (size_t k = 0; k < r.size(); ++k) loop.push_back(r[k]);
        for (size_t k = r.size() - 2; k >= 1; --k) loop.push_back({r[k].x, r[k].y, -r[k].z});
        Vec3 c;
        for (auto p : loop) c += p;
        c = c * (1.0f / loop.size());
        Vec3 facing{end == 0 ? -1.0f : 1.0f, 0, 0};
        for (size_t k = 0; k < loop.size(); ++k)
            add(c, loop[k], loop[(k + 1) % loop.size()], facing, end == 0 ? kRear : kFront);
    }
    return tris;
}

// ---------------------------------------------------------------- texture

// The body picture is an atlas of orthographic views: the side (top half),
// the top (a quarter) and the front and rear (an eighth each).
constexpr int kBodyTexSize = 512;
struct ViewBox {
    float u0, v0, u1, v1;   // region of the atlas
    float a0, a1, b0, b1;   // the two world ranges it spans (across, down)
};

enum View { kSideView, kTopView, kFrontView, kRearView };

struct Atlas {
    ViewBox box[4];
    explicit Atlas(const CarShape& s) {
        float x0 = s.xRear - 0.06f, x1 = s.xFront + 0.06f;
        float y0 = -1.0f, y1 = 1.35f;
        float z0 = -1.5f, z1 = 1.5f;
        box[kSideView] = {0, 0, 1, 0.5f, x0, x1, y1, y0};          // u: x, v: y downward
        box[kTopView] = {0, 0.5f, 1, 0.75f, x0, x1, z0, z1};       // u: x, v: z
        box[kFrontView] = {0, 0.75f, 0.5f, 1, z1, z0, y1, y0};     // u: z from +z, v: y downward
        box[kRearView] = {0.5f, 0.75f, 1, 1, z0, z1, y1, y0};
    }
    // Atlas coordinates of a body point seen in a view.
    Vec2 uv(View v, Vec3 p) const {
        const ViewBox& b = box[v];
        float a = 0, c = 0;
        switch (v) {
            case kSideView: a = p.x; c = p.y; break;
            case kTopView: a = p.x; c = p.z; break;
            case kFrontView: case kRearView: a = p.z; c = p.y; break;
        }
        float fu = (a - b.a0) / (b.a1 - b.a0), fv = (c - b.b0) / (b.b1 - b.b0);
        return {b.u0 + (b.u1 - b.u0) * fu, b.v0 + (b.v1 - b.v0) * fv};
    }
};

View viewForNormal(Vec3 n) {
    float ax = std::fabs(n.x), ay = std::fabs(n.y), az = std::fabs(n.z);
    if (az >= ax && az >= ay) return kSideView;
    if (ay >= ax) return kTopView;
    return n.x > 0 ? kFrontView : kRearView;
}

// Trim swatches: solid colours in eight columns.
enum Swatch { kBlack, kChrome, kPaint, kAccent, kDarkGrey, kRedLamp, kGlass, kRubber };
Vec2 swatchUv(Swatch s) { return {(int(s) + 0.5f) / 8.0f, 0.5f}; }

Rgb glassColour(float y, float x) {
    float streak = std::fabs(std::fmod(x * 0.9f + y * 1.4f + 10.0f, 1.2f) - 0.6f) < 0.06f ? 0.08f : 0.0f;
    float t = clampf((y + 0.2f) / 1.2f, 0, 1);
    return mix(rgb255(20, 28, 40), rgb255(70, 90, 115), t) + Rgb{streak, streak, streak * 1.2f};
}

// What the body looks like at a point of its surface.
Rgb surfaceColour(const CarShape& s, Vec3 p, Part part) {
    const CarDesign& d = s.d;
    const float az = std::fabs(p.z);
    const float w = s.lowerHalfWidth(p.x);
    const float belt = s.belt(p.x);
    const Rgb black = rgb255(18, 18, 20), chrome = rgb255(190, 192, 198), darkTrim = rgb255(38, 38, 42);

    if (part == kUnder || part == kWell) return rgb255(14, 14, 16);

    // Lamps first: they are boxes in space, seen from whatever side faces them.
    const float lampY = d.noseY - (d.lamps == kSlimLamps ? 0.10f : 0.16f);
    const float lampH = d.lamps == kSlimLamps ? 0.06f : (d.lamps == kRoundLamps ? 0.11f : 0.09f);
    const float lampZ0 = w * (d.lamps == kSlimLamps ? 0.45f : 0.52f), lampZ1 = w * 0.9f;
    if (p.x > s.xFront - 0.22f && std::fabs(p.y - lampY) < lampH && az > lampZ0 && az < lampZ1) {
        if (d.lamps == kRoundLamps) {
            float cz = (lampZ0 + lampZ1) * 0.5f, rz = (lampZ1 - lampZ0) * 0.5f;
            float e = ((az - cz) / rz) * ((az - cz) / rz) + ((p.y - lampY) / lampH) * ((p.y - lampY) / lampH);
            if (e < 1) return e < 0.45f ? rgb255(255, 252, 235) : rgb255(200, 205, 215);
        } else {
            bool rim = std::fabs(p.y - lampY) > lampH * 0.7f || az < lampZ0 + 0.03f || az > lampZ1 - 0.03f;
            return rim ? rgb255(150, 155, 165) : rgb255(250, 250, 240);
        }
    }
    if (p.x > s.xFront - 0.25f && az > w * 0.84f && std::fabs(p.y - (lampY - lampH - 0.05f)) < 0.03f)
        return rgb255(255, 150, 20);   // indicators
    const float tailY = d.tailY - 0.12f;
    if (p.x < s.xRear + 0.16f && std::fabs(p.y - tailY) < 0.07f && az > w * 0.42f && az < w * 0.95f) {
        bool inner = std::fabs(p.y - tailY) < 0.04f;
        if (az < w * 0.55f) return rgb255(235, 235, 235);   // reversing lamp
        return inner ? rgb255(255, 40, 30) : rgb255(150, 10, 12);
    }

    if (part == kFront) {
        float grilleTop = lampY - 0.02f, grilleBottom = d.sillY + 0.2f;
        if (az < w * 0.42f && p.y < grilleTop && p.y > grilleBottom) {
            bool slat = std::fmod(p.y - grilleBottom, 0.06f) < 0.018f;
            return slat ? rgb255(70, 70, 75) : black;
        }
        if (az < 0.3f && std::fabs(p.y - (grilleBottom - 0.08f)) < 0.06f) return rgb255(235, 235, 225);   // plate
        if (p.y < d.sillY + 0.12f) return darkTrim;
    }
    if (part == kRear) {
        float plateY = tailY - 0.2f;
        if (az < 0.3f && std::fabs(p.y - plateY) < 0.07f) {
            bool digit = std::fmod(az * 10.0f + 0.5f, 1.0f) < 0.45f && std::fabs(p.y - plateY) < 0.04f;
            return digit ? rgb255(30, 30, 35) : rgb255(240, 235, 200);
        }
        if (p.y < s.rearBottomY + 0.1f) return darkTrim;
    }

    if (isGlass(part)) {
        if (part == kSideGlass) {
            float topY = s.top(p.x);
            if (p.y < belt + 0.06f) return black;                          // rubber line
            if (p.y > topY - 0.05f) return d.livery == kBlackRoof ? black : d.paint * 0.9f;
            if (std::fabs(p.x - s.bPillarX) < 0.06f) return black;        // B pillar
            if (p.x > d.cowlX - 0.14f) return d.paint * 0.95f;            // A pillar foot
            if (!d.fourDoors && p.x < d.rearGlassBaseX + 0.35f) return d.paint;   // C pillar
            if (d.fourDoors && p.x < d.rearGlassBaseX + 0.22f) return d.paint;
            return glassColour(p.y, p.x);
        }
        float edge = s.topHalfWidth(p.x);
        if (az > edge - 0.08f) return black;   // frame
        if (part == kWindscreen && p.x > d.cowlX - 0.06f) return black;
        return glassColour(p.y, p.x);
    }

    // Paintwork.
    Rgb c = d.paint;
    if (d.livery == kTwoTone && p.y < (d.sillY + belt) * 0.5f) c = d.accent;
    if (d.livery == kBlackRoof && part == kRoof) c = black;
    if (d.livery == kTwinStripes && part != kSide && az > 0.1f && az < 0.3f) c = d.accent;
    if (d.livery == kTwinStripes && part == kFront && az > 0.1f && az < 0.3f && p.y > lampY) c = d.accent;
    if (d.livery == kSideStripe && part == kSide && std::fabs(p.y - (belt - 0.12f)) < 0.035f) c = d.accent;
    if (d.livery == kRally) {
        if (part == kSide) {
            float u = p.x - p.y * 0.6f;
            if (std::fmod(u + 20.0f, 1.6f) < 0.35f && p.y < belt - 0.02f) c = d.accent;
            float dx = p.x - (s.bPillarX + 0.45f), dy = p.y - (belt - 0.22f);
            if (dx * dx + dy * dy < 0.16f * 0.16f) c = rgb255(245, 245, 245);   // door roundel
            if (dx * dx + dy * dy < 0.09f * 0.09f) c = rgb255(20, 20, 20);
        }
        if ((part == kHood || part == kRoof) && az < 0.22f) c = d.accent;
    }

    // Panel lines and fittings.
    auto seam = [&](float a, float b) { return std::fabs(a - b) < 0.012f; };
    if (part == kSide) {
        if (p.y < s.sill(p.x) + 0.06f) return darkTrim;   // rocker
        for (auto [wx, wy] : {std::pair{s.frontX, s.wheelYFront}, std::pair{s.rearX, s.wheelYRear}}) {
            float r = std::sqrt((p.x - wx) * (p.x - wx) + (p.y - wy) * (p.y - wy));
            if (r > kArchRadius - 0.005f && r < kArchRadius + 0.04f) return darkTrim;
        }
        float doorFront = d.cowlX - 0.08f;
        float doorRear = d.fourDoors ? d.rearGlassBaseX + 0.2f : s.bPillarX - 0.02f;
        bool inDoorHeight = p.y > s.sill(p.x) + 0.07f && p.y < belt + 0.02f;
        if (inDoorHeight && (seam(p.x, doorFront) || seam(p.x, doorRear) || (d.fourDoors && seam(p.x, s.bPillarX))))
            c = c * 0.45f;
        float handleY = belt - 0.08f;
        for (float hx : {s.bPillarX - 0.22f, d.fourDoors ? doorRear + 0.05f : -99.0f})
            if (std::fabs(p.x - hx) < 0.08f && std::fabs(p.y - handleY) < 0.018f) c = chrome;
    }
    if (part == kHood && (seam(p.x, d.cowlX + 0.07f) || seam(az, s.topHalfWidth(p.x) - 0.06f))) c = c * 0.5f;
    if (part == kDeck && seam(p.x, d.rearGlassBaseX - 0.06f)) c = c * 0.5f;
    // Soft shading: darker low down, as if the street's light came from above.
    float shade = 0.78f + 0.22f * clampf((p.y - d.sillY) / (d.roofY - d.sillY), 0, 1);
    return c * shade;
}

struct ViewRaster {
    int x0, y0, w, h;
    std::vector<float> depth;
    std::vector<Vec3> point;
    std::vector<int> part;
};

// Rasterises the shell into one region of the atlas, keeping for every texel
// the body point that the view sees there.
ViewRaster rasterView(const std::vector<BodyTriangle>& tris, const Atlas& atlas, View view) {
    const ViewBox& b = atlas.box[view];
    ViewRaster r;
    r.x0 = int(b.u0 * kBodyTexSize);
    r.y0 = int(b.v0 * kBodyTexSize);
    r.w = int((b.u1 - b.u0) * kBodyTexSize);
    r.h = int((b.v1 - b.v0) * kBodyTexSize);
    r.depth.assign(size_t(r.w) * r.h, -1e9f);
    r.point.assign(size_t(r.w) * r.h, Vec3{});
    r.part.assign(size_t(r.w) * r.h, -1);
    auto toward = [view](Vec3 p) {
        switch (view) {
            case kSideView: return p.z;
            case kTopView: return p.y;
            case kFrontView: return p.x;
            default: return -p.x;
        }
    };
    for (const auto& t : tris) {
        float px[3], py[3];
        for (int k = 0; k < 3; ++k) {
            Vec2 uv = atlas.uv(view, t.p[k]);
            px[k] = uv.x * kBodyTexSize - r.x0;
            py[k] = uv.y * kBodyTexSize - r.y0;
        }
        float area = (px[1] - px[0]) * (py[2] - py[0]) - (px[2] - px[0]) * (py[1] - py[0]);
        if (std::fabs(area) < 1e-9f) continue;
        int ix0 = std::max(0, int(std::floor(std::min({px[0], px[1], px[2]}))));
        int ix1 = std::min(r.w - 1, int(std::ceil(std::max({px[0], px[1], px[2]}))));
        int iy0 = std::max(0, int(std::floor(std::min({py[0], py[1], py[2]}))));
        int iy1 = std::min(r.h - 1, int(std::ceil(std::max({py[0], py[1], py[2]}))));
        for (int y = iy0; y <= iy1; ++y)
            for (int x = ix0; x <= ix1; ++x) {
                float cx = x + 0.5f, cy = y + 0.5f;
                float b0 = ((px[1] - cx) * (py[2] - cy) - (px[2] - cx) * (py[1] - cy)) / area;
                float b1 = ((px[2] - cx) * (py[0] - cy) - (px[0] - cx) * (py[2] - cy)) / area;
                float b2 = 1 - b0 - b1;
                if (b0 < -1e-4f || b1 < -1e-4f || b2 < -1e-4f) continue;
                Vec3 p = t.p[0] * b0 + t.p[1] * b1 + t.p[2] * b2;
                float dpt = toward(p);
                size_t i = size_t(y) * r.w + x;
                if (dpt > r.depth[i]) {
                    r.depth[i] = dpt;
                    r.point[i] = p;
                    r.part[i] = t.part;
                }
            }
    }
    return r;
}

gen::Image bodyTexture(const CarShape& s, const std::vector<BodyTriangle>& tris, const Atlas& atlas) {
    gen::Image img(kBodyTexSize, kBodyTexSize, 3);
    fillImage(img, s.d.paint * 0.8f);
    for (View v : {kSideView, kTopView, kFrontView, kRearView}) {
        ViewRaster r = rasterView(tris, atlas, v);
        std::vector<Rgb> colour(r.point.size());
        std::vector<bool> have(r.point.size(), false);
        for (size_t i = 0; i < r.point.size(); ++i)
            if (r.part[i] >= 0) {
                colour[i] = surfaceColour(s, r.point[i], Part(r.part[i]));
                have[i] = true;
            }
        // Grow the colours into the empty texels so mipmaps do not pull in the background.
        for (int pass = 0; pass < 6; ++pass) {
            std::vector<bool> next = have;
            std::vector<Rgb> nextColour = colour;
            for (int y = 0; y < r.h; ++y)
                for (int x = 0; x < r.w; ++x) {
                    size_t i = size_t(y) * r.w + x;
                    if (have[i]) continue;
                    Rgb sum;
                    int n = 0;
                    for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
                        int nx = x + dx, ny = y + dy;
                        if (nx < 0 || ny < 0 || nx >= r.w || ny >= r.h) continue;
                        size_t j = size_t(ny) * r.w + nx;
                        if (have[j]) { sum = sum + colour[j]; ++n; }
                    }
                    if (n) { nextColour[i] = sum * (1.0f / n); next[i] = true; }
                }
            have.swap(next);
            colour.swap(nextColour);
        }
        for (int y = 0; y < r.h; ++y)
            for (int x = 0; x < r.w; ++x) {
                size_t i = size_t(y) * r.w + x;
                if (have[i]) blendPixel(img, r.x0 + x, r.y0 + y, colour[i], 1);
            }
    }
    addGrain(img, 0.015f, 0.0f, 64, 11 + s.car);
    return img;
}

gen::Image trimTexture(const CarDesign& d) {
    gen::Image img(64, 64, 3);
    const Rgb colours[8] = {rgb255(16, 16, 18), rgb255(200, 202, 208), d.paint, d.accent,
                            rgb255(50, 50, 54), rgb255(230, 30, 25), rgb255(40, 50, 65), rgb255(24, 24, 24)};
    for (int i = 0; i < 8; ++i) fillRect(img, i * 8.0f, 0, i * 8.0f + 8, 64, colours[i]);
    return img;
}

// ---------------------------------------------------------------- small parts

struct PartBuilder {
    MeshBuilder& mesh;
    int material;
    // A box from its centre and half sizes, coloured by one swatch.
    void box(Vec3 c, Vec3 h, Swatch s) {
        Vec2 uv = swatchUv(s);
        Vec3 v[8];
        for (int i = 0; i < 8; ++i)
            v[i] = {c.x + ((i & 1) ? h.x : -h.x), c.y + ((i & 2) ? h.y : -h.y), c.z + ((i & 4) ? h.z : -h.z)};
        const int faces[6][4] = {{0, 2, 6, 4}, {1, 5, 7, 3}, {0, 4, 5, 1}, {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 6, 7, 5}};
        const Vec3 normals[6] = {{-1, 0, 0}, {1, 0, 0}, {0, -1, 0}, {0, 1, 0}, {0, 0, -1}, {0, 0, 1}};
        for (int f = 0; f < 6; ++f)
            mesh.quad(material, v[faces[f][0]], v[faces[f][1]], v[faces[f][2]], v[faces[f][3]], uv, uv, uv, uv, normals[f]);
    }
    // A tube along x from x0 to x1 (x1 the open end), six-sided.
    void pipe(Vec3 start, float x1, float radius) {
        const int n = 8;
        Vec2 outer = swatchUv(kChrome), inner = swatchUv(kBlack);
        for (int i = 0; i < n; ++i) {
            float a0 = 2 * kPi * i / n, a1 = 2 * kPi * (i + 1) / n;
            Vec3 o0{0, std::cos(a0) * radius, std::sin(a0) * radius}, o1{0, std::cos(a1) * radius, std::sin(a1) * radius};
            Vec3 p0 = start + o0, p1 = start + o1;
            Vec3 q0{x1, p0.y, p0.z}, q1{x1, p1.y, p1.z};
            Vec3 mid = (o0 + o1) * 0.5f;
            mesh.quad(material, p0, p1, q1, q0, outer, outer, outer, outer, mid);
            Vec3 tip{x1, start.y, start.z};
            mesh.tri(material, tip, q0, q1, inner, inner, inner, Vec3{x1 < start.x ? -1.0f : 1.0f, 0, 0});
        }
    }
};

void addFittings(const CarShape& s, MeshBuilder& mesh, int trim) {
    const CarDesign& d = s.d;
    PartBuilder pb{mesh, trim};
    // Door mirrors.
    float mx = d.cowlX - 0.18f, my = s.belt(mx) + 0.1f;
    float mz = s.shoulderHalfWidth(mx) + 0.1f;
    for (float side : {1.0f, -1.0f}) {
        pb.box({mx, my, side * mz}, {0.09f, 0.06f, 0.09f}, kPaint);
        pb.box({mx + 0.02f, my - 0.03f, side * (mz - 0.11f)}, {0.04f, 0.02f, 0.04f}, kBlack);
    }
    // Spoilers.
    float deck = s.top(s.xRear + 0.35f);
    switch (d.spoiler) {
        case kLip:
            pb.box({s.xRear + 0.2f, deck + 0.035f, 0}, {0.12f, 0.035f, d.halfWidth * 0.8f}, kPaint);
            break;
        case kWing:
        case kBigWing: {
            float h = d.spoiler == kBigWing ? 0.42f : 0.26f;
            float x = s.xRear + 0.32f;
            for (float side : {1.0f, -1.0f})
                pb.box({x, deck + h * 0.5f, side * d.halfWidth * 0.62f}, {0.06f, h * 0.5f, 0.03f}, kBlack);
            Swatch wing = d.spoiler == kBigWing ? kAccent : kPaint;
            pb.box({x - 0.05f, deck + h + 0.025f, 0}, {0.24f, 0.025f, d.halfWidth * 0.96f}, wing);
            for (float side : {1.0f, -1.0f})
                pb.box({x - 0.05f, deck + h, side * d.halfWidth * 0.97f}, {0.26f, 0.08f, 0.015f}, kBlack);
            break;
        }
        case kRoofSpoiler:
            pb.box({d.roofRearX - 0.1f, d.roofY + 0.02f, 0}, {0.16f, 0.03f, d.halfWidth * d.roofWidth * 0.95f}, kPaint);
            break;
        case kNoSpoiler: break;
    }
    // Exhaust pipes: from under the tail to the table's tips.
    for (float side : {1.0f, -1.0f}) {
        Vec3 tip = exhaustTip(s.car, side);
        Vec3 start{tip.x + 0.55f, tip.y, tip.z};
        // Some tips sit close behind or beside the rear tyres (the saloon's even
        // inside their circle): such pipes get thinner and move inboard, their
        // end still covering the tip.
        const float tyreInner = s.rearZ - d.tyreHalfWidth - kTyreBulge - 0.02f;
        float radius = 0.065f;
        if (std::fabs(tip.z) + radius > tyreInner) radius = std::max(0.04f, tyreInner - std::fabs(tip.z));
        if (std::fabs(tip.z) + radius > tyreInner) start.z = side * (tyreInner - radius);
        pb.pipe(start, tip.x, radius);
    }
}

// ---------------------------------------------------------------- wheels

gen::Image rimTexture(const CarDesign& d, int car) {
    const int n = 256;
    gen::Image img(n, n, 3);
    const float scale = 0.46f / (n * 0.5f);   // wheel units per texel
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            float wx = (x + 0.5f - n * 0.5f) * scale, wy = (n * 0.5f - (y + 0.5f)) * scale;
            float r = std::sqrt(wx * wx + wy * wy), th = std::atan2(wy, wx);
            Rgb c = rgb255(10, 10, 10);
            float sheen = 0.82f + 0.22f * std::cos(th - 0.9f);
            Rgb metal = d.rimColour * sheen;
            if (r <= 0.45f && r > 0.32f) {
                c = rgb255(28, 28, 30);
                if (r > 0.335f && r < 0.345f) c = rgb255(45, 45, 48);
                float letter = std::fmod(th + 10 * kPi, 2 * kPi / 24);
                if (r > 0.39f && r < 0.41f && letter < 0.09f) c = rgb255(70, 70, 72);
            } else if (r <= 0.32f && r > 0.295f) {
                c = rgb255(215, 215, 220) * sheen;
            } else if (r <= 0.295f) {
                Rgb gap = rgb255(16, 16, 18);
                if (r > 0.11f && r < 0.26f) {
                    gap = rgb255(80, 80, 84);   // brake disc behind the spokes
                    if (std::fmod(th * 9 + r * 30 + 20 * kPi, 2.0f) < 0.25f) gap = rgb255(50, 50, 54);
                }
                bool solid = false;
                float k;
                switch (d.rim) {
                    case kFiveSpoke: {
                        k = std::fmod(th + 10 * kPi, 2 * kPi / 5) - kPi / 5;
                        solid = std::fabs(k) * r < 0.035f + 0.03f * (1 - r / 0.3f) || r < 0.1f;
                        break;
                    }
                    case kMesh: {
                        float a = std::sin(10 * th + r * 22), b = std::sin(10 * th - r * 22);
                        solid = std::fabs(a) < 0.28f || std::fabs(b) < 0.28f || r < 0.09f || r > 0.27f;
                        break;
                    }
                    case kDish: {
                        k = std::fmod(th + 10 * kPi, 2 * kPi / 8) - kPi / 8;
                        solid = r > 0.2f || std::fabs(k) * r < 0.016f || r < 0.08f;
                        if (r > 0.2f) metal = rgb255(225, 225, 230) * sheen;
                        break;
                    }
                    case kTurbine: {
                        float f = std::fmod(th / (2 * kPi) * 12 + r * 5 + 100, 1.0f);
                        solid = f < 0.55f || r < 0.09f || r > 0.275f;
                        break;
                    }
                    case kSteel: {
                        solid = true;
                        for (int i = 0; i < 6; ++i) {
                            float a = 2 * kPi * i / 6;
                            float hx = wx - std::cos(a) * 0.19f, hy = wy - std::sin(a) * 0.19f;
                            if (hx * hx + hy * hy < 0.045f * 0.045f) solid = false;
                        }
                        metal = d.rimColour * (0.75f + 0.1f * std::cos(th));
                        break;
                    }
                    case kSplitSpoke: {
                        k = std::fmod(th + 10 * kPi, 2 * kPi / 6) - kPi / 6;
                        float split = r > 0.18f ? std::fabs(std::fabs(k) - 0.09f * (r - 0.18f) / 0.1f) : std::fabs(k);
                        solid = split * r < 0.02f + 0.015f * (1 - r / 0.3f) || r < 0.1f;
                        break;
                    }
                }
                c = solid ? metal : gap;
                if (r < 0.1f && r > 0.085f) c = metal * 0.6f;
                for (int i = 0; i < 5; ++i) {   // wheel nuts
                    float a = 2 * kPi * i / 5 + 0.3f;
                    float nx = wx - std::cos(a) * 0.065f, ny = wy - std::sin(a) * 0.065f;
                    if (nx * nx + ny * ny < 0.012f * 0.012f) c = rgb255(230, 230, 235);
                }
                if (r < 0.035f) c = car % 2 ? rgb255(30, 30, 34) : d.accent;   // centre cap
            }
            blendPixel(img, x, y, c, 1);
        }
    return img;
}

gen::Image tyreTexture() {
    gen::Image img(64, 64, 3);
    fillImage(img, rgb255(26, 26, 27));
    for (int i = 0; i < 8; ++i) {   // tread blocks across
        float x = i * 8.0f;
        fillRect(img, x + 1, 4, x + 6, 28, rgb255(36, 36, 37));
        fillRect(img, x + 3, 34, x + 8, 60, rgb255(36, 36, 37));
    }
    fillRect(img, 0, 30, 64, 33, rgb255(16, 16, 16));
    return img;
}

gen::Ms3dModel buildWheel(int car, const CarDesign& d, const std::string& folder, TextureStore& textures) {
    MeshBuilder mesh;
    MaterialInfo face{"rim", textures.add(folder + "rim.bmp", rimTexture(d, car))};
    MaterialInfo tread{"tyre", textures.add("base/cars/shared/tyre.tga", tyreTexture())};
    face.diffuse = tread.diffuse = {1, 1, 1};
    face.specular = {0.5f, 0.5f, 0.5f};
    face.shininess = 40;
    int mFace = mesh.addMaterial(face), mTread = mesh.addMaterial(tread);
    const float R = kWheelRadius, hw = d.tyreHalfWidth;
    const float dish = d.rim == kDish ? 0.1f : (d.rim == kSteel ? 0.04f : 0.07f);
    // Profile of the wheel from the outer face's centre round to the inner face's
    // centre: (radius, z) with the face UV mode of each band.
    struct Ring { float r, z; bool face; };
    const std::vector<Ring> profile = {
        {0.0f, hw - dish + 0.03f, true}, {0.05f, hw - dish + 0.02f, true}, {0.2f, hw - dish * 0.55f, true},
        {0.29f, hw - 0.03f, true}, {0.315f, hw - 0.005f, true}, {0.33f, hw, true}, {0.39f, hw + kTyreBulge, true},
        {R - 0.03f, hw, true}, {R, hw - 0.05f, false}, {R, -hw + 0.05f, false}, {R - 0.03f, -hw, false},
        {0.3f, -hw, false}, {0.0f, -hw + 0.05f, false}};
    const int n = 24;
    auto faceUv = [](float x, float y) { return Vec2{0.5f + x / 0.92f, 0.5f - y / 0.92f}; };
    for (int i = 0; i < n; ++i) {
        float a0 = 2 * kPi * i / n, a1 = 2 * kPi * (i + 1) / n;
        for (size_t k = 0; k + 1 < profile.size(); ++k) {
            const Ring& p = profile[k];
            const Ring& q = profile[k + 1];
            Vec3 p0{std::cos(a0) * p.r, std::sin(a0) * p.r, p.z}, p1{std::cos(a1) * p.r, std::sin(a1) * p.r, p.z};
            Vec3 q0{std::cos(a0) * q.r, std::sin(a0) * q.r, q.z}, q1{std::cos(a1) * q.r, std::sin(a1) * q.r, q.z};
            // Outward: away from the axis for the tread, along the axis for the faces.
            Vec3 mid = (p0 + p1 + q0 + q1) * 0.25f;
            Vec3 radial{mid.x, mid.y, 0};
            float dr = q.r - p.r, dz = q.z - p.z;
            Vec3 facing = normalize(radial) * (-dz) + Vec3{0, 0, dr};
            if (k + 1 == profile.size() - 1 || k == profile.size() - 3) facing = {0, 0, -1};
            if (p.face && q.face) {
                mesh.quad(mFace, p0, p1, q1, q0, faceUv(p0.x, p0.y), faceUv(p1.x, p1.y), faceUv(q1.x, q1.y),
                          faceUv(q0.x, q0.y), facing);
            } else if (!p.face && !q.face && k + 2 < profile.size() - 1) {
                float u0 = float(i) / n * 4, u1 = float(i + 1) / n * 4;
                float v0 = 0.5f + p.z / (2 * hw), v1 = 0.5f + q.z / (2 * hw);
                mesh.quad(mTread, p0, p1, q1, q0, {u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}, facing);
            } else {
                Vec2 dark{0.01f, 0.01f};   // the inner side: a dark corner of the rim picture
                mesh.quad(mFace, p0, p1, q1, q0, dark, dark, dark, dark, facing);
            }
        }
    }
    mesh.smooth(50);
    return mesh.build();
}

}  // namespace

CarModels buildCar(int car, TextureStore& textures) {
    const CarShape shape(car);
    const CarDesign& d = shape.d;
    const std::string folder = "base/cars/" + std::to_string(car + 1) + "/";
    const Atlas atlas(shape);
    const std::vector<BodyTriangle> shell = bodyShell(shape);

    MeshBuilder mesh;
    MaterialInfo bodyMat{"body", textures.add(folder + "body.bmp", bodyTexture(shape, shell, atlas))};
    bodyMat.diffuse = {1, 1, 1};
    bodyMat.specular = {0.8f, 0.8f, 0.8f};
    bodyMat.shininess = 60;
    MaterialInfo trimMat{"trim", textures.add(folder + "trim.bmp", trimTexture(d))};
    trimMat.diffuse = {1, 1, 1};
    int body = mesh.addMaterial(bodyMat), trim = mesh.addMaterial(trimMat);

    for (const auto& t : shell) {
        Vec2 uv[3];
        int mat = body;
        if (t.part == kUnder || t.part == kWell || t.normal.y < -0.6f) {
            mat = trim;
            for (auto& u : uv) u = swatchUv(kBlack);
        } else {
            View v = viewForNormal(t.normal);
            for (int k = 0; k < 3; ++k) uv[k] = atlas.uv(v, t.p[k]);
        }
        mesh.tri(mat, t.p[0], t.p[1], t.p[2], uv[0], uv[1], uv[2], t.normal);
    }
    mesh.smooth(38);
    MeshBuilder fittings;
    fittings.addMaterial(bodyMat);
    int fitTrim = fittings.addMaterial(trimMat);
    addFittings(shape, fittings, fitTrim);
    mesh.append(fittings);

    CarModels out;
    out.body = mesh.build();
    out.wheel = buildWheel(car, d, folder, textures);
    out.tyreHalfWidth = d.tyreHalfWidth;
    return out;
}

}  // namespace models
