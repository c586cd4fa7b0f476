// The pedestrians' ragdolls in the race world. While upright the head is held
// up by a force about its weight, the hands pull toward where the head faces,
// the feet are pressed down and the thighs swing about an axis across the
// facing; the torso is kept turning toward the player's car. A spin of the
// torso above 2.7 knocks it over: every force goes, the joints go slack and it
// lies limp until respawned.
#include "race/pedestrians.h"

#include <cmath>
#include <initializer_list>

#include "gfx/model.h"
#include "gfx/vecmath.h"
#include "platform/heading.h"
#include "platform/random.h"
#include "race/car_models.h"
#include "race/lifecycle.h"
#include "state/frame_clock.h"
#include "state/race_cars.h"

namespace {

// Builds ragdolls of eight boxes and seven joints from two tables and drives them with forces.
// Each update first checks the torso's spin, which may call knockDown; while upright,
// walkTowardPlayer then works out forces and torques into the pedestrian's fields, and applyForces
// hands them to the bodies. A limp pedestrian takes the same last step, with those fields zeroed.
// Bodies and joints belong to raceSimulator: destroy returns them to it, while
// forgetPedestrianBodies only drops the pointers once that world is gone.
constexpr float PI = 3.14159265f;
// The parts are built this much further apart, and larger, than the table.
constexpr float BUILD_SCALE = 1.1f;
constexpr float TORSO_MASS = 3.2f;
constexpr float PART_MASS = 2.4f;
constexpr int32_t FOOT_MATERIAL = 7;   // friction 1
constexpr int32_t BODY_MATERIAL = 8;   // friction 0.5
constexpr int32_t LIMP_MATERIAL = 9;   // friction 0.5
constexpr float RESTING_THRESHOLD = 1.0f;
// Compared with the length of the torso's angular momentum, not its turning speed, so a change to
// TORSO_MASS or the torso's size also changes how hard a knock it takes.
constexpr float KNOCK_DOWN_SPIN = 2.7f;
// The eight masses add up to 3.2 + 7 x 2.4 = 20, which weighs 160 under the race world's gravity
// of 8. This lift is just above that, so the head can carry the whole ragdoll.
constexpr float FULL_LIFT = 161.0f;
constexpr float FULL_WALK_RAMP = 15.0f;

// Both damping lists follow the row order of pedestrianJointTable: neck, arms, thighs, knees. A
// respawned pedestrian gets stiffer knees, 4 instead of 2.
const float buildDamping[PEDESTRIAN_JOINT_COUNT] = {5, 8, 8, 16, 16, 2, 2};
const float respawnDamping[PEDESTRIAN_JOINT_COUNT] = {5, 8, 8, 16, 16, 4, 4};
constexpr float LIMP_DAMPING = 0.1f;

// Drawn model of each body, as indices into pedestrianPartModels.
const int bodyModel[PEDESTRIAN_PART_COUNT] = {0, 1, 2, 3, 6, 7, 8, 9};

// The order must agree with bodyModel, which picks from this list by index: body 4, the right
// thigh, draws entry 6.
const char* const modelFiles[PEDESTRIAN_MODEL_COUNT] = {
    "base/zombies/1/body.ms3d",          "base/zombies/1/head.ms3d",          "base/zombies/1/right_arm.ms3d",
    "base/zombies/1/left_arm.ms3d",      "base/zombies/1/right_forearm.ms3d", "base/zombies/1/left_forearm.ms3d",
    "base/zombies/1/right_thigh.ms3d",   "base/zombies/1/left_thigh.ms3d",    "base/zombies/1/right_leg.ms3d",
    "base/zombies/1/left_leg.ms3d",
};

PhysVector3 v3(float x, float y, float z) { return makePhysVector3(x, y, z); }

PhysVector3 offsetFrom(const PhysVector3& position, const PhysVector3& offset, float scale) {
    PhysVector3 scaled, out;
    scaleVector(scaled, offset, scale);
    addVectors(out, position, scaled);
    return out;
}

PhysQuaternion turnAboutZ(float angle) {
    PhysQuaternion q;
    q.setFromAngleAxis(angle, v3(0, 0, 1));
    return q;
}

// The ragdoll has no separate foot part. The lower legs' boxes meet the ground, so they get the
// material with the higher friction.
bool isFoot(int part) { return part == PART_RIGHT_LOWER_LEG || part == PART_LEFT_LOWER_LEG; }

// A point of a body (its own coordinates) in the world, through its model matrix.
PhysVector3 bodyPoint(const RigidBody* body, float x, float y, float z) {
    const Vector3 p = carBodyMatrix(body->getTransform()).transformPoint(x, y, z);
    return v3(p.x, p.y, p.z);
}

PhysVector3 flattened(PhysVector3 v) {
    v[1] = 0.0f;
    return v;
}

}   // namespace

