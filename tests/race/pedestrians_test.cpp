// A pedestrian's ragdoll in the race's own world on flat ground: built in its
// pose, it stands, turns and walks toward the player's car, is knocked over
// and goes limp when a car hits it, respawns upright with its joints holding,
// and destroy gives every body and joint back.
#include <gtest/gtest.h>

#include <cmath>

#include "driving_world.h"
#include "race/lifecycle.h"
#include "race/pedestrians.h"
#include "race/race_car.h"
#include "state/frame_clock.h"

namespace {

PhysVector3 v3(float x, float y, float z) { return makePhysVector3(x, y, z); }

float flatDistance(const PhysVector3& a, const PhysVector3& b) { return std::hypot(a[0] - b[0], a[2] - b[2]); }

// Ground at y 0; the pedestrian stands at the origin, its feet (1.87 below
// its position as built) on the ground.
const PhysVector3 standing = v3(0, 1.9f, 0);

class PedestrianTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetDrivingState();
        buildFlatWorld(200.0f);
        placeCar(0, v3(20.0f, 0.9f, 10.0f), 0);
        bodiesBefore = raceSimulator->rigidBodyCount();
        geometriesBefore = raceSimulator->geometryCount();
        timeFactor = 1.0f;
    }
    void TearDown() override {
        for (Pedestrian& p : pedestrians) p.destroy();
        destroyWorld();
    }
    // Race frames of the pedestrian alone: its update, then the kit's step.
    void frames(Pedestrian& p, int count) {
        for (int f = 0; f < count; ++f) {
            p.update();
            raceSimulator->advance(timeFactor * 0.028f, 4);
        }
    }
    // The joint anchors as built, in each of the two bodies' coordinates.
    void rememberAnchors(const Pedestrian& p, const PhysVector3& position) {
        for (int j = 0; j < PEDESTRIAN_JOINT_COUNT; ++j) {
            const PedestrianJointSpec& link = pedestrianJointTable[j];
            PhysVector3 world = v3(position[0] + 1.1f * link.anchor[0], position[1] + 1.1f * link.anchor[1],
                                   position[2] + 1.1f * link.anchor[2]);
            for (int side = 0; side < 2; ++side) {
                PhysTransform inverse = p.bodies[side == 0 ? link.partA : link.partB]->getTransform();
                inverse.inverse();
                inverse.transformPoint(anchors[j][side], world);
            }
        }
    }
    float worstJointGap(const Pedestrian& p) const {
        float worst = 0.0f;
        for (int j = 0; j < PEDESTRIAN_JOINT_COUNT; ++j) {
            const PedestrianJointSpec& link = pedestrianJointTable[j];
            PhysVector3 a, b;
            p.bodies[link.partA]->getTransform().transformPoint(a, anchors[j][0]);
            p.bodies[link.partB]->getTransform().transformPoint(b, anchors[j][1]);
            PhysVector3 d;
            subtractVectors(d, a, b);
            worst = std::max(worst, d.length());
        }
        return worst;
    }
    float torsoUp(const Pedestrian& p) const { return p.bodies[PART_TORSO]->getRotation().row(1)[1]; }

    int32_t bodiesBefore = 0, geometriesBefore = 0;
    PhysVector3 anchors[PEDESTRIAN_JOINT_COUNT][2];
};

// The records as the program starts, before any test touches them.
struct StartState {
    bool anyBuilt = false, anyUpright = false;
    float liftSum = 0.0f;
};
const StartState startState = [] {
    StartState s;
    for (const Pedestrian& p : pedestrians) {
        s.anyBuilt = s.anyBuilt || p.built();
        s.anyUpright = s.anyUpright || p.upright;
        s.liftSum += p.lift;
    }
    return s;
}();

}   // namespace

TEST(PedestrianRecords, StartZeroFilledWithTheTablesAsGiven) {
    EXPECT_FALSE(startState.anyBuilt);
    EXPECT_FALSE(startState.anyUpright);
    EXPECT_EQ(startState.liftSum, 0.0f);
    EXPECT_EQ(activePedestrianCount, 8);
    EXPECT_FLOAT_EQ(pedestrianPartTable[PART_LEFT_ARM].angle, 1.5707964f);
    EXPECT_FLOAT_EQ(pedestrianJointTable[3].angle, 2.3561945f);   // the right hip
}

