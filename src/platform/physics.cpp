// The simulator over Bullet. The game's stepping is our own loop of equal
// steps: sensors, controller callbacks, their forces, then one Bullet step of
// exactly that length. Bullet adds gravity itself and clears the applied
// forces after every step.
#include "platform/physics.h"

#include <btBulletDynamicsCommon.h>
#include <BulletCollision/CollisionShapes/btEmptyShape.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

btVector3 toBt(const PhysVector3& v) { return btVector3(v.n[0], v.n[1], v.n[2]); }

PhysVector3 fromBt(const btVector3& v) { return makePhysVector3(v.x(), v.y(), v.z()); }

// Our rows are the body axes in world coordinates; Bullet's basis holds them as columns.
btMatrix3x3 toBt(const PhysMatrix3& m) {
    const PhysVector3 &r0 = m.rows[0], &r1 = m.rows[1], &r2 = m.rows[2];
    return btMatrix3x3(r0.n[0], r1.n[0], r2.n[0], r0.n[1], r1.n[1], r2.n[1], r0.n[2], r1.n[2], r2.n[2]);
}

PhysMatrix3 fromBt(const btMatrix3x3& b) {
    PhysMatrix3 m;
    for (int i = 0; i < 3; ++i) m.rows[i] = fromBt(b.getColumn(i));
    return m;
}

// Bullet multiplies the two objects' values; storing the root of each slot's
// value makes a contact use the geometric mean, and a slot against itself
// exactly the value it was given.
float rootOf(float value) { return std::sqrt(std::max(value, 0.0f)); }

// The nearest hit along a sensor line on anything but the sensor's own body.
struct SensorRayCallback : btCollisionWorld::ClosestRayResultCallback {
    SensorRayCallback(const btVector3& from, const btVector3& to, const btCollisionObject* self)
        : ClosestRayResultCallback(from, to), self_(self) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        if (proxy->m_clientObject == self_) return false;
        return ClosestRayResultCallback::needsCollision(proxy);
    }
    const btCollisionObject* self_;
};

}   // namespace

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

    std::vector<RigidBody*> bodies;   // creation order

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
    std::vector<std::unique_ptr<Geometry>> geometries;
    std::vector<std::unique_ptr<Sensor>> sensors;
    std::vector<std::unique_ptr<Controller>> controllers;
};

// ---------------------------------------------------------------------------
// Geometry and sensors

Geometry::Geometry(RigidBody* owner) : owner_(owner) { transform_.setIdentity(); }

void Geometry::setBoxSize(float x, float y, float z) {
    size_.set(x, y, z);
    owner_->rebuildShape();
}

void Geometry::setBoxSizeFromVector(const PhysVector3& size) { setBoxSize(size.n[0], size.n[1], size.n[2]); }

void Geometry::setTransform(const PhysTransform& t) {
    transform_ = t;
    owner_->rebuildShape();
}

void Sensor::setLine(const PhysVector3& start, const PhysVector3& vector) {
    start_ = start;
    vector_ = vector;
    lineLength_ = vector.length();
    direction_ = vector;
    direction_.normalize();
}

// ---------------------------------------------------------------------------
// Rigid bodies

RigidBody::RigidBody(Simulator* simulator) : simulator_(simulator), impl_(new RigidBodyImpl) {
    PhysicsWorld& w = *simulator_->world_;
    inertia_.set(1, 1, 1);
    btRigidBody::btRigidBodyConstructionInfo info(mass_, nullptr, &w.emptyShape, toBt(inertia_));
    info.m_friction = rootOf(w.friction[0]);
    info.m_restitution = rootOf(w.restitution[0]);
    impl_->body = std::make_unique<btRigidBody>(info);
    impl_->body->setUserPointer(this);
    // A standing car must start moving again as soon as its force grows.
    impl_->body->setActivationState(DISABLE_DEACTIVATION);
    w.world.addRigidBody(impl_->body.get());
    applyMassProperties();
}

RigidBody::~RigidBody() {
    simulator_->world_->world.removeRigidBody(impl_->body.get());
    delete impl_;
}

