// What the kit does for single bodies beyond the race cars' needs: forces and
// impulses of their own, a rotation from a quaternion, coming to rest, a
// material per box, and pools that take back what is freed.
#include <gtest/gtest.h>

#include <cmath>

#include "physics_fixture.h"
#include "platform/physics.h"

namespace {

struct ZeroGravity : SimulatorFixture {
    void SetUp() override { sim = Simulator::create(SimulatorSizeInfo(), nullptr, v3(0, 0, 0)); }
};

}   // namespace

TEST_F(ZeroGravity, ABodysOwnForceAndTorqueHoldUntilSetAgain) {
    RigidBody* b = boxBody(v3(0, 0, 0), v3(1, 1, 1), 10.0f);   // inertia 20/3 on every axis
    b->setForce(v3(100, 0, 0));
    b->setTorque(v3(0, 20.0f / 3.0f, 0));
    for (int i = 0; i < 10; ++i) sim->advance(0.1f, 4);   // one second in many calls
    EXPECT_NEAR(b->getVelocity()[0], 10.0f, 1e-3f);
    EXPECT_NEAR(b->getAngularVelocity()[1], 1.0f, 1e-3f);
    b->setForce(v3(0, 0, 0));
    b->setTorque(v3(0, 0, 0));
    sim->advance(1.0f, 4);
    EXPECT_NEAR(b->getVelocity()[0], 10.0f, 1e-3f);
    EXPECT_NEAR(b->getAngularVelocity()[1], 1.0f, 1e-3f);
}

TEST_F(ZeroGravity, AForceAtAPointTurnsTheBodyAboutItsCentre) {
    RigidBody* b = boxBody(v3(2, 3, 4), v3(1, 1, 1), 10.0f);
    b->setForceAtPoint(v3(0, 0, 30), v3(3, 3, 4));   // 1 to the +x of the centre
    EXPECT_NEAR(b->getForce()[2], 30.0f, 0);
    // (1, 0, 0) x (0, 0, 30) = (0, -30, 0)
    EXPECT_NEAR(b->getTorque()[0], 0.0f, 1e-6f);
    EXPECT_NEAR(b->getTorque()[1], -30.0f, 1e-5f);
    EXPECT_NEAR(b->getTorque()[2], 0.0f, 1e-6f);
    sim->advance(0.5f, 4);
    EXPECT_NEAR(b->getVelocity()[2], 1.5f, 1e-3f);
    EXPECT_NEAR(b->getAngularVelocity()[1], -30.0f * 0.5f / (20.0f / 3.0f), 1e-2f);
}

TEST_F(ZeroGravity, AnImpulseChangesTheVelocityAtOnce) {
    RigidBody* b = boxBody(v3(0, 0, 0), v3(1, 1, 1), 4.0f);
    b->setVelocity(v3(1, 0, 0));
    b->applyImpulse(v3(8, 0, -2));
    EXPECT_NEAR(b->getVelocity()[0], 3.0f, 1e-5f);
    EXPECT_NEAR(b->getVelocity()[2], -0.5f, 1e-5f);
}

TEST_F(ZeroGravity, RotationFromAQuaternion) {
    RigidBody* b = boxBody(v3(0, 0, 0), v3(1, 2, 3), 10.0f);
    PhysQuaternion q;
    q.setFromAngleAxis(1.2f, v3(0, 0, 1));
    b->setRotationQuaternion(q);
    const PhysMatrix3 expected = q.toMatrix(), r = b->getRotation();
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(r.row(i)[k], expected.row(i)[k], 1e-5f);
    // A longer quaternion turns the same way; one of no length changes nothing.
    PhysQuaternion twice;
    twice.set(2 * q.x, 2 * q.y, 2 * q.z, 2 * q.w);
    b->setRotationQuaternion(twice);
    PhysQuaternion nothing;
    nothing.set(0, 0, 0, 0);
    b->setRotationQuaternion(nothing);
    const PhysMatrix3 after = b->getRotation();
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(after.row(i)[k], expected.row(i)[k], 1e-5f);
}

TEST_F(ZeroGravity, OnlyABodyWithARestingThresholdComesToRestAndAPushWakesIt) {
    RigidBody* resting = boxBody(v3(0, 0, 0), v3(1, 1, 1), 10.0f);
    RigidBody* drifting = boxBody(v3(0, 10, 0), v3(1, 1, 1), 10.0f);
    resting->setRestingThreshold(1.0f);
    EXPECT_EQ(resting->getRestingThreshold(), 1.0f);
    for (RigidBody* b : {resting, drifting}) b->setVelocity(v3(0.5f, 0, 0));
    for (int i = 0; i < 50; ++i) sim->advance(0.1f, 4);   // five seconds below the threshold
    EXPECT_TRUE(resting->isResting());
    EXPECT_EQ(resting->getVelocity().length(), 0.0f);
    EXPECT_FALSE(drifting->isResting());
    EXPECT_NEAR(drifting->getVelocity()[0], 0.5f, 1e-5f);

    // A force of 1e-6 wakes it, one below that does not.
    resting->setForce(v3(0, 5e-7f, 0));
    EXPECT_TRUE(resting->isResting());
    resting->setForce(v3(0, 0, 1e-6f));
    EXPECT_FALSE(resting->isResting());
    resting->setForce(v3(0, 0, 0));
    for (int i = 0; i < 50; ++i) sim->advance(0.1f, 4);
    ASSERT_TRUE(resting->isResting());
    resting->applyImpulse(v3(20, 0, 0));
    sim->advance(0.1f, 4);
    EXPECT_NEAR(resting->getVelocity()[0], 2.0f, 1e-4f);
}

