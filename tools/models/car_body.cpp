/*
 * Builds a car body by joining cross-sections along x into a shell, then paints that shell's own
 * texture. Each of four straight-on views is rasterised to find which body point every texel
 * shows, surfaceColour gives that point a colour, and the shell's triangles are mapped back
 * through the same Atlas, so painting and mapping agree. The rasters are needed twice, for the
 * picture and then to test whether a view really sees a triangle; what no view shows well takes a
 * flat swatch from a second, small texture. Mirrors, spoilers and exhaust pipes are added last
 * from simple solids.
 */
#include "car_body.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "mesh.h"
#include "paint.h"
#include "polygon.h"

namespace models {
namespace {

// Decides which colour rules apply to a triangle. ViewRaster stores the values as int, with -1 for
// an empty texel, so no part may be negative.
enum Part { kUnder, kWell, kSide, kBodyTop, kSideGlass, kWindscreen, kRoof, kRearGlass, kHood, kDeck, kFront, kRear };

bool isGlass(Part p) { return p == kSideGlass || p == kWindscreen || p == kRearGlass; }

// The normal has unit length, and the corners are ordered so that cross(p[1] - p[0], p[2] - p[0])
// points the same way; the add function in bodyShell sees to both.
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
    // The crown is a parabola across the car, full height in the middle and nothing at topW. With
    // innerZ at 0.7 of topW the factor is 1 - 0.49, so this point rises 0.51 of the crown above
    // topSide.
    float inner = top + crown * (1 - (innerZ / topW) * (innerZ / topW)) + (topSide - top);
    std::vector<Vec3> r;
    r.push_back({x, floorY, 0});
    r.push_back({x, floorY, wz});
    // Where the sill lies below the floor this repeats the point before it. The strip between the
    // two then has no area, and bodyShell drops it.
    r.push_back({x, std::max(floorY, sillY), wz});
    r.push_back({x, sillY, wl * 0.96f});
    // Over a wheel arch the sill climbs toward the belt. The limit keeps this point at least 0.04
    // below the next one, which sits at belt - 0.03.
    r.push_back({x, std::min(sillY + 0.10f, belt - 0.07f), wl});
    r.push_back({x, belt - 0.03f, wl * 0.995f});
    r.push_back({x, belt + 0.03f, s.shoulderHalfWidth(x)});
    r.push_back({x, topSide, topW});
    r.push_back({x, std::max(inner - 0.015f, top + crown * 0.5f), innerZ});
    r.push_back({x, top + crown, 0});
    return r;
}

// seg is the strip between ring points seg and seg + 1, so a ring of ten has strips 0 to 8. The
// last two, from the top edge to the middle, change with x: roof, windscreen and rear glass are
// tried first, and the rest is hood ahead of the cowl and deck behind it.
Part segmentPart(const CarShape& s, int seg, float x) {
    switch (seg) {
        case 0: return kUnder;
        case 1: return kWell;
        // The step from the wheel well's wall out to the sill: the well's ceiling where the arch
        // is raised, plain underside elsewhere.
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

// Gives the x positions of the rings in rising order, starting at xRear and ending at xFront. An
// even spacing is not enough: extra positions fall on the glass and roof edges, and around each
// wheel so that the arches come out round. xFront must not lie behind xRear, or nothing is kept
// and out.back() has no element.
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
    // Positions closer than about 0.03 to the last one kept are dropped, which avoids sliver
    // strips: from 1.00, 1.02 and 1.05 the first and last remain.
    std::vector<float> out;
    for (float x : xs)
        if (x >= s.xRear && x <= s.xFront && (out.empty() || x - out.back() > 0.03f)) out.push_back(x);
    // The front end itself may have been dropped as too close. With xFront at 2.00 and 1.98 kept
    // before it, the 1.98 is moved to 2.00, so the body keeps its full length.
    if (out.back() < s.xFront - 1e-4f) out.back() = s.xFront;
    return out;
}

std::vector<BodyTriangle> bodyShell(const CarShape& s) {
    std::vector<BodyTriangle> tris;
    // Adds one triangle turned toward facing, which needs only the right general direction, not
    // unit length. Callers can therefore pass corners in either order. The cross product's length
    // is twice the area, so the test drops collapsed triangles before normalize would divide by
    // almost nothing.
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
        // Parts are chosen at the strip's middle, since its ends may lie exactly on the border
        // between two parts.
        float xm = (xs[i] + xs[i + 1]) * 0.5f;
        for (int seg = 0; seg + 1 < int(r0.size()); ++seg) {
            Part part = segmentPart(s, seg, xm);
            for (float side : {1.0f, -1.0f}) {
                auto m = [side](Vec3 p) { return Vec3{p.x, p.y, p.z * side}; };
                Vec3 a = m(r0[seg]), b = m(r0[seg + 1]), c = m(r1[seg + 1]), d = m(r1[seg]);
                // Average step across the strip, taken on the unmirrored +z half. Turning it by a
                // right angle gives the outward direction: over the roof the ring runs inward, so
                // dz = -0.5 and dy = 0 give a facing of (0, 0.5, 0), straight up. Only the z part
                // changes sign for the other side.
                float dz = (r0[seg + 1].z + r1[seg + 1].z - r0[seg].z - r1[seg].z) * 0.5f;
                float dy = (r0[seg + 1].y + r1[seg + 1].y - r0[seg].y - r1[seg].y) * 0.5f;
                Vec3 facing{0, -dz, dy * side};
                add(a, b, c, facing, part);
                add(a, c, d, facing, part);
            }
        }
    }
    // End caps over each end ring, filled edge for edge so that they meet the
    // shell: a fan from the middle would fold over itself where the outline
    // dips below the floor beside the wheel wells. A ring may repeat a corner
    // (the sill below the floor), which the cap takes once.
    for (int end = 0; end < 2; ++end) {
        const auto& r = end == 0 ? rings.front() : rings.back();
        std::vector<Vec3> loop;
        auto keep = [&loop](Vec3 p) {
            if (loop.empty() || length(p - loop.back()) > 1e-6f) loop.push_back(p);
        };
        for (size_t k = 0; k < r.size(); ++k) keep(r[k]);
        // Comes back down the mirrored side without the first and last points, which lie on the
        // centre line and would appear twice. Ten ring points give at most 10 + 8 = 18 corners.
        for (size_t k = r.size() - 2; k >= 1; --k) keep({r[k].x, r[k].y, -r[k].z});
        std::vector<Vec2> flat;
        for (const Vec3& p : loop) flat.push_back({p.z, p.y});
        const Vec3 facing{end == 0 ? -1.0f : 1.0f, 0, 0};
        // Three indices into loop per triangle. Their winding does not matter here, because add
        // turns each one toward facing.
        const std::vector<int> cap = triangulatePolygon(flat);
        for (size_t t = 0; t + 2 < cap.size(); t += 3)
            add(loop[size_t(cap[t])], loop[size_t(cap[t + 1])], loop[size_t(cap[t + 2])], facing, end == 0 ? kRear : kFront);
    }
    return tris;
}

// ---------------------------------------------------------------- texture

// The body picture is an atlas of orthographic views: the side (top half),
// the top (a quarter) and the front and rear (an eighth each).
constexpr int kBodyTexSize = 512;
// A world range may run backwards, which flips the picture along that axis: b0 above b1 puts high
// points at the top of the region.
struct ViewBox {
    float u0, v0, u1, v1;   // region of the atlas
    float a0, a1, b0, b1;   // the two world ranges it spans (across, down)
};

// The values index Atlas::box and the list of rasters in buildCarBody, so the rasters must be made
// in this order.
enum View { kSideView, kTopView, kFrontView, kRearView };

// Distance toward a view's eye; the two sides of the car mirror each other, so
// the side view measures outward from the middle.
float towardViewer(View view, Vec3 p) {
    switch (view) {
        case kSideView: return std::fabs(p.z);
        case kTopView: return p.y;
        case kFrontView: return p.x;
        default: return -p.x;
    }
}


// The extra 0.06 at each end of the car leaves empty texels around its outline for bodyTexture to
// grow colours into. uv does not clamp, so a body point outside the y or z range here would land
// in another view's region.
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
        // For the side view, y = 1.35 gives fv = 0 and v = 0, y = -1 gives fv = 1 and v = 0.5, and
        // y = 0.175, halfway, gives v = 0.25. The reversed range needs no special case, as both
        // differences are negative.
        float fu = (a - b.a0) / (b.a1 - b.a0), fv = (c - b.b0) / (b.b1 - b.b0);
        return {b.u0 + (b.u1 - b.u0) * fu, b.v0 + (b.v1 - b.v0) * fv};
    }
};

