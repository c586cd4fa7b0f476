/*
 * Turns a car's position and velocity into the OpenGL view and the OpenAL listener, and moves the
 * car sounds along. updateRaceCamera has steerCameraHeading ease the shared heading toward the
 * direction of travel, then chaseCameraView sets eye and centre along it. The heading and orbit
 * angle carry over between calls. gluLookAt multiplies onto the current matrix, so that must be
 * reset beforehand; the top view resets it itself.
 */
#include "race/camera.h"

#include <AL/al.h>
#include <GL/gl.h>
#include <GL/glu.h>

#include <cmath>

#include "audio/game_sounds.h"
#include "platform/heading.h"
#include "race/lifecycle.h"
#include "race/race_car.h"
#include "state/frame_clock.h"
#include "state/game_state.h"

// The components ease separately, so the length is not kept at 1: in a U-turn it shrinks toward
// zero and the eye draws in over the car.
CameraHeading cameraHeading;
CameraHeading cameraHeadingTarget;
float orbitAngle = 0.0f;

namespace {

// p + back * h + (0, up, 0), the heading taken horizontally.
PhysVector3 alongHeading(const PhysVector3& p, const CameraHeading& h, float distance, float up) {
    return makePhysVector3(p[0] + distance * h.x, p[1] + up, p[2] + distance * h.z);
}

// The heading closes 1 % of its gap per unit of dt, nothing inside +-0.01.
float approach(float heading, float target, float dt) {
    const float d = target - heading;
    if (d > 0.01f)
        heading += std::fabs(d) * 0.01f * dt;
    else if (d < -0.01f)
        heading -= std::fabs(d) * 0.01f * dt;
    return heading;
}

void placeSound(SoundEffect& sound, const PhysVector3& p, const PhysVector3& v) {
    sound.setPositionVelocity(p[0], p[1], p[2], v[0], v[1], v[2]);
}

void topView() {
    if (!raceCars[0].body) return;
    const PhysVector3 p = raceCars[0].body->getPosition();
    // Vertices meet the last transform first: the rotation takes (x, y, z) to (x, -z, y), hence
    // +p[2] to centre the car. It lands at (0, 7, p[1] - 150), so a higher car looks larger.
    glLoadIdentity();
    glTranslatef(0.0f, 7.0f, -150.0f);
    glTranslatef(-p[0], p[2], 0.0f);
    glRotatef(90.0f, 1.0f, 0.0f, 0.0f);
}

}  // namespace

// Any other mode gives false and leaves eye and centre unset.
bool chaseCameraView(int mode, const PhysVector3& p, const CameraHeading& h, PhysVector3& eye, PhysVector3& centre) {
    switch (mode) {
        case 0:
            eye = alongHeading(p, h, -6.5f, 2.0f);
            centre = alongHeading(p, h, 30.0f, -1.0f);
            return true;
        case 1:
            eye = alongHeading(p, h, -8.0f, 2.2f);
            centre = alongHeading(p, h, 30.0f, -1.0f);
            return true;
        case 2:
            eye = alongHeading(p, h, -9.0f, 3.0f);
            centre = alongHeading(p, h, 15.0f, 0.0f);
            return true;
        case 3:
            eye = alongHeading(p, h, -14.0f, 500.0f);
            centre = alongHeading(p, h, 10.0f, 0.0f);
            return true;
        default: return false;
    }
}

void steerCameraHeading(const PhysVector3& velocity, float dt) {
    // A car slower than 1 across the ground keeps the old target: standing or
    // falling straight down it has no direction worth following.
    const float across = std::sqrt(velocity[0] * velocity[0] + velocity[2] * velocity[2]);
    if (across > 1.0f) {
        // Normalized with its vertical part: velocity (3, 4, 0) gives x = 0.6, so mode 0 trails by
        // 3.9 instead of 6.5.
        const PhysVector3 u = normalizedVector(velocity);
        cameraHeadingTarget.x = u[0];
        cameraHeadingTarget.z = u[2];
    }
    // Very slow frames leave the camera where it is.
    if (dt < 9.5f) {
        // Below 9.5 a step closes under 9.5 % of the gap, so it cannot overshoot.
        cameraHeading.x = approach(cameraHeading.x, cameraHeadingTarget.x, dt);
        cameraHeading.z = approach(cameraHeading.z, cameraHeadingTarget.z, dt);
    }
}

void updateRaceCamera(int carIndex) {
    // The top view returns early: heading, listener and sounds keep their last values.
    if (carIndex == -1) {
        topView();
        return;
    }
    if (carIndex < 0 || carIndex >= RACE_CAR_COUNT || !raceCars[carIndex].body) return;
    RigidBody* body = raceCars[carIndex].body;
    const PhysVector3 p = body->getPosition();
    PhysVector3 v = body->getVelocity();

    orbitAngle += 0.007f * timeFactor;
    // Only the local v changes. Its speed of 23 across the ground passes the threshold of 1, so
    // the camera circles even a stopped car.
    if (raceFinished) {
        v[0] = std::cos(orbitAngle) * 23.0f;
        v[2] = std::sin(orbitAngle) * 23.0f;
    }
    steerCameraHeading(v, timeFactor);
    const CameraHeading h = cameraHeading;

    PhysVector3 eye, centre;
    if (chaseCameraView(cameraMode, p, h, eye, centre))
        gluLookAt(eye[0], eye[1], eye[2], centre[0], centre[1], centre[2], 0.0, 1.0, 0.0);

    PhysVector3 farCentre;
    // Filled whatever cameraMode is. The second call overwrites farCentre, so cameraDirection
    // pairs mode 1's centre with its own eye.
    chaseCameraView(0, p, h, cameraEye, farCentre);
    chaseCameraView(1, p, h, cameraPosition, farCentre);
    subtractVectors(cameraDirection, farCentre, cameraPosition);
    cameraDirection.normalize();

    // The listener stands further back and higher than either eye, and hears
    // the player's car as the kit moves it, not the orbit.
    PhysVector3 listenerAt = alongHeading(p, h, -12.0f, 5.0f);
    PhysVector3 listenerVelocity;
    if (raceCars[0].body) listenerVelocity = raceCars[0].body->getVelocity();
    // From 12 behind and 5 up to mode 2's centre, 15 ahead: 27 along, -5 down.
    PhysVector3 listenerForward = makePhysVector3(27.0f * h.x, -5.0f, 27.0f * h.z);
    listenerForward.normalize();
    const float orientation[6] = {listenerForward[0], listenerForward[1], listenerForward[2], 0.0f, 1.0f, 0.0f};
    alListenerfv(AL_POSITION, listenerAt.n);
    alListenerfv(AL_VELOCITY, listenerVelocity.n);
    alListenerfv(AL_ORIENTATION, orientation);

    for (int k = 0; k < RACE_CAR_COUNT; ++k) {
        if (!raceCars[k].body) continue;
        const PhysVector3 carAt = raceCars[k].body->getPosition();
        const PhysVector3 carVelocity = raceCars[k].body->getVelocity();
        // These sounds exist once and follow car 0, even when another car is viewed.
        if (k == 0) {
            placeSound(engineOffThrottleSound, carAt, carVelocity);
            placeSound(gearSound, carAt, carVelocity);
            placeSound(nitroSound, carAt, carVelocity);
            placeSound(windSound, carAt, carVelocity);
        }
        placeSound(engineSounds[k], carAt, carVelocity);
    }
}
