// One kit step of a car: the race's materials have no friction, so everything
// that holds a car on the road comes from here: suspension springs and
// dampers under the four wheel sensors, sideways tyre force with a grip that
// falls with speed and steering, rear-wheel drive, drag, and the player's
// crash sounds. Rates scale with the frame's timeFactor, not the kit step.
#include <algorithm>
#include <cmath>

#include "audio/game_sounds.h"
#include "platform/heading.h"
#include "race/race_car.h"
#include "state/frame_clock.h"
#include "state/settings.h"

namespace {

constexpr float FRONT_SPRING = 1000.0f;
constexpr float REAR_SPRING = 1200.0f;
constexpr float DAMPER = 150.0f;
constexpr float SPIN_FACTOR = 0.7853982f;
constexpr float FORWARD_LIMIT = 1.570796f;
constexpr float LATERAL_CAP = 150.0f;
constexpr float ENGINE_LOSS = 0.005f;
constexpr float GRIP_SLOPE = 0.18f;

PhysVector3 crossOf(const PhysVector3& a, const PhysVector3& b) {
    PhysVector3 r;
    a.cross(r, b);
    return r;
}

// A crash sound by the size of the body's angular momentum, or null.
SoundEffect* crashSoundFor(float m) {
    if (m > 600.0f && m <= 1100.0f) return &crashSound0;
    if (m > 1100.0f && m <= 1400.0f) return &crashSound1;
    if (m > 1400.0f && m <= 2000.0f) return &crashSound2;
    if (m > 2000.0f && m <= 30000.0f) return &crashSound3;
    return nullptr;
}

}   // namespace

void RaceCar::applyPhysics(Controller& controller) {
    if (!body) return;
    const PhysTransform t0 = body->getTransform();
    const PhysVector3 bodyPosition = body->getPosition();
    const PhysVector3 velocity = body->getVelocity();
    const PhysVector3 forward = t0.rotation.row(0);
    const PhysVector3 up = makePhysVector3(0.0f, 1.0f, 0.0f);
    // The body's speed for the cornering loss and the grip, the same for every wheel.
    const float bodySpeed = float(vectorLength(velocity));

    PhysVector3 force, torque;
    body->beginSensorIteration();
    int i = 0;
    for (Sensor* sensor = body->nextSensor(); sensor && i < 4; sensor = body->nextSensor(), ++i) {
        const float k = i >= 2 ? REAR_SPRING : FRONT_SPRING;
        const float depth = sensor->getDetectDepth();
        wheelCompression[i] = std::clamp(1.0f - depth, 0.7f, 0.9f);

        // Rolling, from the velocity of the wheel's bottom point along its axis.
        PhysVector3 bottom, r;
        subtractVectors(bottom, wheelOffsets[i], up);
        rotateVector(r, t0.rotation, bottom);
        PhysVector3 pointVelocity = body->getPointVelocity(r);
        const PhysVector3 axis = i < 2 ? frontWheelAxis : forward;
        float sign = absFloat(float(headingDifference(pointVelocity, axis))) < FORWARD_LIMIT ? 1.0f : -1.0f;
        PhysVector3 along;
        pointVelocity.projectOnto(along, axis);
        wheelSpin[i] -= float(vectorLength(along)) * sign * SPIN_FACTOR * timeFactor;

        if (depth == 0.0f) continue;   // an airborne wheel pushes nothing

        const PhysVector3 normal = sensor->getDetectNormal();
        PhysVector3 d, top, q;
        rotateVector(d, t0.rotation, sensor->getDirection());
        t0.transformPoint(top, sensor->getLineStart());
        subtractVectors(q, top, bodyPosition);

        // Spring along the sensor line, by how far the line reaches into the ground.
        PhysVector3 spring;
        scaleVector(spring, d, depth * -k * -d.dot(normal));
        force.add(spring);
        torque.add(crossOf(q, spring));

        // Damper against the line's own speed.
        float u = body->getPointVelocity(q).dot(d);
        PhysVector3 damper;
        scaleVector(damper, d, -u * DAMPER);
        force.add(damper);
        torque.add(crossOf(q, damper));

        // Sideways tyre force against the contact point's sliding.
        const PhysVector3 contact = sensor->getDetectContactPoint();
        PhysVector3 e;
        subtractVectors(e, contact, bodyPosition);
        PhysVector3 slide = body->getPointVelocity(e);
        slide.removeComponent(normal);
        slide.removeComponent(axis);
        float slideSpeed = slide.length();
        PhysVector3 lateral = slide;
        lateral.normalize();
        if (slideSpeed > 0.0f && slideSpeed < 1.0f)
            lateral.scale(-LATERAL_CAP * std::sqrt(slideSpeed));
        else if (slideSpeed >= 1.0f)
            lateral.scale(-LATERAL_CAP);
        lateral[1] = 0.0f;

        // Cornering eats into the drive.
        if (engineForce > 1.0f) {
            engineForce -= absFloat(bodySpeed * bodySpeed * steering) * ENGINE_LOSS * timeFactor;
            if (engineForce < 0.0f) engineForce = 0.0f;
        }

        float grip = 1.0f - GRIP_SLOPE * (2.0f * std::sqrt(bodySpeed)) * absFloat(steering);
        frontGripFactor = std::max(grip, 0.6f);
        rearGripFactor = std::max(grip, 0.35f);
        rearGrip = rearGripFactor;

        // Only the player's tyres lose grip; the computer cars keep full side force.
        if (carIndex == 0) lateral.scale(i < 2 ? frontGripFactor : rearGripFactor);
        force.add(lateral);
        torque.add(crossOf(e, lateral));

        if (i >= 2) {
            PhysVector3 drive = forward;
            drive.normalize();
            drive.scale(engineForce);
            force.add(drive);
            torque.add(crossOf(e, drive));
        }
    }

    // Air and rolling drag; below speed 1 it fades with the square of the speed.
    float speed = velocity.length();
    PhysVector3 direction = velocity;
    direction.normalize();
    PhysVector3 drag;
    if (speed >= 1.0f)
        scaleVector(drag, direction, -(0.05f * speed * speed + 1.5f * speed));
    else
        scaleVector(drag, direction, -100.0f * speed * speed);
    force.add(drag);

    controller.setForce(force);
    controller.setTorque(torque);

    if (impactCooldown > 1.0f && carIndex == 0) {
        float m = absFloat(float(vectorLength(body->getAngularMomentum())));
        if (SoundEffect* crash = crashSoundFor(m)) {
            impactCooldown = 0.0f;
            crash->setPositionVelocity(bodyPosition[0], bodyPosition[1], bodyPosition[2], velocity[0],
                                       velocity[1], velocity[2]);
            if (soundOn) crash->play();
        }
    }
    impactCooldown += 0.01f * timeFactor;
}
