/*
 * Builds and drives a race through the game's own globals, so one world stands at a time. A test
 * calls resetDrivingState first, then buildFlatWorld, then placeCar, which creates its body in the
 * simulator just built, and setCourse if the cars need waypoints. Frames then come from
 * runRaceFrames, which leaves the keys as the test set them, or from driveScriptedRace, where
 * ScriptedPlayer writes them before each step. destroyWorld has to end the run before another
 * world is built, because buildFlatWorld and resetDrivingState overwrite the old pointers without
 * freeing anything.
 */
#include "driving_world.h"

#include <algorithm>
#include <cmath>

#include "platform/heading.h"
#include "race/ai_driving.h"
#include "race/camera.h"
#include "race/lifecycle.h"
#include "race/places.h"
#include "race/player_driving.h"
#include "race/race_car.h"
#include "race/waypoints.h"
#include "state/frame_clock.h"
#include "state/game_state.h"
#include "state/race_selection.h"
#include "state/settings.h"

void resetDrivingState() {
    for (int i = 0; i < RACE_CAR_COUNT; ++i) {
        raceCars[i] = RaceCar();
        raceCars[i].body = nullptr;
    }
    std::fill(std::begin(keys), std::end(keys), false);
    soundOn = false;
    playerPower = 0.5f;
    timeFactor = 1.0f;
    playerSpeed = hudSpeed = throttleBlend = playerSkid = playerDrift = driftScore = 0.0f;
    aiSkid = 0.0f;
    countdownActive = false;
    raceFinished = false;
    raceLapCount = 1;
    playerPlace = 4;
    raceClock = lapClock = bestLap = RaceClock{};
    waypointCount = 0;
    cameraHeading = {-5.5f, -1.0f};
    cameraHeadingTarget = {1.0f, 0.0f};
    cameraMode = 0;
    for (int i = 0; i < RACE_CAR_COUNT; ++i) placeTable[i] = {i, 0};
}

void buildFlatWorld(float halfSize, const std::vector<TestWall>& walls) {
    SimulatorSizeInfo sizes;
    sizes.rigidBodiesCount = 80;
    sizes.animatedBodyCount = 1;
    sizes.rigidParticleCount = 0;
    sizes.overlapPairCount = 3240;
    sizes.geometriesCount = 89;
    sizes.constraintsCount = 448;
    sizes.terrainTreeStartNodes = 200;
    raceSimulator = Simulator::create(sizes, nullptr, makePhysVector3(0.0f, -8.0f, 0.0f));
    for (int i = 0; i <= 4; ++i) raceSimulator->setMaterial(i, 0.0f, 0.1f);
    raceSimulator->setMaterial(7, 1.0f, 0.1f);
    raceSimulator->setMaterial(8, 0.5f, 0.1f);
    raceSimulator->setMaterial(9, 0.5f, 0.1f);

    // Ground in tiles, so no triangle is much larger than a street block.
    const int tiles = std::max(1, int(std::ceil(2.0f * halfSize / 100.0f)));
    // A halfSize of 300 gives 6 tiles of 100, and 120 gives ceil(2.4) = 3 tiles of 80. At least
    // one tile is kept, so the division is never by zero.
    const float step = 2.0f * halfSize / float(tiles);
    std::vector<PhysVector3> vertices;
    std::vector<TerrainTriangle> triangles;
    for (int r = 0; r <= tiles; ++r)
        for (int c = 0; c <= tiles; ++c)
            vertices.push_back(makePhysVector3(-halfSize + c * step, 0.0f, -halfSize + r * step));
    auto addTriangle = [&](int a, int b, int c) {
        TerrainTriangle t;
        t.indices[0] = a;
        t.indices[1] = b;
        t.indices[2] = c;
        t.materialId = 0;
        triangles.push_back(t);
    };
    for (int r = 0; r < tiles; ++r)
        for (int c = 0; c < tiles; ++c) {
            // Relies on the vertices being pushed row by row, tiles + 1 to a row. With 6 tiles, r
            // = 1 and c = 2 give corners 9, 10, 16 and 17.
            const int i00 = r * (tiles + 1) + c, i01 = i00 + 1, i10 = i00 + tiles + 1, i11 = i10 + 1;
            // Both windings, so the ground is solid whichever way the kit reads them.
            addTriangle(i00, i10, i11);
            addTriangle(i00, i11, i01);
        }
    for (const TestWall& w : walls) {
        // Taken before the wall's four corners are pushed: bottom start, bottom end, top end, top
        // start. The bottom lies at -1, below the ground, so no gap opens at y = 0.
        const int base = int(vertices.size());
        vertices.push_back(makePhysVector3(w.x0, -1.0f, w.z0));
        vertices.push_back(makePhysVector3(w.x1, -1.0f, w.z1));
        vertices.push_back(makePhysVector3(w.x1, w.height, w.z1));
        vertices.push_back(makePhysVector3(w.x0, w.height, w.z0));
        addTriangle(base, base + 1, base + 2);
        addTriangle(base, base + 2, base + 3);
        addTriangle(base, base + 2, base + 1);
        addTriangle(base, base + 3, base + 2);
    }
    TerrainMesh mesh;
    // The pointers are taken after the last push_back, since a growing vector moves its storage.
    mesh.vertices = vertices.data();
    mesh.vertexCount = int32_t(vertices.size());
    mesh.triangles = triangles.data();
    mesh.triangleCount = int32_t(triangles.size());
    raceSimulator->setTerrainMesh(mesh);
}

