// Joints of the kit over real Bullet: a ball joint holds two boxes together,
// a hinge turns about its one axis within its limits, damping slows the
// relative spin, and a freed joint lets go.
#include <gtest/gtest.h>

#include <cmath>

#include "physics_fixture.h"
#include "platform/physics.h"

namespace {

constexpr float PI = 3.14159265f;

// Where a point given in a body's coordinates is in the world.
PhysVector3 worldPoint(const RigidBody* b, const PhysVector3& local) {
    PhysVector3 out;
    b->getTransform().transformPoint(out, local);
    return out;
}

PhysVector3 localPoint(const RigidBody* b, const PhysVector3& world) {
    PhysTransform inverse = b->getTransform();
    inverse.inverse();
    PhysVector3 out;
    inverse.transformPoint(out, world);
    return out;
}

float distance(const PhysVector3& a, const PhysVector3& b) {
    PhysVector3 d;
    subtractVectors(d, a, b);
    return d.length();
}

PhysTransform frameAt(const PhysVector3& position) {
    PhysTransform t;
    t.setIdentity();
    t.position = position;
    t.position[3] = 1.0f;
    return t;
}

struct JointFixture : SimulatorFixture {
    Constraint* join(RigidBody* a, RigidBody* b, int32_t type, const PhysVector3& anchor) {
        Constraint* j = sim->createConstraint(a, b);
        j->setType(type);
        j->setWorldFrame(frameAt(anchor));
        return j;
    }
};

struct ZeroGravityJoints : JointFixture {
    void SetUp() override { sim = Simulator::create(SimulatorSizeInfo(), nullptr, v3(0, 0, 0)); }
};

// A's turn relative to B about B's y axis, where both started unturned.
float turnAboutY(const RigidBody* a, const RigidBody* b) {
    const PhysMatrix3 ra = a->getRotation(), rb = b->getRotation();
    const PhysVector3& x = ra.row(0);
    return std::atan2(-x.dot(rb.row(2)), x.dot(rb.row(0)));
}

}   // namespace

TEST_F(JointFixture, ABallJointHoldsTwoBoxesTogetherUnderGravity) {
    // A heavy box on the ground and a light one hanging from its top corner
    // edge: the light one swings down and the two anchors stay together.
    Ground ground(0.0f, 100.0f);
    sim->setMaterial(0, 0.5f, 0.0f);
    sim->setTerrainMesh(ground.mesh);
    RigidBody* base = boxBody(v3(0, 1, 0), v3(2, 2, 2), 200.0f);
    RigidBody* arm = boxBody(v3(2, 2, 0), v3(2, 0.4f, 0.4f), 5.0f);   // sticking out level
    const PhysVector3 anchor = v3(1, 2, 0);
    Constraint* j = join(arm, base, CONSTRAINT_BALL, anchor);
    j->setIterationCount(2);
    j->enable(true);
    EXPECT_TRUE(j->isEnabled());
    const PhysVector3 inArm = localPoint(arm, anchor), inBase = localPoint(base, anchor);
    float worst = 0.0f;
    for (int i = 0; i < 200; ++i) {
        sim->advance(0.028f, 4);
        worst = std::max(worst, distance(worldPoint(arm, inArm), worldPoint(base, inBase)));
    }
    EXPECT_LT(worst, 0.05f);
    EXPECT_LT(arm->getPosition()[1], 1.5f) << "the arm hangs down";
    EXPECT_NEAR(base->getPosition()[1], 1.0f, 0.05f);
}

TEST_F(ZeroGravityJoints, AHingeTurnsOnlyAboutItsSecondAxisAndWithinItsLimits) {
    // Two boxes side by side along x, a hinge about world y between them
    // (the frame's rows are the world axes), limits -pi/2 .. 0.
    struct Case {
        float torque;
        float expectedTurn;
    } cases[] = {{+20.0f, 0.0f}, {-20.0f, -PI / 2}};
    for (const Case& c : cases) {
        RigidBody* a = boxBody(v3(1, 0, 0), v3(2, 0.5f, 0.5f), 2.0f);
        RigidBody* b = boxBody(v3(-1, 0, 0), v3(2, 0.5f, 0.5f), 2.0f);
        Constraint* j = join(a, b, CONSTRAINT_HINGE, v3(0, 0, 0));
        j->setFirstLimitLower(-PI / 2);
        j->setFirstLimitUpper(0.0f);
        j->enableFirstLimit(true);
        j->enable(true);
        // Turn A about y (and try to tip it about x and z too).
        a->setTorque(v3(3.0f, c.torque, 3.0f));
        b->setTorque(v3(-3.0f, -c.torque, -3.0f));
        for (int i = 0; i < 150; ++i) sim->advance(0.028f, 4);
        EXPECT_NEAR(turnAboutY(a, b), c.expectedTurn, 0.08f) << "torque " << c.torque;
        // The turn is about y only: A's y axis stays B's.
        EXPECT_GT(a->getRotation().row(1).dot(b->getRotation().row(1)), 0.99f);
        sim->freeRigidBody(a);
        sim->freeRigidBody(b);
    }
    EXPECT_EQ(sim->constraintCount(), 0);
}