void RigidBody::rebuildShape() {
    PhysicsWorld& w = *simulator_->world_;
    btCompoundShape& compound = impl_->compound;
    while (compound.getNumChildShapes() > 0) compound.removeChildShapeByIndex(compound.getNumChildShapes() - 1);
    impl_->boxes.clear();
    for (const auto& g : impl_->geometries) {
        btVector3 half = toBt(g->size_) * 0.5f;
        float smallest = std::min(half.x(), std::min(half.y(), half.z()));
        if (!(smallest > 0.0f)) continue;   // a box without a size yet takes no room
        auto box = std::make_unique<btBoxShape>(half);
        // Bullet keeps its margin inside the box; thin boxes need a thinner one.
        box->setMargin(std::min(box->getMargin(), smallest * 0.5f));
        btTransform t(toBt(g->transform_.rotation), toBt(g->transform_.position));
        compound.addChildShape(t, box.get());
        impl_->boxes.push_back(std::move(box));
    }
    btRigidBody* body = impl_->body.get();
    body->setCollisionShape(compound.getNumChildShapes() > 0 ? static_cast<btCollisionShape*>(&compound)
                                                             : &w.emptyShape);
    // Pairs made for the old shape would keep its collision algorithm.
    if (body->getBroadphaseHandle())
        w.broadphase.getOverlappingPairCache()->cleanProxyFromPairs(body->getBroadphaseHandle(), &w.dispatcher);
    refreshBounds();
}

void RigidBody::refreshBounds() { simulator_->world_->world.updateSingleAabb(impl_->body.get()); }

void RigidBody::applyMassProperties() {
    btRigidBody* body = impl_->body.get();
    body->setMassProps(mass_, toBt(inertia_));
    body->updateInertiaTensor();
    // Bullet keeps gravity as a force, so it must follow the mass.
    body->setGravity(toBt(simulator_->gravity_));
}

Geometry* RigidBody::addGeometry() {
    if (simulator_->geometriesMade_ >= simulator_->sizes_.geometriesCount) return nullptr;
    ++simulator_->geometriesMade_;
    impl_->geometries.push_back(std::unique_ptr<Geometry>(new Geometry(this)));
    return impl_->geometries.back().get();
}

Sensor* RigidBody::addSensor() {
    if (simulator_->sensorsMade_ >= simulator_->sizes_.sensorsCount) return nullptr;
    ++simulator_->sensorsMade_;
    impl_->sensors.push_back(std::unique_ptr<Sensor>(new Sensor()));
    return impl_->sensors.back().get();
}

Controller* RigidBody::addController(ControllerCallback* callback, int32_t period) {
    if (simulator_->controllersMade_ >= simulator_->sizes_.controllerCount) return nullptr;
    ++simulator_->controllersMade_;
    auto c = std::unique_ptr<Controller>(new Controller());
    c->body_ = this;
    c->callback_ = callback;
    c->period_ = period;
    impl_->controllers.push_back(std::move(c));
    return impl_->controllers.back().get();
}

void RigidBody::updateBoundingBox() { refreshBounds(); }

void RigidBody::setInertiaTensor(const PhysVector3& diagonal) {
    inertia_ = diagonal;
    applyMassProperties();
}

void RigidBody::setMass(float mass) {
    if (!(mass > 0.0f)) return;   // Bullet would make the body static
    mass_ = mass;
    applyMassProperties();
}

PhysVector3 RigidBody::getPosition() const { return fromBt(impl_->body->getCenterOfMassPosition()); }

PhysMatrix3 RigidBody::getRotation() const { return fromBt(impl_->body->getCenterOfMassTransform().getBasis()); }

PhysQuaternion RigidBody::getRotationQuaternion() const {
    btQuaternion q;
    impl_->body->getCenterOfMassTransform().getBasis().getRotation(q);
    PhysQuaternion out;
    out.set(q.x(), q.y(), q.z(), q.w());
    return out;
}

PhysTransform RigidBody::getTransform() const {
    PhysTransform t;
    t.rotation = getRotation();
    t.position = getPosition();
    t.position.n[3] = 1.0f;
    return t;
}

PhysVector3 RigidBody::getVelocity() const { return fromBt(impl_->body->getLinearVelocity()); }

PhysVector3 RigidBody::getAngularVelocity() const { return fromBt(impl_->body->getAngularVelocity()); }

PhysVector3 RigidBody::getAngularMomentum() const {
    const btMatrix3x3& b = impl_->body->getCenterOfMassTransform().getBasis();
    btVector3 local = b.transpose() * impl_->body->getAngularVelocity();
    return fromBt(b * (local * toBt(inertia_)));
}

PhysVector3 RigidBody::getPointVelocity(const PhysVector3& offset) const {
    btRigidBody* body = impl_->body.get();
    return fromBt(body->getLinearVelocity() + body->getAngularVelocity().cross(toBt(offset)));
}