// Rows are in the order of the PART_ indices, since build and respawn look them up by body number.
// Offsets run from the torso's centre. The arms are upright boxes turned a quarter about z, so
// they stick out sideways: centred 0.65 out and 0.8 long, they span 0.25 to 1.05 before scaling.
const PedestrianPartSpec pedestrianPartTable[PEDESTRIAN_PART_COUNT] = {
    {0, v3(0, 0, 0), v3(0.55f, 0.7f, 0.3f), 0.0f, {}},
    {0, v3(0, 0.65f, 0), v3(0.4f, 0.35f, 0.2f), 0.0f, {}},
    {0, v3(-0.65f, 0.28f, 0), v3(0.25f, 0.8f, 0.2f), -PI / 2, {}},
    {0, v3(0.65f, 0.28f, 0), v3(0.25f, 0.8f, 0.2f), PI / 2, {}},
    {0, v3(-0.2f, -0.6f, 0), v3(0.27f, 0.7f, 0.2f), 0.0f, {}},
    {0, v3(0.2f, -0.6f, 0), v3(0.27f, 0.7f, 0.2f), 0.0f, {}},
    {0, v3(-0.2f, -1.3f, 0), v3(0.3f, 0.8f, 0.3f), 0.0f, {}},
    {0, v3(0.2f, -1.3f, 0), v3(0.3f, 0.8f, 0.3f), 0.0f, {}},
};

// Anchors are measured from the torso's centre in the standing pose, even for the knees, which
// join a lower leg to a thigh. The knee at -0.95 is the thigh's lower end: -0.6 - 0.7 / 2. Its
// limits of -PI / 2 to 0 let it bend one way only from the straight leg.
const PedestrianJointSpec pedestrianJointTable[PEDESTRIAN_JOINT_COUNT] = {
    {PART_HEAD, PART_TORSO, v3(0, 0.35f, 0), 1, 0.0f, -PI / 4, PI / 4, 1, 0.0f, 0},
    {PART_RIGHT_ARM, PART_TORSO, v3(-0.22f, 0.28f, 0), 0, PI, 0.0f, 0.4f * PI, 1, 0.1f, 1},
    {PART_LEFT_ARM, PART_TORSO, v3(0.22f, 0.28f, 0), 0, 0.0f, 0.0f, 0.4f * PI, 1, 0.1f, 1},
    {PART_RIGHT_THIGH, PART_TORSO, v3(-0.2f, -0.32f, 0), 0, 3 * PI / 4, 0.0f, PI / 4, 1, 0.8f, 1},
    {PART_LEFT_THIGH, PART_TORSO, v3(0.2f, -0.32f, 0), 0, PI / 4, 0.0f, PI / 4, 1, 0.8f, 1},
    {PART_RIGHT_LOWER_LEG, PART_RIGHT_THIGH, v3(-0.2f, -0.95f, 0), 1, -PI / 2, -PI / 2, 0.0f, 1, 0.0f, 0},
    {PART_LEFT_LOWER_LEG, PART_LEFT_THIGH, v3(0.2f, -0.95f, 0), 1, -PI / 2, -PI / 2, 0.0f, 1, 0.0f, 0},
};

Pedestrian pedestrians[PEDESTRIAN_RECORDS];
int32_t activePedestrianCount = 8;
Ms3dModel* pedestrianPartModels[PEDESTRIAN_MODEL_COUNT];

void Pedestrian::resetWalk() {
    phaseSeed = gameRand() % 6 + 1;
    const int m = gameRand() % 6 + 1;
    // The two phases start as exact negatives and later move by equal steps in opposite
    // directions, so the thighs' torques stay equal and opposite. A seed of 2 and a factor of 3
    // give 9 and -9 radians.
    rightPhase = float(phaseSeed) * 1.5f * float(m);
    leftPhase = -float(phaseSeed) * 1.5f * float(m);
    upright = true;
    // Starting at the full values lets the pedestrian stand at once, without the gradual rises in
    // walkTowardPlayer.
    lift = FULL_LIFT;
    walkRamp = FULL_WALK_RAMP;
    walkForceScale = 19.36f;
    swingAmplitude = 58.0f;
    swingRate = 0.058f;
    speedLimit = 900.0f;
    turnRate = 1.8f;
    stanceScale = 1.0f;
    walking = 1;
    turnMomentum.setZero();
    swingAxis.setZero();
    pendingImpulse.setZero();
}

