/*
 * Turns the held keys into engine force, steering and a target gear for the player's car, one step
 * at a time. The step reads speed and direction from the body, works out the nitro boost, then
 * sets the engine sound, the pedals, the steering, the skid, the drift and the emitters. The
 * countdown and the finish come after the controls so that they can override them, and the course
 * progress comes last. The throttle blend, skid and drift are globals that carry over from step to
 * step. The small helpers keep no state of their own, so other drivers can use them too.
 */
#include "race/player_driving.h"

#include <AL/al.h>

#include <algorithm>
#include <cmath>

#include "audio/game_sounds.h"
#include "gfx/particles.h"
#include "platform/heading.h"
#include "race/lifecycle.h"
#include "race/places.h"
#include "race/waypoints.h"
#include "state/game_state.h"
#include "state/race_selection.h"
#include "state/settings.h"

float hudSpeed = 0.0f;
float throttleBlend = 0.0f;
float playerSkid = 0.0f;
float playerDrift = 0.0f;
float driftScore = 0.0f;

namespace {

// A waypoint counts as reached inside this distance (three-dimensional).
constexpr float WAYPOINT_RADIUS = 15.0f;

float clampFloat(float x, float lo, float hi) { return std::min(std::max(x, lo), hi); }

// At 0.02 per unit of dt a full change from 0 to 1 takes 50 units; the second test removes any
// overshoot, which keeps both engine gains within 0 to 1.
void raiseBlend(float dt) {
    if (throttleBlend < 1.0f) throttleBlend += 0.02f * dt;
    if (throttleBlend > 1.0f) throttleBlend = 1.0f;
}

void lowerBlend(float dt) {
    if (throttleBlend > 0.0f) throttleBlend -= 0.02f * dt;
    if (throttleBlend < 0.0f) throttleBlend = 0.0f;
}

// A pedal engages the gear the bands chose in an earlier frame.
void engageTargetGear(RaceCar& car) {
    if (car.gear == car.targetGear) return;
    if (soundOn && !soundIsPlaying(gearSound)) gearSound.play();
    car.gear = car.targetGear;
}

// The result is only good for comparing times: 1 minute, 5 seconds and 20 hundredths gives 10520,
// and order holds while seconds and hundredths stay below 100.
float lapHundredths(const RaceClock& clock) {
    return float(clock.minutes) * 10000.0f + float(clock.seconds) * 100.0f + clock.hundredths;
}

}  // namespace

float gearTargetRpm(int32_t gear, float speed, float currentTarget) {
    switch (gear) {
        case 0: return 1000.0f;
        case 1:
        case -1: return 1000.0f + 777.7f * speed;
        case 2: return 1000.0f + 542.6f * speed;
        case 3: return 1000.0f + 388.8f * speed;
        case 4: return 1000.0f + 318.2f * speed;
        case 5: return 1000.0f + 272.7f * speed;
        default: return currentTarget;
    }
}

float smoothedRpm(float rpm, float target, float dt) {
    if (rpm < target) rpm += std::fabs(target - rpm) * 0.1f * dt;
    if (rpm > target) rpm -= std::fabs(target - rpm) * 0.1f * dt;
    return rpm;
}

// 1000 rpm gives 0.35 and 6000 gives 1.35; the upper limit is reached at 11750.
float enginePitch(float rpm) { return clampFloat((rpm - 1000.0f) * 0.0002f + 0.35f, 0.15f, 2.5f); }

bool speedBandDrive(float speed, float power, float boost, float& force, int32_t& gear) {
    struct Band {
        float upTo;
        float size;
        int32_t gear;
    };
    static const Band bands[] = {{9.0f, 140.0f, 1}, {12.9f, 120.0f, 2}, {18.0f, 100.0f, 3}, {22.0f, 80.0f, 4}};
    // Written as a negated test so that a NaN speed is refused as well; force and gear then keep
    // the caller's values.
    if (!(speed > 0.0f)) return false;
    // The bands rise in speed and the first that fits wins, so their order matters. Speed 10 with
    // power 1.15 and boost 1 gives force 138 and gear 2.
    for (const Band& band : bands)
        if (speed <= band.upTo) {
            force = power * band.size * boost;
            gear = band.gear;
            return true;
        }
    force = power * 60.0f * boost;
    gear = 5;
    return true;
}

void holdForCountdown(RaceCar& car) {
    car.engineForce = 0.01f;
    car.steering = 0.0f;
    PhysVector3 zero;
    car.body->setVelocity(zero);
    car.body->setAngularMomentum(zero);
}

