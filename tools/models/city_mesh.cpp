// The city's drawn model and its collision model.
#include <algorithm>
#include <cmath>

#include "city.h"
#include "city_textures.h"
#include "polygon.h"

namespace models {

namespace {

// Builds two triangle models from one city layout: a textured one to look at and a plain one for
// collision. Both read the same stored buildings and the same ground height function, so a change
// of layout reaches the two together. The drawn model registers its materials first, then lays
// streets, junctions, blocks, the outer strip and wall, buildings, trees and skyline. The
// collision model holds just the ground, the wall and the building walls. Plan positions are Vec2
// with y standing for world z, and the height is put in when a point becomes a Vec3.
Vec3 at(Vec2 p, float y) { return {p.x, y, p.y}; }

// Material indices handed out by one MeshBuilder. They mean nothing to another builder, so the set
// is made afresh for the mesh being filled.
struct CityMaterials {
    int road, crossing, junction, kerb, pavement, lot, grass, wall, roof, shops, ground, tree;
    int facade[6];
};

CityMaterials cityMaterials(MeshBuilder& mesh, TextureStore& textures) {
    // White diffuse leaves the texture colours as they are; the materials differ only in name and
    // texture path.
    auto mat = [&](const char* name, const std::string& path) {
        MaterialInfo m{name, path};
        m.diffuse = {1, 1, 1};
        m.ambient = {0.4f, 0.4f, 0.4f};
        return mesh.addMaterial(m);
    };
    const CityTextures t = makeCityTextures(textures);
    CityMaterials m;
    m.road = mat("road", t.road);
    m.crossing = mat("crossing", t.crossing);
    m.junction = mat("junction", t.junction);
    m.kerb = mat("kerb", t.kerb);
    m.pavement = mat("pavement", t.pavement);
    m.lot = mat("lot", t.lot);
    m.grass = mat("grass", t.grass);
    m.wall = mat("wall", t.wall);
    m.roof = mat("roof", t.roof);
    m.shops = mat("shops", t.shops);
    m.ground = mat("ground", t.ground);
    m.tree = mat("tree", t.tree);
    for (int i = 0; i < 6; ++i) m.facade[i] = mat(("facade" + std::to_string(i)).c_str(), t.facade[i]);
    return m;
}

const Vec3 kUp{0, 1, 0};

}  // namespace

// Heights are layered over the physical ground: asphalt at +0.03, pavement, lots and grass at
// +0.15. The city itself is only read, so one City can fill several meshes.
void City::addVisual(MeshBuilder& mesh, TextureStore& textures) const {
    const CityMaterials m = cityMaterials(mesh, textures);
    const float hw = kRoadHalfWidth, E = kJunctionHalf;
    // Samples the ground separately for each vertex, so flat pieces follow the slopes. Long pieces
    // are cut up below because the height between two vertices is only interpolated.
    auto groundAt = [&](Vec2 p, float lift) { return at(p, ground(p.x, p.y) + lift); };
    const float crossingLength = 8;

    // A street between two junctions: a ribbon along its centre line.
    auto street = [&](const std::vector<Vec2>& centre) {
        // Running length along the centre line: points at x = 0, 12, 24 on a straight street give
        // 0, 12, 24. The line needs at least one point, since the last entry is taken as the
        // total.
        std::vector<float> dist(centre.size(), 0);
        for (size_t i = 1; i < centre.size(); ++i) dist[i] = dist[i - 1] + length(centre[i] - centre[i - 1]);
        const float total = dist.back();
        // Cut the centre line at the two crossings.
        std::vector<std::pair<Vec2, float>> pts;
        // Finds the point at distance s by walking the segments. The last segment takes whatever
        // is left, and t is clamped, so an s beyond either end gives the end point. The 1e-6 floor
        // avoids a division by zero on a segment of no length.
        auto pointAt = [&](float s) {
            for (size_t i = 1; i < centre.size(); ++i)
                if (s <= dist[i] || i + 1 == centre.size()) {
                    float t = (s - dist[i - 1]) / std::max(1e-6f, dist[i] - dist[i - 1]);
                    return lerp(centre[i - 1], centre[i], clampf(t, 0, 1));
                }
            return centre.back();
        };
        // Cuts fall at both ends, 8 units in from each end, and at the bends between. A 100-unit
        // street is cut at 0, 8, its inner points, 92 and 100.
        std::vector<float> cuts{0, crossingLength};
        for (size_t i = 1; i + 1 < centre.size(); ++i)
            if (dist[i] > crossingLength && dist[i] < total - crossingLength) cuts.push_back(dist[i]);
        cuts.push_back(total - crossingLength);
        cuts.push_back(total);
        // The order only changes on a street shorter than 16, where the two crossings overlap:
        // length 12 gives 0, 8, 4, 12, sorted to 0, 4, 8, 12.
        std::sort(cuts.begin(), cuts.end());
        for (size_t i = 0; i + 1 < cuts.size(); ++i) {
            float s0 = cuts[i], s1 = cuts[i + 1];
            // Two cuts that almost coincide would give a sliver with no useful direction.
            if (s1 - s0 < 1e-3f) continue;
            Vec2 a = pointAt(s0), b = pointAt(s1);
            // The direction is measured from half a unit before the cut to half a unit after it,
            // one-sided at the street's ends. It depends on the cut alone, so the two pieces that
            // share a cut get the same edge points and meet without a gap in a bend.
            Vec2 da = normalize(pointAt(std::min(total, s0 + 0.5f)) - pointAt(std::max(0.0f, s0 - 0.5f)));
            Vec2 db = normalize(pointAt(std::min(total, s1 + 0.5f)) - pointAt(std::max(0.0f, s1 - 0.5f)));
            Vec2 na = perpLeft(da), nb = perpLeft(db);
            // The small tolerance keeps rounding in the cut positions from turning a crossing into
            // plain road.
            bool crossing = s1 <= crossingLength + 1e-3f || s0 >= total - crossingLength - 1e-3f;
            int mat = crossing ? m.crossing : m.road;
            float t0, t1;
            if (crossing) {
                bool start = s1 <= crossingLength + 1e-3f;
                // The texture is mirrored so that t is 1 at the junction and 0 where the plain
                // road begins, at either end. On a 100-unit street the first crossing runs from 1
                // to 0 over 0 to 8, the last from 0 to 1 over 92 to 100.
                t0 = start ? 1 - s0 / crossingLength : (s0 - (total - crossingLength)) / crossingLength;
                t1 = start ? 1 - s1 / crossingLength : (s1 - (total - crossingLength)) / crossingLength;
            } else {
                // One repeat is as long as the road is wide, 26 units, counted from the end of the
                // first crossing: s = 34 gives t = 1.
                t0 = (s0 - crossingLength) / (2 * hw);
                t1 = (s1 - crossingLength) / (2 * hw);
            }
            // Two strips, left and right of the centre line, put vertices in the middle of the
            // road so that it can bend with the ground across its width. The texture runs on from
            // one strip to the other at u = 0.5.
            for (int half = 0; half < 2; ++half) {
                float o0 = half == 0 ? -hw : 0, o1 = half == 0 ? 0 : hw;
                float u0 = half == 0 ? 0 : 0.5f, u1 = half == 0 ? 0.5f : 1;
                mesh.quad(mat, groundAt(a + na * o0, kRoadLift), groundAt(a + na * o1, kRoadLift),
                          groundAt(b + nb * o1, kRoadLift), groundAt(b + nb * o0, kRoadLift), {u0, t0}, {u1, t0},
                          {u1, t1}, {u0, t1}, kUp);
            }
        }
    };
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c + 1 < kColumns; ++c) {
            // Streets start and stop 13 + 35 = 48 units from the column lines, where the rounded
            // junctions take over. Neighbouring columns must therefore lie more than 96 apart, or
            // n drops to zero or below and there is no usable centre line.
            float xa = columnX_[c] + E, xb = columnX_[c + 1] - E;
            std::vector<Vec2> centre;
            // Rounding up keeps each step to 12 units or less: 100 units give 9 steps of about
            // 11.1. The row's z is asked for at each step, so a street that shifts sideways is
            // drawn as a smooth bend.
            int n = int(std::ceil((xb - xa) / 12.0f));
            for (int k = 0; k <= n; ++k) {
                float x = xa + (xb - xa) * k / n;
                centre.push_back({x, rowZ(r, x)});
            }
            street(centre);
        }
    for (int c = 0; c < kColumns; ++c)
        for (int r = 0; r + 1 < kRows; ++r) {
            // Rows can shift, so both ends take the row's z at this very column.
            float za = node(c, r).y + E, zb = node(c, r + 1).y - E;
            std::vector<Vec2> centre;
            int n = int(std::ceil((zb - za) / 12.0f));
            for (int k = 0; k <= n; ++k) centre.push_back({columnX_[c], za + (zb - za) * k / n});
            street(centre);
        }