void placeCar(int i, const PhysVector3& p, int model) {
    RaceCar& car = raceCars[i];
    car.modelIndex = model;
    car.carIndex = i;
    car.createBody(raceSimulator, p);
    car.startRotation = car.body->getRotation();
    car.aiTargetWaypoint = car.waypointsPassed = car.nextWaypoint = car.lapCount = 0;
    car.engineForce = 0.0f;
    car.steering = 0.0f;
}

void setCourse(const std::vector<PhysVector3>& points) {
    // Points past MAX_WAYPOINTS are dropped. An empty list leaves a count of 0, on which
    // chooseKeys presses nothing.
    waypointCount = int32_t(std::min<size_t>(points.size(), MAX_WAYPOINTS));
    for (int i = 0; i < waypointCount; ++i) {
        waypoints[i] = Waypoint{};
        waypoints[i].x = points[i][0];
        waypoints[i].y = points[i][1];
        waypoints[i].z = points[i][2];
    }
}

std::vector<PhysVector3> rectangleCourse(float x0, float z0, float x1, float z1, float spacing) {
    // Corners in order: along +x, then toward -z (a left turn), back along -x, back to the start.
    const float corners[5][2] = {{x0, z0}, {x1, z0}, {x1, z1}, {x0, z1}, {x0, z0}};
    std::vector<PhysVector3> points;
    for (int side = 0; side < 4; ++side) {
        const float ax = corners[side][0], az = corners[side][1];
        const float bx = corners[side + 1][0], bz = corners[side + 1][1];
        const float length = std::hypot(bx - ax, bz - az);
        // Rounds down, so points on a side of 100 at spacing 30 stand 33.3 apart, in 3 steps. The
        // end corner is left to the next side, which keeps corners from appearing twice. Spacing
        // must be above zero.
        const int n = std::max(1, int(length / spacing));
        for (int k = 0; k < n; ++k) {
            const float t = float(k) / float(n);
            points.push_back(makePhysVector3(ax + t * (bx - ax), 0.0f, az + t * (bz - az)));
        }
    }
    return points;
}

void runRaceFrames(int frames, float timeFactorValue) {
    timeFactor = timeFactorValue;
    for (int f = 0; f < frames; ++f) {
        updatePlaceTable();
        stepRace();
    }
}

void destroyWorld() {
    // The check lets a teardown run after a set-up that stopped before building the world.
    if (raceSimulator) Simulator::destroy(raceSimulator);
    raceSimulator = nullptr;
    for (RaceCar& car : raceCars) car.body = nullptr;
}

float carSpeed(int i) { return raceCars[i].body->getVelocity().length(); }
PhysVector3 carPosition(int i) { return raceCars[i].body->getPosition(); }
PhysVector3 carForward(int i) { return raceCars[i].body->getRotation().row(0); }

