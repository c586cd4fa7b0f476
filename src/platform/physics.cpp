// The simulator over Bullet. The game's stepping is our own loop of equal
// steps: sensors, controller callbacks, the bodies' and controllers' forces,
// the joints' damping, then one Bullet step of exactly that length. Bullet
// adds gravity itself and clears the applied forces after every step.
#include "platform/physics.h"

#include <algorithm>
#include <cmath>

#include "platform/physics_world.h"

namespace {

// The nearest hit along a sensor line on anything but the sensor's own body.
struct SensorRayCallback : btCollisionWorld::ClosestRayResultCallback {
    SensorRayCallback(const btVector3& from, const btVector3& to, const btCollisionObject* self)
        : ClosestRayResultCallback(from, to), self_(self) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        // Bullet keeps the collision object itself as the proxy's client object, so comparing
        // addresses is enough. Without this a line starting in or crossing its own body would
        // report that body.
        if (proxy->m_clientObject == self_) return false;
        return ClosestRayResultCallback::needsCollision(proxy);
    }
    const btCollisionObject* self_;
};

// The material slot of one side of a contact: a body's box by its child
// index, or a terrain part by the slot it was made for.
int32_t contactSlot(const btCollisionObjectWrapper* side) {
    const btCollisionObject* object = side->getCollisionObject();
    const RigidBody* body = static_cast<const RigidBody*>(object->getUserPointer());
    // Bodies set the user pointer in their constructor; terrain parts leave it null and carry
    // their slot in the user index, set by setTerrainMesh.
    if (!body) return object->getUserIndex();
    return PhysicsAccess::childMaterial(*body, side->m_index);
}

// Bullet's contact callback gets no context of ours, so the world whose material tables apply is
// found through whichever side is a body. Null when neither side is one.
const PhysicsWorld* contactWorld(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b) {
    for (const btCollisionObjectWrapper* side : {a, b})
        if (const RigidBody* body = static_cast<const RigidBody*>(side->getCollisionObject()->getUserPointer()))
            return PhysicsAccess::world(*body);
    return nullptr;
}

// Every contact takes the larger friction and restitution of its two slots.
bool combineMaterials(btManifoldPoint& point, const btCollisionObjectWrapper* a, int, int,
                      const btCollisionObjectWrapper* b, int, int) {
    const PhysicsWorld* world = contactWorld(a, b);
    if (!world) return false;
    // A slot outside the table counts as slot 0, the same rule setTerrainMesh applies to
    // triangles.
    auto valid = [](int32_t slot) { return slot >= 0 && slot < PHYSICS_MATERIAL_COUNT ? slot : 0; };
    const int32_t sa = valid(contactSlot(a)), sb = valid(contactSlot(b));
    // Friction 0.5 against 0.9 gives 0.9, whichever side is which.
    point.m_combinedFriction = std::max(world->friction[sa], world->friction[sb]);
    point.m_combinedRestitution = std::max(world->restitution[sa], world->restitution[sb]);
    return true;
}

// The test for waking a body: a force or torque that is near zero on all three axes leaves a
// resting body asleep.
bool hasSizeableComponent(const PhysVector3& v) {
    return !isNearZero(v.n[0]) || !isNearZero(v.n[1]) || !isNearZero(v.n[2]);
}