float forceAgainstMotion(float speed, bool movingForward, float forwardSize, float backwardSize) {
    // The square root fades the force out near standstill, so it cannot throw the car back and
    // forth: size 100 at speed 0.25 gives 50, and at speed 0 nothing.
    float scale = speed >= 1.0f ? 1.0f : std::sqrt(speed);
    return movingForward ? -forwardSize * scale : backwardSize * scale;
}

bool isMovingForward(const PhysVector3& velocity, const PhysVector3& forward) {
    return std::fabs(headingDifference(velocity, forward)) < 1.570796;
}

bool soundIsPlaying(const SoundEffect& sound) {
    ALint state = 0;
    alGetSourcei(sound.sourceCopy, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING;
}

void RaceCar::updatePlayer(float dt) {
    if (!body) return;
    const PhysVector3 velocity = body->getVelocity();
    const PhysVector3 position = body->getPosition();
    const PhysVector3 forward = body->getTransform().rotation.row(0);
    const float s = float(vectorLength(velocity));
    const float power = playerPower * 1.15f;
    const bool forwardMotion = isMovingForward(velocity, forward);

    // Speeds and nitro. The frame in which the reserve runs out still gets the boost.
    playerSpeed = s;
    hudSpeed = s;
    float boost = 1.0f;
    const bool nitroPlaying = soundIsPlaying(nitroSound);
    // A full reserve of 100 lasts about 833 units of dt. The boost is set before the reserve is
    // tested for empty.
    if (keys[KEY_NITRO]) {
        if (nitro > 0.0f) {
            nitro -= 0.12f * dt;
            boost = 1.5f;
            if (!nitroPlaying && soundOn) nitroSound.play();
        }
        if (nitro <= 0.0f) {
            nitro = 0.0f;
            if (nitroPlaying && soundOn) nitroSound.stop();
        }
    } else if (nitroPlaying && soundOn) {
        nitroSound.stop();
    }

    // Engine.
    targetRpm = gearTargetRpm(gear, s, targetRpm);
    rpm = smoothedRpm(rpm, targetRpm, dt);
    // The two gains add up to 1, a crossfade between the loops. They use the blend left by the
    // previous step, as the pedals are handled further down.
    engineSounds[0].setGain(throttleBlend);
    engineOffThrottleSound.setGain(1.0f - throttleBlend);
    const float pitch = enginePitch(rpm);
    alSourcef(engineSounds[0].sourceCopy, AL_PITCH, pitch);
    alSourcef(engineOffThrottleSound.sourceCopy, AL_PITCH, pitch);

    // Pedals: the throttle wins over the brake.
    if (keys[KEY_THROTTLE]) {
        brakeHeld = false;
        reverseArmed = false;
        // This must come before the band choice below: a gear picked in this step is engaged only
        // by the next step with a pedal held.
        engageTargetGear(*this);
        raiseBlend(dt);
        // At a speed of exactly 0 no band applies and engineForce keeps its earlier value, such as
        // the 0.01 left by the countdown.
        speedBandDrive(s, power, boost, engineForce, targetGear);
    } else if (keys[KEY_BRAKE]) {
        brakeHeld = true;
        engageTargetGear(*this);
        if (targetGear == -1)
            raiseBlend(dt);
        else
            lowerBlend(dt);
        const float brake = forceAgainstMotion(s, forwardMotion, 100.0f, 100.0f);
        engineForce = brake;
        // The first press only brakes. Reverse needs the pedals released below speed 1 and then a
        // new press, so holding the brake to a stop never backs the car up.
        if (!reverseArmed) {
            playerSkid = std::max(playerSkid, clampFloat((s - 1.0f) * 0.2f, 0.0f, 1.0f));
        } else {
            targetGear = -1;
            // Reverse drive works up to speed 9; above that the braking force takes over and
            // limits it.
            if (s > 0.0f && s <= 9.0f)
                engineForce = -140.0f * power * boost;
            else
                engineForce = brake + 0.1f * dt;
        }
    } else {
        // brakeHeld outlives the release of the pedal, so a car that coasts down below 1 later on
        // still arms reverse. Only the throttle clears both flags.
        if (brakeHeld && s < 1.0f) reverseArmed = true;
        lowerBlend(dt);
        engineForce = 0.0f;
    }

    // Steering: Left wins when both are held.
    if (keys[KEY_LEFT]) {
        steering = std::min(steering + 0.05f * dt, 0.7f);
    } else if (keys[KEY_RIGHT]) {
        steering = std::max(steering - 0.05f * dt, -0.7f);
    } else {
        // The decay shrinks with the angle and would never reach zero by itself, hence the snap to
        // 0 below 0.02.
        steering -= steering * 0.075f * dt;
        if (std::fabs(steering) < 0.02f) steering = 0.0f;
    }

    // Skid and wind.
    skidSound.setPositionVelocity(position[0], position[1], position[2], velocity[0], velocity[1], velocity[2]);
    // The brake may already have raised playerSkid in this step; a gripping rear then lets it fade
    // instead of cutting it off.
    if (rearGrip < 0.75f && s > 5.4f)
        playerSkid += 0.01f * dt;
    else
        playerSkid -= 0.0125f * dt;
    playerSkid = clampFloat(playerSkid, 0.0f, 1.0f);
    skidSound.setGain(playerSkid);
    // The wind is silent up to a speed of about 15.2 and full from about 30.3.
    const float wind = clampFloat(0.066f * s - 1.0f, 0.0f, 1.0f);
    if (soundOn && soundIsPlaying(windSound)) windSound.setGain(wind);

    // Drift: a sliding rear refills the nitro and scores.
    if (rearGrip < 0.4f && s > 8.0f) {
        if (playerDrift < 4.0f) playerDrift += 0.01f * dt;
    } else if (playerDrift > 0.0f) {
        playerDrift -= 0.02f * dt;
    }
    // Drift has to build past 1, about 100 units of dt from 0, before it pays. At 3 it adds 0.2
    // nitro per unit of dt, and the score is dropped as soon as drift is back at 1 or below.
    if (playerDrift > 1.0f) {
        if (nitro < 100.0f) nitro = std::min(nitro + (playerDrift - 1.0f) * 0.1f * dt, 100.0f);
        driftScore += (playerDrift - 1.0f) * 0.1f * dt;
    } else {
        driftScore = 0.0f;
    }

    // Emitters.
    if (carIndex >= 0 && carIndex < CAR_EFFECTS) {
        ParticleEffect& dust = dustEffects[carIndex];
        dust.initialLife = playerSkid;
        dust.emitting = playerSkid > 0.01f;
        ParticleEffect& fire = firePipeEffects[carIndex];
        // The flame starts above 4000 rpm and is full at 8000; a nitro boost makes it full and
        // green at any rpm.
        float fireLife = clampFloat((rpm - 4000.0f) * 0.00025f, 0.0f, 1.0f);
        fire.color[0] = fire.color[1] = fire.color[2] = 1.0f;
        if (boost > 1.0f) {
            fire.color[0] = 0.0f;
            fire.color[2] = 0.0f;
            fireLife = 1.0f;
        }
        fire.initialLife = fireLife;
        fire.emitting = true;
        ParticleEffect& smoke = smokePipeEffects[carIndex];
        smoke.initialLife = 1.0f;
        smoke.emitting = true;
    }

    if (countdownActive) holdForCountdown(*this);

    // After the finish the car brakes while turning fully left.
    if (raceFinished) {
        engineForce = forceAgainstMotion(s, forwardMotion, 100.0f, 1.0f);
        steering = 0.7f;
    }

    // Progress over the course; without a course there is nothing to reach.
    if (waypointCount <= 0 || nextWaypoint < 0 || nextWaypoint >= waypointCount) return;
    if (pointDistance(position, waypointPosition(nextWaypoint)) >= WAYPOINT_RADIUS) return;
    // From the finish on the place is the one latched there: the table was
    // sorted before this step, and later waypoints must not change the result.
    const bool finishedBefore = raceFinished;
    const int32_t place = placeOfCar(placeTable, 0);
    if (place > 0 && !finishedBefore) playerPlace = place;
    checkpointSound.setPositionVelocity(position[0], position[1], position[2], velocity[0], velocity[1], velocity[2]);
    if (soundOn) checkpointSound.play();
    if (nextWaypoint == 0) {
        lapCount += 1;
        // When the count becomes 2 the lap just ended is taken whatever bestLap held; otherwise it
        // must be no slower than the best.
        if (lapHundredths(lapClock) <= lapHundredths(bestLap) || lapCount == 2) bestLap = lapClock;
        lapClock = RaceClock{};
        // With three laps to race, the finish is the pass that makes the count 4; it is then set
        // back to 3 for display and for later passes.
        if (lapCount > raceLapCount) {
            lapCount = raceLapCount;
            raceFinished = true;
        }
    }
    waypointsPassed += 1;
    nextWaypoint = nextWaypointIndex(nextWaypoint);
    // This has to follow the increment of waypointsPassed, since finishingPlace compares that
    // count with the other cars'. It replaces the place taken from the table above.
    if (raceFinished && !finishedBefore) playerPlace = finishingPlace();
}