// Old pointers are overwritten, not freed, so bodies from an earlier build must already have been
// destroyed or forgotten. On failure everything made so far is given back and all pointers end up
// null.
void Pedestrian::build(const PhysVector3& position) {
    if (!raceSimulator) return;
    resetWalk();
    // Cleared first so that destroy, after a partial build, finds only what this call made.
    for (RigidBody*& b : bodies) b = nullptr;
    for (Constraint*& j : joints) j = nullptr;
    bool complete = true;

    for (int i = 0; i < PEDESTRIAN_PART_COUNT && complete; ++i) {
        const PedestrianPartSpec& part = pedestrianPartTable[i];
        RigidBody* body = bodies[i] = raceSimulator->createRigidBody();
        // A missing body also gives a null box, so the one test below covers both failures.
        Geometry* box = geometries[i] = body ? body->addGeometry() : nullptr;
        if (!box) {
            complete = false;
            break;
        }
        body->setCollideWithinSet(true);
        const float mass = i == PART_TORSO ? TORSO_MASS : PART_MASS;
        if (part.kind == 0) {
            box->setMaterialIndex(isFoot(i) ? FOOT_MATERIAL : BODY_MATERIAL);
            PhysVector3 size;
            scaleVector(size, part.size, BUILD_SCALE);
            box->setBoxSizeFromVector(size);
            body->updateBoundingBox();
            // Uses the enlarged size, so the inertia matches the box that collides.
            body->setInertiaTensor(boxInertiaTensor(size[0], size[1], size[2], mass));
        } else {
            body->updateBoundingBox();
        }
        body->setMass(mass);
        body->setPosition(offsetFrom(position, part.offset, BUILD_SCALE));
        body->setRotationQuaternion(turnAboutZ(part.angle));
        body->setRestingThreshold(RESTING_THRESHOLD);
    }

    for (int j = 0; j < PEDESTRIAN_JOINT_COUNT && complete; ++j) {
        const PedestrianJointSpec& link = pedestrianJointTable[j];
        Constraint* joint = joints[j] = raceSimulator->createConstraint(bodies[link.partA], bodies[link.partB]);
        if (!joint) {
            complete = false;
            break;
        }
        joint->setDampingFactor(buildDamping[j]);
        PhysTransform frame;
        frame.setIdentity();
        // Anchors are scaled like the parts, or the joints would sit off the box ends. The knee
        // lands at -0.95 x 1.1 = -1.045, just where the enlarged thigh ends: -0.66 - 0.385.
        frame.position = offsetFrom(position, link.anchor, BUILD_SCALE);
        frame.position[3] = 1.0f;
        if (link.hinge) {
            joint->setType(CONSTRAINT_HINGE);
            frame.rotation.rows[0] = v3(0, 0, -1);
            frame.rotation.rows[1] = v3(-1, 0, 0);
            frame.rotation.rows[2] = v3(0, 1, 0);
        } else {
            joint->setType(CONSTRAINT_BALL);
            frame.rotation = turnAboutZ(link.angle).toMatrix();
        }
        joint->setWorldFrame(frame);
        if (link.partA == PART_RIGHT_THIGH || link.partA == PART_LEFT_THIGH) {
            // The hips' frame in the torso is tipped forward by 0.3 pi as well.
            PhysTransform toTorso = bodies[PART_TORSO]->getTransform();
            // Frame B is the torso's side of the joint, so the tipped frame has to be expressed in
            // the torso's coordinates; the inverted transform carries it there. The anchor point
            // itself stays where it was, and only the orientation is tipped.
            toTorso.inverse();
            PhysQuaternion tip, both;
            tip.setFromAngleAxis(-0.3f * PI, v3(1, 0, 0));
            multiplyQuaternions(both, tip, turnAboutZ(link.angle));
            PhysTransform inTorso;
            multiplyMatrices(inTorso.rotation, toTorso.rotation, both.toMatrix());
            toTorso.transformPoint(inTorso.position, frame.position);
            inTorso.position[3] = 1.0f;
            joint->setFrameB(inTorso);
        }
        joint->setFirstLimitLower(link.limitLow);
        joint->setFirstLimitUpper(link.limitHigh);
        if (link.limitOn) joint->enableFirstLimit(true);
        if (link.secondLimitOn) {
            joint->setSecondLimitValue(link.secondLimit);
            joint->enableSecondLimit(true);
        }
        joint->setIterationCount(2);
        joint->enable(true);
    }

    if (!complete) {
        // A full world: keep nothing rather than half a pedestrian.
        destroy();
        return;
    }
    // Kept for respawn, which must put each part back at its built angle, such as the arms'
    // quarter turn.
    for (int i = 0; i < PEDESTRIAN_PART_COUNT; ++i) startRotations[i] = bodies[i]->getRotation();
}

