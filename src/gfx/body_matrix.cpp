/*
 * Fills the matrix row by row: one component of r0, r1, r2 and the position, then the fixed affine
 * row.
 */
#include "gfx/body_matrix.h"

Matrix4 carBodyMatrix(const PhysTransform& transform) {
    const PhysVector3& r0 = transform.rotation.row(0);
    const PhysVector3& r1 = transform.rotation.row(1);
    const PhysVector3& r2 = transform.rotation.row(2);
    const PhysVector3& p = transform.position;
    return Matrix4(r0[0], r1[0], r2[0], p[0], r0[1], r1[1], r2[1], p[1], r0[2], r1[2], r2[2], p[2], 0, 0, 0, 1);
}
