// The race's vector maths. Never built with fast-math: the heading
// differences count on a not-a-number result (a zero vector, or a ratio that
// rounding puts just outside [-1, 1]) coming out as 0.
#include "platform/heading.h"

#include <cmath>
#include <limits>

double vectorLength(PhysVector3 v) {
    float q = v[0] * v[0] + v[1] * v[1] + v[2] * v[2];
    return std::sqrt(double(q));
}

PhysVector3 normalizedVector(PhysVector3 v) {
    float l = float(vectorLength(v));
    return makePhysVector3(v[0] / l, v[1] / l, v[2] / l);
}

double pointDistance(PhysVector3 a, PhysVector3 b) {
    float dx = b[0] - a[0], dy = b[1] - a[1], dz = b[2] - a[2];
    float q = dx * dx + dy * dy + dz * dz;
    return std::sqrt(double(q));
}

float absFloat(float x) { return x < 0.0f ? -x : x; }

int32_t truncateToInt(float x) {
    // A float outside the integer range has no truncation; keep the cast defined.
    if (std::isnan(x)) return 0;
    // The bound is 2^31 because the largest int32_t, 2^31 - 1, has no exact float.
    if (x >= 2147483648.0f) return std::numeric_limits<int32_t>::max();
    if (x <= -2147483648.0f) return std::numeric_limits<int32_t>::min();
    return int32_t(x);
}

// The x axis is heading 0, (0, 0, -1) gives +pi/2 and (0, 0, 1) gives -pi/2. A slope counts too:
// (1, 1, 0) gives pi/4, not 0.
double heading(PhysVector3 v) {
    double h = std::acos(double(v[0]) / vectorLength(v));
    return v[2] > 0.0f ? -h : h;
}

namespace {

struct WrapRule {
    bool inclusive;   // wrap at the bounds themselves too
    double bound;
    double fullTurn;
};

// Takes off one turn at most, enough for the difference of two headings in [-pi, pi]. With bound
// 3.14159 and turn 6.28318, 4.0 becomes -2.28318 and -4.0 becomes 2.28318. NaN fails each
// comparison and passes through to the caller.
double wrap(double r, const WrapRule& rule) {
    if (rule.inclusive ? r >= rule.bound : r > rule.bound) r = -std::fabs(rule.fullTurn - r);
    if (rule.inclusive ? r <= -rule.bound : r < -rule.bound) r = std::fabs(r + rule.fullTurn);
    return r;
}

double wrappedDifference(PhysVector3 a, PhysVector3 b, const WrapRule& rule) {
    return wrap(heading(b) - heading(a), rule);
}

}   // namespace

double wrapHeadingDifference(double raw) {
    double r = wrap(raw, {false, 3.14159, 6.28318});
    return std::isnan(r) ? 0.0 : r;
}

double headingDifference(PhysVector3 a, PhysVector3 b) { return wrapHeadingDifference(heading(b) - heading(a)); }

double headingDifferencePrecise(PhysVector3 a, PhysVector3 b) {
    double r = wrappedDifference(a, b, {false, double(3.14159265f), double(6.28318531f)});
    return std::isnan(r) ? 0.0 : r;
}

double headingDifferenceFolded(PhysVector3 a, PhysVector3 b) {
    double r = wrappedDifference(a, b, {true, 3.14159, 6.28});
    // Past a quarter turn the angle is mirrored back: 2.0 becomes 1.14 and -2.0 becomes -1.14, so
    // ahead and behind look alike.
    if (r >= 1.570795) r = 3.14 - r;
    if (r <= -1.570795) r = -3.14 - r;
    return std::isnan(r) ? 0.0 : r;
}

PhysVector3 crossProduct(PhysVector3 a, PhysVector3 b) {
    return makePhysVector3(a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]);
}

// The second edge comes first in the product: corners (0,0,0), (1,0,0), (0,1,0) give (0,0,-1).
// Corners on one line give NaN components.
PhysVector3 faceNormal(PhysVector3 p0, PhysVector3 p1, PhysVector3 p2) {
    PhysVector3 e2, e1;
    subtractVectors(e2, p2, p0);
    subtractVectors(e1, p1, p0);
    return normalizedVector(crossProduct(e2, e1));
}

double dotProduct(PhysVector3 a, PhysVector3 b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// Unsigned, from 0 to pi. A vector without length makes the ratio 0 / 0, which ends as 0.
double angleBetween(PhysVector3 a, PhysVector3 b) {
    float d = float(dotProduct(a, b));
    float lengths = float(vectorLength(b)) * float(vectorLength(a));
    double r = std::acos(double(d / lengths));
    return std::isnan(r) ? 0.0 : r;
}