// Reuses the existing bodies and joints. Damping and materials have to be set again because
// knockDown made every joint slack and gave every box the limp material.
void Pedestrian::respawn(const PhysVector3& position) {
    if (!built()) return;
    resetWalk();
    for (int j = 0; j < PEDESTRIAN_JOINT_COUNT; ++j) joints[j]->setDampingFactor(respawnDamping[j]);
    for (int i = 0; i < PEDESTRIAN_PART_COUNT; ++i) {
        geometries[i]->setMaterialIndex(isFoot(i) ? FOOT_MATERIAL : BODY_MATERIAL);
        bodies[i]->setPosition(offsetFrom(position, pedestrianPartTable[i].offset, 1.0f));
        bodies[i]->setRotation(startRotations[i]);
        bodies[i]->setVelocity(v3(0, 0, 0));
    }
}

// Zeroing the fields once is enough: with upright false, update no longer calls walkTowardPlayer,
// so nothing fills them again before a respawn. A zero stanceScale also cancels the thighs'
// sideways forces, although headSide keeps its last value.
void Pedestrian::knockDown() {
    upright = false;
    liftForce.setZero();
    walkForce.setZero();
    swingAxis.setZero();
    footForce.setZero();
    turnMomentum.setZero();
    lift = liftAccumulator = walkAccumulator = walkRamp = walkForceScale = 0.0f;
    rightSwingTorque = leftSwingTorque = stanceScale = 0.0f;
    for (Constraint* j : joints) j->setDampingFactor(LIMP_DAMPING);
    for (Geometry* g : geometries) g->setMaterialIndex(LIMP_MATERIAL);
    // Spent by applyForces within the same update. On parts of mass 2.4 it adds an upward speed of
    // about 8.3 to the head and to each arm.
    pendingImpulse = v3(0, 20, 0);
}

// Fills in the forces that applyForces uses afterwards; only the torso's velocity is set on the
// body right here.
void Pedestrian::walkTowardPlayer(const PhysVector3& player) {
    const float dt = timeFactor;
    RigidBody* head = bodies[PART_HEAD];
    headRotation = head->getRotation();
    headRotation.getRows(headSide, headUp, facing);
    // Normalised before the height is dropped, so a tilted head leaves a shorter facing and a
    // weaker walk. Tipped by 60 degrees, its length is 0.5 and the forward pull halves from 19.36
    // to 9.68.
    facing.normalize();
    facing[1] = 0.0f;

    velocityScratch = head->getVelocity();
    // Later compared in thousandths: the speedLimit of 900 means a head speed of 0.9.
    headSpeed = absFloat(float(vectorLength(velocityScratch)));

    headPosition = flattened(head->getPosition());
    PhysVector3 toPlayer;
    subtractVectors(toPlayer, flattened(player), headPosition);
    toPlayer.normalize();

    angleToPlayer = float(headingDifferencePrecise(toPlayer, facing));
    // Only the sign of the angle counts, so the turn has one strength: 0.8 x 1.8 = 1.44. That must
    // stay below KNOCK_DOWN_SPIN, or steering alone could topple the pedestrian. At exactly 0 the
    // previous turn is kept.
    if (angleToPlayer < 0.0f) turnMomentum[1] = 0.8f * turnRate;
    if (angleToPlayer > 0.0f) turnMomentum[1] = -0.8f * turnRate;

    // Rises as a square root, fast at first and then slower. From zero it needs 161 x 161 / 5,
    // about 5184 units of time factor, to reach full lift.
    if (lift < FULL_LIFT) {
        liftAccumulator += 5.0f * dt;
        lift = std::sqrt(liftAccumulator);
    }
    liftForce = v3(0, lift, 0);
    if (walkRamp < FULL_WALK_RAMP && headSpeed * 1000.0f < 600.0f) {
        walkAccumulator += dt;
        walkRamp = std::sqrt(walkAccumulator);
    }

    // Past the speed limit the torso is stopped; below it, it keeps up with the head.
    if (headSpeed * 1000.0f >= speedLimit)
        velocityScratch.setZero();
    else
        velocityScratch[1] = 0.0f;
    // Both branches leave no vertical part, so any rise or fall of the torso is cancelled at each
    // update.
    bodies[PART_TORSO]->setVelocity(velocityScratch);

    walkForce = v3(facing[0] * walkForceScale, 0.5f * walkRamp, facing[2] * walkForceScale);
    footForce = v3(0, -70, 0);

    // The legs swing only once the lift has practically reached its full 161. A full swing takes 2
    // pi / 0.058, about 108 units of time factor. The axis is the facing turned a quarter about
    // the vertical: facing +z gives an axis along +x.
    if (lift > 160.0f && walking != 0) {
        rightPhase -= dt * swingRate;
        rightSwingTorque = std::sin(rightPhase) * swingAmplitude;
        leftPhase += dt * swingRate;
        leftSwingTorque = std::sin(leftPhase) * swingAmplitude;
        swingAxis = v3(facing[2], 0, -facing[0]);
    }
}