    // Junctions: fans from their middles.
    for (int c = 0; c < kColumns; ++c)
        for (int r = 0; r < kRows; ++r) {
            // The index must match the order in which the junctions are stored, column first. The
            // fan joins the last point to the first, and needs each edge of the outline to be
            // visible from the middle.
            const auto& loop = junctions_[c * kRows + r];
            Vec2 mid = node(c, r);
            auto uv = [](Vec2 p) { return Vec2{p.x / 32, p.y / 32}; };
            for (size_t i = 0; i < loop.size(); ++i) {
                Vec2 a = loop[i], b = loop[(i + 1) % loop.size()];
                mesh.tri(m.junction, groundAt(mid, kRoadLift), groundAt(a, kRoadLift), groundAt(b, kRoadLift), uv(mid),
                         uv(a), uv(b), kUp);
            }
        }

    // A kerb face along a line on the road's edge.
    auto kerb = [&](const std::vector<Vec2>& line, bool closed) {
        // The length so far carries the texture on from piece to piece, one repeat for 2 units. An
        // open line leaves out the piece from the last point back to the first.
        float s = 0;
        size_t n = closed ? line.size() : line.size() - 1;
        for (size_t i = 0; i < n; ++i) {
            Vec2 a = line[i], b = line[(i + 1) % line.size()];
            float len = length(b - a);
            Vec2 outward = -perpLeft(normalize(b - a));   // toward the road for a counter-clockwise outline
            // The foot is at 0.03 - 0.05 = -0.02, just under the asphalt, so no slit shows between
            // the road and the kerb.
            mesh.quad(m.kerb, groundAt(a, kRoadLift - 0.05f), groundAt(b, kRoadLift - 0.05f), groundAt(b, kKerbHeight),
                      groundAt(a, kKerbHeight), {s / 2, 1}, {(s + len) / 2, 1}, {(s + len) / 2, 0}, {s / 2, 0},
                      Vec3{outward.x, 0, outward.y});
            s += len;
        }
    };
    auto planarUv = [](Vec2 p, float scale) { return Vec2{p.x / scale, p.y / scale}; };
    // Joins point i of the outer line to point i of the inner one, so both need the same number of
    // points in the same order. Outlines of one block at two insets meet this.
    auto ring = [&](const std::vector<Vec2>& outer, const std::vector<Vec2>& inner, int mat, float scale) {
        for (size_t i = 0; i < outer.size(); ++i) {
            size_t j = (i + 1) % outer.size();
            mesh.quad(mat, groundAt(outer[i], kKerbHeight), groundAt(outer[j], kKerbHeight), groundAt(inner[j], kKerbHeight),
                      groundAt(inner[i], kKerbHeight), planarUv(outer[i], scale), planarUv(outer[j], scale),
                      planarUv(inner[j], scale), planarUv(inner[i], scale), kUp);
        }
    };
    // The triangulation gives indices into the polygon in threes. An empty result draws nothing.
    auto fill = [&](const std::vector<Vec2>& poly, int mat, float scale) {
        std::vector<int> tris = triangulatePolygon(poly);
        for (size_t i = 0; i + 2 < tris.size(); i += 3) {
            Vec2 a = poly[tris[i]], b = poly[tris[i + 1]], c = poly[tris[i + 2]];
            mesh.tri(mat, groundAt(a, kKerbHeight), groundAt(b, kKerbHeight), groundAt(c, kKerbHeight),
                     planarUv(a, scale), planarUv(b, scale), planarUv(c, scale), kUp);
        }
    };

