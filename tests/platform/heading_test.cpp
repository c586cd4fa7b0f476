// The race's heading and vector maths.
#include <gtest/gtest.h>

#include <cmath>
#include "platform/heading.h"

namespace {
PhysVector3 v3(float x, float y, float z) { return makePhysVector3(x, y, z); }
constexpr double PI = 3.14159265358979;
}   // namespace

// The expected value is b's heading minus a's, brought back into one turn. In the first seam row
// the headings are about pi - 0.01 and -(pi - 0.01), so the raw difference is near -6.263 and
// adding a full turn leaves 0.02.
TEST(Heading, HeadingDifferenceBetweenDirections) {
    struct Case {
        PhysVector3 a, b;
        double expected;
        double tolerance;
    } cases[] = {
        {v3(1, 0, 0), v3(1, 0, 0), 0.0, 1e-12},
        {v3(0.3f, 0, -2), v3(0.3f, 0, -2), 0.0, 1e-12},
        {v3(1, 0, 0), v3(0, 0, -1), PI / 2, 1e-6},   // -z is to the left of +x
        {v3(1, 0, 0), v3(0, 0, 1), -PI / 2, 1e-6},
        // Across the seam at +-pi, both ways.
        {v3(-1, 0, -0.01f), v3(-1, 0, 0.01f), 0.02, 1e-4},
        {v3(-1, 0, 0.01f), v3(-1, 0, -0.01f), -0.02, 1e-4},
        // A zero vector on either side has no heading: 0.
        {v3(0, 0, 0), v3(1, 0, 0), 0.0, 0.0},
        {v3(1, 0, -1), v3(0, 0, 0), 0.0, 0.0},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(headingDifference(c.a, c.b), c.expected, c.tolerance)
            << c.a[0] << "," << c.a[2] << " -> " << c.b[0] << "," << c.b[2];
}

// The bounds are 3.14159 and 6.28318, not pi and 2 pi: 3.14159 itself stays, while 3.1416 becomes
// -3.14158. An exact 2 pi would be off by about 5e-6, far beyond the 1e-12 allowed. NaN comes out
// as 0.
TEST(Heading, WrapUsesTheDecimalBounds) {
    struct Case {
        double raw, expected;
    } cases[] = {
        {3.14159, 3.14159}, {3.1416, 3.1416 - 6.28318}, {-3.14159, -3.14159}, {-3.1416, 6.28318 - 3.1416},
        {6.0, 6.0 - 6.28318}, {-6.0, 6.28318 - 6.0}, {1.0, 1.0}, {NAN, 0.0},
    };
    for (const Case& c : cases) EXPECT_NEAR(wrapHeadingDifference(c.raw), c.expected, 1e-12) << c.raw;
}

TEST(Heading, TheVerticalComponentEntersTheLength) {
    // These values fit acos(x / length) with the sign taken from z. Here that is acos(1 / sqrt(2))
    // = pi/4; leaving y out of the length would give 0.
    EXPECT_NEAR(heading(v3(1, 1, 0)), PI / 4, 1e-6);
    EXPECT_NEAR(heading(v3(0, -1, 0)), PI / 2, 1e-6);
    EXPECT_NEAR(heading(v3(0, 0, -1)), PI / 2, 1e-6);
    EXPECT_NEAR(heading(v3(0, 0, 1)), -PI / 2, 1e-6);
    // With z at exactly 0 the half turn has to come out as +pi, not -pi.
    EXPECT_NEAR(heading(v3(-1, 0, 0)), PI, 1e-6);
}

TEST(Heading, VariantsWrapAndFoldTheirOwnWay) {
    // Builds a unit vector whose heading is the given angle; z is negated because headings grow
    // towards -z.
    auto at = [](double angle) { return v3(float(std::cos(angle)), 0, float(-std::sin(angle))); };
    const PhysVector3 x = v3(1, 0, 0);
    // The fold uses 3.14: 3.14 - 2.0 = 1.14. With the full pi it would be 1.14159, outside the
    // tolerance.
    EXPECT_NEAR(headingDifferenceFolded(x, at(2.0)), 1.14, 1e-6);
    EXPECT_NEAR(headingDifferenceFolded(x, at(-2.0)), -1.14, 1e-6);
    EXPECT_NEAR(headingDifferenceFolded(x, at(1.0)), 1.0, 1e-6);
    EXPECT_EQ(headingDifferenceFolded(x, v3(0, 0, 0)), 0.0);
    EXPECT_NEAR(headingDifferencePrecise(x, at(1.0)), 1.0, 1e-6);
    EXPECT_NEAR(headingDifferencePrecise(v3(-1, 0, -0.01f), v3(-1, 0, 0.01f)), 0.02, 1e-4);
    EXPECT_EQ(headingDifferencePrecise(v3(0, 0, 0), x), 0.0);
}

TEST(Heading, LengthsDistancesAndDirections) {
    EXPECT_DOUBLE_EQ(vectorLength(v3(3, 0, 4)), 5.0);
    EXPECT_DOUBLE_EQ(pointDistance(v3(1, 2, 3), v3(4, 6, 3)), 5.0);
    EXPECT_EQ(absFloat(-2.5f), 2.5f);
    EXPECT_EQ(absFloat(2.5f), 2.5f);
    EXPECT_EQ(truncateToInt(-2.7f), -2);
    EXPECT_EQ(truncateToInt(2.7f), 2);
    // Converting NaN or an out-of-range float to int is undefined in C++, so these two results
    // must be chosen before any cast.
    EXPECT_EQ(truncateToInt(NAN), 0);
    EXPECT_EQ(truncateToInt(1e20f), 2147483647);

    PhysVector3 n = normalizedVector(v3(3, 0, 4));
    EXPECT_FLOAT_EQ(n[0], 0.6f);
    EXPECT_FLOAT_EQ(n[1], 0.0f);
    EXPECT_FLOAT_EQ(n[2], 0.8f);
    PhysVector3 zero = normalizedVector(v3(0, 0, 0));
    // A zero vector comes back as NaN in every component, so callers have to expect that.
    EXPECT_TRUE(std::isnan(zero[0]) && std::isnan(zero[1]) && std::isnan(zero[2]));
    // The heading maths turns such a vector into "no turn".
    EXPECT_EQ(headingDifference(zero, v3(0, 0, -1)), 0.0);

    PhysVector3 c = crossProduct(v3(1, 0, 0), v3(0, 1, 0));
    EXPECT_EQ(c[2], 1.0f);
    // (0, 0, 1) x (1, 0, 0) = (0, 1, 0); swapping p1 and p2 would flip the normal.
    PhysVector3 f = faceNormal(v3(0, 0, 0), v3(1, 0, 0), v3(0, 0, 1));   // (p2 - p0) x (p1 - p0)
    EXPECT_FLOAT_EQ(f[1], 1.0f);
    EXPECT_DOUBLE_EQ(dotProduct(v3(1, 2, 3), v3(4, 5, 6)), 32.0);
    EXPECT_NEAR(angleBetween(v3(1, 0, 0), v3(0, 0, 2)), PI / 2, 1e-6);
    EXPECT_EQ(angleBetween(v3(0, 0, 0), v3(1, 0, 0)), 0.0);
}