TEST_F(ZeroGravityJoints, ABallJointKeepsItsConeAndTwist) {
    // A's first axis may swing 0.4 from B's and twist 0.1 about it.
    RigidBody* a = boxBody(v3(1, 0, 0), v3(2, 0.5f, 0.5f), 2.0f);
    RigidBody* b = boxBody(v3(-1, 0, 0), v3(2, 0.5f, 0.5f), 2.0f);
    Constraint* j = join(a, b, CONSTRAINT_BALL, v3(0, 0, 0));
    j->setFirstLimitLower(0.0f);
    j->setFirstLimitUpper(0.4f);
    j->enableFirstLimit(true);
    j->setSecondLimitValue(0.1f);
    j->enableSecondLimit(true);
    j->enable(true);
    a->setTorque(v3(4, 0, 6));   // twist about x, swing about z
    b->setTorque(v3(-4, 0, -6));
    for (int i = 0; i < 150; ++i) sim->advance(0.028f, 4);
    const PhysMatrix3 ra = a->getRotation(), rb = b->getRotation();
    const float swing = std::acos(std::min(1.0f, ra.row(0).dot(rb.row(0))));
    EXPECT_NEAR(swing, 0.4f, 0.06f);
    // The twist: A's y axis against B's, seen along the shared first axis.
    PhysVector3 ya = ra.row(1);
    ya.removeComponent(ra.row(0));
    ya.normalize();
    PhysVector3 yb = rb.row(1);
    yb.removeComponent(ra.row(0));
    yb.normalize();
    EXPECT_LT(std::acos(std::min(1.0f, ya.dot(yb))), 0.1f + 0.06f);
    EXPECT_LT(distance(worldPoint(a, v3(-1, 0, 0)), worldPoint(b, v3(1, 0, 0))), 0.05f);
}

TEST_F(ZeroGravityJoints, DampingSlowsTheRelativeSpin) {
    // Two boxes end to end along x (inertia 16/3 each), A spinning about x at
    // 2: a torque of -d w on A and +d w on B makes the difference fall as
    // exp(-d (3/16 + 3/16) t), while the sum stays.
    for (float damping : {0.0f, 2.0f, 16.0f}) {
        RigidBody* a = boxBody(v3(1, 0, 0), v3(2, 0.5f, 0.5f), 2.0f);
        RigidBody* b = boxBody(v3(-1, 0, 0), v3(2, 0.5f, 0.5f), 2.0f);
        Constraint* j = join(a, b, CONSTRAINT_BALL, v3(0, 0, 0));
        j->setDampingFactor(damping);
        EXPECT_EQ(j->getDampingFactor(), damping);
        j->enable(true);
        a->setAngularMomentum(v3(32.0f / 3.0f, 0, 0));
        for (int i = 0; i < 36; ++i) sim->advance(0.028f, 4);   // about one second
        const float seconds = 36 * 0.028f;
        const float relative = a->getAngularVelocity()[0] - b->getAngularVelocity()[0];
        EXPECT_NEAR(relative, 2.0f * std::exp(-damping * 0.375f * seconds), 0.05f) << "damping " << damping;
        EXPECT_NEAR(a->getAngularVelocity()[0] + b->getAngularVelocity()[0], 2.0f, 0.05f);
        sim->freeRigidBody(a);
        sim->freeRigidBody(b);
    }
}

TEST_F(JointFixture, AFreedJointLetsTheBoxesPart) {
    RigidBody* a = boxBody(v3(0, 10, 0), v3(1, 1, 1), 2.0f);
    RigidBody* b = boxBody(v3(1, 10, 0), v3(1, 1, 1), 2.0f);
    Constraint* j = join(a, b, CONSTRAINT_BALL, v3(0.5f, 10, 0));
    j->enable(true);
    a->setForce(v3(0, 0, 10));   // pulling the two apart
    b->setForce(v3(0, 0, -10));
    sim->advance(0.5f, 20);
    EXPECT_LT(distance(a->getPosition(), b->getPosition()), 1.1f);
    sim->freeConstraint(j);
    sim->freeConstraint(j);   // not held any more: nothing happens
    EXPECT_EQ(sim->constraintCount(), 0);
    sim->advance(1.0f, 40);
    EXPECT_GT(distance(a->getPosition(), b->getPosition()), 4.0f);
}

TEST_F(ZeroGravityJoints, AJointOutOfForceHoldsNothingAndJoinedBoxesDoNotCollide) {
    // Overlapping boxes joined where they overlap stay put; unjoined, the
    // overlap pushes them apart.
    for (bool joined : {true, false}) {
        RigidBody* a = boxBody(v3(0, 0, 0), v3(1, 1, 1), 2.0f);
        RigidBody* b = boxBody(v3(0.6f, 0, 0), v3(1, 1, 1), 2.0f);
        Constraint* j = join(a, b, CONSTRAINT_BALL, v3(0.3f, 0, 0));
        j->enable(joined);
        sim->advance(0.5f, 20);
        if (joined)
            EXPECT_NEAR(distance(a->getPosition(), b->getPosition()), 0.6f, 0.01f);
        else
            EXPECT_GT(distance(a->getPosition(), b->getPosition()), 0.95f);
        sim->freeRigidBody(a);
        sim->freeRigidBody(b);
    }
}

TEST_F(ZeroGravityJoints, TheLargestIterationRequestCountsForTheWholeGroup) {
    RigidBody* bodies[5];
    for (int i = 0; i < 5; ++i) bodies[i] = boxBody(v3(2.0f * i, 0, 0), v3(1, 1, 1), 1.0f);
    Constraint* chain[3] = {sim->createConstraint(bodies[0], bodies[1]), sim->createConstraint(bodies[1], bodies[2]),
                            sim->createConstraint(bodies[2], bodies[0])};
    Constraint* alone = sim->createConstraint(bodies[3], bodies[4]);
    const int32_t requests[3] = {2, 5, 3};
    for (int i = 0; i < 3; ++i) chain[i]->setIterationCount(requests[i]);
    alone->setIterationCount(1);
    for (Constraint* c : chain) EXPECT_EQ(c->getIterationCount(), 5);
    EXPECT_EQ(alone->getIterationCount(), 1);
}