    // Blocks: a pavement round each, a courtyard or a park inside.
    for (int c = 0; c + 1 < kColumns; ++c)
        for (int r = 0; r + 1 < kRows; ++r) {
            // The outer line serves both the pavement and the kerb, and the inner one both the
            // pavement and the filling, so the pieces share their edges exactly.
            std::vector<Vec2> outer = blockOutline(c, r, 0), inner = blockOutline(c, r, kPavementWidth);
            ring(outer, inner, m.pavement, 8);
            fill(inner, isPark(c, r) ? m.grass : m.lot, 16);
            kerb(outer, true);
        }

    // The strip between the outer streets and the wall.
    {
        // The outer kerb on the east side, used with a minus sign for the west, so the columns
        // must lie symmetrically about x = 0. The last row's z is read once because that street
        // does not shift.
        const float W = kWallLine, xk = columnX_[kColumns - 1] + hw;
        const float zNorth = rowZ(kRows - 1, 0) + hw;
        std::vector<Vec2> southEdge, northEdge;
        for (float x = -xk; x <= xk + 0.01f; x += 12) southEdge.push_back({std::min(x, xk), rowZ(0, std::min(x, xk)) - hw});
        // Steps of 12 seldom end exactly on the far corner, so it is added when missing.
        if (southEdge.back().x < xk) southEdge.push_back({xk, rowZ(0, xk) - hw});
        // Taking the same x values lets one index walk both edges in the loop below.
        for (const auto& p : southEdge) northEdge.push_back({p.x, zNorth});
        for (size_t i = 0; i + 1 < southEdge.size(); ++i) {
            Vec2 a = southEdge[i], b = southEdge[i + 1];
            mesh.quad(m.pavement, groundAt(a, kKerbHeight), groundAt(b, kKerbHeight), groundAt({b.x, -W}, kKerbHeight),
                      groundAt({a.x, -W}, kKerbHeight), planarUv(a, 8), planarUv(b, 8), planarUv({b.x, -W}, 8),
                      planarUv({a.x, -W}, 8), kUp);
            Vec2 c = northEdge[i], d = northEdge[i + 1];
            mesh.quad(m.pavement, groundAt(c, kKerbHeight), groundAt(d, kKerbHeight), groundAt({d.x, W}, kKerbHeight),
                      groundAt({c.x, W}, kKerbHeight), planarUv(c, 8), planarUv(d, 8), planarUv({d.x, W}, 8),
                      planarUv({c.x, W}, 8), kUp);
        }
        // These side strips cover |x| beyond the outer kerb over the whole length of the wall,
        // corners included; the two strips above stay within it, so they do not overlap. The last
        // piece is cut to fit: 1230 / 20 leaves one of 10 units.
        for (float side : {-1.0f, 1.0f}) {
            for (float z = -W; z < W - 0.01f; z += 20) {
                float z2 = std::min(W, z + 20);
                Vec2 a{side * xk, z}, b{side * xk, z2}, c{side * W, z2}, d{side * W, z};
                mesh.quad(m.pavement, groundAt(a, kKerbHeight), groundAt(b, kKerbHeight), groundAt(c, kKerbHeight),
                          groundAt(d, kKerbHeight), planarUv(a, 8), planarUv(b, 8), planarUv(c, 8), planarUv(d, 8), kUp);
            }
        }
        // Kerbs along the outer streets, drawn as one counter-clockwise line round the city.
        std::vector<Vec2> loop;
        for (const auto& p : southEdge) loop.push_back(p);
        // Starts 10 units past the corner and stops just short of the next one, because the
        // corners are already in the loop. A repeated point would make a kerb piece of no length,
        // with no direction for its normal.
        for (float z = rowZ(0, xk) - hw + 10; z < zNorth - 0.01f; z += 10) loop.push_back({xk, z});
        for (auto it = northEdge.rbegin(); it != northEdge.rend(); ++it) loop.push_back(*it);
        for (float z = zNorth - 10; z > rowZ(0, -xk) - hw + 0.01f; z -= 10) loop.push_back({-xk, z});
        std::reverse(loop.begin(), loop.end());   // the road lies inside this loop
        kerb(loop, true);

        // The wall, inner and outer faces and a top.
        const float height = 7;
        // Pieces of 40 units along each side, the last one 30, since 1230 is not a multiple of 40.
        for (int side = 0; side < 4; ++side)
            for (float s = -W; s < W - 0.01f; s += 40) {
                float s2 = std::min(W, s + 40);
                Vec2 a, b;
                Vec2 inward;
                switch (side) {
                    case 0: a = {s, -W}; b = {s2, -W}; inward = {0, 1}; break;
                    case 1: a = {W, s}; b = {W, s2}; inward = {-1, 0}; break;
                    case 2: a = {s, W}; b = {s2, W}; inward = {0, -1}; break;
                    default: a = {-W, s}; b = {-W, s2}; inward = {1, 0}; break;
                }
                // The wall's thickness goes outward, which leaves the inner face on the line where
                // the collision wall stands. Both faces use the ground height under the inner one,
                // so the top is level across, and the foot goes 0.5 into the ground.
                Vec2 a2 = a - inward * 1.0f, b2 = b - inward * 1.0f;
                float ga = ground(a.x, a.y), gb = ground(b.x, b.y);
                Vec3 in3{inward.x, 0, inward.y};
                float u0 = s / 8, u1 = s2 / 8;
                mesh.quad(m.wall, at(a, ga - 0.5f), at(b, gb - 0.5f), at(b, gb + height), at(a, ga + height), {u0, 1},
                          {u1, 1}, {u1, 0}, {u0, 0}, in3);
                mesh.quad(m.wall, at(a2, ga - 0.5f), at(b2, gb - 0.5f), at(b2, gb + height), at(a2, ga + height),
                          {u0, 1}, {u1, 1}, {u1, 0}, {u0, 0}, -in3);
                mesh.quad(m.wall, at(a, ga + height), at(b, gb + height), at(b2, gb + height), at(a2, ga + height),
                          {u0, 0}, {u1, 0}, {u1, 0.05f}, {u0, 0.05f}, kUp);
            }
    }