// Where a line whose start lies inside a box came in: the box face its
// backward extension leaves through. False when the start is outside the
// box. Half sizes and the point in the box's own axes.
bool entryFace(const btVector3& start, const btVector3& direction, const btVector3& half, btVector3& normal) {
    // A start exactly on a face still counts as inside.
    for (int i = 0; i < 3; ++i)
        if (std::fabs(start[i]) > half[i]) return false;
    int best = -1;
    float nearest = 0.0f;
    for (int i = 0; i < 3; ++i) {
        // Walks backwards from the start. On each axis t is the distance, in lengths of direction,
        // to the face that the reversed line heads for, and the smallest t is the face met first.
        // With half sizes 1, start (0.5, 0, 0) and direction (1, 0, 0), t is (-1 - 0.5) / -1 = 1.5
        // and the normal is (-1, 0, 0). An axis without motion is skipped, as it would divide by
        // zero.
        const float back = -direction[i];
        if (back == 0.0f) continue;
        const float t = ((back > 0.0f ? half[i] : -half[i]) - start[i]) / back;
        if (best < 0 || t < nearest) {
            best = i;
            nearest = t;
        }
    }
    if (best < 0) return false;
    normal.setZero();
    // Opposite to the line's motion on that axis, so the normal points back to where the line came
    // from.
    normal[best] = direction[best] > 0.0f ? -1.0f : 1.0f;
    return true;
}

// Bullet's ray test sees no box its ray starts in; for such a line the
// whole of it lies beyond that box's surface, the deepest hit there can be.
// The first other body (in creation order) whose box holds the start.
RigidBody* boxHoldingStart(const PhysicsWorld& world, const RigidBody* self, const btVector3& from,
                           const btVector3& direction, btVector3& normal) {
    for (RigidBody* other : world.bodies) {
        if (other == self) continue;
        const RigidBodyImpl& impl = PhysicsAccess::impl(*other);
        const btRigidBody* body = impl.body.get();
        const btBroadphaseProxy* proxy = body->getBroadphaseHandle();
        if (!proxy) continue;
        const btVector3 &lo = proxy->m_aabbMin, &hi = proxy->m_aabbMax;
        // A cheap test on the world-aligned bounds before the boxes are tried one by one. It needs
        // current bounds, which updateSensors brings up to date first.
        if (from.x() < lo.x() || from.y() < lo.y() || from.z() < lo.z() || from.x() > hi.x() ||
            from.y() > hi.y() || from.z() > hi.z())
            continue;
        for (int i = 0; i < impl.compound.getNumChildShapes(); ++i) {
            const btTransform box = body->getCenterOfMassTransform() * impl.compound.getChildTransform(i);
            // The transpose of a rotation is its inverse, so this turns the direction into the
            // box's axes. Position i in childHalfSizes belongs to child i of the compound.
            const btVector3 localDirection = box.getBasis().transpose() * direction;
            btVector3 localNormal;
            if (!entryFace(box.invXform(from), localDirection, impl.childHalfSizes[size_t(i)], localNormal)) continue;
            normal = box.getBasis() * localNormal;
            return other;
        }
    }
    return nullptr;
}

}   // namespace

// ---------------------------------------------------------------------------
// Geometry and sensors

// A new box is 1 x 1 x 1 at the body's centre until sized.
Geometry::Geometry(RigidBody* owner) : owner_(owner) {
    transform_.setIdentity();
    size_.set(1.0f, 1.0f, 1.0f);
}

// Each setter that touches a geometry rebuilds the owner's whole shape, so sizing, placing and
// giving a material to one box costs three rebuilds.
void Geometry::setBoxSize(float x, float y, float z) {
    size_.set(x, y, z);
    owner_->rebuildShape();
}

void Geometry::setBoxSizeFromVector(const PhysVector3& size) { setBoxSize(size.n[0], size.n[1], size.n[2]); }

void Geometry::setTransform(const PhysTransform& t) {
    transform_ = t;
    owner_->rebuildShape();
}

// An index out of range changes nothing and returns false.
bool Geometry::setMaterialIndex(int32_t index) {
    if (index < 0 || index >= PHYSICS_MATERIAL_COUNT) return false;
    material_ = index;
    owner_->rebuildShape();
    return true;
}

