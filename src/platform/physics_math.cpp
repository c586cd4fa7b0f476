// The kit's vector, matrix, transform and quaternion operations. Every one of
// them works through a temporary, so an output may be one of the inputs.
#include <algorithm>
#include <cmath>
#include "platform/physics.h"

// Does the vector, matrix, transform and quaternion arithmetic on row vectors: a point is
// multiplied from the left, so a matrix's rows are where the x, y and z axes end up. In the
// products the right-hand operand acts first, for matrices, transforms and quaternions alike.
// Lengths that count as near zero come back as exactly 0, which normalize relies on before it
// divides. Transform inversion needs a pure rotation, and the quaternion conversions need unit
// quaternions and unit axes, because nothing here rescales them.
float PhysVector3::length() const {
    float q = dot(*this);
    if (isNearZero(q)) return 0.0f;
    return std::sqrt(q);
}

// The exact comparison with 0 works because length() returns a literal 0 for near-zero vectors;
// such a vector becomes zero instead of being blown up by a huge factor.
void PhysVector3::normalize() {
    float l = length();
    if (l == 0.0f) {
        setZero();
        return;
    }
    scale(1.0f / l);
}

void PhysVector3::cross(PhysVector3& out, const PhysVector3& v) const {
    PhysVector3 r;
    r.set(n[1] * v.n[2] - n[2] * v.n[1], n[2] * v.n[0] - n[0] * v.n[2], n[0] * v.n[1] - n[1] * v.n[0]);
    out = r;
}

// This is the projection only for a of unit length, as the dot product is not divided by a's
// squared length. (3, 4, 0) onto (1, 0, 0) gives d = 3 and the result (3, 0, 0).
void PhysVector3::projectOnto(PhysVector3& out, const PhysVector3& a) const {
    float d = dot(a);
    PhysVector3 r = a;
    r.scale(d);
    out = r;
}

// Needs a unit a as well. The dot product is taken before any component changes, so what remains
// is perpendicular to a: (3, 4, 0) without (1, 0, 0) leaves (0, 4, 0).
void PhysVector3::removeComponent(const PhysVector3& a) {
    float d = dot(a);
    n[0] -= d * a.n[0];
    n[1] -= d * a.n[1];
    n[2] -= d * a.n[2];
}

PhysVector3 makePhysVector3(float x, float y, float z) {
    PhysVector3 v;
    v.set(x, y, z);
    return v;
}

void subtractVectors(PhysVector3& out, const PhysVector3& a, const PhysVector3& b) {
    out = makePhysVector3(a.n[0] - b.n[0], a.n[1] - b.n[1], a.n[2] - b.n[2]);
}

void addVectors(PhysVector3& out, const PhysVector3& a, const PhysVector3& b) {
    out = makePhysVector3(a.n[0] + b.n[0], a.n[1] + b.n[1], a.n[2] + b.n[2]);
}

void scaleVector(PhysVector3& out, const PhysVector3& v, float f) {
    out = makePhysVector3(v.n[0] * f, v.n[1] * f, v.n[2] * f);
}

void scaleVector(PhysVector3& out, float f, const PhysVector3& v) { scaleVector(out, v, f); }

void negateVector(PhysVector3& out, const PhysVector3& v) { out = makePhysVector3(-v.n[0], -v.n[1], -v.n[2]); }

void PhysMatrix3::setIdentity() {
    for (int i = 0; i < 3; ++i) {
        rows[i] = PhysVector3();
        rows[i].n[i] = 1.0f;
    }
}

void PhysMatrix3::getRows(PhysVector3& out0, PhysVector3& out1, PhysVector3& out2) const {
    out0 = rows[0];
    out1 = rows[1];
    out2 = rows[2];
}

// Swaps the three pairs across the diagonal in place. For a pure rotation the result is also the
// inverse.
void PhysMatrix3::transpose() {
    std::swap(rows[0].n[1], rows[1].n[0]);
    std::swap(rows[0].n[2], rows[2].n[0]);
    std::swap(rows[1].n[2], rows[2].n[1]);
}

// Sums the rows weighted by v's components, so (1, 0, 0) comes out as row 0.
void rotateVector(PhysVector3& out, const PhysMatrix3& m, const PhysVector3& v) {
    PhysVector3 r;
    for (int j = 0; j < 3; ++j)
        r.n[j] = v.n[0] * m.rows[0].n[j] + v.n[1] * m.rows[1].n[j] + v.n[2] * m.rows[2].n[j];
    out = r;
}

// Forms b times a on the stored rows: rotating by out is rotating by b and then by a.
void multiplyMatrices(PhysMatrix3& out, const PhysMatrix3& a, const PhysMatrix3& b) {
    PhysMatrix3 r;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            r.rows[i].n[j] = b.rows[i].n[0] * a.rows[0].n[j] + b.rows[i].n[1] * a.rows[1].n[j] +
                             b.rows[i].n[2] * a.rows[2].n[j];
    out = r;
}

void PhysTransform::setIdentity() {
    rotation.setIdentity();
    position = PhysVector3();
    position.n[3] = 1.0f;
}

void PhysTransform::transformPoint(PhysVector3& out, const PhysVector3& v) const {
    PhysVector3 r;
    rotateVector(r, rotation, v);
    r.add(position);
    out = r;
}