    // Buildings: a lit shop floor, floors of windows above, a flat roof.
    auto box = [&](Vec2 centre, Vec2 half, float base, float top, int facade, float uOffset, float vOffset,
                   bool shopFloor) {
        Vec2 corners[4] = {centre + Vec2{-half.x, -half.y}, centre + Vec2{half.x, -half.y},
                           centre + Vec2{half.x, half.y}, centre + Vec2{-half.x, half.y}};
        // The texture runs on round the corners, one repeat for 32 units of wall, so an offset of
        // 1/8 shifts the windows by 4 units.
        float s = uOffset * 32;
        const float shopTop = base + 5.5f;
        for (int i = 0; i < 4; ++i) {
            Vec2 a = corners[i], b = corners[(i + 1) % 4];
            float len = length(b - a);
            Vec2 out = -perpLeft(normalize(b - a));
            Vec3 out3{out.x, 0, out.y};
            float lower = shopFloor ? shopTop : base;
            // The shop floor takes the lowest 5.5 units and reaches 0.6 below the base, which
            // covers ground that falls away from the height taken at the building's centre.
            if (shopFloor)
                mesh.quad(m.shops, at(a, base - 0.6f), at(b, base - 0.6f), at(b, shopTop), at(a, shopTop),
                          {s / 32, 1}, {(s + len) / 32, 1}, {(s + len) / 32, 0}, {s / 32, 0}, out3);
            // Floors are counted down from the roof, one repeat for 28 units. A 33.5-unit building
            // has 28 above its shops, exactly one repeat.
            float v0 = vOffset, v1 = vOffset + (top - lower) / 28;
            mesh.quad(m.facade[facade], at(a, lower), at(b, lower), at(b, top), at(a, top), {s / 32, v1},
                      {(s + len) / 32, v1}, {(s + len) / 32, v0}, {s / 32, v0}, out3);
            s += len;
        }
        auto ruv = [](Vec2 p) { return Vec2{p.x / 16, p.y / 16}; };
        mesh.quad(m.roof, at(corners[0], top), at(corners[1], top), at(corners[2], top), at(corners[3], top),
                  ruv(corners[0]), ruv(corners[1]), ruv(corners[2]), ruv(corners[3]), kUp);
    };
    for (const auto& b : buildings_) {
        float base = ground(b.centre.x, b.centre.y) + kKerbHeight;
        float top = base + b.height;
        if (b.height > 45) {
            // Tall ones step back near the top.
            float step = base + b.height * 0.72f;
            box(b.centre, b.half, base, step, b.facade, b.uOffset, b.vOffset, true);
            box(b.centre, b.half - Vec2{3, 3}, step, top, b.facade, b.uOffset, b.vOffset, false);
        } else {
            box(b.centre, b.half, base, top, b.facade, b.uOffset, b.vOffset, true);
        }
    }

