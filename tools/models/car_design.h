// The designs of the twelve cars and the outline every body is lofted from:
// side profile, plan width, wheel arches and wings over the wheels.
#pragma once
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "cars.h"
#include "paint.h"

namespace models {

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

extern const CarDesign kDesigns[kCarCount];

constexpr float kArchRadius = 0.57f;
constexpr float kTyreBulge = 0.012f;   // the sidewall stands out of the tread's width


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

}  // namespace models
