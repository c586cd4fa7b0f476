// The courses of the twenty maps, read with a reader of the course file of
// our own, checked against the map's models the way the race will use them:
// closed, evenly spaced, gently bent, starting just ahead of a grid that
// stands on the road, and clear of anything solid.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "models_support.h"

using namespace modeltest;

namespace {

// One record of five integers from level.ai: the first three become float coordinates, the last
// two stay integers.
struct Waypoint {
    float x, y, z;
    int w, tag;
};

// Everything the tests need of one map. The raw integers are kept beside the parsed course so that
// the file's own count and size can be checked, and ground is built from the collision model, not
// from the drawn one.
struct MapData {
    std::string folder;
    std::vector<int32_t> raw;
    std::vector<Waypoint> course;
    Ms3dFile collision, visual, lights;
    std::unique_ptr<TriangleSet> ground;
};

// Reads a map on its first request and hands out the same object afterwards, so many tests share
// one load. The map number indexes the cache directly, hence 21 slots for numbers up to 20. Slots
// are never cleared, so a returned reference stays valid while later maps load.
const MapData& mapData(int map) {
    static std::unique_ptr<MapData> cache[21];
    if (!cache[map]) {
        auto d = std::make_unique<MapData>();
        d->folder = baseFolder() + "/maps/" + std::to_string(map);
        d->raw = readInt32s(d->folder + "/points/level.ai");
        if (!d->raw.empty()) {
            // The count is limited before it drives the loop: a negative one gives an empty course
            // and 200 gives at most 150 waypoints. The unlimited value stays in raw[0] for the
            // capacity test.
            int count = std::clamp(d->raw[0], 0, 150);
            for (int i = 0; i < count && 5 + 5 * i <= int(d->raw.size()); ++i) {
                const int32_t* r = &d->raw[1 + 5 * i];
                d->course.push_back({float(r[0]), float(r[1]), float(r[2]), r[3], r[4]});
            }
        }
        d->collision = readMs3d(d->folder + "/map.ms3d");
        d->visual = readMs3d(d->folder + "/mapvisual.ms3d");
        d->lights = readMs3d(d->folder + "/light.ms3d");
        // Has to follow the reading of the collision model, from which the ground triangles are
        // taken.
        d->ground = std::make_unique<TriangleSet>(d->collision);
        cache[map] = std::move(d);
    }
    return *cache[map];
}

// The textures of the drawn asphalt.
const std::vector<std::string> kAsphalt = {"road.bmp", "junction.bmp", "crossing.bmp"};

// Distance as seen from above; a difference in height does not count.
float horizontal(V3 a, V3 b) { return std::hypot(a.x - b.x, a.z - b.z); }
V3 at(const Waypoint& w) { return {w.x, w.y, w.z}; }

// Unsigned angle in radians, 0 to pi, from the dot product. Rounding can push the cosine of
// parallel vectors just past 1, where acos gives NaN, hence the clamp. Neither vector may have
// zero length, as the division would be 0 / 0.
float angleBetween(float ax, float az, float bx, float bz) {
    float c = (ax * bx + az * bz) / (std::hypot(ax, az) * std::hypot(bx, bz));
    return std::acos(std::clamp(c, -1.0f, 1.0f));
}

// Distance between two segments in the x-z plane.
float segmentGap(float ax, float az, float bx, float bz, float cx, float cz, float dx, float dz) {
    // Projects the point on the segment and clamps to its ends: for (13, 4) against (0, 0)-(10,
    // 0), t is 1.3, becomes 1, and the distance is 5. A segment of zero length counts as a point,
    // which the street light test relies on.
    auto pointSeg = [](float px, float pz, float x0, float z0, float x1, float z1) {
        float ux = x1 - x0, uz = z1 - z0, len2 = ux * ux + uz * uz;
        float t = len2 > 0 ? std::clamp(((px - x0) * ux + (pz - z0) * uz) / len2, 0.0f, 1.0f) : 0;
        return std::hypot(px - (x0 + ux * t), pz - (z0 + uz * t));
    };
    // The sign tells on which side of the line a point lies; 0 means on the line.
    auto side = [](float px, float pz, float x0, float z0, float x1, float z1) {
        return (x1 - x0) * (pz - z0) - (z1 - z0) * (px - x0);
    };
    // The segments cross when each has its ends on opposite sides of the other. Merely touching
    // gives a product of 0 and falls through to the end point distances, which find the contact.
    if (side(cx, cz, ax, az, bx, bz) * side(dx, dz, ax, az, bx, bz) < 0 &&
        side(ax, az, cx, cz, dx, dz) * side(bx, bz, cx, cz, dx, dz) < 0)
        return 0;
    // Without a crossing, the shortest distance starts at an end point of one of the segments, so
    // four checks suffice.
    return std::min({pointSeg(ax, az, cx, cz, dx, dz), pointSeg(bx, bz, cx, cz, dx, dz), pointSeg(cx, cz, ax, az, bx, bz),
                     pointSeg(dx, dz, ax, az, bx, bz)});
}

// The parameter is the map number.
class CourseTest : public ::testing::TestWithParam<int> {};

}  // namespace

