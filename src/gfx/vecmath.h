// The game's own small linear algebra: Vector3, a column-major Matrix4 as GL
// takes it, and double-precision helpers for camera-facing quads.
#pragma once

struct Vector3 {
    float x = 0, y = 0, z = 0;

    Vector3() = default;
    Vector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

    float length() const;
    Vector3& normalize();
    Vector3 operator+(const Vector3& b) const { return {x + b.x, y + b.y, z + b.z}; }
    Vector3 operator-(const Vector3& b) const { return {x - b.x, y - b.y, z - b.z}; }
    Vector3 operator-() const { return {-x, -y, -z}; }
    Vector3 multiplyComponents(const Vector3& b) const { return {x * b.x, y * b.y, z * b.z}; }
    Vector3 divideComponents(const Vector3& b) const { return {x / b.x, y / b.y, z / b.z}; }
    Vector3 operator*(float s) const { return {s * x, s * y, s * z}; }
    Vector3& operator+=(const Vector3& b);
    Vector3& operator-=(const Vector3& b);
};
Vector3 operator*(float s, const Vector3& v);

struct Matrix4 {
    float m[16];   // element index = column * 4 + row

    Matrix4() { setIdentity(); }
    // Arguments row by row; stored by columns.
    Matrix4(float a00, float a01, float a02, float a03, float a10, float a11, float a12, float a13, float a20,
            float a21, float a22, float a23, float a30, float a31, float a32, float a33);

    Matrix4& setIdentity();
    Matrix4& setTranslation(const Vector3& t);
    Matrix4& setTranslationX(float d);
    Matrix4& setTranslationY(float d);
    Matrix4& setTranslationZ(float d);
    Matrix4& setScale(const Vector3& s);
    Matrix4& setRotation(float angleDegrees, Vector3& axis);   // normalises the caller's axis
    Matrix4& setRotationX(float angleDegrees);
    Matrix4& setRotationY(float angleDegrees);
    Matrix4& setRotationZ(float angleDegrees);
    Vector3 transformPoint(float x, float y, float z) const;
    Vector3 transformDirection(float x, float y, float z) const;
    Matrix4 operator*(const Matrix4& b) const;
    Matrix4 operator*(float s) const;
    Matrix4 operator+(const Matrix4& b) const;
    Matrix4 operator-(const Matrix4& b) const;
};

void transposeMatrix4(const float* source, float* destination);

struct DoubleVector3 {
    double x = 0, y = 0, z = 0;
};

double lengthD(double x, double y, double z);
DoubleVector3 normalizedD(double x, double y, double z);
DoubleVector3 crossD(DoubleVector3 a, DoubleVector3 b);
DoubleVector3 differenceD(DoubleVector3 a, DoubleVector3 b);
double dotD(DoubleVector3 a, DoubleVector3 b);
// a . (b x c): the determinant of the three as rows, six times the signed
// volume of the tetrahedron they span from the origin.
double tripleD(DoubleVector3 a, DoubleVector3 b, DoubleVector3 c);
