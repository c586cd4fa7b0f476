// Pedestrians of the race maps: ragdolls of eight boxes (torso, head, two
// arms, two thighs, two lower legs) held by seven joints. Standing, forces
// walk one toward the player's car with a swing of the legs; a hard blow
// knocks it over and it goes limp until it is placed again. Each part is
// drawn with a model of its own. Nothing in the game's flow starts them: only
// the records exist, zero-filled.
#pragma once
#include <cstdint>

#include "platform/physics.h"

class Ms3dModel;

constexpr int PEDESTRIAN_PART_COUNT = 8;
constexpr int PEDESTRIAN_JOINT_COUNT = 7;
constexpr int PEDESTRIAN_MODEL_COUNT = 10;
constexpr int PEDESTRIAN_RECORDS = 10;

// Body indices, in the order of pedestrianPartTable.
enum PedestrianPart {
    PART_TORSO,
    PART_HEAD,
    PART_RIGHT_ARM,
    PART_LEFT_ARM,
    PART_RIGHT_THIGH,
    PART_LEFT_THIGH,
    PART_RIGHT_LOWER_LEG,
    PART_LEFT_LOWER_LEG,
};

// One part: its offset from the pedestrian's position, its box (full sizes)
// and its turn about z in radians; right is -x. A part whose kind is not 0
// gets no material, box size or inertia; spare is not read.
struct PedestrianPartSpec {
    int32_t kind;
    PhysVector3 offset;
    PhysVector3 size;
    float angle;
    PhysVector3 spare;
};

// One joint between two parts, anchored at an offset from the pedestrian's
// position: a hinge when hinge is not 0, else a ball joint turned by angle
// about z; the first limit and the second limit value are switched on by
// their flags.
struct PedestrianJointSpec {
    int32_t partA, partB;
    PhysVector3 anchor;
    int32_t hinge;
    float angle;
    float limitLow, limitHigh;
    int32_t limitOn;
    float secondLimit;
    int32_t secondLimitOn;
};

extern const PedestrianPartSpec pedestrianPartTable[PEDESTRIAN_PART_COUNT];
extern const PedestrianJointSpec pedestrianJointTable[PEDESTRIAN_JOINT_COUNT];

// A plain record: its constructor does nothing, so the global array starts
// zero-filled, and a pedestrian exists in the race world between build and
// destroy.
struct Pedestrian {
    RigidBody* bodies[PEDESTRIAN_PART_COUNT];   // in the order of pedestrianPartTable
    PhysVector3 walkForce;                      // at both hands
    PhysVector3 liftForce;                      // (0, lift, 0), on the head
    PhysVector3 swingAxis;                      // horizontal, across the facing; the thigh torques act about it
    PhysVector3 turnMomentum;                   // given to the torso every update
    PhysMatrix3 headRotation;
    PhysVector3 headSide, headUp, facing;       // headRotation's rows; facing flattened
    PhysVector3 pendingImpulse;                 // on the head and both arms, once
    PhysMatrix3 startRotations[PEDESTRIAN_PART_COUNT];
    float lift;
    float walkRamp;
    float liftAccumulator, walkAccumulator;
    float rightSwingTorque, rightPhase;
    float leftSwingTorque, leftPhase;
    bool upright;
    float torsoSpin;
    float headSpeed;
    PhysVector3 spawnPosition;
    PhysVector3 velocityScratch;
    float walkForceScale;
    PhysVector3 headPosition;
    int32_t walking;
    float angleToPlayer;
    float swingAmplitude, swingRate;
    float speedLimit;
    float turnRate;
    PhysVector3 footForce;
    int32_t phaseSeed;
    float stanceScale;
    Constraint* joints[PEDESTRIAN_JOINT_COUNT];   // in the order of pedestrianJointTable
    Geometry* geometries[PEDESTRIAN_PART_COUNT];

    // Makes the eight bodies and seven joints in raceSimulator around the
    // position, parts spaced 1.1 times the table. When the world has no room
    // for all of them nothing is kept.
    void build(const PhysVector3& position);
    // Upright again, in the starting pose at the position (the table's
    // offsets as they stand), at rest, joints as built.
    void respawn(const PhysVector3& position);
    // One step of walking toward the player's car, or of lying limp.
    void update();
    // The eight parts with their models, with the Light program bound.
    void draw();
    // Returns the joints, then the bodies, to raceSimulator and forgets them.
    void destroy();
    bool built() const { return bodies[PART_TORSO] != nullptr; }

private:
    void resetWalk();
    void knockDown();
    void walkTowardPlayer(const PhysVector3& player);
    void applyForces();
};

extern Pedestrian pedestrians[PEDESTRIAN_RECORDS];
// The pedestrians the spawn points use: 0 to 7.
extern int32_t activePedestrianCount;
// body, head, right_arm, left_arm, right_forearm, left_forearm, right_thigh,
// left_thigh, right_leg, left_leg under base/zombies/1/ (the forearms are not drawn).
extern Ms3dModel* pedestrianPartModels[PEDESTRIAN_MODEL_COUNT];

void loadPedestrianModels();
// Forgets every pedestrian's bodies and joints: the race world that held them is gone.
void forgetPedestrianBodies();