TEST_F(PedestrianTest, BuildsItsBodiesAndJointsInThePose) {
    Pedestrian& p = pedestrians[0];
    p.build(standing);
    ASSERT_TRUE(p.built());
    EXPECT_EQ(raceSimulator->rigidBodyCount(), bodiesBefore + 8);
    EXPECT_EQ(raceSimulator->geometryCount(), geometriesBefore + 8);
    EXPECT_EQ(raceSimulator->constraintCount(), 7);
    // Parts 1.1 times the table's offsets apart.
    EXPECT_NEAR(p.bodies[PART_HEAD]->getPosition()[1], standing[1] + 0.715f, 1e-5f);
    EXPECT_NEAR(p.bodies[PART_RIGHT_LOWER_LEG]->getPosition()[1], standing[1] - 1.43f, 1e-5f);
    EXPECT_NEAR(p.bodies[PART_LEFT_ARM]->getPosition()[0], 0.715f, 1e-5f);
    // The arms lie level: their long axis along x.
    EXPECT_NEAR(std::fabs(p.bodies[PART_RIGHT_ARM]->getRotation().row(1)[0]), 1.0f, 1e-5f);
    EXPECT_FLOAT_EQ(p.bodies[PART_TORSO]->getMass(), 3.2f);
    EXPECT_FLOAT_EQ(p.bodies[PART_HEAD]->getMass(), 2.4f);
    EXPECT_EQ(p.geometries[PART_RIGHT_LOWER_LEG]->getMaterialIndex(), 7);
    EXPECT_EQ(p.geometries[PART_TORSO]->getMaterialIndex(), 8);
    EXPECT_FLOAT_EQ(p.geometries[PART_RIGHT_THIGH]->getBoxSize()[1], 0.77f);
    EXPECT_FLOAT_EQ(p.joints[3]->getDampingFactor(), 16.0f);
    EXPECT_FLOAT_EQ(p.joints[5]->getDampingFactor(), 2.0f);
    EXPECT_EQ(p.joints[0]->getType(), CONSTRAINT_HINGE);
    EXPECT_EQ(p.joints[1]->getType(), CONSTRAINT_BALL);
    EXPECT_TRUE(p.upright);
    EXPECT_FLOAT_EQ(p.lift, 161.0f);
    EXPECT_GE(p.phaseSeed, 1);
    EXPECT_LE(p.phaseSeed, 6);
    EXPECT_EQ(p.leftPhase, -p.rightPhase);
}

TEST_F(PedestrianTest, StandsAndWalksTowardThePlayersCar) {
    Pedestrian& p = pedestrians[0];
    p.build(standing);
    rememberAnchors(p, standing);
    const PhysVector3 car = raceCars[0].body->getPosition();
    const float startGap = flatDistance(p.bodies[PART_TORSO]->getPosition(), car);
    frames(p, 500);   // 14 seconds
    EXPECT_TRUE(p.upright);
    EXPECT_GT(torsoUp(p), 0.9f);
    EXPECT_NEAR(p.bodies[PART_HEAD]->getPosition()[1], 2.5f, 0.2f) << "the head stays up";
    EXPECT_LT(flatDistance(p.bodies[PART_TORSO]->getPosition(), car), startGap - 6.0f);
    // Facing the car.
    PhysVector3 toCar;
    subtractVectors(toCar, car, p.bodies[PART_HEAD]->getPosition());
    toCar[1] = 0.0f;
    toCar.normalize();
    PhysVector3 facing = p.facing;
    facing.normalize();
    EXPECT_GT(facing.dot(toCar), 0.9f);
    EXPECT_LT(worstJointGap(p), 0.1f);
}

TEST_F(PedestrianTest, AHardHitKnocksItOverAndItGoesLimp) {
    Pedestrian& p = pedestrians[0];
    p.build(standing);
    frames(p, 50);
    // Car 1 runs into it at 15 units a second.
    placeCar(1, v3(-12.0f, 0.9f, p.bodies[PART_TORSO]->getPosition()[2]), 1);
    raceCars[1].body->setVelocity(v3(15, 0, 0));
    bool limp = false;
    for (int f = 0; f < 100 && !limp; ++f) {
        frames(p, 1);
        limp = !p.upright;
    }
    ASSERT_TRUE(limp);
    EXPECT_EQ(p.lift, 0.0f);
    EXPECT_EQ(p.walkForceScale, 0.0f);
    EXPECT_EQ(p.footForce.length(), 0.0f);
    EXPECT_EQ(p.pendingImpulse.length(), 0.0f) << "the knock-down's impulse goes out once";
    for (Constraint* j : p.joints) EXPECT_FLOAT_EQ(j->getDampingFactor(), 0.1f);
    for (Geometry* g : p.geometries) EXPECT_EQ(g->getMaterialIndex(), 9);
    frames(p, 150);
    EXPECT_FALSE(p.upright) << "only a respawn stands it up";
    EXPECT_LT(p.bodies[PART_HEAD]->getPosition()[1], 1.0f) << "lying on the ground";
    p.update();
    EXPECT_LT(p.bodies[PART_TORSO]->getAngularMomentum().length(), 1e-4f) << "a limp torso is held without spin";
}

