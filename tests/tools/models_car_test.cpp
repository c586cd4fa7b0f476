// The twelve cars against the game's car table: the wheels the race and the
// garage draw sit in the arches without touching the body, the exhaust tips
// are where the table puts them, and no two cars look the same.
#include <gtest/gtest.h>

#include <cmath>

#include "models_support.h"
#include "race/car_models.h"

using namespace modeltest;

namespace {

// The wheel and exhaust columns of the game's own car table, cars 0 to 11.
const CarSpec* carTable() {
    static bool filled = false;
    if (!filled) {
        fillCarSpecs();
        filled = true;
    }
    return carSpecs;
}

// The body is drawn 0.15 above the body origin, so everything below is in the
// body model's own coordinates. At rest the springs leave a compression near 0.82.
constexpr float kLift = 0.15f;
constexpr float kRoadY = -0.82f - kLift;

struct Wheel {
    V3 centre;
};

// Wheel i (0 front +z, 1 front -z, 2 rear +z, 3 rear -z) as the race places it.
V3 raceWheel(int car, int i, float compression) {
    const CarSpec& r = carTable()[car];
    bool front = i < 2;
    float side = i % 2 == 0 ? 1.0f : -1.0f;
    return {front ? 3 + r.frontWheelX : -3 - r.rearWheelX, 0.45f - compression + r.wheelY - kLift,
            side * (1 + (front ? r.frontWheelZ : r.rearWheelZ))};
}
// And as the garage places it (the body there is drawn without the lift).
V3 garageWheel(int car, int i) {
    V3 w = raceWheel(car, i, 0);
    w.y = -0.48f + carTable()[car].wheelY;
    return w;
}

struct CarFiles {
    Ms3dFile body, wheel;
    V3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
    float tyreHalfWidth = 0, radius = 0;
};

CarFiles load(int car) {
    CarFiles f;
    const std::string folder = baseFolder() + "/cars/" + std::to_string(car + 1);
    f.body = readMs3d(folder + "/car.ms3d");
    f.wheel = readMs3d(folder + "/wheel.ms3d");
    for (V3 v : f.body.vertices) {
        f.lo = {std::min(f.lo.x, v.x), std::min(f.lo.y, v.y), std::min(f.lo.z, v.z)};
        f.hi = {std::max(f.hi.x, v.x), std::max(f.hi.y, v.y), std::max(f.hi.z, v.z)};
    }
    for (V3 v : f.wheel.vertices) {
        f.tyreHalfWidth = std::max(f.tyreHalfWidth, std::fabs(v.z));
        f.radius = std::max(f.radius, std::hypot(v.x, v.y));
    }
    return f;
}

// Points spread over every body triangle.
std::vector<V3> surfacePoints(const Ms3dFile& m) {
    std::vector<V3> out;
    const int n = 6;
    for (size_t t = 0; t < m.triangles.size(); ++t) {
        V3 a = m.corner(t, 0), b = m.corner(t, 1), c = m.corner(t, 2);
        for (int i = 0; i <= n; ++i)
            for (int j = 0; i + j <= n; ++j) {
                float u = float(i) / n, v = float(j) / n;
                out.push_back(a + (b - a) * u + (c - a) * v);
            }
    }
    return out;
}

bool insideWheel(V3 p, V3 centre, float radius, float halfWidth) {
    return std::fabs(p.z - centre.z) < halfWidth && std::hypot(p.x - centre.x, p.y - centre.y) < radius;
}

class CarTest : public ::testing::TestWithParam<int> {};

}  // namespace

TEST_P(CarTest, BodyAndWheelHaveTheSizesThePhysicsAssumes) {
    const CarFiles f = load(GetParam());
    ASSERT_TRUE(f.body.ok()) << f.body.error;
    ASSERT_TRUE(f.wheel.ok()) << f.wheel.error;
    EXPECT_GE(f.hi.x - f.lo.x, 5.2f);
    EXPECT_LE(f.hi.x - f.lo.x, 7.2f);
    EXPECT_GE(f.hi.z - f.lo.z, 2.3f);
    EXPECT_LE(f.hi.z - f.lo.z, 3.05f);   // mirrors included
    EXPECT_NEAR(f.hi.z, -f.lo.z, 0.01f) << "symmetric";
    EXPECT_GE(f.lo.y, kRoadY + 0.15f) << "ground clearance";
    EXPECT_GE(f.hi.y - kRoadY, 1.3f);
    EXPECT_LE(f.hi.y - kRoadY, 2.6f);
    // A wheel of radius about 0.45, axle along z, centred on its origin.
    EXPECT_NEAR(0.45f, f.radius, 0.01f);
    EXPECT_GE(f.tyreHalfWidth, 0.15f);
    EXPECT_LE(f.tyreHalfWidth, 0.3f);
    float lo = 1e9f, hi = -1e9f;
    for (V3 v : f.wheel.vertices) lo = std::min(lo, v.z), hi = std::max(hi, v.z);
    EXPECT_NEAR(lo, -hi, 0.02f);
}