TEST_P(CourseTest, FileHoldsAClosedCourseWithinTheGamesCapacity) {
    const MapData& d = mapData(GetParam());
    ASSERT_FALSE(d.raw.empty()) << "no course file";
    const int count = d.raw[0];
    ASSERT_GE(count, 3);
    // Fatal, because mapData stops at 150 waypoints and the loop below indexes the course by the
    // file's own count.
    ASSERT_LE(count, 150);
    EXPECT_EQ(size_t(1 + 5 * count), d.raw.size()) << "4 + 20 x count bytes";
    double lap = 0;
    for (int i = 0; i < count; ++i) {
        // The remainder pairs the last waypoint with the first, so the closing leg is held to the
        // same spacing.
        const Waypoint &a = d.course[i], &b = d.course[(i + 1) % count];
        float gap = length(at(b) - at(a));
        EXPECT_GE(gap, 15) << "waypoints " << i << " and " << (i + 1) % count;
        EXPECT_LE(gap, 25) << "waypoints " << i << " and " << (i + 1) % count;
        lap += gap;
    }
    // About a minute a lap at racing speed.
    EXPECT_GE(lap, 2400);
    // 150 waypoints at the widest gap of 25 make exactly 3750; reaching 2400 takes at least 96
    // waypoints.
    EXPECT_LE(lap, 3750);
}

TEST_P(CourseTest, BendsAreGentleEnoughForTheComputerDrivers) {
    const MapData& d = mapData(GetParam());
    const int n = int(d.course.size());
    ASSERT_GE(n, 3);
    int bent = 0;
    for (int i = 0; i < n; ++i) {
        // Adding n before the remainder keeps the index from going negative: for i = 0 the
        // previous waypoint is n - 1.
        const Waypoint &p = d.course[(i + n - 1) % n], &q = d.course[i], &r = d.course[(i + 1) % n];
        float bend = angleBetween(q.x - p.x, q.z - p.z, r.x - q.x, r.z - q.z);
        EXPECT_LE(bend, 0.5f) << "at waypoint " << i;
        if (bend > 0.25f) ++bent;
        // A computer car heading along the course switches to waypoint i + 1
        // fifteen units before waypoint i; it slows to its bend speed when the
        // new target lies more than 0.5 radians off its heading.
        float hx = q.x - p.x, hz = q.z - p.z, h = std::hypot(hx, hz);
        // The point 15 back along the incoming leg. With legs of 20 and a bend of 0.5, the next
        // waypoint lies about 32.6 ahead and 9.6 aside of it, an angle of about 0.29.
        float cx = q.x - hx / h * 15, cz = q.z - hz / h * 15;
        EXPECT_LE(angleBetween(hx, hz, r.x - cx, r.z - cz), 0.5f) << "at waypoint " << i;
    }
    EXPECT_LT(bent, n * 2 / 5) << "most of the course is straight or gently curved";
}

TEST_P(CourseTest, LapLineLiesJustAheadOfTheGrid) {
    const MapData& d = mapData(GetParam());
    ASSERT_FALSE(d.course.empty());
    const V3 p = startPoint(GetParam());
    const Waypoint& first = d.course[0];
    EXPECT_GE(first.x - p.x, 25);
    EXPECT_LE(first.x - p.x, 40);
    EXPECT_GE(first.z, p.z - 2);
    // The four slots lie at z offsets 0, 4.5, 9 and 13.5, so with 2 to spare on either side the
    // line may lie from -2 to 15.5.
    EXPECT_LE(first.z, p.z + 4.5f * 3 + 2);   // level with the grid
    // The course arrives there driving toward +x, the way the cars face.
    const Waypoint& last = d.course.back();
    float dx = first.x - last.x, dz = first.z - last.z;
    // This is the cosine of the closing leg's angle to +x; 0.95 allows about 18 degrees.
    EXPECT_GT(dx / std::hypot(dx, dz), 0.95f);
}