// Start and vector are in the body's own axes; updateSensors carries them into the world. The
// length is taken before normalising, because the reported depth is a share of it, and a length of
// 0 switches the sensor off.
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
    // The body starts with the world's empty shape, since it has no geometry until addGeometry is
    // called.
    PhysicsWorld& w = *simulator_->world_;
    inertia_.set(1, 1, 1);
    btRigidBody::btRigidBodyConstructionInfo info(mass_, nullptr, &w.emptyShape, toBt(inertia_));
    impl_->body = std::make_unique<btRigidBody>(info);
    // The way back from a Bullet object to its RigidBody, used by contacts and by sensor hits.
    impl_->body->setUserPointer(this);
    // Every contact goes through combineMaterials.
    impl_->body->setCollisionFlags(impl_->body->getCollisionFlags() |
                                   btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
    // A standing car must start moving again as soon as its force grows.
    impl_->body->setActivationState(DISABLE_DEACTIVATION);
    w.world.addRigidBody(impl_->body.get());
    // Comes after addRigidBody, which sets the world's gravity on the body; this sets mass,
    // inertia and gravity together from our own fields.
    applyMassProperties();
}

RigidBody::~RigidBody() {
    // The world keeps a plain pointer to the body, so it must let go before impl_ is deleted.
    // Constraints on the body must be gone already; freeRigidBody and ~Simulator see to that.
    simulator_->world_->world.removeRigidBody(impl_->body.get());
    delete impl_;
}

// Builds the compound anew from the geometries. The children leave it before their boxes are
// freed, because the compound holds plain pointers to them. boxes, childMaterials and
// childHalfSizes are filled in step with the children, so one index serves them all.
void RigidBody::rebuildShape() {
    PhysicsWorld& w = *simulator_->world_;
    btCompoundShape& compound = impl_->compound;
    while (compound.getNumChildShapes() > 0) compound.removeChildShapeByIndex(compound.getNumChildShapes() - 1);
    impl_->boxes.clear();
    impl_->childMaterials.clear();
    impl_->childHalfSizes.clear();
    for (const auto& g : impl_->geometries) {
        btVector3 half = toBt(g->size_) * 0.5f;
        float smallest = std::min(half.x(), std::min(half.y(), half.z()));
        // A skipped box leaves no gap, so a child's index can differ from its geometry's. Contacts
        // therefore look materials up in childMaterials, not in geometries.
        if (!(smallest > 0.0f)) continue;   // a box sized 0 takes no room
        auto box = std::make_unique<btBoxShape>(half);
        // Bullet keeps its margin inside the box; thin boxes need a thinner one.
        box->setMargin(std::min(box->getMargin(), smallest * 0.5f));
        btTransform t(toBt(g->transform_.rotation), toBt(g->transform_.position));
        compound.addChildShape(t, box.get());
        impl_->boxes.push_back(std::move(box));
        impl_->childMaterials.push_back(g->material_);
        impl_->childHalfSizes.push_back(half);
    }
    btRigidBody* body = impl_->body.get();
    body->setCollisionShape(compound.getNumChildShapes() > 0 ? static_cast<btCollisionShape*>(&compound)
                                                             : &w.emptyShape);
    // Pairs made for the old shape would keep its collision algorithm.
    if (body->getBroadphaseHandle())
        w.broadphase.getOverlappingPairCache()->cleanProxyFromPairs(body->getBroadphaseHandle(), &w.dispatcher);
    // The new shape has other bounds; the broadphase must know them to find the right pairs.
    refreshBounds();
}

void RigidBody::refreshBounds() { simulator_->world_->world.updateSingleAabb(impl_->body.get()); }

// Must run after any change to mass_ or inertia_. setMassProps comes first, because both the world
// inertia tensor and the gravity force are worked out from the values it stores.
void RigidBody::applyMassProperties() {
    btRigidBody* body = impl_->body.get();
    body->setMassProps(mass_, toBt(inertia_));
    body->updateInertiaTensor();
    // Bullet keeps gravity as a force, so it must follow the mass.
    body->setGravity(toBt(simulator_->gravity_));
}