// The result applies other first and then this transform, so other's position is rotated before
// this position is added.
void PhysTransform::multiply(PhysTransform& out, const PhysTransform& other) const {
    PhysTransform r;
    multiplyMatrices(r.rotation, rotation, other.rotation);
    rotateVector(r.position, rotation, other.position);
    r.position.add(position);
    // The fourth component is other's, whatever the sums above left there.
    r.position.n[3] = other.position.n[3];
    out = r;
}

// Angles are in radians and the position stays as it is. With az a quarter turn, z.rows[0] is (0,
// 1, 0): the x axis turns to y.
void PhysTransform::setRotationFromEuler(float ax, float ay, float az) {
    float cx = std::cos(ax), sx = std::sin(ax);
    float cy = std::cos(ay), sy = std::sin(ay);
    float cz = std::cos(az), sz = std::sin(az);
    PhysMatrix3 x, y, z;
    x.rows[0] = makePhysVector3(1, 0, 0);
    x.rows[1] = makePhysVector3(0, cx, sx);
    x.rows[2] = makePhysVector3(0, -sx, cx);
    y.rows[0] = makePhysVector3(cy, 0, -sy);
    y.rows[1] = makePhysVector3(0, 1, 0);
    y.rows[2] = makePhysVector3(sy, 0, cy);
    z.rows[0] = makePhysVector3(cz, sz, 0);
    z.rows[1] = makePhysVector3(-sz, cz, 0);
    z.rows[2] = makePhysVector3(0, 0, 1);
    // multiplyMatrices(out, a, b) forms b a on the stored rows.
    PhysMatrix3 xy, xyz;
    // The turn about x acts first, then y, then z; swapping operands changes the rotation.
    multiplyMatrices(xy, y, x);
    multiplyMatrices(xyz, z, xy);
    rotation = xyz;
}

// Undoes v R + p as v R^T - p R^T, so the rotation must be transposed before the position is
// turned by it.
void PhysTransform::inverse() {
    rotation.transpose();
    PhysVector3 p;
    rotateVector(p, rotation, position);
    // Saved because negateVector writes a whole new vector over position.
    float w = position.n[3];
    negateVector(position, p);
    position.n[3] = w;
}

PhysMatrix3 PhysQuaternion::toMatrix() const {
    PhysMatrix3 m;
    m.rows[0] = makePhysVector3(1 - 2 * (y * y + z * z), 2 * x * y + 2 * z * w, 2 * x * z - 2 * y * w);
    m.rows[1] = makePhysVector3(2 * x * y - 2 * z * w, 1 - 2 * (x * x + z * z), 2 * y * z + 2 * x * w);
    m.rows[2] = makePhysVector3(2 * x * z + 2 * y * w, 2 * y * z - 2 * x * w, 1 - 2 * (x * x + y * y));
    return m;
}

// The axis must have unit length, or the quaternion will not.
void PhysQuaternion::setFromAngleAxis(float angle, const PhysVector3& axis) {
    float s = std::sin(angle / 2.0f);
    set(axis.n[0] * s, axis.n[1] * s, axis.n[2] * s, std::cos(angle / 2.0f));
}

void PhysQuaternion::toAxisAngle(PhysVector3& axis, float& angle) const {
    float q = x * x + y * y + z * z;
    if (isNearZero(q)) {
        axis.set(1, 0, 0);
        angle = 0.0f;
        return;
    }
    float l = std::sqrt(q);
    axis.set(x / l, y / l, z / l);
    // Skips acos where w is about 1, since rounding may have put it just above 1, outside acos's
    // domain.
    angle = isNearZero(w - 1.0f) ? 0.0f : 2.0f * std::acos(w);
}

void multiplyQuaternions(PhysQuaternion& out, const PhysQuaternion& a, const PhysQuaternion& b) {
    PhysQuaternion r;
    r.set(a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
          a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z);
    out = r;
}

// constraintsCount is the cap Simulator::createConstraint checks: with the default 100, the next
// joint is refused with nullptr.
SimulatorSizeInfo::SimulatorSizeInfo()
    : rigidBodiesCount(50),
      animatedBodyCount(50),
      rigidParticleCount(50),
      controllerCount(50),
      overlapPairCount(1225),
      geometriesCount(50),
      constraintsCount(100),
      constraintSetsCount(100),
      reservedCount(2000),
      sensorsCount(100),
      terrainTreeStartNodes(200),
      terrainTreeGrowNodes(-1) {}

TerrainTriangle::TerrainTriangle() : indices{-1, -1, -1}, materialId(0), userData(0), flags(0) {}

// Uses only the largest side, for all three axes. Size (1, 2, 3) with mass 2 gives d = 3 and 2 * 9
// * 2 / 3 = 12 on each.
PhysVector3 boxInertiaTensorFromVector(const PhysVector3& size, float mass) {
    float d = std::max(size.n[0], std::max(size.n[1], size.n[2]));
    float e = 2.0f * d * d * mass / 3.0f;
    return makePhysVector3(e, e, e);
}

PhysVector3 boxInertiaTensor(float width, float height, float depth, float mass) {
    return boxInertiaTensorFromVector(makePhysVector3(width, height, depth), mass);
}
