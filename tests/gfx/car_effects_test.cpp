// The car particle driver: where each car's exhaust and dust stand, and what
// it draws there, read back in feedback mode.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <array>
#include <cmath>
#include <vector>

#include "gfx/car_effects.h"
#include "gfx/particles.h"
#include "gl_test_support.h"
#include "platform/physics.h"
#include "state/camera_state.h"
#include "state/car_table.h"
#include "state/frame_clock.h"
#include "state/race_cars.h"
#include "state/race_status.h"

namespace {

// Puts one car at a known place and turn, gives its emitters one motionless particle each, and
// reads back in feedback mode what updateCarEffects draws. As each particle is one quad, the
// quads' centres in draw order tell where the emitters stand. The points from carEmitterPoints are
// checked against hand-worked coordinates in one test and serve as the expected centres in the
// next. Car, car table row, effects and camera are globals, so the fixture resets them after each
// test.
class CarEffects : public GlTest {
protected:
    void SetUp() override {
        GlTest::SetUp();
        simulator = Simulator::create(SimulatorSizeInfo(), nullptr, makePhysVector3(0, -8, 0));
        RaceCar& car = raceCars[0];
        car.body = simulator->createRigidBody();
        // Facing -z at (10, 2, 5): car x (forward) is world -z, car z (its side) is world +x.
        PhysMatrix3 turned;
        // Row k is the world direction of the car's axis k, so a car point (x, y, z) turns into x
        // * row 0 + y * row 1 + z * row 2 = (z, y, -x) before the position is added.
        turned.rows[0] = makePhysVector3(0, 0, -1);
        turned.rows[1] = makePhysVector3(0, 1, 0);
        turned.rows[2] = makePhysVector3(1, 0, 0);
        car.body->setRotation(turned);
        car.body->setPosition(makePhysVector3(10, 2, 5));
        car.modelIndex = 3;
        // Four different values, so that a dust point given the wrong wheel's compression lands at
        // the wrong height.
        const float compression[4] = {0.7f, 0.8f, 0.9f, 0.75f};
        for (int k = 0; k < 4; ++k) car.wheelCompression[k] = compression[k];
        // Car 3's row of the car table: exhaust x -3.56, sideways 0.70, height -0.33.
        carSpecs[3] = CarSpec{0.55f, 0.52f, 0.55f, -0.72f, 0.15f, -0.86f, 0.16f, 0.03f, -3.56f, 0.70f, -0.33f};
        cameraEye = makePhysVector3(10, 2, 40);
        timeFactor = 1.0f;
        countdownActive = false;
        // One still particle per emitter, so that each draw is one quad at its point.
        for (ParticleEffect* effects : {firePipeEffects, smokePipeEffects, dustEffects}) {
            ParticleEffect& e = effects[0];
            e.count = 1;
            e.velocityScale[0] = e.velocityScale[1] = e.velocityScale[2] = 0;
            // A remainder by 1 is 0 whatever number was drawn, which takes the chance out of the
            // fade; the spawn ranges of 1 below do the same for the place.
            e.fadeRandomModulus = 1;
            e.fadeDivisor = 1;
            e.fadeBase = 0.001f;
            e.fadeMultiplier = 1;
            e.spawnRange[0] = e.spawnRange[1] = e.spawnRange[2] = 1;
            e.initialSize = 0.1f;
            // Comes after the count is set, because the pool's arrays take their length from it.
            e.allocate();
            e.initialLife = 1;
            e.emitting = true;
        }
    }
    void TearDown() override {
        // The body belongs to the simulator destroyed below, so the global car must not keep
        // pointing at it.
        raceCars[0].body = nullptr;
        raceCars[0].modelIndex = 0;
        for (ParticleEffect* effects : {firePipeEffects, smokePipeEffects, dustEffects}) {
            effects[0].count = 0;
            // Allocating with a count of 0 empties the pool, leaving later tests no particle from
            // this one.
            effects[0].allocate();
        }
        carSpecs[3] = CarSpec{};
        cameraEye = PhysVector3{};
        timeFactor = 0;
        Simulator::destroy(simulator);
        glDisable(GL_CULL_FACE);
        glDisable(GL_DEPTH_TEST);
        GlTest::TearDown();
    }
    // The centre of every quad updateCarEffects draws, in draw order.
    std::vector<std::array<float, 3>> drawnCentres() {
        const CapturedPolygons captured = capturePolygons(100, [] { updateCarEffects(); });
        std::vector<std::array<float, 3>> all;
        // The polygons are joined into one run of vertices, since a quad may come back whole or as
        // two triangles; only the number of vertices per quad matters from here on.
        for (const auto& polygon : captured.polygons) all.insert(all.end(), polygon.begin(), polygon.end());
        const size_t perQuad = verticesPerQuad();
        std::vector<std::array<float, 3>> centres;
        // With a step of 0 the loop below would never end.
        if (perQuad == 0) return centres;
        for (size_t q = 0; q + perQuad <= all.size(); q += perQuad) {
            // Opposite corners p + S and p - S average to the centre whatever the split.
            std::array<float, 3> lo = all[q], hi = all[q];
            for (size_t k = q; k < q + perQuad; ++k)
                for (int a = 0; a < 3; ++a) {
                    lo[a] = std::min(lo[a], all[k][a]);
                    hi[a] = std::max(hi[a], all[k][a]);
                }
            // The corners mirror each other about the centre, so on each axis the middle between
            // the smallest and largest value is the centre's coordinate.
            centres.push_back({(lo[0] + hi[0]) / 2, (lo[1] + hi[1]) / 2, (lo[2] + hi[2]) / 2});
        }
        return centres;
    }
    // What feedback gives for one particle's quad.
    static size_t verticesPerQuad() {
        ParticleEffect one;
        one.count = 1;
        one.fadeRandomModulus = one.spawnRange[0] = one.spawnRange[1] = one.spawnRange[2] = 1;
        one.initialSize = 1;
        one.allocate();
        // No update runs here to bring the particle to life, so its life is set by hand.
        one.life[0] = 1;
        return capturePolygons(100, [&one] { one.draw(0, 0, 0, 0, 0, 10, 0); }).vertexCount();
    }
    Simulator* simulator = nullptr;
};

void expectAt(const std::array<float, 3>& got, float x, float y, float z, const char* what) {
    // The tolerance is wider than the 1e-4 used for the computed points, as these coordinates have
    // been through GL's transform and back.
    EXPECT_NEAR(got[0], x, 0.02f) << what;
    EXPECT_NEAR(got[1], y, 0.02f) << what;
    EXPECT_NEAR(got[2], z, 0.02f) << what;
}

TEST_F(CarEffects, EmittersStandAtTheWheelsAndTheCarTablesPipes) {
    CarEmitterPoints points;
    ASSERT_TRUE(carEmitterPoints(raceCars[0], points));
    // A car point (x, y, z) is at (10 + z, 2 + y, 5 - x) in the world.
    const float pipes[2][3] = {{10.70f, 1.67f, 8.56f}, {9.30f, 1.67f, 8.56f}};
    for (int k = 0; k < 2; ++k) {
        EXPECT_NEAR(points.pipes[k].x, pipes[k][0], 1e-4f) << k;
        EXPECT_NEAR(points.pipes[k].y, pipes[k][1], 1e-4f) << k;
        EXPECT_NEAR(points.pipes[k].z, pipes[k][2], 1e-4f) << k;
    }
    // The dust points (2, -c0, -1.1), (2, -c1, 1.1), (-2, -c2, 1.1), (-2, -c3, -1.1).
    const float dust[4][3] = {{8.9f, 1.3f, 3}, {11.1f, 1.2f, 3}, {11.1f, 1.1f, 7}, {8.9f, 1.25f, 7}};
    for (int k = 0; k < 4; ++k) {
        EXPECT_NEAR(points.dust[k].x, dust[k][0], 1e-4f) << k;
        EXPECT_NEAR(points.dust[k].y, dust[k][1], 1e-4f) << k;
        EXPECT_NEAR(points.dust[k].z, dust[k][2], 1e-4f) << k;
    }
}

TEST_F(CarEffects, DustAtFourWheelsThenSmokeAndFireAtEachPipe) {
    const auto centres = drawnCentres();
    // Four dust quads, then a smoke and a fire quad for each of the two pipes.
    ASSERT_EQ(centres.size(), 8u);
    CarEmitterPoints points;
    ASSERT_TRUE(carEmitterPoints(raceCars[0], points));
    for (int k = 0; k < 4; ++k) expectAt(centres[size_t(k)], points.dust[k].x, points.dust[k].y, points.dust[k].z, "dust");
    for (int k = 0; k < 2; ++k) {
        const Vector3& pipe = points.pipes[k];
        // The pipes follow one another, not the kinds: smoke is at 4 and 6, fire at 5 and 7.
        expectAt(centres[size_t(4 + 2 * k)], pipe.x, pipe.y, pipe.z, "smoke");
        expectAt(centres[size_t(5 + 2 * k)], pipe.x, pipe.y, pipe.z, "fire");
    }
}

TEST_F(CarEffects, ExhaustLeavesBackwardsAlongTheCar) {
    // SetUp left this scale at 0, which keeps the particle still; without the change the offset
    // checked at the end would not grow.
    firePipeEffects[0].velocityScale[2] = 0.01f;
    updateCarEffects();   // respawned with -120 x forward = (0, 0, 120)
    EXPECT_FLOAT_EQ(firePipeEffects[0].velocityZ[0], 120.0f);
    EXPECT_FLOAT_EQ(firePipeEffects[0].velocityX[0], 0.0f);
    updateCarEffects();
    // The car faces -z, so its back lies toward +z.
    EXPECT_GT(firePipeEffects[0].offsetZ[0], 0.0f) << "toward the car's back";
}

TEST_F(CarEffects, DuringTheCountdownTheDustMovesButIsNotDrawn) {
    countdownActive = true;
    EXPECT_EQ(drawnCentres().size(), 4u) << "smoke and fire at both pipes";
    EXPECT_EQ(dustEffects[0].life[0], 1.0f) << "the dust was updated";
}

TEST_F(CarEffects, NothingForACarWithoutABodyOrOutsideTheCarTable) {
    // The first index past the car table; the -1 below tries the other end.
    raceCars[0].modelIndex = CAR_MODEL_COUNT;
    EXPECT_TRUE(drawnCentres().empty());
    raceCars[0].modelIndex = -1;
    EXPECT_TRUE(drawnCentres().empty());
    // The index is made valid again first, so that the missing body alone accounts for the empty
    // result.
    raceCars[0].modelIndex = 3;
    RigidBody* body = raceCars[0].body;
    raceCars[0].body = nullptr;
    EXPECT_TRUE(drawnCentres().empty());
    CarEmitterPoints points;
    EXPECT_FALSE(carEmitterPoints(raceCars[0], points));
    raceCars[0].body = body;
}

}  // namespace