TEST_F(PedestrianTest, RespawnsUprightWithItsJointsHolding) {
    Pedestrian& p = pedestrians[0];
    p.build(standing);
    rememberAnchors(p, standing);
    p.bodies[PART_TORSO]->setAngularMomentum(v3(5, 0, 0));
    frames(p, 100);
    ASSERT_FALSE(p.upright);

    const PhysVector3 there = v3(30, 1.8f, -20);
    p.respawn(there);
    EXPECT_TRUE(p.upright);
    // At the table's offsets as they stand, not 1.1 times them.
    EXPECT_NEAR(p.bodies[PART_HEAD]->getPosition()[1], there[1] + 0.65f, 1e-5f);
    EXPECT_NEAR(p.bodies[PART_LEFT_THIGH]->getPosition()[0], there[0] + 0.2f, 1e-5f);
    EXPECT_EQ(p.bodies[PART_HEAD]->getVelocity().length(), 0.0f);
    for (int i = 0; i < PEDESTRIAN_PART_COUNT; ++i) {
        const PhysMatrix3 r = p.bodies[i]->getRotation();
        for (int k = 0; k < 3; ++k)
            for (int c = 0; c < 3; ++c) EXPECT_NEAR(r.row(k)[c], p.startRotations[i].row(k)[c], 1e-5f);
    }
    const float damping[PEDESTRIAN_JOINT_COUNT] = {5, 8, 8, 16, 16, 4, 4};
    for (int j = 0; j < PEDESTRIAN_JOINT_COUNT; ++j) EXPECT_FLOAT_EQ(p.joints[j]->getDampingFactor(), damping[j]);
    EXPECT_EQ(p.geometries[PART_LEFT_LOWER_LEG]->getMaterialIndex(), 7);
    EXPECT_EQ(p.geometries[PART_HEAD]->getMaterialIndex(), 8);

    frames(p, 200);
    EXPECT_TRUE(p.upright);
    EXPECT_GT(torsoUp(p), 0.9f);
    EXPECT_LT(worstJointGap(p), 0.1f) << "the joints pull the parts back to where they were built";
}

TEST_F(PedestrianTest, TheUpdatesEdgeCases) {
    Pedestrian& p = pedestrians[0];
    p.build(standing);

    // A torso spin just under 2.7 leaves it standing; just over knocks it down.
    p.bodies[PART_TORSO]->setAngularMomentum(v3(0, 2.69f, 0));
    p.update();
    EXPECT_TRUE(p.upright);
    p.bodies[PART_TORSO]->setAngularMomentum(v3(0, 2.71f, 0));
    p.update();
    EXPECT_FALSE(p.upright);
    p.bodies[PART_TORSO]->setAngularMomentum(v3(0, 9, 0));
    p.update();
    EXPECT_EQ(p.pendingImpulse.length(), 0.0f) << "not knocked down twice";

    // The player's car straight ahead of the head: the turn stays as it was.
    p.respawn(standing);
    raceCars[0].body->setPosition(v3(0, 0.9f, 40));
    p.bodies[PART_HEAD]->setPosition(v3(0, 2.5f, 0));
    p.turnMomentum = v3(0, 0.5f, 0);
    p.update();
    EXPECT_EQ(p.angleToPlayer, 0.0f);
    EXPECT_EQ(p.turnMomentum[1], 0.5f);

    // A head at 0.9 or faster stops the torso; slower, the torso keeps up with it.
    struct Case {
        float headSpeed, torsoSpeed;
    } cases[] = {{0.9f, 0.0f}, {0.85f, 0.85f}};
    for (const Case& c : cases) {
        p.respawn(standing);
        p.bodies[PART_HEAD]->setVelocity(v3(c.headSpeed, 0, 0));
        p.update();
        EXPECT_NEAR(p.bodies[PART_TORSO]->getVelocity()[0], c.torsoSpeed, 1e-6f) << c.headSpeed;
    }
}

TEST_F(PedestrianTest, DestroyGivesEveryBodyAndJointBack) {
    for (int i = 0; i < activePedestrianCount; ++i) pedestrians[i].build(v3(3.0f * i, 1.9f, -10));
    EXPECT_EQ(raceSimulator->rigidBodyCount(), bodiesBefore + 64);
    EXPECT_EQ(raceSimulator->constraintCount(), 56);
    for (int i = 0; i < activePedestrianCount; ++i) pedestrians[i].destroy();
    EXPECT_EQ(raceSimulator->rigidBodyCount(), bodiesBefore);
    EXPECT_EQ(raceSimulator->geometryCount(), geometriesBefore);
    EXPECT_EQ(raceSimulator->constraintCount(), 0);
    EXPECT_FALSE(pedestrians[0].built());
    pedestrians[0].destroy();   // twice: nothing left to give
    EXPECT_EQ(raceSimulator->rigidBodyCount(), bodiesBefore);
}

TEST_F(PedestrianTest, AWorldWithoutRoomKeepsNoHalfPedestrian) {
    // The race world holds 80 bodies: the car and nine pedestrians leave
    // room for seven of a tenth's eight.
    for (int i = 0; i < 9; ++i) pedestrians[i].build(v3(3.0f * i, 1.9f, -10));
    const int32_t before = raceSimulator->rigidBodyCount(), boxes = raceSimulator->geometryCount();
    ASSERT_EQ(before, 73);
    pedestrians[9].build(v3(0, 1.9f, 10));
    EXPECT_FALSE(pedestrians[9].built());
    EXPECT_EQ(raceSimulator->rigidBodyCount(), before);
    EXPECT_EQ(raceSimulator->geometryCount(), boxes);
    pedestrians[9].update();   // an unbuilt pedestrian does nothing
    pedestrians[9].respawn(standing);
    EXPECT_FALSE(pedestrians[9].built());
}
