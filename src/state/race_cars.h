// The four cars of a race: the rigid body each drives and its driving state,
// laps and progress over the waypoints. The race code builds and drives them
// (createBody, applyPhysics, updatePlayer, updateAi and flipBack are defined
// in src/race); the renderer and the menus only read them.
#pragma once
#include <cstdint>

#include "platform/physics.h"

constexpr int RACE_CAR_COUNT = 4;
constexpr int lastCarIndex = 11;   // the highest car model index

class RaceCar {
public:
    RaceCar();
    virtual ~RaceCar();

    // Builds the car's body in the simulator at the given point: chassis and
    // cabin boxes, four wheel sensors and the controller that runs applyPhysics.
    void createBody(Simulator* simulator, const PhysVector3 position);
    // One kit step of springs, dampers, tyres, drive and drag.
    void applyPhysics(Controller& controller);
    // The player's controls, once per race step (car 0).
    void updatePlayer(float dt);
    // The computer driver, once per race step (cars 1 to 3).
    void updateAi(float dt);
    // Puts a stuck computer car back on its wheels, facing its grid direction.
    void flipBack();

    RigidBody* body = nullptr;
    float wheelCompression[4] = {0, 0, 0, 0};   // 1 - sensor depth, clamped to 0.7 .. 0.9
    int32_t carIndex = -1;                      // place in raceCars, -1 before the first race
    float engineForce = 0.0f;                   // drive force per rear wheel in contact
    float targetRpm = 0.0f;
    float rpm = 0.0f;
    float steering = 0.0f;                      // front-wheel angle, radians, -0.7 .. 0.7, + = left
    float rearGrip = 0.0f;                      // rearGripFactor for the driving code
    float wheelSpin[4] = {0, 0, 0, 0};          // rolling angle per wheel, for drawing
    int32_t aiTargetWaypoint = 0;
    int32_t modelIndex = 0;                     // car model 0 .. 11
    float aiReverseTimer = 0.0f;
    float aiStuckTimer = 0.0f;
    bool aiReversing = false;
    PhysMatrix3 startRotation;                  // body rotation on the grid
    bool reverseArmed = false;
    bool brakeHeld = false;
    float nitro = 100.0f;                       // 0 .. 100
    int32_t targetGear = 0;                     // -1 reverse, 1 .. 5
    int32_t gear = 0;                           // 0 before the first change
    float impactCooldown = 0.0f;                // a crash sound needs it above 1
    int32_t lapCount = 0;
    int32_t nextWaypoint = 0;
    int32_t waypointsPassed = 0;
    float rearGripFactor = 0.0f;                // 0.35 .. 1, last physics step
    float frontGripFactor = 0.0f;               // 0.6 .. 1, last physics step
    PhysVector3 frontWheelAxis;                 // steered forward axis of the front wheels, world
};

extern RaceCar raceCars[RACE_CAR_COUNT];   // 0 is the player's

// The wheel points of every car body: 0, 1 the steered front pair, 2, 3 the
// driven rear pair; 0 and 2 on the +z side.
extern const PhysVector3 wheelOffsets[4];
