// The car body and its physics step on real Bullet, on grounds built in memory.
#include <gtest/gtest.h>

#include <cmath>
#include "platform/heading.h"
#include "race_test_helpers.h"
#include "state/frame_clock.h"
#include "state/settings.h"

namespace {

constexpr float GROUND_Y = 0.0f;

struct CarFixture : ::testing::Test {
    Simulator* sim = nullptr;
    RaceCar car;
    FlatGround ground{GROUND_Y, -12000, -12000, 12000, 12000, 8};

    void SetUp() override {
        timeFactor = 1.0f;
        soundOn = false;
        sim = createRaceSimulator();
        sim->setTerrainMesh(ground.mesh());
        car.carIndex = 0;
    }
    void TearDown() override {
        Simulator::destroy(sim);
        car.body = nullptr;
    }

    // A car whose wheel sensors reach depth below the ground (body upright, at rest).
    void placeAtDepth(float depth, float x = 100.0f, float z = -200.0f) {
        car.createBody(sim, v3(x, GROUND_Y + 1.0f - depth, z));
    }
    // One frame of the race step for this car alone.
    void frame() {
        car.frontWheelAxis = frontWheelAxisFor(car.body->getTransform().rotation, car.steering);
        sim->advance(timeFactor * 0.028f, 4);
    }
};

// A world of its own with one car in it, for one case of a table.
struct Rig {
    Simulator* sim;
    RaceCar car;
    FlatGround ground{GROUND_Y, -1000, -1000, 1000, 1000, 2};

    Rig(int carIndex, const PhysVector3& position, bool withGround = true) {
        sim = createRaceSimulator();
        if (withGround) sim->setTerrainMesh(ground.mesh());
        car.carIndex = carIndex;
        car.createBody(sim, position);
    }
    ~Rig() {
        Simulator::destroy(sim);
        car.body = nullptr;
    }
    // Runs the callbacks once without moving anything; the force they set.
    PhysVector3 forceAtRest(int steps = 1) {
        car.frontWheelAxis = frontWheelAxisFor(car.body->getTransform().rotation, car.steering);
        sim->advance(0.0f, steps);
        return carController(car)->getForce();
    }
};

}   // namespace

TEST(RaceCarRecord, StartsWithoutARaceAndAFullNitro) {
    RaceCar car;
    EXPECT_EQ(car.carIndex, -1);
    EXPECT_EQ(car.nitro, 100.0f);
    EXPECT_EQ(car.body, nullptr);
    EXPECT_EQ(car.gear, 0);
    EXPECT_FALSE(car.aiReversing);
    for (int i = 0; i < RACE_CAR_COUNT; ++i) EXPECT_EQ(raceCars[i].nitro > 0.0f, true);
    EXPECT_FLOAT_EQ(wheelOffsets[0][0], 2.0f);
    EXPECT_FLOAT_EQ(wheelOffsets[1][2], -1.25f);
    EXPECT_FLOAT_EQ(wheelOffsets[3][0], -2.0f);
}

TEST_F(CarFixture, BodyHasItsBoxesSensorsAndInertia) {
    const PhysVector3 p = v3(50, 3, 60);
    car.createBody(sim, p);
    ASSERT_NE(car.body, nullptr);
    EXPECT_EQ(car.body->getUserData(), &car);
    EXPECT_EQ(car.body->geometryCount(), 2);
    EXPECT_EQ(car.nitro, 100.0f);
    EXPECT_NEAR(car.body->getPosition()[1], 3.0f, 1e-6f);

    // The sensor lines start at the wheel points and end one unit below them.
    car.body->beginSensorIteration();
    for (int i = 0; i < 4; ++i) {
        Sensor* s = car.body->nextSensor();
        ASSERT_NE(s, nullptr);
        for (int k = 0; k < 3; ++k) EXPECT_EQ(s->getLineStart()[k], wheelOffsets[i][k]);
        EXPECT_EQ(s->getLineVector()[1], -1.0f);
    }
    EXPECT_EQ(car.body->nextSensor(), nullptr);

    // Probe the tops of the boxes from above: chassis 6 x 1 x 2.6 centred 0.3
    // up, cabin 2.5 x 0.6 x 2.6 centred (-0.6, 1.1, 0).
    struct Probe {
        float dx, dz, top;   // top < 0: nothing there
    } probes[] = {{2.0f, 0.0f, 0.8f}, {-2.5f, 1.0f, 0.8f}, {-0.6f, 0.0f, 1.4f},
                  {0.5f, -1.2f, 1.4f}, {3.2f, 0.0f, -1.0f}, {0.0f, 1.4f, -1.0f}};
    RigidBody* probeBody = sim->createRigidBody();
    Sensor* ray = probeBody->addSensor();
    ray->setLine(v3(0, 0, 0), v3(0, -3, 0));
    for (const Probe& pr : probes) {
        probeBody->setPosition(v3(p[0] + pr.dx, p[1] + 2.5f, p[2] + pr.dz));
        sim->advance(0.0f, 1);
        if (pr.top < 0) {
            EXPECT_TRUE(ray->getDetectDepth() == 0.0f || ray->getDetectRigidBody() != car.body) << pr.dx;
        } else {
            EXPECT_EQ(ray->getDetectRigidBody(), car.body) << pr.dx << " " << pr.dz;
            EXPECT_NEAR(ray->getDetectContactPoint()[1], p[1] + pr.top, 1e-3f) << pr.dx << " " << pr.dz;
        }
    }

    // The same inertia, about 450.67, on every axis.
    for (int axis = 0; axis < 3; ++axis) {
        PhysVector3 l;
        l[axis] = 450.6667f;
        car.body->setAngularMomentum(l);
        EXPECT_NEAR(car.body->getAngularVelocity()[axis], 1.0f, 1e-4f) << axis;
    }
}

