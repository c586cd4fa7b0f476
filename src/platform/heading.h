// Speeds, distances, unit directions and the signed horizontal angle between
// two directions, on the kit's vector type. Lengths sum their squares in
// single precision and take the root in double; headings are doubles.
#pragma once
#include <cstdint>
#include "platform/physics.h"

double vectorLength(PhysVector3 v);
// No test for a zero length: the zero vector gives not-a-number components.
PhysVector3 normalizedVector(PhysVector3 v);
double pointDistance(PhysVector3 a, PhysVector3 b);
float absFloat(float x);
int32_t truncateToInt(float x);

// arccos(x / |v|) with the full 3D length, negated when z > 0.
double heading(PhysVector3 v);
// The signed angle that turns a's heading into b's, wrapped at +-3.14159;
// positive means b lies to the left of a. 0 when either vector has no length.
double headingDifference(PhysVector3 a, PhysVector3 b);
// Steps of headingDifference after the subtraction: a raw difference of two
// headings wrapped at +-3.14159 (the decimal bounds, not pi), NaN becoming 0.
double wrapHeadingDifference(double raw);
// The same with single-precision pi bounds.
double headingDifferencePrecise(PhysVector3 a, PhysVector3 b);
// The same with other bounds, folded into [-pi/2, pi/2].
double headingDifferenceFolded(PhysVector3 a, PhysVector3 b);

PhysVector3 crossProduct(PhysVector3 a, PhysVector3 b);
PhysVector3 faceNormal(PhysVector3 p0, PhysVector3 p1, PhysVector3 p2);
double dotProduct(PhysVector3 a, PhysVector3 b);
double angleBetween(PhysVector3 a, PhysVector3 b);
