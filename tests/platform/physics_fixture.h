// Worlds for the physics tests: a square of ground and boxes on it, in a
// simulator with the kit's default pools and the race's gravity.
#pragma once
#include <gtest/gtest.h>

#include "platform/physics.h"

inline PhysVector3 v3(float x, float y, float z) { return makePhysVector3(x, y, z); }

// A square of half size s at height y; the winding faces up unless flipped.
struct Ground {
    PhysVector3 vertices[4];
    TerrainTriangle triangles[2];
    TerrainMesh mesh;

    Ground(float y, float s, bool faceDown = false, float tiltPerUnitX = 0.0f) {
        vertices[0] = v3(-s, y - tiltPerUnitX * s, -s);
        vertices[1] = v3(-s, y - tiltPerUnitX * s, s);
        vertices[2] = v3(s, y + tiltPerUnitX * s, s);
        vertices[3] = v3(s, y + tiltPerUnitX * s, -s);
        int order[2][3] = {{0, 1, 2}, {0, 2, 3}};
        for (int t = 0; t < 2; ++t)
            for (int k = 0; k < 3; ++k) triangles[t].indices[k] = order[t][faceDown ? 2 - k : k];
        for (auto& t : triangles) t.materialId = 0;
        mesh.vertices = vertices;
        mesh.vertexCount = 4;
        mesh.triangles = triangles;
        mesh.triangleCount = 2;
    }
};

struct SimulatorFixture : ::testing::Test {
    Simulator* sim = nullptr;
    void SetUp() override { sim = Simulator::create(SimulatorSizeInfo(), nullptr, v3(0, -8, 0)); }
    void TearDown() override { Simulator::destroy(sim); }

    RigidBody* boxBody(const PhysVector3& position, const PhysVector3& size, float mass = 100.0f) {
        RigidBody* b = sim->createRigidBody();
        Geometry* g = b->addGeometry();
        g->setBoxSizeFromVector(size);
        b->updateBoundingBox();
        b->setInertiaTensor(boxInertiaTensorFromVector(size, mass));
        b->setMass(mass);
        b->setPosition(position);
        return b;
    }
};
