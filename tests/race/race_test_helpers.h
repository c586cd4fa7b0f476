// Small worlds for the race tests: flat grounds built in memory and a car on them.
#pragma once
#include <vector>

#include "platform/physics.h"
#include "race/lifecycle.h"
#include "race/race_car.h"

inline PhysVector3 v3(float x, float y, float z) { return makePhysVector3(x, y, z); }

// A grid of squares at height y covering [x0, x1] x [z0, z1], each split in two
// triangles facing up.
struct FlatGround {
    std::vector<PhysVector3> vertices;
    std::vector<TerrainTriangle> triangles;

    FlatGround(float y, float x0, float z0, float x1, float z1, int cells = 1) {
        for (int i = 0; i <= cells; ++i)
            for (int j = 0; j <= cells; ++j)
                vertices.push_back(v3(x0 + (x1 - x0) * i / cells, y, z0 + (z1 - z0) * j / cells));
        auto at = [cells](int i, int j) { return i * (cells + 1) + j; };
        for (int i = 0; i < cells; ++i)
            for (int j = 0; j < cells; ++j) {
                int a = at(i, j), b = at(i, j + 1), c = at(i + 1, j + 1), d = at(i + 1, j);
                TerrainTriangle t1, t2;
                t1.indices[0] = a, t1.indices[1] = b, t1.indices[2] = c;
                t2.indices[0] = a, t2.indices[1] = c, t2.indices[2] = d;
                t1.materialId = t2.materialId = 0;
                triangles.push_back(t1);
                triangles.push_back(t2);
            }
    }
    TerrainMesh mesh() {
        TerrainMesh m;
        m.vertices = vertices.data();
        m.vertexCount = int32_t(vertices.size());
        m.triangles = triangles.data();
        m.triangleCount = int32_t(triangles.size());
        return m;
    }
};

// The kit controller of a car body (the one its callback runs through).
inline Controller* carController(RaceCar& car) {
    car.body->beginControllerIteration();
    return car.body->nextController();
}