// The limit is shared by all bodies of the simulator, and null means it is used up; freeRigidBody
// gives a body's share back. The geometry joins the list before the rebuild, which reads that
// list. The body owns it, and the caller gets a plain pointer.
Geometry* RigidBody::addGeometry() {
    if (simulator_->geometriesMade_ >= simulator_->sizes_.geometriesCount) return nullptr;
    ++simulator_->geometriesMade_;
    impl_->geometries.push_back(std::unique_ptr<Geometry>(new Geometry(this)));
    rebuildShape();
    return impl_->geometries.back().get();
}

Sensor* RigidBody::addSensor() {
    if (simulator_->sensorsMade_ >= simulator_->sizes_.sensorsCount) return nullptr;
    ++simulator_->sensorsMade_;
    impl_->sensors.push_back(std::unique_ptr<Sensor>(new Sensor()));
    return impl_->sensors.back().get();
}

// A null callback is allowed: advance skips the call, yet applyForces still applies the
// controller's force and torque. With a period above 1 the callback runs once in that many steps.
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
    // Written as a negated test so that a not-a-number mass is refused too; the old mass then
    // stays.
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

// The inertia is a diagonal in the body's own axes alone, so the angular velocity is turned into
// them, scaled and turned back. With no rotation, inertia (2, 3, 4) and angular velocity (1, 0, 0)
// give (2, 0, 0).
PhysVector3 RigidBody::getAngularMomentum() const {
    const btMatrix3x3& b = impl_->body->getCenterOfMassTransform().getBasis();
    btVector3 local = b.transpose() * impl_->body->getAngularVelocity();
    return fromBt(b * (local * toBt(inertia_)));
}

// The offset runs from the centre of mass in world axes. Spinning at (0, 0, 2), a body at rest
// otherwise moves the point at offset (1, 0, 0) at (0, 2, 0).
PhysVector3 RigidBody::getPointVelocity(const PhysVector3& offset) const {
    btRigidBody* body = impl_->body.get();
    return fromBt(body->getLinearVelocity() + body->getAngularVelocity().cross(toBt(offset)));
}

// Keeps the rotation and the velocities. The bounds are refreshed at once so that later queries
// look for the body in its new place.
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

void RigidBody::setRotationQuaternion(const PhysQuaternion& q) {
    btQuaternion b(q.x, q.y, q.z, q.w);
    const btScalar length = b.length();
    // Too short a quaternion has no direction to normalise, and the body keeps its rotation; the
    // negated test stops a not-a-number length as well. (0, 0, 0, 2) is accepted and becomes (0,
    // 0, 0, 1), no rotation.
    if (!(length > btScalar(1e-6))) return;
    b /= length;
    PhysMatrix3 r = fromBt(btMatrix3x3(b));
    setRotation(r);
}

void RigidBody::setVelocity(const PhysVector3& v) {
    impl_->body->setLinearVelocity(toBt(v));
    impl_->body->activate(true);
}

// The inverse of getAngularMomentum. Bullet stores the angular velocity, worked out here from the
// present rotation and inertia, so set those two before the momentum.
void RigidBody::setAngularMomentum(const PhysVector3& l) {
    btRigidBody* body = impl_->body.get();
    const btMatrix3x3& b = body->getCenterOfMassTransform().getBasis();
    btVector3 local = b.transpose() * toBt(l);
    body->setAngularVelocity(b * (local * body->getInvInertiaDiagLocal()));
    body->activate(true);
}

void RigidBody::wakeFor(const PhysVector3& v) {
    if (hasSizeableComponent(v)) impl_->body->activate(true);
}

// The force replaces the last one and stays: applyForces hands it to Bullet again in each step
// until another is set.
void RigidBody::setForce(const PhysVector3& force) {
    force_ = force;
    wakeFor(force);
}

void RigidBody::setTorque(const PhysVector3& torque) {
    torque_ = torque;
    wakeFor(torque);
}

// Replaces both the force and the torque. The arm is measured from the body's position now, so the
// torque does not follow if the body moves before the next call.
void RigidBody::setForceAtPoint(const PhysVector3& force, const PhysVector3& worldPoint) {
    force_ = force;
    PhysVector3 arm;
    subtractVectors(arm, worldPoint, getPosition());
    arm.cross(torque_, force);
    if (force.n[0] != 0.0f || force.n[1] != 0.0f || force.n[2] != 0.0f) impl_->body->activate(true);
}

