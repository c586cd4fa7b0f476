/*
 * Lays out a city on a grid of straight columns and rows, two of which bend, and answers questions
 * about it. The constructor sets the column positions, solves for a ground surface through the
 * start points, stores the junction outlines and then places trees and buildings. Later queries
 * read that stored state: ground height from the weights, road tests from the junctions and street
 * lines, distances from the building list. In the plan a Vec2's y holds the world's z.
 */
#include "city.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "polygon.h"

namespace models {

// The z values of the points reappear in rowShape, so moving a grid along z means changing its
// street there as well.
const StartPoint kStartPoints[7] = {
    {-14, -5.5f, -557}, {-59, -6.3f, 305}, {-18, -5, -167}, {-369, -6.2f, 552},
    {-27, -5.6f, 13},   {392, -6, -126},   {237, -5, -568},
};

// Maps count from 1, and a number outside 1..15 falls back to point 0. Map 9 reads table[8] and
// gets point 6, the only map that does.
int startPointOfMap(int map) {
    static const int table[15] = {0, 1, 2, 3, 0, 4, 5, 3, 6, 1, 2, 4, 5, 3, 2};
    return (map >= 1 && map <= 15) ? table[map - 1] : 0;
}

namespace {

// The cars of a grid stand 4.5 apart along +z; its street runs through their middle.
constexpr float kGridMiddle = 6.75f;
// Cars rest with their body 0.8 above the ground.
constexpr float kRestHeight = 0.8f;
// A bump falls to 0.37 of its height at this distance and to 0.02 at twice it.
constexpr float kGroundSpread = 200;   // how far a start point's height reaches

// A row street lies at westZ up to x0 and at eastZ from x1, easing from one to the other between.
// Where both are equal the street is straight and x0 and x1 play no part.
struct RowShift {
    float westZ, eastZ, x0, x1;
};

RowShift rowShape(int r) {
    switch (r) {
        // Rows 0 and 2 each serve two grids at different z, and the bend lies between them: the
        // grid at x = -14 uses the west part of row 0, the one at x = 237 the east part.
        case 0: return {-557 + kGridMiddle, -568 + kGridMiddle, 160, 222};
        case 1: return {-350, -350, 0, 1};
        case 2: return {-167 + kGridMiddle, -126 + kGridMiddle, 160, 280};
        case 3: return {13 + kGridMiddle, 13 + kGridMiddle, 0, 1};
        case 4: return {165, 165, 0, 1};
        case 5: return {305 + kGridMiddle, 305 + kGridMiddle, 0, 1};
        default: return {552 + kGridMiddle, 552 + kGridMiddle, 0, 1};
    }
}


}  // namespace

City::City() {
    const float cols[kColumns] = {-560, -280, -150, 100, 340, 560};
    for (int c = 0; c < kColumns; ++c) columnX_[c] = cols[c];

    // The ground passes through every grid's rest height: Gaussian bumps on a
    // flat base, weighted so that each grid is met exactly.
    float px[7], pz[7], value[7];
    // The base is the mean of the seven heights, so the bumps carry only the differences from it
    // and the ground returns to the mean far from the grids.
    groundBase_ = 0;
    for (int i = 0; i < 7; ++i) {
        px[i] = kStartPoints[i].x;
        pz[i] = kStartPoints[i].z + kGridMiddle;
        value[i] = kStartPoints[i].y - kRestHeight;
        groundBase_ += value[i] / 7;
    }
    // Seven equations in seven unknown weights, with the right-hand side in column 7. Row i says
    // that all bumps together, measured at point i, must add up to its difference from the base.
    double a[7][8];
    for (int i = 0; i < 7; ++i) {
        for (int j = 0; j < 7; ++j) {
            double dx = px[i] - px[j], dz = pz[i] - pz[j];
            a[i][j] = std::exp(-(dx * dx + dz * dz) / (kGroundSpread * kGroundSpread));
        }
        a[i][7] = value[i] - groundBase_;
    }
    // Elimination without row swaps works because a Gaussian matrix of distinct points is positive
    // definite, so no pivot is zero. Two grids at the same x and z would break that.
    for (int i = 0; i < 7; ++i) {
        for (int k = i + 1; k < 7; ++k) {
            double f = a[k][i] / a[i][i];
            for (int j = i; j < 8; ++j) a[k][j] -= f * a[i][j];
        }
    }
    // Runs from the last row up, since each weight needs those after it.
    for (int i = 6; i >= 0; --i) {
        double s = a[i][7];
        for (int j = i + 1; j < 7; ++j) s -= a[i][j] * rbfWeight_[j];
        rbfWeight_[i] = float(s / a[i][i]);
    }

    // Indexed c * kRows + r, and onRoad relies on the same layout.
    junctions_.resize(kColumns * kRows);
    for (int c = 0; c < kColumns; ++c)
        for (int r = 0; r < kRows; ++r) {
            std::vector<Vec2> local = junctionOutline(c, r);
            Vec2 n = node(c, r);
            for (auto& p : local) p = p + n;
            junctions_[c * kRows + r] = local;
        }
    placeBuildings();
}

// The cosine ease has zero slope at both ends, so the bend meets the straight parts without a
// kink. On row 0, x = 191 gives u = 0.5 and z = -555.75, halfway between -550.25 and -561.25.
float City::rowZ(int r, float x) const {
    RowShift s = rowShape(r);
    if (s.westZ == s.eastZ) return s.westZ;
    float u = clampf((x - s.x0) / (s.x1 - s.x0), 0, 1);
    return s.westZ + (s.eastZ - s.westZ) * (1 - std::cos(kPi * u)) * 0.5f;
}

// Centres and spread must match those in the constructor, or the solved weights no longer meet the
// grids' heights.
float City::ground(float x, float z) const {
    double h = groundBase_;
    for (int i = 0; i < 7; ++i) {
        double dx = x - kStartPoints[i].x, dz = z - (kStartPoints[i].z + kGridMiddle);
        h += rbfWeight_[i] * std::exp(-(dx * dx + dz * dz) / (kGroundSpread * kGroundSpread));
    }
    return float(h);
}

// A block is named by the column and row at its low x, low z corner.
bool City::isPark(int c, int r) const {
    return (c == 2 && r == 3) || (c == 0 && r == 4) || (c == 4 && r == 1);
}

// ------------------------------------------------------------------ outlines

std::vector<Vec2> City::junctionOutline(int c, int r) const {
    // The directions go round in order, so each pass handles the corner between one arm and the
    // next and the points come out as a closed loop. An arm is absent at the edge of the grid.
    const Vec2 dirs[4] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
    const bool arm[4] = {c < kColumns - 1, r < kRows - 1, c > 0, r > 0};
    const float E = kJunctionHalf, hw = kRoadHalfWidth, rk = kKerbRadius;
    std::vector<Vec2> out;
    for (int q = 0; q < 4; ++q) {
        Vec2 dA = dirs[q], dB = dirs[(q + 1) % 4];
        bool a = arm[q], b = arm[(q + 1) % 4];
        if (a && b) {
            // Between two arms the kerb curves round a centre out in the block, from dA * E + dB *
            // (E - rk) to dA * (E - rk) + dB * E. E - rk has to equal hw for these ends to meet
            // the street edges.
            Vec2 f = dA * E + dB * E;
            for (int k = 0; k <= 6; ++k) {
                float th = kPi * 0.5f * k / 6;
                out.push_back(f - (dB * std::cos(th) + dA * std::sin(th)) * rk);
            }
        } else if (a) {
            out.push_back(dA * E + dB * hw);
        } else if (b) {
            out.push_back(dA * hw + dB * E);
        } else {
            out.push_back(dA * hw + dB * hw);
        }
    }
    return out;
}

// Goes round the block from its low corner, alternating corner arcs and sides. A larger inset
// moves the sides inward and shrinks the arcs about the same centres, so outlines of different
// insets stay parallel; inset has to stay below kKerbRadius. The block needs neighbours c + 1 and
// r + 1.
std::vector<Vec2> City::blockOutline(int c, int r, float inset) const {
    const float E = kJunctionHalf, off = kRoadHalfWidth + inset, rad = kKerbRadius - inset;
    std::vector<Vec2> out;
    auto arc = [&](Vec2 f, float a0) {
        for (int k = 0; k <= 6; ++k) {
            float th = a0 + kPi * 0.5f * k / 6;
            out.push_back(f + Vec2{std::cos(th), std::sin(th)} * rad);
        }
    };
    auto rowSide = [&](int row, float xa, float xb, float sideSign) {
        // Interior samples of the kerb line of a row street, offset toward the block;
        // finer where the street bends.
        RowShift shape = rowShape(row);
        bool bends = shape.westZ != shape.eastZ && std::max(xa, xb) > shape.x0 && std::min(xa, xb) < shape.x1;
        // Steps are at most 8 long on a bend and 24 elsewhere. A straight side of 60 gets n = 3
        // and so two inner points; the ends are left to the arcs.
        int n = std::max(2, int(std::ceil(std::fabs(xb - xa) / (bends ? 8.0f : 24.0f))));
        for (int k = 1; k < n; ++k) {
            float x = xa + (xb - xa) * k / n;
            // Measured over one unit of x, dz is the street's slope, and (-dz, 1) is square to it.
            // sideSign turns the offset toward the block, which lies on the low side of row r + 1.
            float dz = (rowZ(row, x + 0.5f) - rowZ(row, x - 0.5f));
            Vec2 normal = normalize(Vec2{-dz, 1}) * sideSign;
            out.push_back(Vec2{x, rowZ(row, x)} + normal * off);
        }
    };
    auto columnSide = [&](float x, float za, float zb) {
        int n = std::max(2, int(std::ceil(std::fabs(zb - za) / 24.0f)));
        for (int k = 1; k < n; ++k) out.push_back({x, za + (zb - za) * k / n});
    };
    Vec2 sw = node(c, r), se = node(c + 1, r), ne = node(c + 1, r + 1), nw = node(c, r + 1);
    arc(sw + Vec2{E, E}, kPi);
    rowSide(r, sw.x + E, se.x - E, 1);
    arc(se + Vec2{-E, E}, kPi * 1.5f);
    columnSide(se.x - off, se.y + E, ne.y - E);
    arc(ne + Vec2{-E, -E}, 0);
    rowSide(r + 1, ne.x - E, nw.x + E, -1);
    arc(nw + Vec2{E, -E}, kPi * 0.5f);
    columnSide(nw.x + off, nw.y - E, sw.y + E);
    return out;
}

bool City::onRoad(Vec2 p) const {
    const float E = kJunctionHalf, hw = kRoadHalfWidth;
    for (int c = 0; c < kColumns; ++c)
        for (int r = 0; r < kRows; ++r) {
            Vec2 n = node(c, r);
            // The box test skips the polygon test for junctions that are not near the point.
            if (std::fabs(p.x - n.x) <= E + 1 && std::fabs(p.y - n.y) <= E + 1 &&
                pointInPolygon(p, junctions_[c * kRows + r]))
                return true;
        }
    for (int r = 0; r < kRows; ++r)
        if (std::fabs(p.y - rowZ(r, p.x)) <= hw && p.x >= columnX_[0] && p.x <= columnX_[kColumns - 1]) return true;
    for (int c = 0; c < kColumns; ++c)
        if (std::fabs(p.x - columnX_[c]) <= hw && p.y >= rowZ(0, p.x) && p.y <= rowZ(kRows - 1, p.x)) return true;
    return false;
}

// Signed distance to the nearest footprint, negative inside: dx = 3, dz = 4 gives 5, while dx =
// -2, dz = -5 gives -2. With no buildings it returns 1e9.
float City::buildingDistance(Vec2 p) const {
    float best = 1e9f;
    for (const auto& b : buildings_) {
        float dx = std::fabs(p.x - b.centre.x) - b.half.x, dz = std::fabs(p.y - b.centre.y) - b.half.y;
        float outside = length(Vec2{std::max(dx, 0.0f), std::max(dz, 0.0f)});
        float inside = std::min(std::max(dx, dz), 0.0f);
        best = std::min(best, outside + inside);
    }
    return best;
}

// ------------------------------------------------------------------ buildings

void City::placeBuildings() {
    // The seed is fixed and one generator serves all blocks in turn, so an extra draw in one block
    // changes every block after it.
    Rng rng(20240611);
    const float hw = kRoadHalfWidth, set = kBuildingSetback, corner = kKerbRadius - kBuildingSetback;
    for (int c = 0; c + 1 < kColumns; ++c)
        for (int r = 0; r + 1 < kRows; ++r) {
            float x0 = columnX_[c] + hw + set, x1 = columnX_[c + 1] - hw - set;
            float z0 = -1e9f, z1 = 1e9f;
            // Samples both streets along the block and keeps the tightest bounds, so the building
            // area stays a plain rectangle that a bend does not cut into.
            for (float x = columnX_[c]; x <= columnX_[c + 1]; x += 2) {
                z0 = std::max(z0, rowZ(r, x) + hw + set);
                z1 = std::min(z1, rowZ(r + 1, x) - hw - set);
            }
            Vec2 mid{(x0 + x1) * 0.5f, (z0 + z1) * 0.5f};
            if (isPark(c, r)) {
                // Forty tries, not forty trees: a spot within 9 of an earlier tree is dropped.
                for (int i = 0; i < 40; ++i) {
                    Vec2 p{rng.uniform(x0 + 4, x1 - 4), rng.uniform(z0 + 4, z1 - 4)};
                    bool clear = true;
                    for (const auto& t : trees_) clear = clear && length(t.position - p) > 9;
                    if (clear) trees_.push_back({p, rng.uniform(0.8f, 1.3f)});
                }
                continue;
            }
            // This is 1 at the origin and 0.37 at a distance of 430. Heights there run from 38.5
            // to 91; far out, 12 * 0.55 = 6.6 is lifted to 9.
            float downtown = std::exp(-(mid.x * mid.x + mid.y * mid.y) / (430.0f * 430.0f));
            auto height = [&]() { return std::max(9.0f, (12 + 58 * downtown) * rng.uniform(0.55f, 1.3f)); };
            auto add = [&](float ax, float az, float bx, float bz) {
                // Returns before drawing any random numbers, so a refused footprint uses none
                // here.
                if (bx - ax < 8 || bz - az < 8) return;
                Building b;
                b.centre = {(ax + bx) * 0.5f, (az + bz) * 0.5f};
                b.half = {(bx - ax) * 0.5f, (bz - az) * 0.5f};
                b.height = height();
                b.facade = rng.range(0, 5);
                b.uOffset = float(rng.range(0, 7)) / 8;
                b.vOffset = float(rng.range(0, 7)) / 8;
                buildings_.push_back(b);
            };
            // Rows of buildings along the four sides, clear of the rounded corners.
            auto run = [&](float from, float to, std::function<void(float, float, float)> place) {
                float pos = from;
                while (to - pos >= 10) {
                    float width = rng.uniform(14, 34);
                    // Avoids a leftover too narrow to build on: with 40 left and a width of 30,
                    // the remaining 10 is under 12, so the building takes all 40. It also trims a
                    // width that would overrun the end.
                    if (to - pos - width < 12) width = to - pos;
                    float depth = rng.uniform(14, 24);
                    place(pos, pos + width, depth);
                    pos += width + rng.uniform(1, 4);
                }
            };
            // Each callback sets its row against the street edge and lets the depth grow into the
            // block.
            run(x0 + corner, x1 - corner, [&](float a, float b, float d) { add(a, z0, b, z0 + d); });
            run(x0 + corner, x1 - corner, [&](float a, float b, float d) { add(a, z1 - d, b, z1); });
            run(z0 + corner, z1 - corner, [&](float a, float b, float d) { add(x0, a, x0 + d, b); });
            run(z0 + corner, z1 - corner, [&](float a, float b, float d) { add(x1 - d, a, x1, b); });
            // A tower in the courtyard of the larger blocks.
            float ix0 = x0 + 30, ix1 = x1 - 30, iz0 = z0 + 30, iz1 = z1 - 30;
            // The 30 taken off each side exceeds the greatest row depth of 24, which leaves at
            // least 6 between tower and rows.
            if (ix1 - ix0 > 24 && iz1 - iz0 > 24) {
                float sx = std::min(ix1 - ix0, 40.0f), sz = std::min(iz1 - iz0, 40.0f);
                size_t before = buildings_.size();
                add(mid.x - sx * 0.5f, mid.y - sz * 0.5f, mid.x + sx * 0.5f, mid.y + sz * 0.5f);
                // Checking the size keeps the extra height off a row building if add refuses the
                // tower.
                if (buildings_.size() > before) buildings_.back().height *= 1.6f;
            }
        }
}

}  // namespace models