void Pedestrian::applyForces() {
    bodies[PART_TORSO]->setAngularMomentum(turnMomentum);
    bodies[PART_HEAD]->setForce(liftForce);

    // The point lies near the outer end of the turned arm, where the hand is. Each hand gets the
    // whole walkForce, so the total pull is double.
    for (int arm : {PART_RIGHT_ARM, PART_LEFT_ARM})
        bodies[arm]->setForceAtPoint(walkForce, bodyPoint(bodies[arm], 0.0f, -0.4f, 0.0f));

    PhysVector3 stance, torque;
    // Equal and opposite forces on the thighs hold the legs apart without pushing the pedestrian
    // sideways overall.
    scaleVector(stance, headSide, 12.0f * stanceScale);
    PhysVector3 outward;
    negateVector(outward, stance);
    bodies[PART_RIGHT_THIGH]->setForce(outward);
    bodies[PART_LEFT_THIGH]->setForce(stance);
    scaleVector(torque, swingAxis, rightSwingTorque);
    bodies[PART_RIGHT_THIGH]->setTorque(torque);
    scaleVector(torque, swingAxis, leftSwingTorque);
    bodies[PART_LEFT_THIGH]->setTorque(torque);

    for (int leg : {PART_RIGHT_LOWER_LEG, PART_LEFT_LOWER_LEG})
        bodies[leg]->setForceAtPoint(footForce, bodyPoint(bodies[leg], 0.0f, -0.4f, 0.0f));

    // Cleared right after use, so that a knock gives one push and not one per update.
    for (int part : {PART_HEAD, PART_RIGHT_ARM, PART_LEFT_ARM}) bodies[part]->applyImpulse(pendingImpulse);
    pendingImpulse.setZero();
}

void Pedestrian::update() {
    if (!built()) return;
    // Must be read before applyForces, which overwrites the torso's angular momentum and with it
    // any spin a collision has caused.
    torsoSpin = absFloat(float(vectorLength(bodies[PART_TORSO]->getAngularMomentum())));
    if (torsoSpin > KNOCK_DOWN_SPIN && upright) knockDown();
    // Without a player's car there is nothing to walk toward.
    if (upright && raceCars[0].body) walkTowardPlayer(raceCars[0].body->getPosition());
    applyForces();
}

void Pedestrian::draw() {
    if (!built()) return;
    for (int i = 0; i < PEDESTRIAN_PART_COUNT; ++i)
        drawLitModel(pedestrianPartModels[bodyModel[i]], carBodyMatrix(bodies[i]->getTransform()), Matrix4(), false);
}

// Joints go before the bodies they connect. Null entries are skipped, so this also works on a
// partial build. The geometries are not freed one by one; only their pointers are cleared.
void Pedestrian::destroy() {
    for (Constraint*& j : joints) {
        if (j && raceSimulator) raceSimulator->freeConstraint(j);
        j = nullptr;
    }
    for (RigidBody*& b : bodies) {
        if (b && raceSimulator) raceSimulator->freeRigidBody(b);
        b = nullptr;
    }
    for (Geometry*& g : geometries) g = nullptr;
}

void loadPedestrianModels() {
    for (int i = 0; i < PEDESTRIAN_MODEL_COUNT; ++i) {
        // The global array starts out null and deleting null does nothing, so the first call works
        // like later ones, which replace the models.
        delete pedestrianPartModels[i];
        pedestrianPartModels[i] = new Ms3dModel();
        pedestrianPartModels[i]->load(modelFiles[i]);
        pedestrianPartModels[i]->loadMaterialTextures();
    }
}

// Goes through every record, not just activePedestrianCount of them, so no pointer into the
// destroyed world survives.
void forgetPedestrianBodies() {
    for (Pedestrian& p : pedestrians) {
        for (RigidBody*& b : p.bodies) b = nullptr;
        for (Constraint*& j : p.joints) j = nullptr;
        for (Geometry*& g : p.geometries) g = nullptr;
    }
}