    // Park trees: a trunk and a crown of two pyramids.
    for (const auto& t : trees_) {
        float g = ground(t.position.x, t.position.y) + kKerbHeight;
        float s = t.size;
        Vec2 p = t.position;
        Vec2 trunk{0.5f * s, 0.5f * s};
        // All four corners share one texture point, which gives the trunk a single plain colour.
        Vec2 bark{0.9f, 0.5f};
        for (int i = 0; i < 4; ++i) {
            Vec2 dirs[4] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
            Vec2 d = dirs[i], e = dirs[(i + 1) % 4];
            // The face looking along d, with its two edges half a trunk width to either side along
            // e.
            Vec2 a = p + d * trunk.x + e * trunk.y * -1, b = p + d * trunk.x + e * trunk.y;
            mesh.quad(m.tree, at(a, g), at(b, g), at(b, g + 3 * s), at(a, g + 3 * s), bark, bark, bark, bark,
                      Vec3{d.x, 0, d.y});
        }
        const int n = 6;
        // Everything scales with the tree's size. The trunk ends at 3 and the crown starts at 2.2,
        // so the trunk's top is hidden inside. The pyramids share a six-sided rim at 4.5, one
        // pointing up to 8 and one down to 2.2.
        float crownBase = g + 2.2f * s, crownMid = g + 4.5f * s, crownTop = g + 8 * s, radius = 3.2f * s;
        for (int i = 0; i < n; ++i) {
            float a0 = 2 * kPi * i / n, a1 = 2 * kPi * (i + 1) / n;
            Vec2 q0 = p + Vec2{std::cos(a0), std::sin(a0)} * radius, q1 = p + Vec2{std::cos(a1), std::sin(a1)} * radius;
            Vec2 mid = (q0 + q1) * 0.5f - p;
            mesh.tri(m.tree, at(q0, crownMid), at(q1, crownMid), at(p, crownTop), {0.0f, 0.6f}, {0.4f, 0.6f},
                     {0.2f, 0.0f}, Vec3{mid.x, 0.8f, mid.y});
            mesh.tri(m.tree, at(q0, crownMid), at(q1, crownMid), at(p, crownBase), {0.0f, 0.6f}, {0.4f, 0.6f},
                     {0.2f, 0.95f}, Vec3{mid.x, -0.5f, mid.y});
        }
    }

