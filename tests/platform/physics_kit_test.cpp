// The simulator over real Bullet: sensors, controllers, stepping, gravity,
// bodies, materials and the terrain.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>
#include "platform/physics.h"

#include "physics_fixture.h"

namespace {

// Counts its calls and optionally sets a fixed force.
struct CountingCallback : ControllerCallback {
    int calls = 0;
    bool setForceEveryCall = true;
    PhysVector3 force;
    void onController(Controller& c) override {
        ++calls;
        if (setForceEveryCall || calls == 1) c.setForce(force);
    }
};

}   // namespace

TEST_F(SimulatorFixture, SensorMeasuresDepthNormalAndPointOnAPlane) {
    Ground ground(0.0f, 100.0f);
    sim->setTerrainMesh(ground.mesh);
    EXPECT_EQ(sim->terrainTriangleCount(), 2);
    RigidBody* b = sim->createRigidBody();
    Sensor* s = b->addSensor();
    s->setLine(v3(1, 0, 0), v3(0, -2, 0));
    b->setPosition(v3(3, 1.5f, -4));   // the line runs from y 1.5 to -0.5
    sim->advance(0.0f, 1);
    EXPECT_NEAR(s->getDetectDepth(), 0.5f, 1e-4f);
    PhysVector3 n = s->getDetectNormal();
    EXPECT_NEAR(n[0], 0, 1e-5f);
    EXPECT_NEAR(n[1], 1, 1e-5f);
    EXPECT_NEAR(n[2], 0, 1e-5f);
    PhysVector3 p = s->getDetectContactPoint();
    EXPECT_NEAR(p[0], 4, 1e-4f);
    EXPECT_NEAR(p[1], 0, 1e-4f);
    EXPECT_NEAR(p[2], -4, 1e-4f);
    PhysVector3 d = s->getDirection();
    EXPECT_NEAR(d[1], -1, 1e-6f);
    EXPECT_NEAR(s->getLineStart()[0], 1, 0);
    EXPECT_EQ(s->getDetectRigidBody(), nullptr);

    b->setPosition(v3(3, 2.5f, -4));   // the line now ends just above the ground
    sim->advance(0.0f, 1);
    EXPECT_EQ(s->getDetectDepth(), 0.0f);
}

TEST_F(SimulatorFixture, SensorNormalIsUnitAndFacesTheStartOnTiltedOrDownFacingGround) {
    struct Case {
        bool faceDown;
        float tilt;
    } cases[] = {{false, 0.0f}, {true, 0.0f}, {false, 0.5f}, {true, 0.5f}};
    for (const Case& c : cases) {
        Simulator* s2 = Simulator::create(SimulatorSizeInfo(), nullptr, v3(0, -8, 0));
        Ground ground(0.0f, 50.0f, c.faceDown, c.tilt);
        s2->setTerrainMesh(ground.mesh);
        RigidBody* b = s2->createRigidBody();
        Sensor* s = b->addSensor();
        s->setLine(v3(0, 0, 0), v3(0, -3, 0));
        b->setPosition(v3(0, 1, 0));
        s2->advance(0.0f, 1);
        PhysVector3 n = s->getDetectNormal();
        EXPECT_NEAR(n.length(), 1.0f, 1e-5f) << c.faceDown << " " << c.tilt;
        EXPECT_GT(n[1], 0.0f) << c.faceDown << " " << c.tilt;
        float expectedX = c.tilt == 0.0f ? 0.0f : -c.tilt / std::sqrt(1 + c.tilt * c.tilt);
        EXPECT_NEAR(n[0], expectedX, 1e-4f);
        EXPECT_NEAR(s->getDetectDepth(), 2.0f, 1e-4f);
        Simulator::destroy(s2);
    }
}