TEST_F(SimulatorFixture, EachBoxTakesItsOwnSlotAndAContactTheLargerFriction) {
    // The race's slots on its frictionless ground: a box sliding at 5 slows
    // by friction x g, the friction being the larger of its slot's and the
    // ground's, which is its own.
    Ground ground(0.0f, 200.0f);
    sim->setMaterial(0, 0.0f, 0.1f);
    sim->setMaterial(7, 1.0f, 0.1f);
    sim->setMaterial(8, 0.5f, 0.1f);
    sim->setTerrainMesh(ground.mesh);
    struct Case {
        int32_t slot;
        float friction;
    } cases[] = {{0, 0.0f}, {7, 1.0f}, {8, 0.5f}};
    RigidBody* bodies[3];
    for (int i = 0; i < 3; ++i) {
        RigidBody* b = bodies[i] = sim->createRigidBody();
        Geometry* bottom = b->addGeometry();
        bottom->setBoxSize(2, 0.5f, 2);
        EXPECT_TRUE(bottom->setMaterialIndex(cases[i].slot));
        EXPECT_FALSE(bottom->setMaterialIndex(PHYSICS_MATERIAL_COUNT));
        EXPECT_EQ(bottom->getMaterialIndex(), cases[i].slot);
        // A box above it, never on the ground, keeps slot 0.
        Geometry* top = b->addGeometry();
        top->setBoxSize(1, 1, 1);
        PhysTransform above;
        above.setIdentity();
        above.position.set(0, 1.0f, 0);
        top->setTransform(above);
        b->updateBoundingBox();
        b->setInertiaTensor(boxInertiaTensor(2, 1.5f, 2, 100.0f));
        b->setMass(100.0f);
        b->setPosition(v3(-40.0f + 40.0f * i, 0.26f, 30));
    }
    for (int i = 0; i < 20; ++i) sim->advance(0.028f, 4);   // settled
    for (RigidBody* b : bodies) b->setVelocity(v3(5, 0, 0));
    sim->advance(0.25f, 10);
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(bodies[i]->getVelocity()[0], 5.0f - cases[i].friction * 8.0f * 0.25f, 0.25f) << "slot " << cases[i].slot;
}

TEST(SimulatorPools, EveryFreeReturnsItsSlotsAndEveryPoolHasItsCapacity) {
    SimulatorSizeInfo sizes;
    sizes.rigidBodiesCount = 3;
    sizes.geometriesCount = 4;
    sizes.sensorsCount = 2;
    sizes.controllerCount = 2;
    sizes.constraintsCount = 2;
    Simulator* sim = Simulator::create(sizes, nullptr, v3(0, -8, 0));
    ControllerCallback nothing;
    auto fullBody = [&] {
        RigidBody* b = sim->createRigidBody();
        if (!b) return b;
        b->addGeometry()->setBoxSize(1, 1, 1);
        b->addGeometry();
        b->addSensor();
        b->addController(&nothing, 0);
        return b;
    };
    RigidBody* a = fullBody();
    RigidBody* b = fullBody();
    ASSERT_TRUE(a && b);
    EXPECT_EQ(sim->geometryCount(), 4);
    EXPECT_EQ(b->addGeometry(), nullptr);
    EXPECT_EQ(b->addSensor(), nullptr);
    EXPECT_EQ(b->addController(&nothing, 0), nullptr);
    RigidBody* c = sim->createRigidBody();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(sim->createRigidBody(), nullptr);
    EXPECT_EQ(sim->createConstraint(a, a), nullptr);
    Constraint* j1 = sim->createConstraint(a, b);
    Constraint* j2 = sim->createConstraint(b, c);
    ASSERT_TRUE(j1 && j2);
    j1->enable(true);
    EXPECT_EQ(sim->createConstraint(a, c), nullptr);
    EXPECT_EQ(sim->constraintCount(), 2);
    sim->freeConstraint(j2);
    EXPECT_EQ(sim->constraintCount(), 1);

    // Freeing a body gives back its boxes, sensor and controller, and the
    // joint that still held it; a second free of the same body does nothing.
    sim->freeRigidBody(a);
    EXPECT_EQ(sim->rigidBodyCount(), 2);
    EXPECT_EQ(sim->geometryCount(), 2);
    EXPECT_EQ(sim->sensorCount(), 1);
    EXPECT_EQ(sim->controllerCount(), 1);
    EXPECT_EQ(sim->constraintCount(), 0);
    sim->freeRigidBody(a);
    sim->freeRigidBody(nullptr);
    EXPECT_EQ(sim->rigidBodyCount(), 2);
    RigidBody* again = fullBody();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(sim->geometryCount(), 4);
    EXPECT_NE(sim->createConstraint(again, c), nullptr);
    sim->advance(0.028f, 4);
    Simulator::destroy(sim);
}
