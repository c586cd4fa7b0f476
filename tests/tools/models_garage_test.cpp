// The garage seen from the menu camera: a closed room round the turning car,
// with a floor under its wheels and a few lights.
#include <gtest/gtest.h>

#include <cmath>

#include "models_support.h"

using namespace modeltest;

namespace {

// The menu draws the room at T(0, -0.5, -9.5) Rx(tilt) Ry(turn) from an eye
// at the origin: the eye in the room's own coordinates.
V3 cameraInRoom(float turn, float tilt) {
    float t = -tilt * 3.14159265f / 180, u = -turn * 3.14159265f / 180;
    V3 p{0, 0.5f, 9.5f};
    V3 q{p.x, p.y * std::cos(t) - p.z * std::sin(t), p.y * std::sin(t) + p.z * std::cos(t)};
    return {q.x * std::cos(u) + q.z * std::sin(u), q.y, -q.x * std::sin(u) + q.z * std::cos(u)};
}

}  // namespace

TEST(Garage, ClosedRoomAllRoundTheMenuCamera) {
    Ms3dFile room = readMs3d(baseFolder() + "/garage/garage.ms3d");
    ASSERT_TRUE(room.ok()) << room.error;
    TriangleSet set(room);
    for (float turn = 0; turn < 360; turn += 30)
        for (float tilt : {0.0f, 5.0f, 10.0f}) {
            V3 eye = cameraInRoom(turn, tilt);
            for (int a = 0; a < 12; ++a)
                for (int e = -2; e <= 2; ++e) {
                    // Off the tile edges of the room, so no ray runs exactly along a seam.
                    float az = (a + 0.37f) * 3.14159265f / 6, el = (e + 0.11f) * 3.14159265f / 5.5f;
                    V3 dir{std::cos(el) * std::cos(az), std::sin(el), std::cos(el) * std::sin(az)};
                    float hit = set.castRay(eye, dir, 100);   // the menus' far plane
                    EXPECT_GT(hit, 0) << "a gap in the room at turn " << turn << ", direction " << a << "/" << e;
                    if (hit > 0) {
                        EXPECT_GT(hit, 0.5f) << "the camera nearly inside something";
                    }
                }
        }
}

TEST(Garage, TurntableUnderTheWheels) {
    Ms3dFile room = readMs3d(baseFolder() + "/garage/garage.ms3d");
    ASSERT_TRUE(room.ok());
    TriangleSet set(room);
    // Garage wheels hang at -0.48 (plus the car's wheelY), radius 0.45.
    for (float x : {-2.2f, -1.8f, 1.6f, 2.3f})
        for (float z : {-1.2f, -0.85f, 0.85f, 1.2f}) {
            float down = set.castRay({x, 0, z}, {0, -1, 0}, 5);
            EXPECT_NEAR(0.93f, down, 0.02f) << x << ", " << z;
        }
}

TEST(Garage, AFewLightsInsideTheRoom) {
    Ms3dFile lights = readMs3d(baseFolder() + "/garage/light.ms3d");
    ASSERT_TRUE(lights.ok()) << lights.error;
    EXPECT_GE(lights.triangles.size(), 2u);
    EXPECT_LE(lights.triangles.size(), 8u);
    for (size_t t = 0; t < lights.triangles.size(); ++t) {
        V3 c = (lights.corner(t, 0) + lights.corner(t, 1) + lights.corner(t, 2)) * (1.0f / 3);
        EXPECT_LT(std::fabs(c.x), 14.0f);
        EXPECT_LT(std::fabs(c.z), 14.0f);
        EXPECT_GT(c.y, 2.0f);
        EXPECT_LT(c.y, 7.5f);
    }
}