TEST_F(SimulatorFixture, SensorIgnoresItsOwnBodyAndSeesAnotherBodysBox) {
    // The sensor starts inside its own box, like a car's wheel sensors.
    RigidBody* self = boxBody(v3(0, 5, 0), v3(4, 2, 4));
    Sensor* s = self->addSensor();
    s->setLine(v3(0, 0, 0), v3(0, -4, 0));
    RigidBody* other = boxBody(v3(0, 1, 0), v3(2, 2, 2));   // top at y 2
    sim->advance(0.0f, 1);
    EXPECT_NEAR(s->getDetectDepth(), 1.0f, 1e-3f);   // line ends at y 1
    EXPECT_EQ(s->getDetectRigidBody(), other);
    EXPECT_NEAR(s->getDetectNormal()[1], 1.0f, 1e-4f);
    EXPECT_NEAR(s->getDetectContactPoint()[1], 2.0f, 1e-3f);

    // Moved by hand, the other body is seen where it now is at once.
    other->setPosition(v3(0, 0.5f, 0));
    sim->advance(0.0f, 1);
    EXPECT_NEAR(s->getDetectDepth(), 0.5f, 1e-3f);
    other->setPosition(v3(30, 0.5f, 0));
    sim->advance(0.0f, 1);
    EXPECT_EQ(s->getDetectDepth(), 0.0f);
    EXPECT_EQ(s->getDetectRigidBody(), nullptr);
}

TEST_F(SimulatorFixture, EveryControllerRunsOncePerStepAlsoAtTimeZero) {
    CountingCallback a, b;
    RigidBody* ba = boxBody(v3(0, 0, 0), v3(1, 1, 1));
    RigidBody* bb = boxBody(v3(10, 0, 0), v3(1, 1, 1));
    Controller* ca = ba->addController(&a, 0);
    bb->addController(&b, 0);
    ASSERT_NE(ca, nullptr);
    EXPECT_EQ(ca->getRigidBody(), ba);
    sim->advance(0.028f, 4);
    EXPECT_EQ(a.calls, 4);
    EXPECT_EQ(b.calls, 4);
    sim->advance(0.0f, 4);
    EXPECT_EQ(a.calls, 8);
    EXPECT_EQ(b.calls, 8);
    PhysVector3 p = ba->getPosition();   // a time of 0 moves nothing
    sim->advance(0.0f, 4);
    EXPECT_EQ(ba->getPosition()[1], p[1]);
}

TEST_F(SimulatorFixture, GravityActsOnceAndAForceHoldsThroughEveryStep) {
    // Free fall: v = g t, not twice that.
    RigidBody* falling = boxBody(v3(0, 100, 0), v3(1, 1, 1), 100.0f);
    sim->advance(0.5f, 4);
    EXPECT_NEAR(falling->getVelocity()[1], -4.0f, 1e-3f);
    // Four steps of 0.125 s: the fall is (1 + 2 + 3 + 4) x 0.125 units.
    EXPECT_NEAR(falling->getPosition()[1], 100.0f - 1.25f, 1e-3f);

    // A force set in every callback, and one set only in the first: both act
    // through the whole time, 200 N on 100 kg.
    Simulator* zeroG = Simulator::create(SimulatorSizeInfo(), nullptr, v3(0, 0, 0));
    CountingCallback every, once;
    every.force = v3(200, 0, 0);
    once.force = v3(200, 0, 0);
    once.setForceEveryCall = false;
    RigidBody* bodies[2];
    CountingCallback* callbacks[2] = {&every, &once};
    for (int i = 0; i < 2; ++i) {
        bodies[i] = zeroG->createRigidBody();
        bodies[i]->addGeometry()->setBoxSize(1, 1, 1);
        bodies[i]->setMass(100.0f);
        bodies[i]->setPosition(v3(0, 0, 10.0f * i));
        bodies[i]->addController(callbacks[i], 0);
    }
    zeroG->advance(1.0f, 4);
    for (int i = 0; i < 2; ++i) {
        EXPECT_NEAR(bodies[i]->getVelocity()[0], 2.0f, 1e-4f) << i;
        EXPECT_NEAR(bodies[i]->getVelocity()[1], 0.0f, 1e-6f) << i;
    }
    Simulator::destroy(zeroG);
}