void RigidBody::setPosition(const PhysVector3& p) {
    btRigidBody* body = impl_->body.get();
    btTransform t = body->getCenterOfMassTransform();
    t.setOrigin(toBt(p));
    body->setCenterOfMassTransform(t);
    body->activate(true);
    refreshBounds();
}

void RigidBody::setRotation(const PhysMatrix3& r) {
    btRigidBody* body = impl_->body.get();
    btTransform t = body->getCenterOfMassTransform();
    t.setBasis(toBt(r));
    body->setCenterOfMassTransform(t);
    body->updateInertiaTensor();
    body->activate(true);
    refreshBounds();
}

void RigidBody::setVelocity(const PhysVector3& v) {
    impl_->body->setLinearVelocity(toBt(v));
    impl_->body->activate(true);
}

void RigidBody::setAngularMomentum(const PhysVector3& l) {
    btRigidBody* body = impl_->body.get();
    const btMatrix3x3& b = body->getCenterOfMassTransform().getBasis();
    btVector3 local = b.transpose() * toBt(l);
    body->setAngularVelocity(b * (local * body->getInvInertiaDiagLocal()));
    body->activate(true);
}

Sensor* RigidBody::nextSensor() {
    if (sensorCursor_ >= int32_t(impl_->sensors.size())) return nullptr;
    return impl_->sensors[sensorCursor_++].get();
}

Controller* RigidBody::nextController() {
    if (controllerCursor_ >= int32_t(impl_->controllers.size())) return nullptr;
    return impl_->controllers[controllerCursor_++].get();
}

int32_t RigidBody::sensorCount() const { return int32_t(impl_->sensors.size()); }

int32_t RigidBody::geometryCount() const { return int32_t(impl_->geometries.size()); }

// ---------------------------------------------------------------------------
// The simulator

Simulator::Simulator(const SimulatorSizeInfo& sizes, const PhysVector3& gravity)
    : sizes_(sizes), gravity_(gravity), world_(new PhysicsWorld) {
    for (int i = 0; i < PHYSICS_MATERIAL_COUNT; ++i) {
        world_->friction[i] = 0.5f;
        world_->restitution[i] = 0.0f;
    }
    world_->world.setGravity(toBt(gravity));
}

Simulator::~Simulator() {
    for (RigidBody* b : world_->bodies) delete b;
    world_->bodies.clear();
    for (auto& part : world_->terrainParts) world_->world.removeCollisionObject(part->object.get());
    world_->terrainParts.clear();
    delete world_;
}

Simulator* Simulator::create(const SimulatorSizeInfo& sizes, void* allocator, const PhysVector3& gravity) {
    return new Simulator(sizes, gravity);
}

void Simulator::destroy(Simulator* simulator) { delete simulator; }

bool Simulator::setMaterial(int32_t index, float friction, float restitution) {
    if (index < 0 || index >= PHYSICS_MATERIAL_COUNT) return false;
    world_->friction[index] = friction;
    world_->restitution[index] = restitution;
    applyMaterials();
    return true;
}

void Simulator::applyMaterials() {
    PhysicsWorld& w = *world_;
    // Every body's boxes use slot 0.
    for (RigidBody* b : w.bodies) {
        b->impl_->body->setFriction(rootOf(w.friction[0]));
        b->impl_->body->setRestitution(rootOf(w.restitution[0]));
    }
    for (auto& part : w.terrainParts) {
        part->object->setFriction(rootOf(w.friction[part->material]));
        part->object->setRestitution(rootOf(w.restitution[part->material]));
    }
}