// Acts through the centre, so it changes the velocity at once and adds no spin: an impulse of 10
// on a mass of 5 adds a speed of 2.
void RigidBody::applyImpulse(const PhysVector3& impulse) {
    impl_->body->applyCentralImpulse(toBt(impulse));
    impl_->body->activate(true);
}

// Above 0, the body may fall asleep once both its linear and its angular speed stay under the
// threshold. At 0 or less it is kept awake.
void RigidBody::setRestingThreshold(float threshold) {
    btRigidBody* body = impl_->body.get();
    restingThreshold_ = threshold > 0.0f ? threshold : 0.0f;
    if (restingThreshold_ > 0.0f) {
        // Forced, because setActivationState does nothing on a body in DISABLE_DEACTIVATION, the
        // state the constructor gives it. The timer restarts so that time counted earlier does not
        // put it to sleep early.
        body->forceActivationState(ACTIVE_TAG);
        body->setDeactivationTime(0.0f);
        body->setSleepingThresholds(restingThreshold_, restingThreshold_);
    } else {
        body->forceActivationState(DISABLE_DEACTIVATION);
    }
}

// Stays false for a body without a resting threshold, since Bullet does not put one in
// DISABLE_DEACTIVATION to sleep.
bool RigidBody::isResting() const { return impl_->body->getActivationState() == ISLAND_SLEEPING; }

// Hands out the sensors in the order they were added, one a call, then null. The cursor stays at
// the end; this method does not rewind it.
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
    // Slots that setMaterial has not touched have friction 0.5 and no bounce.
    for (int i = 0; i < PHYSICS_MATERIAL_COUNT; ++i) {
        world_->friction[i] = 0.5f;
        world_->restitution[i] = 0.0f;
    }
    world_->world.setGravity(toBt(gravity));
    // A box landing flat must not rock from corner to corner (Bullet finds one
    // contact point a step unless asked for more), and pushing boxes apart
    // must not throw them (the push goes into the positions alone): a contact
    // returns only what its restitution gives.
    world_->configuration.setConvexConvexMultipointIterations(3, 3);
    btContactSolverInfo& solver = world_->world.getSolverInfo();
    solver.m_splitImpulse = 1;
    // Bullet mixes the push into the velocity when the contact distance, negative in a
    // penetration, lies above this threshold. With the largest float none does, so the push is
    // split off at any depth.
    solver.m_splitImpulsePenetrationThreshold = BT_LARGE_FLOAT;
    // One global for all of Bullet, not one a world, which is why combineMaterials must find the
    // world through a body.
    gContactAddedCallback = combineMaterials;
}

Simulator::~Simulator() {
    // Joints hold their bodies: they go first.
    while (!world_->constraints.empty()) freeConstraint(world_->constraints.back());
    // ~RigidBody still reaches the world through simulator_, so the bodies go while it exists, and
    // world_ itself is deleted last.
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
    // Read by every contact as it is made.
    world_->friction[index] = friction;
    world_->restitution[index] = restitution;
    return true;
}