TEST_F(SimulatorFixture, ABodyAtRestForLongMovesAgainWhenItsForceGrows) {
    Ground ground(0.0f, 100.0f);
    sim->setMaterial(0, 0.0f, 0.1f);
    sim->setTerrainMesh(ground.mesh);
    CountingCallback push;
    push.force = v3(0, 0, 0);
    RigidBody* b = boxBody(v3(0, 0.5f, 0), v3(1, 1, 1));
    b->addController(&push, 0);
    for (int i = 0; i < 400; ++i) sim->advance(0.028f, 4);   // 11 s standing
    EXPECT_NEAR(b->getVelocity().length(), 0.0f, 1e-2f);
    push.force = v3(500, 0, 0);
    for (int i = 0; i < 10; ++i) sim->advance(0.028f, 4);
    EXPECT_GT(b->getVelocity()[0], 1.0f);
}

TEST_F(SimulatorFixture, MaterialsMeanWhatTheSlotSays) {
    // Frictionless ground: a sliding box keeps its speed. (A flat box, away
    // from the seam between the ground's two triangles, settled first.)
    Ground ground(0.0f, 200.0f);
    sim->setMaterial(0, 0.0f, 0.0f);
    sim->setTerrainMesh(ground.mesh);
    RigidBody* slider = boxBody(v3(30, 0.26f, -30), v3(2, 0.5f, 2));
    for (int i = 0; i < 20; ++i) sim->advance(0.028f, 4);
    slider->setVelocity(v3(5, 0, 0));
    for (int i = 0; i < 50; ++i) sim->advance(0.028f, 4);
    EXPECT_NEAR(slider->getVelocity()[0], 5.0f, 0.05f);

    // Friction 1 against itself: the slide slows by about g per second.
    sim->setMaterial(0, 1.0f, 0.0f);
    slider->setVelocity(v3(5, 0, 0));
    sim->advance(0.25f, 10);
    EXPECT_NEAR(slider->getVelocity()[0], 5.0f - 8.0f * 0.25f, 0.3f);

    // Restitution 0.5 against itself returns about half the impact speed
    // (Bullet alone would give 0.25).
    Simulator* bounce = Simulator::create(SimulatorSizeInfo(), nullptr, v3(0, 0, 0));
    Ground floor(0.0f, 50.0f);
    bounce->setMaterial(0, 0.0f, 0.5f);
    bounce->setTerrainMesh(floor.mesh);
    RigidBody* ball = bounce->createRigidBody();
    ball->addGeometry()->setBoxSize(1, 1, 1);
    ball->setMass(10.0f);
    ball->setPosition(v3(0, 2.0f, 0));
    ball->setVelocity(v3(0, -4, 0));
    for (int i = 0; i < 100 && ball->getVelocity()[1] < 0; ++i) bounce->advance(0.004f, 1);
    for (int i = 0; i < 5; ++i) bounce->advance(0.004f, 1);
    EXPECT_NEAR(ball->getVelocity()[1], 2.0f, 0.3f);
    Simulator::destroy(bounce);
    EXPECT_FALSE(sim->setMaterial(-1, 0, 0));
    EXPECT_FALSE(sim->setMaterial(PHYSICS_MATERIAL_COUNT, 0, 0));
}

TEST_F(SimulatorFixture, PointVelocityAndAngularMomentum) {
    RigidBody* b = sim->createRigidBody();
    b->addGeometry()->setBoxSize(2, 2, 2);
    b->setInertiaTensor(v3(50, 50, 50));
    b->setMass(10.0f);
    b->setVelocity(v3(1, 2, 3));
    b->setAngularMomentum(v3(0, 100, 0));   // 2 rad/s about y
    PhysVector3 l = b->getAngularMomentum();
    EXPECT_NEAR(l[1], 100.0f, 1e-3f);
    PhysVector3 pv = b->getPointVelocity(v3(1, 0, 0));   // v + w x r = (1, 2, 3) + (0, 0, -2)
    EXPECT_NEAR(pv[0], 1, 1e-5f);
    EXPECT_NEAR(pv[1], 2, 1e-5f);
    EXPECT_NEAR(pv[2], 1, 1e-5f);
}