void Simulator::setTerrainMesh(const TerrainMesh& mesh) {
    PhysicsWorld& w = *world_;
    for (auto& part : w.terrainParts) w.world.removeCollisionObject(part->object.get());
    w.terrainParts.clear();
    w.terrainVertices.clear();
    w.terrainTriangles = 0;
    if (!mesh.vertices || !mesh.triangles || mesh.vertexCount <= 0 || mesh.triangleCount <= 0) return;

    w.terrainVertices.resize(size_t(mesh.vertexCount) * 3);
    std::vector<bool> usable(size_t(mesh.vertexCount));
    for (int32_t i = 0; i < mesh.vertexCount; ++i) {
        const PhysVector3& v = mesh.vertices[i];
        for (int k = 0; k < 3; ++k) w.terrainVertices[size_t(i) * 3 + k] = v.n[k];
        usable[i] = std::isfinite(v.n[0]) && std::isfinite(v.n[1]) && std::isfinite(v.n[2]);
    }

    // One static mesh per material slot in use, so each contact knows its material.
    std::vector<TerrainPart*> partBySlot(PHYSICS_MATERIAL_COUNT, nullptr);
    for (int32_t t = 0; t < mesh.triangleCount; ++t) {
        const TerrainTriangle& tri = mesh.triangles[t];
        bool valid = true;
        for (int k = 0; k < 3; ++k)
            valid = valid && tri.indices[k] >= 0 && tri.indices[k] < mesh.vertexCount && usable[tri.indices[k]];
        if (!valid) continue;
        int32_t slot = (tri.materialId >= 0 && tri.materialId < PHYSICS_MATERIAL_COUNT) ? tri.materialId : 0;
        if (!partBySlot[slot]) {
            w.terrainParts.push_back(std::make_unique<TerrainPart>());
            partBySlot[slot] = w.terrainParts.back().get();
            partBySlot[slot]->material = slot;
        }
        for (int k = 0; k < 3; ++k) partBySlot[slot]->indices.push_back(tri.indices[k]);
        ++w.terrainTriangles;
    }

    for (auto& part : w.terrainParts) {
        part->array = std::make_unique<btTriangleIndexVertexArray>(
            int(part->indices.size() / 3), part->indices.data(), int(3 * sizeof(int32_t)), mesh.vertexCount,
            w.terrainVertices.data(), int(3 * sizeof(float)));
        part->shape = std::make_unique<btBvhTriangleMeshShape>(part->array.get(), true);
        part->object = std::make_unique<btCollisionObject>();
        part->object->setCollisionShape(part->shape.get());
        part->object->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
        w.world.addCollisionObject(part->object.get(), int(btBroadphaseProxy::StaticFilter),
                                   int(btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter));
    }
    applyMaterials();
}

RigidBody* Simulator::createRigidBody() {
    if (int32_t(world_->bodies.size()) >= sizes_.rigidBodiesCount) return nullptr;
    RigidBody* b = new RigidBody(this);
    world_->bodies.push_back(b);
    return b;
}

void Simulator::updateSensors() {
    btDiscreteDynamicsWorld& world = world_->world;
    // The broadphase still holds the bounds from before the last step's motion.
    world.updateAabbs();
    for (RigidBody* b : world_->bodies) {
        const btRigidBody* body = b->impl_->body.get();
        const btTransform& t = body->getCenterOfMassTransform();
        for (auto& s : b->impl_->sensors) {
            s->depth_ = 0.0f;
            s->normal_.setZero();
            s->contactPoint_.setZero();
            s->hitBody_ = nullptr;
            if (s->lineLength_ == 0.0f) continue;
            btVector3 from = t * toBt(s->start_);
            btVector3 to = t * (toBt(s->start_) + toBt(s->vector_));
            SensorRayCallback hit(from, to, body);
            world.rayTest(from, to, hit);
            if (!hit.hasHit()) continue;
            s->depth_ = s->lineLength_ * (1.0f - hit.m_closestHitFraction);
            btVector3 n = hit.m_hitNormalWorld;
            if (n.length2() > 0.0f) n.normalize();
            if (n.dot(to - from) > 0.0f) n = -n;   // face the line's start
            s->normal_ = fromBt(n);
            s->contactPoint_ = fromBt(hit.m_hitPointWorld);
            s->hitBody_ = static_cast<RigidBody*>(hit.m_collisionObject->getUserPointer());
        }
    }
}

void Simulator::advance(float seconds, int32_t steps, void* timing) {
    if (steps < 1) steps = 1;
    float h = seconds > 0.0f ? seconds / float(steps) : 0.0f;
    for (int32_t step = 0; step < steps; ++step) {
        updateSensors();
        for (RigidBody* b : world_->bodies) {
            for (auto& c : b->impl_->controllers) {
                if (!c->callback_) continue;
                if (c->period_ > 1 && ++c->stepsSinceRun_ < c->period_) continue;
                c->stepsSinceRun_ = 0;
                c->callback_->onController(*c);
            }
        }
        for (RigidBody* b : world_->bodies) {
            btRigidBody* body = b->impl_->body.get();
            for (auto& c : b->impl_->controllers) {
                body->applyCentralForce(toBt(c->force_));
                body->applyTorque(toBt(c->torque_));
            }
        }
        // A step of 0 moves nothing; Bullet then only clears the forces.
        world_->world.stepSimulation(h, 0);
    }
}

int32_t Simulator::rigidBodyCount() const { return int32_t(world_->bodies.size()); }

int32_t Simulator::terrainTriangleCount() const { return world_->terrainTriangles; }
