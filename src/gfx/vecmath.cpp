/*
 * Vector and matrix arithmetic, in float for the classes and in double for the functions ending in
 * D. Matrices hold column c, row r at m[4 * c + r], the layout OpenGL reads, and multiply column
 * vectors from the left. Each setter overwrites the whole matrix, so transforms are combined with
 * the matrix product, not by calling setters in turn.
 */
#include "gfx/vecmath.h"

#include <cmath>

namespace {
constexpr float DEGREES_TO_RADIANS = 0.017453292f;
}

float Vector3::length() const { return std::sqrt(x * x + y * y + z * z); }

// Divides by the length without a test, so the vector must not be zero: 0 / 0 would make all three
// components NaN.
Vector3& Vector3::normalize() {
    float l = length();
    x /= l;
    y /= l;
    z /= l;
    return *this;
}

Vector3& Vector3::operator+=(const Vector3& b) {
    x += b.x;
    y += b.y;
    z += b.z;
    return *this;
}

Vector3& Vector3::operator-=(const Vector3& b) {
    x -= b.x;
    y -= b.y;
    z -= b.z;
    return *this;
}

Vector3 operator*(float s, const Vector3& v) { return {s * v.x, s * v.y, s * v.z}; }

// Arguments come row by row and are stored column by column: a03, the end of the first row, lands
// in m[12], the x translation.
Matrix4::Matrix4(float a00, float a01, float a02, float a03, float a10, float a11, float a12, float a13, float a20,
                 float a21, float a22, float a23, float a30, float a31, float a32, float a33)
    : m{a00, a10, a20, a30, a01, a11, a21, a31, a02, a12, a22, a32, a03, a13, a23, a33} {}

Matrix4& Matrix4::setIdentity() {
    for (int i = 0; i < 16; ++i) m[i] = (i % 5 == 0) ? 1.0f : 0.0f;
    return *this;
}

Matrix4& Matrix4::setTranslation(const Vector3& t) {
    setIdentity();
    m[12] = t.x;
    m[13] = t.y;
    m[14] = t.z;
    return *this;
}

Matrix4& Matrix4::setTranslationX(float d) {
    setIdentity();
    m[12] = d;
    return *this;
}

Matrix4& Matrix4::setTranslationY(float d) {
    setIdentity();
    m[13] = d;
    return *this;
}

Matrix4& Matrix4::setTranslationZ(float d) {
    setIdentity();
    m[14] = d;
    return *this;
}

Matrix4& Matrix4::setScale(const Vector3& s) {
    setIdentity();
    m[0] = s.x;
    m[5] = s.y;
    m[10] = s.z;
    return *this;
}

// The caller's axis is normalized in place, since the formula holds for unit length only. For 90
// degrees about z, c = 0 and s = 1 give m[1] = 1 and m[4] = -1, so x turns to y, as in
// setRotationZ.
Matrix4& Matrix4::setRotation(float angleDegrees, Vector3& axis) {
    float a = angleDegrees * DEGREES_TO_RADIANS;
    float s = std::sin(a), c = std::cos(a);
    axis.normalize();
    float x = axis.x, y = axis.y, z = axis.z, e = 1.0f - c;
    m[0] = c + e * x * x;     m[1] = e * x * y + s * z; m[2] = e * x * z - s * y;  m[3] = 0;
    m[4] = e * x * y - s * z; m[5] = c + e * y * y;     m[6] = e * y * z + s * x;  m[7] = 0;
    m[8] = e * x * z + s * y; m[9] = e * y * z - s * x; m[10] = c + e * z * z;     m[11] = 0;
    m[12] = m[13] = m[14] = 0;
    m[15] = 1;
    return *this;
}

Matrix4& Matrix4::setRotationX(float angleDegrees) {
    float a = angleDegrees * DEGREES_TO_RADIANS;
    setIdentity();
    m[5] = std::cos(a);
    m[6] = std::sin(a);
    m[9] = -std::sin(a);
    m[10] = std::cos(a);
    return *this;
}

Matrix4& Matrix4::setRotationY(float angleDegrees) {
    float a = angleDegrees * DEGREES_TO_RADIANS;
    setIdentity();
    m[0] = std::cos(a);
    // The minus stands below the diagonal here, unlike in the X and Z setters: 90 degrees takes z
    // to x and x to -z.
    m[2] = -std::sin(a);
    m[8] = std::sin(a);
    m[10] = std::cos(a);
    return *this;
}

Matrix4& Matrix4::setRotationZ(float angleDegrees) {
    float a = angleDegrees * DEGREES_TO_RADIANS;
    setIdentity();
    m[0] = std::cos(a);
    m[1] = std::sin(a);
    m[4] = -std::sin(a);
    m[5] = std::cos(a);
    return *this;
}

// Takes w as 1 and ignores the bottom row, so there is no perspective divide.
Vector3 Matrix4::transformPoint(float x, float y, float z) const {
    return {m[0] * x + m[4] * y + m[8] * z + m[12], m[1] * x + m[5] * y + m[9] * z + m[13],
            m[2] * x + m[6] * y + m[10] * z + m[14]};
}

// Leaves out m[12] to m[14], because a translation does not change a direction.
Vector3 Matrix4::transformDirection(float x, float y, float z) const {
    return {m[0] * x + m[4] * y + m[8] * z, m[1] * x + m[5] * y + m[9] * z, m[2] * x + m[6] * y + m[10] * z};
}

// The right-hand matrix acts first on a point: translation * rotation turns, then moves.
Matrix4 Matrix4::operator*(const Matrix4& b) const {
    Matrix4 r;
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row) {
            float sum = 0;
            for (int k = 0; k < 4; ++k) sum += m[4 * k + row] * b.m[4 * c + k];
            r.m[4 * c + row] = sum;
        }
    return r;
}

Matrix4 Matrix4::operator*(float s) const {
    Matrix4 r;
    for (int i = 0; i < 16; ++i) r.m[i] = m[i] * s;
    return r;
}

Matrix4 Matrix4::operator+(const Matrix4& b) const {
    Matrix4 r;
    for (int i = 0; i < 16; ++i) r.m[i] = m[i] + b.m[i];
    return r;
}

Matrix4 Matrix4::operator-(const Matrix4& b) const {
    Matrix4 r;
    for (int i = 0; i < 16; ++i) r.m[i] = m[i] - b.m[i];
    return r;
}

// The two arrays must not overlap: in place, source[1] would be written over element 4 before that
// is read.
void transposeMatrix4(const float* source, float* destination) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) destination[4 * c + r] = source[4 * r + c];
}

double lengthD(double x, double y, double z) { return std::sqrt(x * x + y * y + z * z); }

DoubleVector3 normalizedD(double x, double y, double z) {
    double l = lengthD(x, y, z);
    return {x / l, y / l, z / l};
}

DoubleVector3 crossD(DoubleVector3 a, DoubleVector3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

DoubleVector3 differenceD(DoubleVector3 a, DoubleVector3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }

double dotD(DoubleVector3 a, DoubleVector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// Signed volume spanned by the three vectors: zero when they lie in one plane, and of opposite
// sign when two are swapped.
double tripleD(DoubleVector3 a, DoubleVector3 b, DoubleVector3 c) { return dotD(a, crossD(b, c)); }