// How squarely a surface with this normal faces a view (1 straight on).
float viewAlignment(View v, Vec3 n) {
    switch (v) {
        case kSideView: return std::fabs(n.z);
        case kTopView: return n.y;
        case kFrontView: return n.x;
        default: return -n.x;
    }
}

// Trim swatches: solid colours in eight columns.
enum Swatch { kBlack, kChrome, kPaint, kAccent, kDarkGrey, kRedLamp, kGlass, kRubber };
// Points at the middle of a column, away from its neighbours when the texture is filtered: kPaint
// is 2, so u = 2.5 / 8 = 0.3125, which is texel 20 in the column from 16 to 24.
Vec2 swatchUv(Swatch s) { return {(int(s) + 0.5f) / 8.0f, 0.5f}; }

Rgb glassColour(float y, float x) {
    // Slanted light bands that repeat every 1.2 along 0.9x + 1.4y. The added 10 keeps the argument
    // of fmod positive over the size of a car, as a negative one would give a negative remainder.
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
            // An ellipse filling the lamp box: e is 0 at its centre and 1 on its edge. Points in
            // the box's corners have e of 1 or more and fall through to the tests below, so they
            // take the bodywork's colour.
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
            // p.y is above grilleBottom here, so the remainder is not negative. Each 0.06 of
            // height starts with a light slat of 0.018.
            bool slat = std::fmod(p.y - grilleBottom, 0.06f) < 0.018f;
            return slat ? rgb255(70, 70, 75) : black;
        }
        if (az < 0.3f && std::fabs(p.y - (grilleBottom - 0.08f)) < 0.06f) return rgb255(235, 235, 225);   // plate
        if (p.y < d.sillY + 0.12f) return darkTrim;
    }
    if (part == kRear) {
        float plateY = tailY - 0.2f;
        if (az < 0.3f && std::fabs(p.y - plateY) < 0.07f) {
            // Dark bars standing for characters, 0.045 wide and 0.1 apart: the first runs from az
            // = 0.05, where the remainder is 0, to 0.095.
            bool digit = std::fmod(az * 10.0f + 0.5f, 1.0f) < 0.45f && std::fabs(p.y - plateY) < 0.04f;
            return digit ? rgb255(30, 30, 35) : rgb255(240, 235, 200);
        }
        if (p.y < s.rearBottomY + 0.1f) return darkTrim;
    }

    if (isGlass(part)) {
        if (part == kSideGlass) {
            float topY = s.top(p.x);
            // The side glass strip reaches from the belt to the roof edge, so the pillars and the
            // painted roof rail are drawn on it. Each test takes its share and only what remains
            // is glass.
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
    // Each livery recolours c, and a later assignment wins over an earlier one.
    if (d.livery == kTwoTone && p.y < (d.sillY + belt) * 0.5f) c = d.accent;
    if (d.livery == kBlackRoof && part == kRoof) c = black;
    if (d.livery == kTwinStripes && part != kSide && az > 0.1f && az < 0.3f) c = d.accent;
    if (d.livery == kTwinStripes && part == kFront && az > 0.1f && az < 0.3f && p.y > lampY) c = d.accent;
    if (d.livery == kSideStripe && part == kSide && std::fabs(p.y - (belt - 0.12f)) < 0.035f) c = d.accent;
    if (d.livery == kRally) {
        if (part == kSide) {
            float u = p.x - p.y * 0.6f;
            // Subtracting 0.6y makes the stripes lean. They are 0.35 wide and repeat every 1.6,
            // and the added 20 keeps the remainder positive.
            if (std::fmod(u + 20.0f, 1.6f) < 0.35f && p.y < belt - 0.02f) c = d.accent;
            float dx = p.x - (s.bPillarX + 0.45f), dy = p.y - (belt - 0.22f);
            // The white disc goes first, then the smaller dark one over its middle.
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
        // A two-door car has no second handle: -99 lies far off the body, so the test never
        // matches. Handles come after the door seams so that they cover them.
        for (float hx : {s.bPillarX - 0.22f, d.fourDoors ? doorRear + 0.05f : -99.0f})
            if (std::fabs(p.x - hx) < 0.08f && std::fabs(p.y - handleY) < 0.018f) c = chrome;
    }
    if (part == kHood && (seam(p.x, d.cowlX + 0.07f) || seam(az, s.topHalfWidth(p.x) - 0.06f))) c = c * 0.5f;
    if (part == kDeck && seam(p.x, d.rearGlassBaseX - 0.06f)) c = c * 0.5f;
    // Soft shading: darker low down, as if the street's light came from above.
    float shade = 0.78f + 0.22f * clampf((p.y - d.sillY) / (d.roofY - d.sillY), 0, 1);
    return c * shade;
}

// One view's region of the atlas, x0 and y0 being its corner in the whole picture. The three lists
// run in parallel, row by row, w * h long. point and depth mean something only where part is not
// -1.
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
    // The side view uses signed z here, not the |z| of towardViewer: with |z| the two mirrored
    // sides would tie for every texel. This way the +z side wins, and the -z side finds itself in
    // the same picture through viewSees, which does compare |z|.
    auto toward = [view](Vec3 p) { return view == kSideView ? p.z : towardViewer(view, p); };
    for (const auto& t : tris) {
        float px[3], py[3];
        for (int k = 0; k < 3; ++k) {
            Vec2 uv = atlas.uv(view, t.p[k]);
            px[k] = uv.x * kBodyTexSize - r.x0;
            py[k] = uv.y * kBodyTexSize - r.y0;
        }
        float area = (px[1] - px[0]) * (py[2] - py[0]) - (px[2] - px[0]) * (py[1] - py[0]);
        // A triangle seen edge-on covers no texels, and its area is the divisor below.
        if (std::fabs(area) < 1e-9f) continue;
        int ix0 = std::max(0, int(std::floor(std::min({px[0], px[1], px[2]}))));
        int ix1 = std::min(r.w - 1, int(std::ceil(std::max({px[0], px[1], px[2]}))));
        int iy0 = std::max(0, int(std::floor(std::min({py[0], py[1], py[2]}))));
        int iy1 = std::min(r.h - 1, int(std::ceil(std::max({py[0], py[1], py[2]}))));
        for (int y = iy0; y <= iy1; ++y)
            for (int x = ix0; x <= ix1; ++x) {
                float cx = x + 0.5f, cy = y + 0.5f;
                // Weights of the three corners at the texel's centre. Dividing by the signed area
                // makes them positive inside the triangle whichever way it winds on screen. The
                // small tolerance below stops pinholes along edges shared by two triangles.
                float b0 = ((px[1] - cx) * (py[2] - cy) - (px[2] - cx) * (py[1] - cy)) / area;
                float b1 = ((px[2] - cx) * (py[0] - cy) - (px[0] - cx) * (py[2] - cy)) / area;
                float b2 = 1 - b0 - b1;
                if (b0 < -1e-4f || b1 < -1e-4f || b2 < -1e-4f) continue;
                Vec3 p = t.p[0] * b0 + t.p[1] * b1 + t.p[2] * b2;
                float dpt = toward(p);
                size_t i = size_t(y) * r.w + x;
                // The nearest surface wins, whatever order the triangles come in.
                if (dpt > r.depth[i]) {
                    r.depth[i] = dpt;
                    r.point[i] = p;
                    r.part[i] = t.part;
                }
            }
    }
    return r;
}

// Whether a view sees the triangle itself (rather than something in front of
// it, as the side view sees the C pillar in front of the rear window's edge).
bool viewSees(const ViewRaster& r, const Atlas& atlas, View view, const BodyTriangle& t) {
    int seen = 0;
    const float weights[4][3] = {{1 / 3.0f, 1 / 3.0f, 1 / 3.0f}, {0.6f, 0.2f, 0.2f}, {0.2f, 0.6f, 0.2f}, {0.2f, 0.2f, 0.6f}};
    for (const auto& w : weights) {
        Vec3 p = t.p[0] * w[0] + t.p[1] * w[1] + t.p[2] * w[2];
        Vec2 uv = atlas.uv(view, p);
        int x = int(uv.x * kBodyTexSize) - r.x0, y = int(uv.y * kBodyTexSize) - r.y0;
        if (x < 0 || y < 0 || x >= r.w || y >= r.h) continue;
        size_t i = size_t(y) * r.w + x;
        if (r.part[i] >= 0 && std::fabs(towardViewer(view, r.point[i]) - towardViewer(view, p)) < 0.03f) ++seen;
    }
    return seen >= 3;
}

gen::Image bodyTexture(const CarShape& s, const std::vector<ViewRaster>& rasters) {
    gen::Image img(kBodyTexSize, kBodyTexSize, 3);
    fillImage(img, s.d.paint * 0.8f);
    for (const ViewRaster& r : rasters) {
        std::vector<Rgb> colour(r.point.size());
        std::vector<bool> have(r.point.size(), false);
        for (size_t i = 0; i < r.point.size(); ++i)
            if (r.part[i] >= 0) {
                colour[i] = surfaceColour(s, r.point[i], Part(r.part[i]));
                have[i] = true;
            }
        // Grow the colours into the empty texels so mipmaps do not pull in the background.
        for (int pass = 0; pass < 6; ++pass) {
            // Each pass reads the old state and writes to copies. Filled in place, a new texel
            // would feed the next one in the same pass and colours would smear to the right and
            // downward. Six passes grow the outline by six texels, and neighbours outside the
            // region are skipped so that views do not mix.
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

// Eight columns of eight texels each, in the order of Swatch. Only the paint and accent columns
// differ from car to car.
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
        // The bits of the corner number pick the signs of x, y and z: corner 5 is binary 101, so
        // +x, -y, +z. Each row of faces lists the four corners sharing one bit, such as 1, 5, 7
        // and 3 for +x, and must stay in step with normals.
        for (int i = 0; i < 8; ++i)
            v[i] = {c.x + ((i & 1) ? h.x : -h.x), c.y + ((i & 2) ? h.y : -h.y), c.z + ((i & 4) ? h.z : -h.z)};
        const int faces[6][4] = {{0, 2, 6, 4}, {1, 5, 7, 3}, {0, 4, 5, 1}, {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 6, 7, 5}};
        const Vec3 normals[6] = {{-1, 0, 0}, {1, 0, 0}, {0, -1, 0}, {0, 1, 0}, {0, 0, -1}, {0, 0, 1}};
        for (int f = 0; f < 6; ++f)
            mesh.quad(material, v[faces[f][0]], v[faces[f][1]], v[faces[f][2]], v[faces[f][3]], uv, uv, uv, uv, normals[f]);
    }
    // A tube along x from start to x1 (x1 the open end, showing black), eight-
    // sided. Its start, inside the body, is capped too, so that the pipe
    // encloses its volume and the game can leave out its far side.
    void pipe(Vec3 start, float x1, float radius) {
        const int n = 8;
        Vec2 outer = swatchUv(kChrome), inner = swatchUv(kBlack);
        for (int i = 0; i < n; ++i) {
            float a0 = 2 * kPi * i / n, a1 = 2 * kPi * (i + 1) / n;
            Vec3 o0{0, std::cos(a0) * radius, std::sin(a0) * radius}, o1{0, std::cos(a1) * radius, std::sin(a1) * radius};
            Vec3 p0 = start + o0, p1 = start + o1;
            Vec3 q0{x1, p0.y, p0.z}, q1{x1, p1.y, p1.z};
            // Points from the axis to the middle of this flat side, so it serves as the side's
            // outward direction.
            Vec3 mid = (o0 + o1) * 0.5f;
            mesh.quad(material, p0, p1, q1, q0, outer, outer, outer, outer, mid);
            Vec3 tip{x1, start.y, start.z};
            // Both end discs are fans of triangles around the axis. Which way each faces depends
            // on whether the pipe runs backward or forward from start.
            mesh.tri(material, tip, q0, q1, inner, inner, inner, Vec3{x1 < start.x ? -1.0f : 1.0f, 0, 0});
            mesh.tri(material, start, p1, p0, outer, outer, outer, Vec3{x1 < start.x ? 1.0f : -1.0f, 0, 0});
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
        // The arm spans from 0.05 inside the shoulder to 0.02 inside the mirror's housing, so no
        // gap shows at either end.
        pb.box({mx + 0.02f, my - 0.03f, side * (mz - 0.11f)}, {0.04f, 0.02f, 0.04f}, kBlack);
    }
    // Spoilers.
    float deck = s.top(s.xRear + 0.35f);
    switch (d.spoiler) {
        case kLip:
            // Half the height is also the lift above the deck, so the lip's underside rests on it.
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
        // With tyreInner at 0.60, a tip at 0.55 would reach 0.615, so the radius shrinks to 0.05
        // and the pipe stays in place. A tip at 0.58 stops at the least radius, 0.04, and the
        // whole pipe moves in to 0.56, still covering the tip 0.02 away.
        float radius = 0.065f;
        if (std::fabs(tip.z) + radius > tyreInner) radius = std::max(0.04f, tyreInner - std::fabs(tip.z));
        if (std::fabs(tip.z) + radius > tyreInner) start.z = side * (tyreInner - radius);
        pb.pipe(start, tip.x, radius);
    }
}

}  // namespace

// File names are joined straight onto folder, so it must end in its own separator.
gen::Ms3dModel buildCarBody(const CarShape& shape, const std::string& folder, TextureStore& textures) {
    const Atlas atlas(shape);
    const std::vector<BodyTriangle> shell = bodyShell(shape);
    const CarDesign& d = shape.d;

    MeshBuilder mesh;
    std::vector<ViewRaster> rasters;
    for (View v : {kSideView, kTopView, kFrontView, kRearView}) rasters.push_back(rasterView(shell, atlas, v));
    MaterialInfo bodyMat{"body", textures.add(folder + "body.bmp", bodyTexture(shape, rasters))};
    bodyMat.diffuse = {1, 1, 1};
    bodyMat.specular = {0.8f, 0.8f, 0.8f};
    bodyMat.shininess = 60;
    MaterialInfo trimMat{"trim", textures.add(folder + "trim.bmp", trimTexture(d))};
    trimMat.diffuse = {1, 1, 1};
    int body = mesh.addMaterial(bodyMat), trim = mesh.addMaterial(trimMat);

    for (const auto& t : shell) {
        Vec2 uv[3];
        int mat = body;
        // No view looks from below, so undersides and wheel wells take plain black instead of a
        // place in the body picture.
        if (t.part == kUnder || t.part == kWell || t.normal.y < -0.6f) {
            mat = trim;
            for (auto& u : uv) u = swatchUv(kBlack);
        } else {
            // The view the triangle faces most, unless that view sees something
            // else in front of it; then the next best, or a plain swatch.
            View order[4] = {kSideView, kTopView, kFrontView, kRearView};
            std::sort(order, order + 4, [&](View a, View b) { return viewAlignment(a, t.normal) > viewAlignment(b, t.normal); });
            bool placed = false;
            for (View v : order) {
                // A surface at alignment 0.2 covers only a fifth of its true area in the picture,
                // so its texels would be stretched about five times; anything at or below that is
                // passed over.
                if (viewAlignment(v, t.normal) <= 0.2f || !viewSees(rasters[v], atlas, v, t)) continue;
                for (int k = 0; k < 3; ++k) uv[k] = atlas.uv(v, t.p[k]);
                placed = true;
                break;
            }
            if (!placed) {
                mat = trim;
                for (auto& u : uv) u = swatchUv(isGlass(t.part) ? kGlass : kPaint);
            }
        }
        mesh.tri(mat, t.p[0], t.p[1], t.p[2], uv[0], uv[1], uv[2], t.normal);
    }
    // Runs before the fittings are appended, so it works on the shell alone.
    mesh.smooth(38);
    MeshBuilder fittings;
    // Registers the same two materials in the same order as the shell's builder, though the
    // fittings use only the trim.
    fittings.addMaterial(bodyMat);
    int fitTrim = fittings.addMaterial(trimMat);
    addFittings(shape, fittings, fitTrim);
    mesh.append(fittings);

    return mesh.build();
}

}  // namespace models