TEST_P(CarTest, WheelsSitInTheArchesWithoutTouchingTheBody) {
    const int car = GetParam();
    const CarFiles f = load(car);
    ASSERT_TRUE(f.body.ok() && f.wheel.ok());
    const std::vector<V3> points = surfacePoints(f.body);
    TriangleSet body(f.body);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE("wheel " + std::to_string(i));
        // From full bump to full droop, and in the garage.
        std::vector<V3> places = {raceWheel(car, i, 0.7f), raceWheel(car, i, 0.82f), raceWheel(car, i, 0.9f), garageWheel(car, i)};
        for (V3 c : places) {
            size_t touching = 0;
            for (V3 p : points)
                if (insideWheel(p, c, 0.45f, f.tyreHalfWidth)) {
                    if (touching++ == 0) ADD_FAILURE() << "body point " << p.x << ", " << p.y << ", " << p.z;
                }
            EXPECT_EQ(0u, touching) << "at height " << c.y;
        }
        // At rest the arch closes over the tyre, not far above it.
        V3 rest = raceWheel(car, i, 0.82f);
        float up = body.castRay(rest, {0, 1, 0}, 2);
        EXPECT_GT(up, 0.45f);
        EXPECT_LT(up, 0.85f);
        // And the tyre reaches the road.
        EXPECT_NEAR(rest.y - 0.45f, kRoadY, 0.11f);
    }
}

TEST_P(CarTest, ExhaustTipsAreWhereTheTableSaysAndFreeToBlow) {
    const int car = GetParam();
    const CarFiles f = load(car);
    ASSERT_TRUE(f.body.ok());
    TriangleSet body(f.body);
    const CarSpec& r = carTable()[car];
    for (float side : {1.0f, -1.0f}) {
        // The particle emitters sit at the table's point in the body frame.
        V3 tip{r.exhaustX, r.exhaustY - kLift, side * r.exhaustZ};
        float nearest = 1e9f;
        for (V3 v : f.body.vertices) nearest = std::min(nearest, length(v - tip));
        EXPECT_LT(nearest, 0.12f) << "no pipe ends there";
        EXPECT_LT(body.castRay(tip + V3{-0.02f, 0, 0}, {-1, 0, 0}, 10), 0) << "the smoke would come out inside the body";
        for (int i = 0; i < 4; ++i) EXPECT_FALSE(insideWheel(tip, raceWheel(car, i, 0.82f), 0.45f, f.tyreHalfWidth));
    }
}

INSTANTIATE_TEST_SUITE_P(Cars, CarTest, ::testing::Range(0, 12));

TEST(Cars, TwelveDifferentCars) {
    struct Look {
        V3 size;
        float r, g, b;
    };
    std::vector<Look> looks;
    for (int car = 0; car < 12; ++car) {
        CarFiles f = load(car);
        ASSERT_TRUE(f.body.ok());
        Picture p = readPicture(baseFolder() + "/cars/" + std::to_string(car + 1) + "/body.bmp");
        ASSERT_TRUE(p.ok()) << p.error;
        double sum[3] = {0, 0, 0};
        for (size_t i = 0; i < p.rgb.size(); i += 3)
            for (int k = 0; k < 3; ++k) sum[k] += p.rgb[i + k];
        double n = p.rgb.size() / 3 * 255.0;
        looks.push_back({f.hi - f.lo, float(sum[0] / n), float(sum[1] / n), float(sum[2] / n)});
    }
    for (int a = 0; a < 12; ++a)
        for (int b = a + 1; b < 12; ++b) {
            const Look &x = looks[a], &y = looks[b];
            float shape = std::fabs(x.size.x - y.size.x) + std::fabs(x.size.y - y.size.y) + std::fabs(x.size.z - y.size.z);
            float colour = std::fabs(x.r - y.r) + std::fabs(x.g - y.g) + std::fabs(x.b - y.b);
            EXPECT_TRUE(shape > 0.1f || colour > 0.15f) << "cars " << a << " and " << b << " look alike";
        }
}