TEST_F(SimulatorFixture, RotationRowsAreTheBodyAxesAndBoxesSitAtTheirOffsets) {
    RigidBody* b = sim->createRigidBody();
    Geometry* g = b->addGeometry();
    g->setBoxSize(2, 2, 2);
    PhysTransform offset;
    offset.setIdentity();
    offset.position.set(3, 0, 0);   // a box 3 ahead along the body's own x
    g->setTransform(offset);
    b->setMass(1.0f);
    PhysTransform yaw;
    yaw.setIdentity();
    yaw.setRotationFromEuler(0, 1.5707964f, 0);   // body x now points to world -z
    b->setRotation(yaw.rotation);
    b->setPosition(v3(0, 0, 0));
    PhysMatrix3 r = b->getRotation();
    EXPECT_NEAR(r.row(0)[2], -1.0f, 1e-5f);
    EXPECT_NEAR(r.row(1)[1], 1.0f, 1e-5f);
    // A quarter turn about y: the quaternion's matrix gives the same rows.
    PhysQuaternion q = b->getRotationQuaternion();
    EXPECT_NEAR(q.y, std::sin(0.7853982f), 1e-5f);
    EXPECT_NEAR(q.w, std::cos(0.7853982f), 1e-5f);
    PhysMatrix3 fromQ = q.toMatrix();
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(fromQ.row(i)[k], r.row(i)[k], 1e-5f) << i << k;

    RigidBody* probe = sim->createRigidBody();
    Sensor* s = probe->addSensor();
    s->setLine(v3(0, 0, 0), v3(0, -10, 0));
    probe->setPosition(v3(0, 5, -3));
    sim->advance(0.0f, 1);
    EXPECT_NEAR(s->getDetectDepth(), 6.0f, 1e-3f);   // box top at y 1
    EXPECT_EQ(s->getDetectRigidBody(), b);
    probe->setPosition(v3(3, 5, 0));   // where the box would be without the body's turn
    sim->advance(0.0f, 1);
    EXPECT_EQ(s->getDetectDepth(), 0.0f);
}

TEST_F(SimulatorFixture, AnEmptyOrBrokenTerrainMakesNoTerrain) {
    TerrainMesh empty;
    sim->setTerrainMesh(empty);
    EXPECT_EQ(sim->terrainTriangleCount(), 0);

    PhysVector3 vertices[3] = {v3(0, 0, 0), v3(1, 0, 0), v3(0, 0, 1)};
    TerrainTriangle bad[2];   // indices -1 by construction
    bad[1].indices[0] = 0;
    bad[1].indices[1] = 1;
    bad[1].indices[2] = 7;   // past the vertices
    TerrainMesh broken;
    broken.vertices = vertices;
    broken.vertexCount = 3;
    broken.triangles = bad;
    broken.triangleCount = 2;
    sim->setTerrainMesh(broken);
    EXPECT_EQ(sim->terrainTriangleCount(), 0);

    TerrainMesh noVertices;
    noVertices.triangles = bad;
    noVertices.triangleCount = 2;
    sim->setTerrainMesh(noVertices);
    EXPECT_EQ(sim->terrainTriangleCount(), 0);

    RigidBody* b = boxBody(v3(0, 1, 0), v3(1, 1, 1));
    sim->advance(0.1f, 4);
    EXPECT_LT(b->getVelocity()[1], 0.0f);   // nothing to stand on

    // A second terrain replaces the first.
    Ground a(0.0f, 10.0f), c(-1.0f, 10.0f);
    sim->setTerrainMesh(a.mesh);
    sim->setTerrainMesh(c.mesh);
    EXPECT_EQ(sim->terrainTriangleCount(), 2);
}