TEST_P(CourseTest, GridSlotsStandOnTheRoadJustBelowTheStartPoint) {
    const MapData& d = mapData(GetParam());
    ASSERT_TRUE(d.collision.ok() && d.visual.ok());
    const V3 p = startPoint(GetParam());
    for (int car = 0; car < 4; ++car) {
        SCOPED_TRACE("car " + std::to_string(car));
        const float z = p.z + 4.5f * car;
        // Probes the corners of a rectangle 6 long and 2.6 wide round the slot, so a car partly
        // off the asphalt fails too.
        for (float cx : {-3.0f, 3.0f})
            for (float cz : {-1.3f, 1.3f}) EXPECT_TRUE(overTextured(d.visual, kAsphalt, p.x + cx, z + cz));
        // The body rests about 0.8 above the ground.
        const float g = d.ground->groundHeight(p.x, z);
        EXPECT_GE(p.y - g, 0.65f);
        EXPECT_LE(p.y - g, 0.95f);
        for (float cx : {-3.0f, 3.0f}) EXPECT_NEAR(g, d.ground->groundHeight(p.x + cx, z), 0.05f) << "level under the car";
    }
}

TEST_P(CourseTest, WaypointsRideJustAboveTheRoad) {
    const MapData& d = mapData(GetParam());
    ASSERT_TRUE(d.collision.ok() && d.visual.ok());
    for (size_t i = 0; i < d.course.size(); ++i) {
        const Waypoint& w = d.course[i];
        // Waypoint heights are whole numbers, and the allowed band of 1.2 always has room for one,
        // whatever the height of the road.
        float above = w.y - d.ground->groundHeight(w.x, w.z);
        EXPECT_GE(above, 0.4f) << "waypoint " << i;
        EXPECT_LE(above, 1.6f) << "waypoint " << i;
        EXPECT_TRUE(overTextured(d.visual, kAsphalt, w.x, w.z)) << "waypoint " << i << " is off the asphalt";
    }
}

TEST_P(CourseTest, NothingSolidNearTheRacingLine) {
    const MapData& d = mapData(GetParam());
    ASSERT_TRUE(d.collision.ok());
    const auto& c = d.ground->corners();
    const int n = int(d.course.size());
    float nearest = 1e9f;
    for (size_t t = 0; t < d.ground->size(); ++t) {
        V3 a = c[t * 3], b = c[t * 3 + 1], e = c[t * 3 + 2];
        V3 normal = cross(b - a, e - a);
        // Compares the normal's upward share with its length, so triangles tilted less than about
        // 45 degrees are skipped, whichever way they are wound.
        if (std::fabs(normal.y) > 0.7f * length(normal)) continue;   // ground
        for (int i = 0; i < n; ++i) {
            const Waypoint &p = d.course[i], &q = d.course[(i + 1) % n];
            // Edges are measured in plan against every leg of the course, so a steep triangle
            // counts at whatever height it stands.
            for (auto [u, v] : {std::pair{a, b}, std::pair{b, e}, std::pair{e, a}})
                nearest = std::min(nearest, segmentGap(p.x, p.z, q.x, q.z, u.x, u.z, v.x, v.z));
        }
    }
    EXPECT_GE(nearest, 18) << "a wall or building this close to the racing line";
}

TEST_P(CourseTest, StreetLightsLineTheCourse) {
    const MapData& d = mapData(GetParam());
    ASSERT_TRUE(d.lights.ok());
    const int n = int(d.course.size());
    ASSERT_GE(n, 3);
    // Arc length of every waypoint, to order the lights along the course.
    std::vector<float> along(n + 1, 0);
    // along[i] is the distance from the first waypoint to waypoint i; along[n] includes the
    // closing leg and is the whole lap.
    for (int i = 0; i < n; ++i) along[i + 1] = along[i] + horizontal(at(d.course[i]), at(d.course[(i + 1) % n]));
    std::vector<float> positions;
    for (size_t t = 0; t < d.lights.triangles.size(); ++t) {
        // Each triangle is one light, placed at the mean of its corners.
        V3 c = (d.lights.corner(t, 0) + d.lights.corner(t, 1) + d.lights.corner(t, 2)) * (1.0f / 3);
        float height = c.y - d.ground->groundHeight(c.x, c.z);
        EXPECT_GE(height, 8) << "light " << t;
        EXPECT_LE(height, 10) << "light " << t;
        float best = 1e9f, s = 0;
        for (int i = 0; i < n; ++i) {
            const Waypoint &p = d.course[i], &q = d.course[(i + 1) % n];
            // Passing the light as both ends of the first segment turns the gap into a
            // point-to-leg distance.
            float gap = segmentGap(c.x, c.z, c.x, c.z, p.x, p.z, q.x, q.z);
            if (gap < best) {
                best = gap;
                float ux = q.x - p.x, uz = q.z - p.z, len = std::hypot(ux, uz);
                float t = std::clamp(((c.x - p.x) * ux + (c.z - p.z) * uz) / (len * len), 0.0f, 1.0f);
                // Where the light falls along the lap: a quarter of the way down a leg of 20 that
                // starts at 200 gives 205.
                s = along[i] + t * len;
            }
        }
        EXPECT_LE(best, 25) << "light " << t << " is away from the course";
        positions.push_back(s);
    }
    ASSERT_GE(positions.size(), 20u);
    std::sort(positions.begin(), positions.end());
    float largest = 0;
    for (size_t i = 0; i < positions.size(); ++i) {
        // After the last light comes the first one of the next lap: with a lap of 3000 and lights
        // at 2970 and 20, the gap is 3020 - 2970 = 50.
        float next = i + 1 < positions.size() ? positions[i + 1] : positions[0] + along[n];
        largest = std::max(largest, next - positions[i]);
    }
    // Average spacing over the whole lap; a lap of 3000 needs 50 to 75 lights to pass.
    const float mean = along[n] / positions.size();
    EXPECT_GE(mean, 40);
    EXPECT_LE(mean, 60);
    EXPECT_LE(largest, 90) << "a dark stretch of the course";
}

