/*
 * Turns a map number into everything placed along its course. The route's junctions become a dense
 * closed polyline with rounded corners, LineWalker makes that line addressable by distance
 * travelled, and buildCourse then steps along it to set waypoints, lamps, props and pedestrian
 * points. All these distances are counted from s0, the point just ahead of the grid, so the line,
 * the walker and s0 must exist before anything is placed. Nothing is random: the same city and map
 * give the same course.
 */
#include "courses.h"

#include <algorithm>
#include <cmath>

namespace models {

const Vec3 kLightColours[kLightColourCount] = {
    {1.0f, 0.72f, 0.38f},   // sodium
    {0.82f, 0.9f, 1.0f},    // white
    {1.0f, 0.45f, 0.8f},    // neon pink
};

namespace {

// Column and row of a junction, in the order city.node takes them.
struct NodeRef {
    int c, r;
};

// Each course as the junctions it turns at (and a few it passes straight
// through), in driving order; the first leg holds the map's starting grid,
// driven toward +x.
const std::vector<NodeRef> kRoutes[kMapCount] = {
    {{2, 0}, {5, 0}, {5, 2}, {4, 2}, {4, 4}, {1, 4}, {1, 1}, {2, 1}},
    {{2, 5}, {4, 5}, {4, 3}, {5, 3}, {5, 1}, {3, 1}, {3, 2}, {1, 2}, {1, 5}},
    {{2, 2}, {4, 2}, {4, 0}, {0, 0}, {0, 3}, {2, 3}},
    {{0, 6}, {3, 6}, {3, 4}, {1, 4}, {1, 2}, {0, 2}},
    {{2, 0}, {3, 0}, {3, 3}, {5, 3}, {5, 5}, {2, 5}},
    {{2, 3}, {4, 3}, {4, 1}, {5, 1}, {5, 6}, {1, 6}, {1, 4}, {2, 4}},
    {{4, 2}, {5, 2}, {5, 6}, {2, 6}, {2, 4}, {3, 4}, {3, 2}},
    {{0, 6}, {2, 6}, {2, 4}, {3, 4}, {3, 1}, {1, 1}, {1, 3}, {0, 3}},
    {{3, 0}, {5, 0}, {5, 3}, {4, 3}, {4, 5}, {2, 5}, {2, 0}},
    {{2, 5}, {3, 5}, {3, 3}, {5, 3}, {5, 6}, {1, 6}, {1, 4}, {2, 4}},
    {{2, 2}, {3, 2}, {3, 4}, {5, 4}, {5, 1}, {1, 1}, {1, 3}, {2, 3}},
    {{2, 3}, {3, 3}, {3, 5}, {1, 5}, {1, 6}, {0, 6}, {0, 1}, {2, 1}},
    {{4, 2}, {5, 2}, {5, 0}, {0, 0}, {0, 3}, {3, 3}, {3, 2}},
    {{0, 6}, {2, 6}, {2, 5}, {3, 5}, {3, 6}, {5, 6}, {5, 4}, {0, 4}},
    {{2, 2}, {3, 2}, {3, 1}, {5, 1}, {5, 3}, {4, 3}, {4, 5}, {1, 5}, {1, 2}},
    {{2, 0}, {4, 0}, {4, 1}, {5, 1}, {5, 4}, {3, 4}, {3, 2}, {2, 2}},
    {{2, 0}, {3, 0}, {3, 2}, {5, 2}, {5, 4}, {4, 4}, {4, 5}, {2, 5}, {2, 3}, {1, 3}, {1, 0}},
    {{2, 0}, {5, 0}, {5, 1}, {4, 1}, {4, 3}, {2, 3}, {2, 4}, {1, 4}, {1, 1}, {2, 1}},
    {{2, 0}, {4, 0}, {4, 2}, {3, 2}, {3, 3}, {5, 3}, {5, 4}, {2, 4}},
    {{2, 0}, {3, 0}, {3, 1}, {5, 1}, {5, 2}, {4, 2}, {4, 4}, {1, 4}, {1, 2}, {2, 2}},
};

// Snaps a leg to the axis it mostly follows, because a street along a row may bend and its
// junctions need not share the same z. Vec2's y holds the world's z throughout.
Vec2 axisDirection(Vec2 from, Vec2 to) {
    Vec2 d = to - from;
    return std::fabs(d.x) > std::fabs(d.y) ? Vec2{d.x > 0 ? 1.0f : -1.0f, 0} : Vec2{0, d.y > 0 ? 1.0f : -1.0f};
}

// The racing line: the streets' centre lines, rounded at every turn.
std::vector<Vec2> racingLine(const City& city, const std::vector<NodeRef>& route) {
    // Keep the junctions where the course turns.
    std::vector<NodeRef> turns;
    const size_t n = route.size();
    for (size_t i = 0; i < n; ++i) {
        Vec2 prev = city.node(route[(i + n - 1) % n].c, route[(i + n - 1) % n].r);
        Vec2 here = city.node(route[i].c, route[i].r);
        Vec2 next = city.node(route[(i + 1) % n].c, route[(i + 1) % n].r);
        Vec2 d1 = axisDirection(prev, here), d2 = axisDirection(here, next);
        // Snapped directions have a dot product of 1 straight on and 0 at a right angle, so 0.5
        // tells them apart. In the second route {2, 5} lies between {1, 5} and {4, 5} on one row
        // and is dropped, so no corner is cut there.
        if (dot(d1, d2) < 0.5f) turns.push_back(route[i]);
    }
    std::vector<Vec2> line;
    const size_t m = turns.size();
    for (size_t i = 0; i < m; ++i) {
        const NodeRef a = turns[i], b = turns[(i + 1) % m], before = turns[(i + m - 1) % m];
        Vec2 pa = city.node(a.c, a.r), pb = city.node(b.c, b.r), p0 = city.node(before.c, before.r);
        Vec2 d1 = axisDirection(p0, pa), d2 = axisDirection(pa, pb);
        // The corner at a.
        Vec2 t1 = pa - d1 * kCornerRadius, centre = t1 + d2 * kCornerRadius;
        // An arc of 45 steps of two degrees, about 2.1 units each. At k = 0 it gives t1, where the
        // incoming leg ends; k = 45 would give the first point of the outgoing leg, so it is left
        // to that leg and no point is doubled.
        for (int k = 0; k < 45; ++k) {
            float th = kPi * 0.5f * k / 45;
            line.push_back(centre - d2 * (kCornerRadius * std::cos(th)) + d1 * (kCornerRadius * std::sin(th)));
        }
        // The leg from a to b, on the street's centre line.
        if (a.r == b.r) {
            // The leg starts and ends one radius short of its junctions, so these must be more
            // than 120 units apart or the leg would run backwards. Steps are at most one unit
            // long, and the end point is left out because the next corner adds it.
            float x0 = pa.x + d2.x * kCornerRadius, x1 = pb.x - d2.x * kCornerRadius;
            int steps = std::max(1, int(std::ceil(std::fabs(x1 - x0))));
            for (int k = 0; k < steps; ++k) {
                float x = x0 + (x1 - x0) * k / steps;
                line.push_back({x, city.rowZ(a.r, x)});
            }
        } else {
            float z0 = pa.y + d2.y * kCornerRadius, z1 = pb.y - d2.y * kCornerRadius;
            int steps = std::max(1, int(std::ceil(std::fabs(z1 - z0))));
            for (int k = 0; k < steps; ++k) line.push_back({pa.x, z0 + (z1 - z0) * k / steps});
        }
    }
    return line;
}

// Keeps a reference to the line, so the vector must outlive the walker and stay unchanged. dist
// holds the distance at each point plus one last entry for the closing stretch back to point 0.
struct LineWalker {
    const std::vector<Vec2>& line;
    std::vector<float> dist;
    float total;
    explicit LineWalker(const std::vector<Vec2>& l) : line(l), dist(l.size() + 1, 0) {
        for (size_t i = 0; i < l.size(); ++i) dist[i + 1] = dist[i] + length(l[(i + 1) % l.size()] - l[i]);
        total = dist.back();
    }
    // Accepts any distance, negative or beyond a lap, and wraps it. With dist {0, 3, 7, 12} and s
    // = 5, upper_bound finds entry 2 and t is (5 - 3) / 4, halfway between points 1 and 2. The
    // clamp covers s rounding up to the total, and the 1e-6 keeps coincident points from dividing
    // by zero.
    Vec2 at(float s) const {
        s = std::fmod(s, total);
        if (s < 0) s += total;
        size_t i = size_t(std::upper_bound(dist.begin(), dist.end(), s) - dist.begin());
        i = std::clamp<size_t>(i, 1, line.size());
        float t = (s - dist[i - 1]) / std::max(1e-6f, dist[i] - dist[i - 1]);
        return lerp(line[i - 1], line[i % line.size()], t);
    }
    Vec2 tangent(float s) const { return normalize(at(s + 1) - at(s - 1)); }
    // Looks at the points only, not the stretches between them, so the answer is exact to about
    // the point spacing. On a tie the earlier point wins.
    float nearest(Vec2 p) const {
        float best = 1e30f, bestS = 0;
        for (size_t i = 0; i < line.size(); ++i) {
            float d = length(line[i] - p);
            if (d < best) { best = d; bestS = dist[i]; }
        }
        return bestS;
    }
};

}  // namespace

// Maps count from 1 to kMapCount, since the route is taken at map - 1.
Course buildCourse(const City& city, int map) {
    Course course;
    course.map = map;
    course.start = kStartPoints[startPointOfMap(map)];
    course.line = racingLine(city, kRoutes[map - 1]);
    LineWalker walk(course.line);
    course.length = walk.total;

    // Waypoints, evenly spread, waypoint 0 just ahead of the grid.
    const float lapX = course.start.x + kLapLineAhead;
    // Picks the row whose centre line, at the grid's x, is closest to the start's z plus 6.75;
    // rowZ is asked at that x because rows bend.
    const int startRow = [&] {
        int best = 0;
        for (int r = 0; r < kRows; ++r)
            if (std::fabs(city.rowZ(r, course.start.x) - (course.start.z + 6.75f)) <
                std::fabs(city.rowZ(best, course.start.x) - (course.start.z + 6.75f)))
                best = r;
        return best;
    }();
    const float s0 = walk.nearest({lapX, city.rowZ(startRow, lapX)});
    // The spacing is recomputed from the rounded count so the last gap equals the others. A lap of
    // 2000 units gets 91 waypoints 21.98 apart; one of 4000 would want 182, is held to 150, and
    // spaces them 26.7 apart.
    const int count = std::min(kMaxWaypoints, int(std::lround(walk.total / kWaypointSpacing)));
    const float spacing = walk.total / count;
    for (int k = 0; k < count; ++k) {
        Vec2 p = walk.at(s0 + k * spacing);
        gen::CoursePoint wp;
        wp.x = int(std::lround(p.x));
        wp.z = int(std::lround(p.y));
        // The ground is sampled at the rounded x and z, so the height belongs to the place
        // actually stored.
        wp.y = int(std::lround(city.ground(float(wp.x), float(wp.z)) + 1.0f));
        course.waypoints.push_back(wp);
    }

    // A spot on the pavement beside the line: off the asphalt, clear of the
    // buildings and of the other posts. Tried on the preferred side first.
    auto findSpot = [&](float s, float side, float offset, float clearance, const std::vector<Vec2>& taken,
                        Vec2& out, float& outSide) {
        // Across a junction the nearest pavement is some forty units on.
        for (int step = 0; step <= 20; ++step) {
            // The shifts run 0, 4, -4, 8, -8 and so on to -40, so the spot nearest the wanted
            // distance wins. Both sides are tried at each shift before moving on.
            float shift = (step % 2 ? 1.0f : -1.0f) * 4.0f * float((step + 1) / 2);
            for (float sd : {side, -side}) {
                Vec2 p = walk.at(s + shift), t = walk.tangent(s + shift);
                Vec2 q = p + perpLeft(t) * (sd * offset);
                bool ok = !city.onRoad(q) && city.buildingDistance(q) > clearance &&
                          std::fabs(q.x) < kWallLine - 3 && std::fabs(q.y) < kWallLine - 3;
                // Four probes 1.2 units out keep the whole foot off the asphalt, not just its
                // centre.
                for (Vec2 d : {Vec2{1.2f, 0}, Vec2{-1.2f, 0}, Vec2{0, 1.2f}, Vec2{0, -1.2f}}) ok = ok && !city.onRoad(q + d);
                // Only the list handed in is checked, so lamps, props and pedestrian points each
                // keep 8 units from their own kind.
                for (const auto& o : taken) ok = ok && length(o - q) > 8;
                if (ok) {
                    out = q;
                    outSide = sd;
                    return true;
                }
            }
        }
        return false;
    };

    // Street lights every fifty units or so, on alternate sides.
    const int lampCount = int(std::lround(walk.total / kLightSpacing));
    std::vector<Vec2> poles;
    for (int k = 0; k < lampCount; ++k) {
        float s = s0 + 12 + k * walk.total / lampCount;
        Vec2 pole;
        float side;
        // A lamp without a spot is skipped, so there may be fewer than lampCount. The colour below
        // depends on k, so a skip does not shift the pattern.
        if (!findSpot(s, (k % 2) ? -1.0f : 1.0f, kRoadHalfWidth + 2.5f, 2.5f, poles, pole, side)) continue;
        poles.push_back(pole);
        StreetLamp lamp;
        lamp.pole = pole;
        Vec2 toLine = walk.at(walk.nearest(pole)) - pole;
        lamp.arm = normalize(toLine);
        Vec2 head = pole + lamp.arm * 2.2f;
        // The height is measured from the ground under the head, 2.2 units out from the pole, not
        // from the pole's foot.
        lamp.light = {head.x, city.ground(head.x, head.y) + kLightHeight, head.y};
        // Every third map is mainly white, the rest sodium, and each fourth lamp differs. On map 6
        // lamp 3 is sodium; on map 18 it is pink, as on all maps above 15.
        int main = map % 3 == 0 ? 1 : 0;
        lamp.colour = (k % 4 == 3) ? (map > 15 ? 2 : 1 - main) : main;
        course.lamps.push_back(lamp);
    }

    // Map objects: a few props along the pavements (the game never creates them).
    std::vector<Vec2> props;
    for (int k = 0; k < 24; ++k) {
        // Props prefer the opposite side to the lamp of the same k and stand two units further
        // from the road.
        float s = s0 - 20 + k * walk.total / 24;
        Vec2 p;
        float side;
        if (!findSpot(s, (k % 2) ? 1.0f : -1.0f, kRoadHalfWidth + 4.5f, 2, props, p, side)) continue;
        props.push_back(p);
        gen::MapObjectRecord o;
        o.kind = 1 + k % 3;
        o.x = int(std::lround(p.x));
        o.z = int(std::lround(p.y));
        o.y = int(std::lround(city.ground(p.x, p.y) + kKerbHeight));
        course.objects.push_back(o);
    }

    // Pedestrian points along both pavements, 0.75 above them: a pedestrian
    // sent to a point appears with its torso 1 above the point and its feet
    // 1.74 below the torso.
    std::vector<Vec2> walkers;
    // Each side is only a preference: if one pavement has no room, both points may end up on the
    // other, still 8 units apart.
    for (float s = 0; s < walk.total; s += 30) {
        for (float sd : {1.0f, -1.0f}) {
            Vec2 p;
            float side;
            if (!findSpot(s0 + s, sd, kRoadHalfWidth + 3.5f, 1.5f, walkers, p, side)) continue;
            walkers.push_back(p);
            course.spawnPoints.push_back({p.x, city.ground(p.x, p.y) + kKerbHeight + kSpawnPointLift, p.y});
        }
    }
    return course;
}

}  // namespace models
