#include "race/ai_driving.h"

#include <AL/al.h>

#include <algorithm>
#include <cmath>

#include "audio/game_sounds.h"
#include "gfx/particles.h"
#include "platform/heading.h"
#include "race/lifecycle.h"
#include "race/player_driving.h"
#include "race/waypoints.h"
#include "state/frame_clock.h"
#include "state/race_selection.h"

float aiSkid = 0.0f;

namespace {

constexpr float WAYPOINT_RADIUS = 15.0f;
// A car this much off its target slows down for the bend.
constexpr double SHARP_TARGET_ANGLE = 0.5;
constexpr double STEERING_DEAD_ZONE = 0.1;

float clampFloat(float x, float lo, float hi) { return std::min(std::max(x, lo), hi); }

}  // namespace

void RaceCar::updateAi(float dt) {
    if (!body) return;
    const PhysVector3 velocity = body->getVelocity();
    const PhysVector3 forward = body->getTransform().rotation.row(0);
    const float s = float(vectorLength(velocity));
    const float power = playerPower * 1.3f;
    const bool racing = !countdownActive && !raceFinished;

    // Wheel 0 rolls with the car's forward speed on top of the physics step's spin.
    const bool forwardMotion = isMovingForward(velocity, forward);
    PhysVector3 alongForward;
    velocity.projectOnto(alongForward, forward);
    wheelSpin[0] -= alongForward.length() * (forwardMotion ? 1.0f : -1.0f) * 1.0995574f * timeFactor;

    const PhysVector3 direction = normalizedVector(velocity);   // not a number at rest
    const PhysVector3 position = body->getPosition();

    // Engine.
    targetRpm = gearTargetRpm(gear, s, targetRpm);
    rpm = smoothedRpm(rpm, targetRpm, dt);
    const float pitch = enginePitch(rpm);
    if (carIndex >= 0 && carIndex < RACE_CAR_COUNT) {
        engineSounds[carIndex].setGain(clampFloat(pitch * 0.4f, 0.15f, 1.0f));
        alSourcef(engineSounds[carIndex].sourceCopy, AL_PITCH, pitch);
    }

    // The target: a car at rest has no direction of travel and looks straight at it.
    const bool haveCourse = waypointCount > 0;
    if (haveCourse && (aiTargetWaypoint < 0 || aiTargetWaypoint >= waypointCount)) aiTargetWaypoint = 0;
    double angle = 0.0;
    if (haveCourse) {
        const PhysVector3 target = waypointPosition(aiTargetWaypoint);
        const PhysVector3 toTarget = normalizedVector(makePhysVector3(target[0] - position[0], 0.0f, target[2] - position[2]));
        angle = headingDifference(direction, toTarget);
        if (pointDistance(position, target) < WAYPOINT_RADIUS) aiTargetWaypoint = nextWaypointIndex(aiTargetWaypoint);
    }
    const float targetSpeed = std::fabs(angle) > SHARP_TARGET_ANGLE ? 4.0f : 30.0f;

    // Getting unstuck: flipped back after 4.5 s nearly still, backing up after 3 s slow.
    if (s < 0.3f && racing) {
        aiStuckTimer += 0.01f * dt;
        if (aiStuckTimer > 4.5f) {
            flipBack();
            aiStuckTimer = 0.0f;
        }
    } else {
        aiStuckTimer = 0.0f;
    }
    if (s < 1.5f && !aiReversing && racing) {
        aiReverseTimer += 0.01f * dt;
        if (aiReverseTimer > 3.0f) aiReversing = true;
    }
    if (s >= 1.5f && !aiReversing) aiReverseTimer = 0.0f;
    if (aiReversing) {
        engineForce = -160.0f * power;
        aiReverseTimer -= 0.02f * dt;
        if (aiReverseTimer <= 0.0f) {
            aiReversing = false;
            aiReverseTimer = 0.0f;
        }
    }

    // Accelerate through the gears, or brake down to the target speed.
    if (!aiReversing) {
        if (s < targetSpeed) {
            gear = targetGear;
            speedBandDrive(s, power, 1.0f, engineForce, targetGear);
        } else {
            const float brake = (1.5f * playerPower + 0.5f) * 120.0f;
            engineForce = forceAgainstMotion(s, forwardMotion, brake, brake);
            aiSkid += 0.005f * dt;
        }
    }

    // Steering toward the target. In the dead zone both centring steps run, so
    // a remainder below one step settles just above zero.
    if (angle > STEERING_DEAD_ZONE) {
        steering = std::min(steering + 0.02f * dt, 0.7f);
    } else if (angle < -STEERING_DEAD_ZONE) {
        steering = std::max(steering - 0.02f * dt, -0.7f);
    } else {
        if (steering > 0.0f) steering -= 0.02f * dt;
        if (steering < 0.0f) steering += 0.02f * dt;
    }

    if (rearGrip < 0.75f && s > 5.4f)
        aiSkid += 0.005f * dt;
    else
        aiSkid -= 0.005f * dt;
    aiSkid = clampFloat(aiSkid, 0.0f, 1.0f);

    if (carIndex >= 0 && carIndex < CAR_EFFECTS) {
        ParticleEffect& dust = dustEffects[carIndex];
        dust.initialLife = aiSkid;
        dust.emitting = aiSkid > 0.5f;
        ParticleEffect& fire = firePipeEffects[carIndex];
        const bool fast = s > 17.0f;
        fire.color[0] = fast ? 0.0f : 1.0f;
        fire.color[1] = 1.0f;
        fire.color[2] = fast ? 0.0f : 1.0f;
        fire.initialLife = (rpm - 1000.0f) * 0.0002f;
        fire.emitting = true;
    }

    if (countdownActive) holdForCountdown(*this);

    // After the player's finish the computer cars coast to a stop, wheels straight.
    if (raceFinished) {
        engineForce = forceAgainstMotion(s, isMovingForward(velocity, forward), 1.0f, 1.0f);
        steering = 0.0f;
    }

    if (!haveCourse || nextWaypoint < 0 || nextWaypoint >= waypointCount) return;
    if (pointDistance(position, waypointPosition(nextWaypoint)) < WAYPOINT_RADIUS) {
        waypointsPassed += 1;
        nextWaypoint = nextWaypointIndex(nextWaypoint);
    }
}

void RaceCar::flipBack() {
    if (!body) return;
    const float s = float(vectorLength(body->getVelocity()));
    if (!(s < 0.2f && timeFactor < 9.5f)) return;
    body->setRotation(startRotation);
    PhysVector3 position = body->getPosition();
    position[1] += 2.0f;
    body->setPosition(position);
    engineForce = 0.0f;
}
