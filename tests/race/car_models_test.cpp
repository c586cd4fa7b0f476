// The car table and the placement of the drawn wheels and body.
#include <gtest/gtest.h>

#include <cmath>

#include "race/car_models.h"
#include "race/race_car.h"

namespace {

TEST(CarSpecs, TheTableIsFilledExactlyAsGiven) {
    fillCarSpecs();
    struct Row {
        int car;
        CarSpec carSpec;
    };
    const Row rows[] = {
        {0, {0.50f, 0.52f, 0.53f, -1.28f, -0.07f, -0.87f, -0.05f, 0.00f, -3.44f, 0.63f, -0.30f}},
        {3, {0.55f, 0.52f, 0.55f, -0.72f, 0.15f, -0.86f, 0.16f, 0.03f, -3.56f, 0.70f, -0.33f}},
        {6, {0.57f, 0.55f, 0.60f, -1.25f, -0.03f, -0.98f, -0.01f, 0.10f, -2.74f, 0.66f, -0.32f}},
        {8, {0.62f, 0.58f, 0.64f, -1.43f, -0.04f, -1.07f, -0.03f, -0.04f, -2.81f, 0.75f, -0.25f}},
        {10, {0.67f, 0.64f, 0.63f, -1.26f, -0.15f, -1.01f, -0.16f, -0.05f, -2.68f, 0.54f, -0.50f}},
        {11, {0.66f, 0.67f, 0.68f, -0.70f, 0.18f, -0.79f, 0.18f, 0.06f, -3.70f, 0.70f, -0.27f}},
    };
    for (const Row& r : rows) {
        // Each row is read as eleven floats in a run from power on, so power has to stay the first
        // of them and nothing may come between them. EXPECT_EQ allows no rounding: the float
        // literals here and in the table must be the same.
        const float* want = &r.carSpec.power;
        const float* got = &carSpecs[r.car].power;
        for (int f = 0; f < 11; ++f) EXPECT_EQ(got[f], want[f]) << "car " << r.car << " column " << f;
    }
    // The ratings grow with the car number, roughly: the last cars are the strongest.
    EXPECT_GT(carSpecs[10].power, carSpecs[0].power);
    // The table has more rows than cars, and the rows from 12 up must stay zero in all eleven
    // columns.
    for (int car = 12; car < CAR_SPEC_ROWS; ++car) {
        const float* got = &carSpecs[car].power;
        for (int f = 0; f < 11; ++f) EXPECT_EQ(got[f], 0.0f) << "row " << car;
    }
}

// Where wheel w's centre lands in the body frame.
Vector3 wheelCentre(const RaceCar& car, int model, int wheel) {
    // The model's origin has nothing to rotate about itself, so this gives the wheel's position
    // alone, whatever its steering, mirroring or spin.
    return wheelMatrix(car, carSpecs[model], wheel).transformPoint(0, 0, 0);
}

TEST(WheelPlacement, CarZeroWithFullExtension) {
    // The table is global, so each test fills it itself and passes when run alone or in another
    // order.
    fillCarSpecs();
    RaceCar car;
    // 0.9 is the value the physics step leaves on a wheel that touches nothing, so this is the
    // lowest a wheel is drawn.
    for (float& c : car.wheelCompression) c = 0.9f;
    struct Case {
        int wheel;
        float x, y, z;
    };
    const Case cases[] = {{0, 1.72f, -0.45f, 0.93f}, {1, 1.72f, -0.45f, -0.93f},
                          {2, -2.13f, -0.45f, 0.95f}, {3, -2.13f, -0.45f, -0.95f}};
    for (const Case& c : cases) {
        const Vector3 at = wheelCentre(car, 0, c.wheel);
        EXPECT_NEAR(at.x, c.x, 1e-5f) << "wheel " << c.wheel;
        EXPECT_NEAR(at.y, c.y, 1e-5f) << "wheel " << c.wheel;
        EXPECT_NEAR(at.z, c.z, 1e-5f) << "wheel " << c.wheel;
    }
}

TEST(WheelPlacement, TheSuspensionAndTheTableLiftTheWheels) {
    fillCarSpecs();
    RaceCar car;
    for (float& c : car.wheelCompression) c = 0.7f;
    for (int w = 0; w < 4; ++w) EXPECT_NEAR(wheelCentre(car, 6, w).y, -0.15f, 1e-5f);
    // Raising the value by 0.1 lowers the wheel by 0.1, from -0.15 to -0.25. At 0.9 this car would
    // give -0.35 against car 0's -0.45, and that 0.10 is the difference between their eighth
    // columns, 0.10 and 0.00.
    car.wheelCompression[2] = 0.8f;
    EXPECT_NEAR(wheelCentre(car, 6, 2).y, -0.25f, 1e-5f) << "each wheel follows its own sensor";
}

TEST(WheelPlacement, FrontWheelsSteerAndTheMinusZSideIsMirrored) {
    fillCarSpecs();
    RaceCar car;
    for (float& c : car.wheelCompression) c = 0.8f;
    car.steering = 0.7f;
    // The factor has to match the one in wheelMatrix. With 57.29578 the angle would be 40.107,
    // about 0.02 off and outside the 1e-3 allowed below.
    const float degrees = 0.7f * 57.324f;
    EXPECT_NEAR(degrees, 40.1268f, 1e-4f);
    for (int w : {0, 1}) {
        // The wheel's own axle (z) turned about y by the steering angle.
        const Matrix4 m = wheelMatrix(car, carSpecs[0], w);
        const Vector3 axle = m.transformDirection(0, 0, 1);
        // atan2(x, z) measures the turn from +z toward +x. The mirrored wheel's axle points the
        // opposite way, so wheel 1 reads 40.1268 - 180 = -139.8732, which stays within atan2's
        // range.
        EXPECT_NEAR(std::atan2(axle.x, axle.z) * 57.29578f, w == 0 ? degrees : degrees - 180.0f, 1e-3f) << w;
    }
    for (int w : {2, 3}) {
        const Vector3 axle = wheelMatrix(car, carSpecs[0], w).transformDirection(0, 0, 1);
        EXPECT_NEAR(axle.z, w == 2 ? 1.0f : -1.0f, 1e-6f) << "rear wheels do not steer";
    }
    // The -z wheels are the +z model turned half round x: up is down.
    EXPECT_NEAR(wheelMatrix(car, carSpecs[0], 3).transformDirection(0, 1, 0).y, -1.0f, 1e-6f);
    EXPECT_NEAR(wheelMatrix(car, carSpecs[0], 2).transformDirection(0, 1, 0).y, 1.0f, 1e-6f);
}

TEST(WheelPlacement, TheSpinIsInDegrees) {
    fillCarSpecs();
    RaceCar car;
    for (float& c : car.wheelCompression) c = 0.8f;
    // Two whole turns bring the spoke back to +x only if the value is taken as degrees. Wheel 2 is
    // used because it neither steers nor is mirrored.
    car.wheelSpin[2] = 720.0f;
    Vector3 spoke = wheelMatrix(car, carSpecs[0], 2).transformDirection(1, 0, 0);
    EXPECT_NEAR(spoke.x, 1.0f, 1e-5f);
    EXPECT_NEAR(spoke.y, 0.0f, 1e-5f);
    car.wheelSpin[2] = 90.0f;
    spoke = wheelMatrix(car, carSpecs[0], 2).transformDirection(1, 0, 0);
    // A positive quarter turn carries the spoke from +x up to +y, the reverse of rolling forward,
    // which is why the physics makes the spin negative as a car drives ahead.
    EXPECT_NEAR(spoke.y, 1.0f, 1e-5f);
}

TEST(CarBodyMatrix, TheModelsForwardIsTheBodysForwardAxis) {
    PhysTransform t;
    t.setIdentity();
    t.setRotationFromEuler(0.0f, 0.5f, 0.0f);
    t.position.set(10, -2, 30);
    const Matrix4 m = carBodyMatrix(t);
    // A direction ignores the position, so it can be compared with a row of the rotation directly.
    const Vector3 forward = m.transformDirection(1, 0, 0);
    EXPECT_NEAR(forward.x, t.rotation.row(0)[0], 1e-6f);
    EXPECT_NEAR(forward.z, t.rotation.row(0)[2], 1e-6f);
    // The turn is about y only, so a point above the origin stays above it: -2 + 0.15 = -1.85,
    // with x and z unchanged.
    const Vector3 lifted = m.transformPoint(0, 0.15f, 0);
    EXPECT_NEAR(lifted.x, 10.0f, 1e-6f);
    EXPECT_NEAR(lifted.y, -1.85f, 1e-6f);
    EXPECT_NEAR(lifted.z, 30.0f, 1e-6f);
    // Row i of the kit's rotation is the body's local axis i: the matrix must agree with the kit.
    PhysVector3 side;
    // Both results are points and include the position, so this checks the rotation and the
    // translation together.
    t.transformPoint(side, makePhysVector3(0, 0, 1));
    const Vector3 sideByMatrix = m.transformPoint(0, 0, 1);
    EXPECT_NEAR(sideByMatrix.x, side[0], 1e-5f);
    EXPECT_NEAR(sideByMatrix.z, side[2], 1e-5f);
}

}  // namespace
