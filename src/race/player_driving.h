// The player's controls: gears, brakes and reverse, steering, nitro, the
// engine and skid sounds, drift, and the progress over the waypoints. The
// entry point is RaceCar::updatePlayer (race/race_car.h).
#pragma once
#include <cstdint>
#include "race/race_car.h"
#include "state/race_status.h"

struct SoundEffect;

// The keys the player drives with (virtual-key codes of the key table).
constexpr int KEY_NITRO = 32;   // Space
constexpr int KEY_LEFT = 37;
constexpr int KEY_THROTTLE = 38;   // Up
constexpr int KEY_RIGHT = 39;
constexpr int KEY_BRAKE = 40;   // Down

extern float hudSpeed;        // shown by the HUD
extern float throttleBlend;   // 0 .. 1: on-throttle engine loop against the off-throttle one
extern float playerSkid;      // 0 .. 1: skid gain and dust
extern float playerDrift;     // about 0 .. 4; above 1 it refills the nitro and scores
extern float driftScore;      // points of the current drift, 0 when not drifting

// What the player and the computer drivers share.

// The engine speed the engaged gear aims at, at speed s. Gear 0 idles at
// 1000; a gear outside -1 .. 5 leaves the current target alone.
float gearTargetRpm(int32_t gear, float speed, float currentTarget);
// The rpm closes a tenth of its gap to the target per unit of dt.
float smoothedRpm(float rpm, float target, float dt);
// Engine pitch for an rpm, 0.15 .. 2.5.
float enginePitch(float rpm);
// The five speed bands of the gearbox: the drive force power x N x boost and
// the band's gear. False at speed 0 (and below), where no band applies.
bool speedBandDrive(float speed, float power, float boost, float& force, int32_t& gear);
// A force against the motion: forwardSize (against a car moving forward) or
// backwardSize (against one rolling backward), scaled by sqrt(speed) below 1.
float forceAgainstMotion(float speed, bool movingForward, float forwardSize, float backwardSize);
// The start countdown holds a car where it stands: no drive, wheels straight, no motion.
void holdForCountdown(RaceCar& car);
// Whether the car's velocity points within a right angle of its forward axis.
bool isMovingForward(const PhysVector3& velocity, const PhysVector3& forward);
// Whether an effect's source is playing.
bool soundIsPlaying(const SoundEffect& sound);