// Replaces the whole terrain; a null or empty mesh just removes the old one. The old objects leave
// the world before their memory is freed.
void Simulator::setTerrainMesh(const TerrainMesh& mesh) {
    PhysicsWorld& w = *world_;
    for (auto& part : w.terrainParts) w.world.removeCollisionObject(part->object.get());
    w.terrainParts.clear();
    w.terrainVertices.clear();
    w.terrainTriangles = 0;
    if (!mesh.vertices || !mesh.triangles || mesh.vertexCount <= 0 || mesh.triangleCount <= 0) return;

    // Bullet reads the vertices in place for as long as the shapes live. They are copied here so
    // the caller's mesh need not outlast the call, and this vector must not be resized while parts
    // exist.
    w.terrainVertices.resize(size_t(mesh.vertexCount) * 3);
    std::vector<bool> usable(size_t(mesh.vertexCount));
    for (int32_t i = 0; i < mesh.vertexCount; ++i) {
        const PhysVector3& v = mesh.vertices[i];
        for (int k = 0; k < 3; ++k) w.terrainVertices[size_t(i) * 3 + k] = v.n[k];
        // A vertex that is not finite keeps its place, so the indices after it still fit, but
        // triangles using it are left out.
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
        // A part is made at the first triangle of its slot: materials 3, 3, 7 make two parts. The
        // pointers in partBySlot stay good as terrainParts grows, since the vector holds
        // unique_ptrs.
        if (!partBySlot[slot]) {
            w.terrainParts.push_back(std::make_unique<TerrainPart>());
            partBySlot[slot] = w.terrainParts.back().get();
            partBySlot[slot]->material = slot;
        }
        for (int k = 0; k < 3; ++k) partBySlot[slot]->indices.push_back(tri.indices[k]);
        ++w.terrainTriangles;
    }

    // A second pass, because Bullet keeps the address of the indices and adding to the vector
    // could still move them.
    for (auto& part : w.terrainParts) {
        part->array = std::make_unique<btTriangleIndexVertexArray>(
            int(part->indices.size() / 3), part->indices.data(), int(3 * sizeof(int32_t)), mesh.vertexCount,
            w.terrainVertices.data(), int(3 * sizeof(float)));
        part->shape = std::make_unique<btBvhTriangleMeshShape>(part->array.get(), true);
        part->object = std::make_unique<btCollisionObject>();
        part->object->setCollisionShape(part->shape.get());
        part->object->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT |
                                        btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
        part->object->setUserIndex(part->material);
        // Terrain belongs to the static group and collides with everything but that group, so its
        // parts are not paired with each other.
        w.world.addCollisionObject(part->object.get(), int(btBroadphaseProxy::StaticFilter),
                                   int(btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter));
    }
}

RigidBody* Simulator::createRigidBody() {
    if (int32_t(world_->bodies.size()) >= sizes_.rigidBodiesCount) return nullptr;
    RigidBody* b = new RigidBody(this);
    world_->bodies.push_back(b);
    return b;
}

// Compares addresses and does not read through the pointer, so null or a pointer from elsewhere
// simply gives false.
bool Simulator::holds(const RigidBody* body) const {
    return body && std::find(world_->bodies.begin(), world_->bodies.end(), body) != world_->bodies.end();
}

void Simulator::freeRigidBody(RigidBody* body) {
    if (!holds(body)) return;
    // Collected first, because freeConstraint changes the list being walked.
    std::vector<Constraint*> holding;
    for (Constraint* c : world_->constraints)
        if (c->a_ == body || c->b_ == body) holding.push_back(c);
    for (Constraint* c : holding) freeConstraint(c);
    // Sensors keep no pointer to a body that is gone.
    for (RigidBody* other : world_->bodies)
        for (auto& s : other->impl_->sensors)
            if (s->hitBody_ == body) s->hitBody_ = nullptr;
    // The counts are read from the body, so its share of the limits is given back before it is
    // deleted.
    geometriesMade_ -= body->geometryCount();
    sensorsMade_ -= body->sensorCount();
    controllersMade_ -= int32_t(body->impl_->controllers.size());
    world_->bodies.erase(std::find(world_->bodies.begin(), world_->bodies.end(), body));
    delete body;
}