void ScriptedPlayer::chooseKeys() {
    keys[KEY_THROTTLE] = keys[KEY_BRAKE] = keys[KEY_LEFT] = keys[KEY_RIGHT] = keys[KEY_NITRO] = false;
    const RaceCar& car = raceCars[0];
    if (!car.body || waypointCount <= 0) return;
    const PhysVector3 p = car.body->getPosition();
    const PhysVector3 forward = car.body->getRotation().row(0);
    const float s = car.body->getVelocity().length();
    // Look one waypoint further once the next one is close.
    int target = car.nextWaypoint;
    const Waypoint& next = waypoints[target];
    // Measured flat, ignoring height. The aim moves on at 20, a little before the car itself
    // counts the waypoint as reached.
    if (std::hypot(next.x - p[0], next.z - p[2]) < 20.0f) target = nextWaypointIndex(target);
    const Waypoint& w = waypoints[target];
    const PhysVector3 toTarget = makePhysVector3(w.x - p[0], 0.0f, w.z - p[2]);
    const PhysVector3 flatForward = makePhysVector3(forward[0], 0.0f, forward[2]);
    const double angle = headingDifference(flatForward, toTarget);

    if (reverseFrames_ > 0) {
        // Backing out: tap the brake to set the latch, let go, then hold it
        // with the wheels turned the other way.
        --reverseFrames_;
        // From 155 the count gives 4 frames of brake, 5 with no key, then 146 of brake with
        // steering.
        if (reverseFrames_ > 150)
            keys[KEY_BRAKE] = true;
        else if (reverseFrames_ > 145)
            ;
        else {
            keys[KEY_BRAKE] = true;
            // A positive angle means the target is to the left; when backing, right lock swings
            // the nose that way.
            keys[angle > 0 ? KEY_RIGHT : KEY_LEFT] = true;
        }
        return;
    }
    // Counts slow frames in a row. The countdown resets it, so waiting on the grid is not taken
    // for being stuck.
    slowFrames_ = s < 1.0f && !countdownActive ? slowFrames_ + 1 : 0;
    if (slowFrames_ > 200) {
        slowFrames_ = 0;
        reverseFrames_ = 155;
        return;
    }

    // Taps the keys to hold the wheel near the angle the bend asks for.
    const float wanted = std::clamp(float(angle) * 0.8f, -0.7f, 0.7f);
    // An angle of 0.5 asks for 0.4: left is pressed below 0.36, right above 0.44. The band between
    // stops the keys from alternating every frame.
    if (car.steering < wanted - 0.04f) keys[KEY_LEFT] = true;
    if (car.steering > wanted + 0.04f) keys[KEY_RIGHT] = true;
    // The sharpest bend within the distance the car needs to slow to 9 (the
    // brakes take about 2 units of speed a second).
    const float brakingDistance = 15.0f + std::max(0.0f, (s * s - 81.0f) / 4.0f) * 0.4f;
    // At speed 20 the distance above is 15 + 79.75 x 0.4 = 46.9; at 9 or less it stays 15.
    double bend = std::fabs(angle);
    // The count n ends the walk after one lap of the ring, even when every waypoint is within
    // braking distance.
    for (int k = target, n = 0; n < waypointCount; ++n) {
        const int after = nextWaypointIndex(k);
        const Waypoint& a = waypoints[k];
        const Waypoint& b = waypoints[after];
        if (std::hypot(a.x - p[0], a.z - p[2]) > brakingDistance) break;
        const Waypoint& before = waypoints[previousWaypointIndex(k)];
        const double turn = headingDifference(makePhysVector3(a.x - before.x, 0.0f, a.z - before.z),
                                              makePhysVector3(b.x - a.x, 0.0f, b.z - a.z));
        bend = std::max(bend, std::fabs(turn));
        k = after;
    }
    // A bend of 0.6 brakes at speed 10 and takes throttle at 7. A bend of 1.2 brakes at 10, coasts
    // at 7 and takes throttle at 5.
    if (bend > 0.4 && s > 8.0f)
        keys[KEY_BRAKE] = true;
    else if (bend < 0.9 || s < 6.0f)
        keys[KEY_THROTTLE] = true;
    if (bend < 0.1 && s > 8.0f) keys[KEY_NITRO] = true;
}

RaceOutcome driveScriptedRace(int frameLimit, float timeFactorValue) {
    RaceOutcome outcome;
    ScriptedPlayer player;
    timeFactor = timeFactorValue;
    while (!raceFinished && outcome.frames < frameLimit) {
        int passed[RACE_CAR_COUNT];
        // Copied before the step, which can change the counts in the finishing frame, so the
        // outcome compares the cars as the place table last saw them.
        for (int i = 0; i < RACE_CAR_COUNT; ++i) passed[i] = raceCars[i].waypointsPassed;
        player.chooseKeys();
        updatePlaceTable();
        stepRace();
        ++outcome.frames;
        if (raceFinished) {
            outcome.finished = true;
            outcome.placeAtFinish = playerPlace;
            for (int i = 1; i < RACE_CAR_COUNT; ++i) {
                if (passed[i] > passed[0]) ++outcome.carsAheadAtFinish;
                if (passed[i] == passed[0]) ++outcome.carsLevelAtFinish;
            }
        }
    }
    // Releases the keys so that later frames are not driven by the last choice.
    std::fill(std::begin(keys), std::end(keys), false);
    return outcome;
}
