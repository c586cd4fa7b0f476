/*
 * Works out where a car's wheels and pipes stand in the world, and updates and draws its particles
 * there. updateCarEffects takes the race cars in turn, asks carEmitterPoints for the points and
 * skips a car when that fails. The car's three effects, found by its index, are each updated once
 * and then drawn at several points, so the four wheels share one dust effect and the two pipes
 * share one smoke and one fire effect.
 */
#include "gfx/car_effects.h"

#include "gfx/body_matrix.h"
#include "gfx/particles.h"
#include "gfx/texture.h"
#include "state/camera_state.h"
#include "state/car_table.h"
#include "state/frame_clock.h"
#include "state/race_cars.h"
#include "state/race_status.h"

namespace {

constexpr int SMOKE_AND_DUST_TEXTURE = 4;
constexpr int FIRE_TEXTURE = 5;
constexpr float DUST_SPEED = 100.0f;      // along the unit vector against the motion
constexpr float EXHAUST_SPEED = -120.0f;  // along the car's forward axis

void drawAt(const ParticleEffect& effect, const Vector3& p, int texture) {
    effect.draw(p.x, p.y, p.z, cameraEye[0], cameraEye[1], cameraEye[2], tgaTextures[texture].name);
}

}  // namespace

bool carEmitterPoints(const RaceCar& car, CarEmitterPoints& points) {
    // The body is dereferenced and modelIndex indexes carSpecs below; on failure points is left
    // untouched.
    if (!car.body || car.modelIndex < 0 || car.modelIndex >= CAR_MODEL_COUNT) return false;
    const Matrix4 m = carBodyMatrix(car.body->getTransform());
    const float* c = car.wheelCompression;
    points.dust[0] = m.transformPoint(2.0f, -c[0], -1.1f);
    points.dust[1] = m.transformPoint(2.0f, -c[1], 1.1f);
    points.dust[2] = m.transformPoint(-2.0f, -c[2], 1.1f);
    points.dust[3] = m.transformPoint(-2.0f, -c[3], -1.1f);
    const CarSpec& row = carSpecs[car.modelIndex];
    points.pipes[0] = m.transformPoint(row.exhaustX, row.exhaustY, row.exhaustZ);
    // One table row serves both pipes: the second mirrors the first across the car's z = 0 plane,
    // so an exhaustZ of 0.5 gives 0.5 and -0.5.
    points.pipes[1] = m.transformPoint(row.exhaustX, row.exhaustY, -row.exhaustZ);
    return true;
}

void updateCarEffects() {
    for (int i = 0; i < RACE_CAR_COUNT && i < CAR_EFFECTS; ++i) {
        const RaceCar& car = raceCars[i];
        CarEmitterPoints points;
        if (!carEmitterPoints(car, points)) continue;

        PhysVector3 forward = car.body->getRotation().row(0);
        forward.normalize();
        PhysVector3 against;
        negateVector(against, car.body->getVelocity());
        against.normalize();   // a car at rest gives no velocity of its own

        ParticleEffect& dust = dustEffects[i];
        dust.update(timeFactor, DUST_SPEED * against[0], DUST_SPEED * against[1], DUST_SPEED * against[2]);
        // The dust is still updated during the countdown; only its drawing waits.
        if (!countdownActive)
            for (const Vector3& p : points.dust) drawAt(dust, p, SMOKE_AND_DUST_TEXTURE);

        ParticleEffect& fire = firePipeEffects[i];
        ParticleEffect& smoke = smokePipeEffects[i];
        // The negative speed turns the direction round: a forward of (1, 0, 0) gives (-120, 0, 0).
        const float ex = EXHAUST_SPEED * forward[0], ey = EXHAUST_SPEED * forward[1], ez = EXHAUST_SPEED * forward[2];
        fire.update(timeFactor, ex, ey, ez);
        smoke.update(timeFactor, ex, ey, ez);
        for (const Vector3& p : points.pipes) {
            drawAt(smoke, p, SMOKE_AND_DUST_TEXTURE);
            drawAt(fire, p, FIRE_TEXTURE);
        }
    }
}