    // The skyline beyond the wall and the ground it stands on.
    {
        // The fixed seed starts the same sequence on each call, so the skyline does not vary from
        // map to map. An extra draw anywhere in the loop shifts those after it.
        Rng rng(777);
        const float W = kWallLine;
        for (int side = 0; side < 4; ++side)
            for (float s = -W - 60; s < W + 60; s += rng.uniform(30, 55)) {
                float depth = rng.uniform(25, 50), width = rng.uniform(24, 40);
                // Half the depth is added so that the near face, not the centre, stands 20 to 60
                // units beyond the wall.
                float dist = W + 20 + rng.uniform(0, 40) + depth * 0.5f;
                Vec2 centre;
                Vec2 half;
                switch (side) {
                    // Width lies along the wall and depth away from it, so the half sizes swap on
                    // the east and west sides.
                    case 0: centre = {s, -dist}; half = {width * 0.5f, depth * 0.5f}; break;
                    case 1: centre = {dist, s}; half = {depth * 0.5f, width * 0.5f}; break;
                    case 2: centre = {-s, dist}; half = {width * 0.5f, depth * 0.5f}; break;
                    default: centre = {-dist, -s}; half = {depth * 0.5f, width * 0.5f}; break;
                }
                float base = ground(centre.x, centre.y);
                // These boxes are not kept in the building list, so they have no collision walls,
                // and they get no shop floor.
                box(centre, half, base, base + rng.uniform(30, 110), rng.range(0, 5), float(rng.range(0, 7)) / 8,
                    float(rng.range(0, 7)) / 8, false);
            }
        const float far = 1800;
        const float xs[4] = {-far, -W, W, far};
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) {
                // The middle of the three by three grid is the city inside the wall, which has its
                // own surfaces.
                if (i == 1 && j == 1) continue;
                Vec2 a{xs[i], xs[j]}, b{xs[i + 1], xs[j]}, c{xs[i + 1], xs[j + 1]}, d{xs[i], xs[j + 1]};
                mesh.quad(m.ground, groundAt(a, 0), groundAt(b, 0), groundAt(c, 0), groundAt(d, 0), planarUv(a, 32),
                          planarUv(b, 32), planarUv(c, 32), planarUv(d, 32), kUp);
            }
    }
}

