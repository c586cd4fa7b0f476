// The kit's vector, matrix, transform and quaternion operations.
#include <gtest/gtest.h>

#include <cmath>
#include "platform/physics.h"

namespace {

// The tolerance is absolute and applies to each component, so passing 0 demands exact equality.
// The fourth float of the vector is not compared.
void expectVector(const PhysVector3& v, float x, float y, float z, float tolerance = 1e-5f) {
    EXPECT_NEAR(v[0], x, tolerance);
    EXPECT_NEAR(v[1], y, tolerance);
    EXPECT_NEAR(v[2], z, tolerance);
}

// Compares the 3x3 part only and names the row and column of each mismatch; the fourth float of a
// row is ignored.
void expectSameMatrix(const PhysMatrix3& a, const PhysMatrix3& b, float tolerance = 1e-5f) {
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) EXPECT_NEAR(a.row(i)[j], b.row(i)[j], tolerance) << "row " << i << " col " << j;
}

// Turns about all three axes and moves off the origin, so a swapped order, a transposed matrix or
// a dropped translation changes the results of the tests that use it.
PhysTransform someTransform() {
    PhysTransform t;
    t.setIdentity();
    t.setRotationFromEuler(0.3f, -1.1f, 0.7f);
    t.position.set(4, -2, 9);
    return t;
}

}   // namespace

TEST(PhysVector, LengthAndNormalizeTreatTinyVectorsAsZero) {
    PhysVector3 v = makePhysVector3(3, 0, 4);
    EXPECT_FLOAT_EQ(v.length(), 5.0f);
    v.normalize();
    expectVector(v, 0.6f, 0.0f, 0.8f);

    // The true length is about 7.1e-4, yet length() has to return exactly 0 and normalize() has to
    // give the zero vector instead of scaling the tiny one up to unit length.
    PhysVector3 tiny = makePhysVector3(5e-4f, 5e-4f, 0);   // squared length 5e-7
    EXPECT_EQ(tiny.length(), 0.0f);
    tiny.normalize();
    expectVector(tiny, 0, 0, 0, 0);
}

TEST(PhysVector, CrossProjectAndRemove) {
    PhysVector3 x = makePhysVector3(1, 0, 0), y = makePhysVector3(0, 1, 0), out;
    x.cross(out, y);
    expectVector(out, 0, 0, 1);
    // The result has to be worked out before anything is stored. Writing the first component at
    // once would turn x into (0, 0, 0), and the third, 1 * 1 - 0 * 0, would then come out as 0
    // instead of 1.
    x.cross(x, y);   // an output that is also the input
    expectVector(x, 0, 0, 1);

    PhysVector3 v = makePhysVector3(2, 3, 4), axis = makePhysVector3(0, 1, 0);
    // The output comes first and v is left alone: the dot product with the unit axis is 3, which
    // gives (0, 3, 0). removeComponent below then takes that same part out of v in place.
    v.projectOnto(out, axis);
    expectVector(out, 0, 3, 0);
    v.removeComponent(axis);
    expectVector(v, 2, 0, 4);

    PhysVector3 a = makePhysVector3(1, 2, 3), b = makePhysVector3(4, 5, 6), r;
    subtractVectors(r, a, b);
    expectVector(r, -3, -3, -3);
    addVectors(r, a, b);
    expectVector(r, 5, 7, 9);
    // The scalar may stand on either side of the vector, so both overloads are called, with
    // different factors to tell their results apart.
    scaleVector(r, a, 2.0f);
    expectVector(r, 2, 4, 6);
    scaleVector(r, 3.0f, a);
    expectVector(r, 3, 6, 9);
    negateVector(r, a);
    expectVector(r, -1, -2, -3);
    // The limit lies between 9e-7 and 1.1e-6 in magnitude. The second value is negative because a
    // comparison without the absolute value would accept it.
    EXPECT_TRUE(isNearZero(9e-7f));
    EXPECT_FALSE(isNearZero(-1.1e-6f));
}

TEST(PhysMatrix, RowsAreBodyAxesInWorldCoordinates) {
    PhysTransform t;
    t.setIdentity();
    const float a = 0.6f;
    t.setRotationFromEuler(0, a, 0);
    // The sign of the sine fixes the convention: a transposed matrix would have +sin(a) here.
    // rotateVector has to agree, giving row 0 for the x axis and row 2 for the z axis.
    expectVector(t.rotation.row(0), std::cos(a), 0, -std::sin(a));
    PhysVector3 forward;
    rotateVector(forward, t.rotation, makePhysVector3(1, 0, 0));
    expectVector(forward, std::cos(a), 0, -std::sin(a));
    PhysVector3 side;
    rotateVector(side, t.rotation, makePhysVector3(0, 0, 1));
    expectVector(side, std::sin(a), 0, std::cos(a));
}

TEST(PhysTransform, IdentityLeavesATransformUnchangedInEitherOrder) {
    PhysTransform id, t = someTransform(), out;
    id.setIdentity();
    // The fourth floats are part of the identity too: 1 for the position and 0 for a rotation row.
    EXPECT_FLOAT_EQ(id.position[3], 1.0f);
    EXPECT_FLOAT_EQ(id.rotation.row(0)[3], 0.0f);
    // The output is the first argument, here and in transformPoint, and the object called on is
    // the left operand.
    t.multiply(out, id);
    expectSameMatrix(out.rotation, t.rotation);
    expectVector(out.position, 4, -2, 9);
    id.multiply(out, t);
    expectSameMatrix(out.rotation, t.rotation);
    expectVector(out.position, 4, -2, 9);
}