TEST_F(CarFixture, WheelSensorsSeeAnotherCarButNotTheirOwn) {
    // Car b hangs over car a: its lines start inside its own chassis and end
    // 0.3 inside a's (chassis top 0.8 above a's centre).
    Rig rig(1, v3(0, 500, 0), false);
    RaceCar b;
    b.carIndex = 2;
    b.createBody(rig.sim, v3(0, 501.5f, 0));
    b.frontWheelAxis = v3(1, 0, 0);
    rig.forceAtRest();
    b.body->beginSensorIteration();
    for (int i = 0; i < 4; ++i) {
        Sensor* s = b.body->nextSensor();
        EXPECT_EQ(s->getDetectRigidBody(), rig.car.body) << i;
        EXPECT_NEAR(s->getDetectDepth(), 0.3f, 1e-3f) << i;
        EXPECT_NEAR(b.wheelCompression[i], 0.7f, 1e-3f) << i;
    }
    for (float w : rig.car.wheelCompression) EXPECT_EQ(w, 0.9f);   // a sees nothing below
    b.body = nullptr;
}

TEST_F(CarFixture, SpringsHoldAResting4CarAtTheirBalance) {
    car.createBody(sim, v3(100, GROUND_Y + 1.5f, -200));
    for (int i = 0; i < 600; ++i) frame();   // 17 s
    // 100 x 8 shared by the four springs: 200 each, at depth 0.2 in front
    // (k 1000) and 1/6 behind (k 1200); the nose sits a little lower.
    EXPECT_NEAR(car.wheelCompression[0], 0.8f, 0.005f);
    EXPECT_NEAR(car.wheelCompression[1], 0.8f, 0.005f);
    EXPECT_NEAR(car.wheelCompression[2], 1.0f - 1.0f / 6.0f, 0.005f);
    EXPECT_NEAR(car.wheelCompression[3], 1.0f - 1.0f / 6.0f, 0.005f);
    EXPECT_NEAR(car.body->getPosition()[1], GROUND_Y + 1.0f - (0.2f + 1.0f / 6.0f) / 2.0f, 0.005f);
    PhysMatrix3 r = car.body->getRotation();
    EXPECT_NEAR(r.row(0)[1], -(0.2f - 1.0f / 6.0f) / 4.0f, 0.002f);
    EXPECT_NEAR(r.row(1)[1], 1.0f, 1e-3f);
    // The springs push along the pitched body axis, so a car left alone creeps
    // forward until the low-speed drag (100 s^2) matches that push.
    PhysVector3 v = car.body->getVelocity();
    EXPECT_LT(v.length(), 0.3f);
    EXPECT_GE(v[0], 0.0f);
    EXPECT_NEAR(v[2], 0.0f, 0.01f);
}

TEST_F(CarFixture, SpringForceAndCompressionByDepth) {
    struct Case {
        float depth;
        float compression;
    } cases[] = {{0.25f, 0.75f}, {0.05f, 0.9f}, {0.1f, 0.9f}, {0.2f, 0.8f}, {0.35f, 0.7f}, {0.5f, 0.7f}};
    for (const Case& c : cases) {
        Rig rig(1, v3(500, GROUND_Y + 1.0f - c.depth, 500));
        PhysVector3 f = rig.forceAtRest();
        for (int i = 0; i < 4; ++i) EXPECT_NEAR(rig.car.wheelCompression[i], c.compression, 1e-4f) << c.depth;
        // Two front springs of k 1000, two rear of 1200, at rest.
        EXPECT_NEAR(f[1], c.depth * (2 * 1000 + 2 * 1200), 0.05f) << c.depth;
    }
}