// Kerbs and trees are left out: cars roll from road to pavement without a step and pass through
// trees. Texture coordinates are left at zero, as this mesh has a single plain material.
void City::addCollision(MeshBuilder& mesh) const {
    MaterialInfo info{"collision", ""};
    int mat = mesh.addMaterial(info);
    // The ground: a 40-unit grid of the height field, to just past the wall.
    const float extent = 640, cell = 40;
    // 1280 / 40 = 32 cells each way. The grid ends 25 units beyond the wall, so there is ground
    // right up to its foot.
    const int n = int(2 * extent / cell);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            float x0 = -extent + i * cell, z0 = -extent + j * cell, x1 = x0 + cell, z1 = z0 + cell;
            Vec3 a{x0, ground(x0, z0), z0}, b{x1, ground(x1, z0), z0}, c{x1, ground(x1, z1), z1}, d{x0, ground(x0, z1), z1};
            mesh.quad(mat, a, b, c, d, {}, {}, {}, {}, kUp);
        }
    // The wall round the city.
    const float W = kWallLine, height = 8;
    for (int side = 0; side < 4; ++side)
        for (float s = -W; s < W - 0.01f; s += 40) {
            float s2 = std::min(W, s + 40);
            Vec2 a, b, inward;
            switch (side) {
                case 0: a = {s, -W}; b = {s2, -W}; inward = {0, 1}; break;
                case 1: a = {W, s}; b = {W, s2}; inward = {-1, 0}; break;
                case 2: a = {s, W}; b = {s2, W}; inward = {0, -1}; break;
                default: a = {-W, s}; b = {-W, s2}; inward = {1, 0}; break;
            }
            float ga = ground(a.x, a.y), gb = ground(b.x, b.y);
            // Only the inward face is needed, on the same line as the drawn one. It reaches 2
            // units into the ground and 8 above it, one more than the drawn wall.
            mesh.quad(mat, at(a, ga - 2), at(b, gb - 2), at(b, gb + height), at(a, ga + height), {}, {}, {}, {},
                      Vec3{inward.x, 0, inward.y});
        }
    // The buildings' walls, high enough that no car gets over them.
    for (const auto& bld : buildings_) {
        float base = ground(bld.centre.x, bld.centre.y) - 1;
        // The height counts from a base 1 unit below the ground at the centre, so a building of 30
        // gets walls up to 11 above it. The full footprint is used, without the step near the top,
        // and there is no roof.
        float top = base + std::min(bld.height, 12.0f);
        Vec2 c[4] = {bld.centre + Vec2{-bld.half.x, -bld.half.y}, bld.centre + Vec2{bld.half.x, -bld.half.y},
                     bld.centre + Vec2{bld.half.x, bld.half.y}, bld.centre + Vec2{-bld.half.x, bld.half.y}};
        for (int i = 0; i < 4; ++i) {
            Vec2 a = c[i], b = c[(i + 1) % 4];
            Vec2 out = -perpLeft(normalize(b - a));
            mesh.quad(mat, at(a, base), at(b, base), at(b, top), at(a, top), {}, {}, {}, {}, Vec3{out.x, 0, out.y});
        }
    }
}

}  // namespace models
