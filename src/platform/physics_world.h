// The Bullet side of the simulator, shared by the physics sources of this
// folder only: nothing outside src/platform includes it.
#pragma once
#include <btBulletDynamicsCommon.h>
#include <BulletCollision/CollisionShapes/btEmptyShape.h>

#include <memory>
#include <vector>

#include "platform/physics.h"

inline btVector3 toBt(const PhysVector3& v) { return btVector3(v.n[0], v.n[1], v.n[2]); }

inline PhysVector3 fromBt(const btVector3& v) { return makePhysVector3(v.x(), v.y(), v.z()); }

// Our rows are the body axes in world coordinates; Bullet's basis holds them as columns.
inline btMatrix3x3 toBt(const PhysMatrix3& m) {
    const PhysVector3 &r0 = m.rows[0], &r1 = m.rows[1], &r2 = m.rows[2];
    return btMatrix3x3(r0.n[0], r1.n[0], r2.n[0], r0.n[1], r1.n[1], r2.n[1], r0.n[2], r1.n[2], r2.n[2]);
}

inline PhysMatrix3 fromBt(const btMatrix3x3& b) {
    PhysMatrix3 m;
    for (int i = 0; i < 3; ++i) m.rows[i] = fromBt(b.getColumn(i));
    return m;
}

inline btTransform toBt(const PhysTransform& t) { return btTransform(toBt(t.rotation), toBt(t.position)); }

inline PhysTransform fromBt(const btTransform& t) {
    PhysTransform out;
    out.rotation = fromBt(t.getBasis());
    out.position = fromBt(t.getOrigin());
    out.position.n[3] = 1.0f;
    return out;
}

struct TerrainPart {
    int32_t material = 0;
    std::vector<int32_t> indices;
    std::unique_ptr<btTriangleIndexVertexArray> array;
    std::unique_ptr<btBvhTriangleMeshShape> shape;
    std::unique_ptr<btCollisionObject> object;
};

struct PhysicsWorld {
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
    btEmptyShape emptyShape;

    std::vector<RigidBody*> bodies;             // creation order
    std::vector<Constraint*> constraints;       // creation order

    // The terrain keeps its own copies for the world's lifetime: Bullet reads them in place.
    std::vector<float> terrainVertices;
    std::vector<std::unique_ptr<TerrainPart>> terrainParts;
    int32_t terrainTriangles = 0;

    float friction[PHYSICS_MATERIAL_COUNT];
    float restitution[PHYSICS_MATERIAL_COUNT];
};

struct RigidBodyImpl {
    std::unique_ptr<btRigidBody> body;
    btCompoundShape compound{false};
    std::vector<std::unique_ptr<btBoxShape>> boxes;
    // The material slot and the full size of each child of the compound, in child order.
    std::vector<int32_t> childMaterials;
    std::vector<btVector3> childHalfSizes;
    std::vector<std::unique_ptr<Geometry>> geometries;
    std::vector<std::unique_ptr<Sensor>> sensors;
    std::vector<std::unique_ptr<Controller>> controllers;
};

// Bullet's own joint, made when a Constraint is first enabled.
struct ConstraintImpl {
    std::unique_ptr<btTypedConstraint> joint;
    btHingeConstraint* hinge = nullptr;         // the same object, when it is a hinge
    btConeTwistConstraint* coneTwist = nullptr;  // the same object, when it is a limited ball joint
};

// The physics sources' way into the classes' insides.
struct PhysicsAccess {
    static RigidBodyImpl& impl(const RigidBody& body) { return *body.impl_; }
    static const PhysicsWorld* world(const RigidBody& body) { return body.simulator_->world_; }
    static int32_t childMaterial(const RigidBody& body, int index) {
        const std::vector<int32_t>& slots = body.impl_->childMaterials;
        return index >= 0 && index < int(slots.size()) ? slots[size_t(index)] : 0;
    }
};