TEST_P(CourseTest, MapObjectsAndPedestrianPointsStayOnThePavements) {
    const MapData& d = mapData(GetParam());
    ASSERT_TRUE(d.visual.ok());
    std::vector<int32_t> objects = readInt32s(d.folder + "/points/objects.dat");
    ASSERT_FALSE(objects.empty());
    const int k = objects[0];
    EXPECT_GE(k, 1);
    EXPECT_LE(k, 50);   // the object list's capacity
    ASSERT_EQ(size_t(1 + 4 * k), objects.size());
    for (int i = 0; i < k; ++i) {
        // Four integers per object after the count: o[0] must be at least 1, and o[1] to o[3] are
        // x, y and z.
        const int32_t* o = &objects[1 + 4 * i];
        EXPECT_GE(o[0], 1);
        EXPECT_LT(std::abs(o[1]), 615);
        EXPECT_LT(std::abs(o[3]), 615);
        EXPECT_NEAR(float(o[2]), d.ground->groundHeight(float(o[1]), float(o[3])), 1.5f);
        EXPECT_FALSE(overTextured(d.visual, kAsphalt, float(o[1]), float(o[3]))) << "object " << i;
    }

    std::vector<int32_t> header = readInt32s(d.folder + "/points/dudes.dat");
    // The file mixes types, so it is read twice: as integers for the leading count, then as floats
    // for the coordinates. For 100 points, 300 floats are expected here.
    std::vector<float> points = readFloat32s(d.folder + "/points/dudes.dat");
    ASSERT_FALSE(header.empty());
    const int count = header[0];
    EXPECT_GE(count, 10);
    EXPECT_LE(count, 1000);   // the spawn table's capacity
    ASSERT_EQ(size_t(3 * count), points.size()) << "4 + 12 x count bytes";
    for (int i = 0; i < count; ++i) {
        float x = points[3 * i], y = points[3 * i + 1], z = points[3 * i + 2];
        EXPECT_LT(std::fabs(x), 615);
        EXPECT_LT(std::fabs(z), 615);
        // 0.75 above the pavement (0.15 above the road): a pedestrian sent
        // there stands 1 above it on feet 1.74 below its torso.
        EXPECT_NEAR(y, d.ground->groundHeight(x, z) + 0.15f + 0.75f, 0.3f);
        EXPECT_FALSE(overTextured(d.visual, kAsphalt, x, z)) << "point " << i;
    }
}

// The upper end of Range is exclusive, so this runs maps 1 to 20.
INSTANTIATE_TEST_SUITE_P(Maps, CourseTest, ::testing::Range(1, 21));

TEST(Courses, EveryMapHasACourseOfItsOwn) {
    for (int a = 1; a <= 20; ++a)
        for (int b = a + 1; b <= 20; ++b) {
            const auto& ca = mapData(a).course;
            const auto& cb = mapData(b).course;
            bool same = ca.size() == cb.size();
            // Waypoints are compared by index, and the loop stops at the first pair 30 or more
            // apart, which is enough to tell two courses apart. Different counts settle it without
            // comparing.
            for (size_t i = 0; same && i < ca.size(); ++i)
                same = std::hypot(ca[i].x - cb[i].x, ca[i].z - cb[i].z) < 30;
            EXPECT_FALSE(same) << "maps " << a << " and " << b << " share a course";
        }
}