TEST_F(SimulatorFixture, PoolsLimitWhatTheWorldHolds) {
    SimulatorSizeInfo sizes;
    sizes.rigidBodiesCount = 2;
    sizes.sensorsCount = 1;
    Simulator* small = Simulator::create(sizes, nullptr, v3(0, -8, 0));
    RigidBody* a = small->createRigidBody();
    ASSERT_NE(a, nullptr);
    EXPECT_NE(small->createRigidBody(), nullptr);
    EXPECT_EQ(small->createRigidBody(), nullptr);
    EXPECT_NE(a->addSensor(), nullptr);
    EXPECT_EQ(a->addSensor(), nullptr);
    EXPECT_EQ(small->rigidBodyCount(), 2);
    Simulator::destroy(small);
}

TEST_F(SimulatorFixture, ASensorStartingInsideAnotherBodysBoxHitsItWithTheWholeLine) {
    // Another body's 4 x 2 x 4 box centred at (0, 1, 0), and terrain at y -1
    // that each line would also reach: the box holding the start is the deepest hit.
    Ground ground(-1.0f, 100.0f);
    sim->setTerrainMesh(ground.mesh);
    RigidBody* box = boxBody(v3(0, 1, 0), v3(4, 2, 4));
    struct Case {
        PhysVector3 start, line, normal;
    } cases[] = {
        {v3(0, 1.5f, 0), v3(0, -3, 0), v3(0, 1, 0)},      // down: came in through the top
        {v3(1.5f, 1, 0), v3(-6, -1, 0), v3(1, 0, 0)},     // across: came in through the +x side
        {v3(0.5f, 0.5f, -1.8f), v3(0, 0, 5), v3(0, 0, -1)},
    };
    for (const Case& c : cases) {
        RigidBody* probe = sim->createRigidBody();
        Sensor* s = probe->addSensor();
        s->setLine(v3(0, 0, 0), c.line);
        probe->setPosition(c.start);
        sim->advance(0.0f, 1);
        EXPECT_EQ(s->getDetectRigidBody(), box);
        EXPECT_NEAR(s->getDetectDepth(), c.line.length(), 1e-4f);
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(s->getDetectNormal()[k], c.normal[k], 1e-5f) << k;
            EXPECT_NEAR(s->getDetectContactPoint()[k], c.start[k], 1e-4f) << k;
        }
        sim->freeRigidBody(probe);
    }
}

TEST_F(SimulatorFixture, SlowImpactsComeBackWithTheirRestitutionOnly) {
    // A box lands flat at the impact speed; it leaves with the restitution
    // times that speed, not with the push that sorts out the overlap, nor
    // rocking from corner to corner.
    struct Case {
        float impact, restitution, rebound;
    } cases[] = {{2.0f, 0.1f, 0.2f}, {1.0f, 0.1f, 0.1f}, {4.0f, 0.5f, 2.0f}, {3.0f, 0.0f, 0.0f}};
    for (const Case& c : cases) {
        Simulator* world = Simulator::create(SimulatorSizeInfo(), nullptr, v3(0, 0, 0));
        Ground floor(0.0f, 50.0f);
        world->setMaterial(0, 0.0f, c.restitution);
        world->setTerrainMesh(floor.mesh);
        RigidBody* b = world->createRigidBody();
        b->addGeometry()->setBoxSize(2, 1, 2);
        b->setInertiaTensor(boxInertiaTensor(2, 1, 2, 100.0f));
        b->setMass(100.0f);
        b->setPosition(v3(20, 0.5f + 0.2f, -20));   // clear of the seam between the two triangles
        b->setVelocity(v3(0, -c.impact, 0));
        // The race's step (0.028 s in four).
        float highest = -1.0f;
        for (int i = 0; i < 100; ++i) {
            world->advance(0.028f, 4);
            highest = std::max(highest, b->getVelocity()[1]);
        }
        EXPECT_NEAR(highest, c.rebound, 0.06f + 0.05f * c.rebound) << "impact " << c.impact << " at " << c.restitution;
        Simulator::destroy(world);
    }
}