TEST(PhysTransform, MultiplyAppliesTheOtherTransformFirst) {
    PhysTransform a = someTransform(), b;
    b.setIdentity();
    b.setRotationFromEuler(-0.4f, 0.2f, 1.3f);
    b.position.set(-1, 5, 2);
    PhysTransform ab;
    // ab has to act like b followed by a. Both transforms rotate and translate, so the reverse
    // order would land the point elsewhere.
    a.multiply(ab, b);
    PhysVector3 p = makePhysVector3(0.5f, -2, 3), viaB, twice, once;
    b.transformPoint(viaB, p);
    a.transformPoint(twice, viaB);
    ab.transformPoint(once, p);
    expectVector(once, twice[0], twice[1], twice[2], 1e-4f);

    // inverse() works in place, so it is run on a copy; a itself is still needed to carry the
    // point there before inv brings it back.
    PhysTransform inv = a;
    inv.inverse();
    PhysVector3 there, back;
    a.transformPoint(there, p);
    inv.transformPoint(back, there);
    expectVector(back, p[0], p[1], p[2], 1e-4f);
}

TEST(PhysQuaternion, AngleAxisMatrixAndProduct) {
    PhysQuaternion q;
    EXPECT_EQ(q.w, 1.0f);
    PhysVector3 axis;
    // Starts at a value that is not the answer, so the check for 0 fails unless toAxisAngle writes
    // the angle. Without a rotation there is no natural axis, and x is the expected choice.
    float angle = 5;
    q.toAxisAngle(axis, angle);
    expectVector(axis, 1, 0, 0);
    EXPECT_EQ(angle, 0.0f);

    // A quarter turn about y takes the x axis to -z: the matrix's row 0.
    q.setFromAngleAxis(1.5707964f, makePhysVector3(0, 1, 0));
    PhysMatrix3 m = q.toMatrix();
    expectVector(m.row(0), 0, 0, -1);
    q.toAxisAngle(axis, angle);
    expectVector(axis, 0, 1, 0);
    EXPECT_NEAR(angle, 1.5707964f, 1e-5f);

    PhysQuaternion twice;
    // Two quarter turns about y make a half turn, which takes the x axis to -x, so row 0 becomes
    // (-1, 0, 0).
    multiplyQuaternions(twice, q, q);
    PhysMatrix3 half = twice.toMatrix();
    expectVector(half.row(0), -1, 0, 0);
}

TEST(PhysMatrix, TransposeAndProductOfRows) {
    PhysTransform a = someTransform(), b;
    b.setIdentity();
    b.setRotationFromEuler(1.0f, 0.5f, -0.25f);
    PhysMatrix3 product;
    multiplyMatrices(product, a.rotation, b.rotation);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            float sum = 0;
            // In terms of stored rows the product is b times a, although a is passed first. Since
            // a vector is combined with the rows, this applies b before a, the same order as
            // PhysTransform::multiply.
            for (int k = 0; k < 3; ++k) sum += b.rotation.row(i)[k] * a.rotation.row(k)[j];
            EXPECT_NEAR(product.row(i)[j], sum, 1e-6f);
        }
    // Transposed in place on a copy. Values only change places, without arithmetic, so they can be
    // compared exactly.
    PhysMatrix3 t = a.rotation;
    t.transpose();
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) EXPECT_EQ(t.row(i)[j], a.rotation.row(j)[i]);
}

TEST(PhysKitRecords, DefaultsAndBoxInertia) {
    SimulatorSizeInfo s;
    EXPECT_EQ(s.rigidBodiesCount, 50);
    // 1225 is 50 * 49 / 2, the number of distinct pairs among 50 bodies.
    EXPECT_EQ(s.overlapPairCount, 1225);
    EXPECT_EQ(s.reservedCount, 2000);
    EXPECT_EQ(s.terrainTreeStartNodes, 200);
    EXPECT_EQ(s.terrainTreeGrowNodes, -1);
    TerrainTriangle t;
    EXPECT_EQ(t.indices[0], -1);
    EXPECT_EQ(t.indices[2], -1);
    EXPECT_EQ(t.materialId, 0);
    // All three axes get the same value, set by the largest extent: 2/3 * 100 * 2.6 * 2.6 =
    // 450.6667, the inertia of a solid cube with 2.6 as its half side. The smaller extents do not
    // enter the result.
    PhysVector3 inertia = boxInertiaTensorFromVector(makePhysVector3(2.5f, 0.6f, 2.6f), 100.0f);
    expectVector(inertia, 450.6667f, 450.6667f, 450.6667f, 1e-3f);
    // The three-float form: a pedestrian's thigh, 0.297 x 0.77 x 0.22 at 2.4.
    expectVector(boxInertiaTensor(0.297f, 0.77f, 0.22f, 2.4f), 0.94864f, 0.94864f, 0.94864f, 1e-4f);
}
