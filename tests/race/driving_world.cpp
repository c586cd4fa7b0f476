#include "driving_world.h"

#include <algorithm>
#include <cmath>

#include "app/frame.h"
#include "app/globals.h"
#include "app/settings.h"
#include "frontend/race_selection.h"
#include "race/ai_driving.h"
#include "race/camera.h"
#include "race/lifecycle.h"
#include "race/places.h"
#include "race/player_driving.h"
#include "race/race_car.h"
#include "race/waypoints.h"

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
            const int i00 = r * (tiles + 1) + c, i01 = i00 + 1, i10 = i00 + tiles + 1, i11 = i10 + 1;
            // Both windings, so the ground is solid whichever way the kit reads them.
            addTriangle(i00, i10, i11);
            addTriangle(i00, i11, i01);
        }
    for (const TestWall& w : walls) {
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
        const int n = std::max(1, int(length / spacing));
        for (int k = 0; k < n; ++k) {
            const float t = float(k) / float(n);
            points.push_back(makePhysVector3(ax + t * (bx - ax), 0.0f, az + t * (bz - az)));
        }
    }
    return points;
}

namespace {
void stepDriving() {
    if (raceCars[0].body) raceCars[0].updatePlayer(timeFactor);
    for (int i = 1; i < RACE_CAR_COUNT; ++i)
        if (raceCars[i].body) raceCars[i].updateAi(timeFactor);
    for (RaceCar& car : raceCars)
        if (car.body) car.frontWheelAxis = frontWheelAxisFor(car.body->getRotation(), car.steering);
    raceSimulator->advance(timeFactor * 0.028f, 4);
}
}  // namespace

void runRaceFrames(int frames, float timeFactorValue) {
    timeFactor = timeFactorValue;
    for (int f = 0; f < frames; ++f) {
        updatePlaceTable();
        stepDriving();
    }
}

void destroyWorld() {
    if (raceSimulator) Simulator::destroy(raceSimulator);
    raceSimulator = nullptr;
    for (RaceCar& car : raceCars) car.body = nullptr;
}

float carSpeed(int i) { return raceCars[i].body->getVelocity().length(); }
PhysVector3 carPosition(int i) { return raceCars[i].body->getPosition(); }
PhysVector3 carForward(int i) { return raceCars[i].body->getRotation().row(0); }