void Simulator::updateSensors() {
    btDiscreteDynamicsWorld& world = world_->world;
    // The broadphase still holds the bounds from before the last step's motion.
    world.updateAabbs();
    for (RigidBody* b : world_->bodies) {
        const btRigidBody* body = b->impl_->body.get();
        const btTransform& t = body->getCenterOfMassTransform();
        for (auto& s : b->impl_->sensors) {
            // Results are cleared first, so a sensor that no longer meets anything reports depth 0
            // and no body.
            s->depth_ = 0.0f;
            s->normal_.setZero();
            s->contactPoint_.setZero();
            s->hitBody_ = nullptr;
            // Also keeps the normalisation of to - from below from dividing by zero.
            if (s->lineLength_ == 0.0f) continue;
            btVector3 from = t * toBt(s->start_);
            btVector3 to = t * (toBt(s->start_) + toBt(s->vector_));
            btVector3 inward;
            if (RigidBody* holder = boxHoldingStart(*world_, b, from, (to - from).normalized(), inward)) {
                // A start inside a box counts as fully sunk in: the depth is the whole length and
                // the contact point is the start itself.
                s->depth_ = s->lineLength_;
                s->normal_ = fromBt(inward);
                s->contactPoint_ = fromBt(from);
                s->hitBody_ = holder;
                continue;
            }
            SensorRayCallback hit(from, to, body);
            world.rayTest(from, to, hit);
            if (!hit.hasHit()) continue;
            // The depth is the part of the line beyond the hit: length 2 with a hit at fraction
            // 0.25 gives 1.5.
            s->depth_ = s->lineLength_ * (1.0f - hit.m_closestHitFraction);
            btVector3 n = hit.m_hitNormalWorld;
            if (n.length2() > 0.0f) n.normalize();
            if (n.dot(to - from) > 0.0f) n = -n;   // face the line's start
            s->normal_ = fromBt(n);
            s->contactPoint_ = fromBt(hit.m_hitPointWorld);
            // Null for terrain, so a null hitBody_ alone does not mean that nothing was hit; the
            // depth tells.
            s->hitBody_ = static_cast<RigidBody*>(hit.m_collisionObject->getUserPointer());
        }
    }
}

// Runs once in each step, because the forces given to Bullet last for one step. A controller's
// force and torque stay in effect between its callbacks, until they are changed.
void Simulator::applyForces() {
    for (RigidBody* b : world_->bodies) {
        btRigidBody* body = b->impl_->body.get();
        body->applyCentralForce(toBt(b->force_));
        body->applyTorque(toBt(b->torque_));
        for (auto& c : b->impl_->controllers) {
            body->applyCentralForce(toBt(c->force_));
            body->applyTorque(toBt(c->torque_));
            // A body at rest moves again as soon as its controller pushes.
            if (hasSizeableComponent(c->force_) || hasSizeableComponent(c->torque_)) body->activate(true);
        }
    }
}

// Splits the time evenly: 0.02 seconds in 4 steps makes h = 0.005. Fewer than one step counts as
// one, and a time of 0 or less still runs sensors and callbacks, with h = 0.
void Simulator::advance(float seconds, int32_t steps, void* timing) {
    if (steps < 1) steps = 1;
    float h = seconds > 0.0f ? seconds / float(steps) : 0.0f;
    for (int32_t step = 0; step < steps; ++step) {
        // The order matters: callbacks read sensor results from the present positions, and the
        // forces they set are applied in the same step.
        updateSensors();
        for (RigidBody* b : world_->bodies) {
            for (auto& c : b->impl_->controllers) {
                if (!c->callback_) continue;
                // With period 3 and a count of 0, two steps pass and the third runs the callback.
                // A period of 1 or less runs it in each step.
                if (c->period_ > 1 && ++c->stepsSinceRun_ < c->period_) continue;
                c->stepsSinceRun_ = 0;
                c->callback_->onController(*c);
            }
        }
        applyForces();
        for (Constraint* c : world_->constraints) c->damp(h);
        // A step of 0 moves nothing; Bullet then only clears the forces.
        world_->world.stepSimulation(h, 0);
    }
}

int32_t Simulator::rigidBodyCount() const { return int32_t(world_->bodies.size()); }

int32_t Simulator::constraintCount() const { return int32_t(world_->constraints.size()); }

// Counts the triangles taken in; those that setTerrainMesh skipped are not included.
int32_t Simulator::terrainTriangleCount() const { return world_->terrainTriangles; }