TEST_F(CarFixture, OneWheelOnGroundPushesByItsOwnSpring) {
    // Small patches under one wheel only; the other wheels hang in the air.
    struct Case {
        int wheel;
        float force;
    } cases[] = {{0, 250.0f}, {1, 250.0f}, {2, 300.0f}, {3, 300.0f}};
    for (const Case& c : cases) {
        Simulator* s = createRaceSimulator();
        const PhysVector3 p = v3(10, 5, 20);
        float wx = p[0] + wheelOffsets[c.wheel][0], wz = p[2] + wheelOffsets[c.wheel][2];
        FlatGround patch(p[1] - 0.75f, wx - 0.2f, wz - 0.1f, wx + 0.2f, wz + 0.1f);
        s->setTerrainMesh(patch.mesh());
        RaceCar one;
        one.carIndex = 0;
        one.createBody(s, p);
        s->advance(0.0f, 1);
        PhysVector3 f = carController(one)->getForce();
        EXPECT_NEAR(f[1], c.force, 0.05f) << c.wheel;
        for (int i = 0; i < 4; ++i) EXPECT_NEAR(one.wheelCompression[i], i == c.wheel ? 0.75f : 0.9f, 1e-4f);
        // Off-centre, the spring also turns the body: torque = q x F = (-z f, 0, x f).
        PhysVector3 t = carController(one)->getTorque();
        EXPECT_NEAR(t[0], -wheelOffsets[c.wheel][2] * c.force, 0.05f) << c.wheel;
        EXPECT_NEAR(t[2], wheelOffsets[c.wheel][0] * c.force, 0.05f) << c.wheel;
        Simulator::destroy(s);
        one.body = nullptr;
    }
}

TEST_F(CarFixture, SidewaysSlidingMeetsTheTyres) {
    // The player's car at speed 0.25 or 4 straight sideways: 75 or 150 per
    // wheel against the slide (grip 1 without steering), plus drag.
    struct Case {
        float speed;
        float lateralPerWheel;
        float drag;
    } cases[] = {{0.25f, 75.0f, 100.0f * 0.0625f}, {4.0f, 150.0f, 0.05f * 16 + 1.5f * 4}};
    for (const Case& c : cases) {
        Rig rig(0, v3(100, GROUND_Y + 0.75f, 100));
        rig.car.body->setVelocity(v3(0, 0, c.speed));
        PhysVector3 f = rig.forceAtRest();
        EXPECT_NEAR(f[2], -(4 * c.lateralPerWheel + c.drag), 0.05f) << c.speed;
        EXPECT_NEAR(f[0], 0.0f, 1e-3f);
        EXPECT_NEAR(rig.car.frontGripFactor, 1.0f, 1e-6f);
    }
}

TEST_F(CarFixture, GripFallsWithSpeedAndSteeringButOnlyThePlayerLosesSideForce) {
    float lateral[2];
    for (int index : {0, 1}) {
        Rig rig(index, v3(300, GROUND_Y + 0.75f, 300));
        RaceCar& c = rig.car;
        c.steering = 0.5f;
        c.body->setVelocity(v3(16, 0, 0));
        lateral[index] = rig.forceAtRest()[2];
        // g = 1 - 0.18 x 8 x 0.5 = 0.28
        EXPECT_NEAR(c.frontGripFactor, 0.6f, 1e-6f) << index;
        EXPECT_NEAR(c.rearGripFactor, 0.35f, 1e-6f) << index;
        EXPECT_NEAR(c.rearGrip, 0.35f, 1e-6f) << index;
    }
    // The steered front tyres push toward -z (left); the player's only with 0.6 of it.
    EXPECT_LT(lateral[1], 0.0f);
    EXPECT_NEAR(lateral[0] / lateral[1], 0.6f, 0.02f);
}

TEST_F(CarFixture, CorneringEatsIntoTheDrivePerWheelInContact) {
    // Each wheel in contact takes |s^2 steering| x 0.005; a force of 1 or less is left alone.
    struct Case {
        float speed;
        float steering;
        float force;
        float expected;
    } cases[] = {{10, 0.2f, 100.0f, 100.0f - 4 * 0.1f}, {10, 0.0f, 100.0f, 100.0f}, {10, 0.2f, 1.0f, 1.0f},
                 {10, -0.2f, -50.0f, -50.0f}, {10, 0.7f, 1.5f, 0.8f}, {30, 0.7f, 1.5f, 0.0f}};
    for (const Case& c : cases) {
        Rig rig(2, v3(100, GROUND_Y + 0.75f, 100));
        rig.car.steering = c.steering;
        rig.car.engineForce = c.force;
        rig.car.body->setVelocity(v3(c.speed, 0, 0));
        rig.forceAtRest();
        EXPECT_NEAR(rig.car.engineForce, c.expected, 1e-4f) << c.speed << " " << c.steering << " " << c.force;
    }
}

TEST_F(CarFixture, DragOfAnAirborneCar) {
    struct Case {
        float speed;
        float drag;
    } cases[] = {{0.5f, 25.0f}, {10.0f, 20.0f}, {1.0f, 1.55f}, {0.0f, 0.0f}, {30.0f, 90.0f}};
    for (const Case& c : cases) {
        Rig rig(0, v3(0, 500, 0));   // far above the ground: no wheel touches
        rig.car.body->setVelocity(v3(c.speed, 0, 0));
        PhysVector3 f = rig.forceAtRest();
        EXPECT_NEAR(f[0], -c.drag, 1e-3f) << c.speed;
        EXPECT_EQ(f[1], 0.0f);
        for (float w : rig.car.wheelCompression) EXPECT_EQ(w, 0.9f);
    }
}

TEST_F(CarFixture, CrashSoundBandsNeedTheCooldownAndThePlayer) {
    struct Case {
        int carIndex;
        float momentum;
        float cooldownBefore;
        bool resets;
    } cases[] = {
        {0, 599.5f, 2.0f, false}, {0, 600.5f, 2.0f, true},   {0, 1250.0f, 2.0f, true},
        {0, 2000.5f, 2.0f, true}, {0, 29999.0f, 2.0f, true}, {0, 30001.0f, 2.0f, false},
        {0, 800.0f, 0.5f, false}, {1, 800.0f, 2.0f, false},
    };
    for (bool sound : {false, true}) {
        soundOn = sound;   // the cooldown resets with the sound off too
        for (const Case& c : cases) {
            Rig rig(c.carIndex, v3(0, 500, 0), false);
            rig.car.impactCooldown = c.cooldownBefore;
            rig.car.body->setAngularMomentum(v3(0, c.momentum, 0));
            rig.forceAtRest();
            float expected = (c.resets ? 0.0f : c.cooldownBefore) + 0.01f;
            EXPECT_NEAR(rig.car.impactCooldown, expected, 1e-5f) << c.carIndex << " " << c.momentum;
        }
    }
    // The same impact in the next kit step finds the cooldown near 0.
    Rig rig(0, v3(0, 700, 0), false);
    rig.car.impactCooldown = 2.0f;
    rig.car.body->setAngularMomentum(v3(2100, 0, 0));
    rig.forceAtRest(2);
    EXPECT_NEAR(rig.car.impactCooldown, 0.02f, 1e-5f);
}

TEST_F(CarFixture, ConstantDriveReachesTheSpeedDragAllows) {
    timeFactor = 4.0f;
    placeAtDepth(0.2f);
    for (int i = 0; i < 1000; ++i) {   // 112 s
        car.engineForce = 50.0f;
        frame();
    }
    // Two driven wheels: 0.05 s^2 + 1.5 s = 100 at s = 32.17.
    PhysVector3 v = car.body->getVelocity();
    EXPECT_NEAR(v.length(), 32.17f, 0.4f);
    EXPECT_NEAR(v[2], 0.0f, 0.2f);
    EXPECT_GT(car.wheelSpin[2], -1e9f);
    EXPECT_LT(car.wheelSpin[2], 0.0f);   // rolling forward turns the spin negative
}

TEST_F(CarFixture, TimeFactorsOneAndFourGiveNearlyTheSameSpeed) {
    float speeds[2];
    const float factors[2] = {1.0f, 4.0f};
    for (int k = 0; k < 2; ++k) {
        timeFactor = factors[k];
        Rig rig(0, v3(0, GROUND_Y + 0.8f, 0));
        RaceCar& c = rig.car;
        // Two seconds of real time: 200 frames at 1, 50 at 4.
        int frames = int(200 / factors[k]);
        for (int i = 0; i < frames; ++i) {
            c.engineForce = 80.0f;
            c.frontWheelAxis = frontWheelAxisFor(c.body->getTransform().rotation, 0.0f);
            rig.sim->advance(timeFactor * 0.028f, 4);
        }
        speeds[k] = c.body->getVelocity().length();
    }
    EXPECT_GT(speeds[0], 5.0f);
    EXPECT_NEAR(speeds[1], speeds[0], speeds[0] * 0.03f);
}

TEST_F(CarFixture, PositiveSteeringTurnsLeft) {
    placeAtDepth(0.2f);
    car.body->setVelocity(v3(10, 0, 0));
    for (int i = 0; i < 60; ++i) {
        car.engineForce = 30.0f;
        car.steering = 0.3f;
        frame();
    }
    PhysVector3 forward = car.body->getRotation().row(0);
    EXPECT_GT(headingDifference(v3(1, 0, 0), forward), 0.2);
    EXPECT_LT(car.body->getPosition()[2], -200.0f - 1.0f);   // toward -z: left of +x
}
