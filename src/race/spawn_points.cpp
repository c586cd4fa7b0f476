/*
 * Keeps the table of places where pedestrians may appear and moves distant pedestrians to them.
 * Loading fills the table from a map's file and saving writes it back to the same map. Sorting
 * stores each point's squared distance to the player's car and puts the nearest first. The respawn
 * step relies on that order and on those stored distances, so the sort has to run before it, and
 * again as the car moves. Both do nothing while car 0 has no body.
 */
#include "race/spawn_points.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "platform/byte_reader.h"
#include "platform/byte_writer.h"
#include "platform/physics.h"
#include "race/map_files.h"
#include "race/pedestrians.h"
#include "state/race_cars.h"
#include "state/settings.h"

PedestrianSpawnPoint spawnPoints[SPAWN_POINT_CAPACITY];
int32_t spawnPointCount = 0;
int32_t savedSpawnPointCount = 0;
int32_t spawnPointMap = 0;

namespace {

constexpr size_t POINT_BYTES = 12;

float squaredDistance(const PedestrianSpawnPoint& p, const PhysVector3& to) {
    const float dx = p.x - to[0], dy = p.y - to[1], dz = p.z - to[2];
    return dx * dx + dy * dy + dz * dz;
}

float squaredDistance(const PhysVector3& a, const PhysVector3& b) {
    const float dx = a[0] - b[0], dy = a[1] - b[1], dz = a[2] - b[2];
    return dx * dx + dy * dy + dz * dz;
}

}   // namespace

void readSpawnPoints(const uint8_t* data, size_t size) {
    ByteReader reader(data, data ? size : 0);
    const int32_t count = reader.i32();
    const size_t whole = reader.remaining() / POINT_BYTES;
    // The count in the file is not relied on: a negative one becomes 0, and a count of 5 followed
    // by 30 bytes yields two points, since a point takes 12.
    spawnPointCount = int32_t(std::min<size_t>({size_t(std::max(count, 0)), whole, size_t(SPAWN_POINT_CAPACITY)}));
    for (int32_t k = 0; k < spawnPointCount; ++k) {
        PedestrianSpawnPoint& p = spawnPoints[k];
        p.x = reader.f32();
        p.y = reader.f32();
        p.z = reader.f32();
        p.active = false;
    }
    savedSpawnPointCount = spawnPointCount;
}

void loadSpawnPoints(int mapNumber) {
    std::vector<uint8_t> bytes;
    if (!isMapNumber(mapNumber) || !readWholeFile(mapFile(mapNumber, "points/dudes.dat").c_str(), bytes)) {
        spawnPointCount = savedSpawnPointCount = 0;
        spawnPointMap = 0;
        return;
    }
    readSpawnPoints(bytes.data(), bytes.size());
    spawnPointMap = mapNumber;
}

void saveSpawnPoints() {
    // The live count is reset to the saved one even when no map is set and nothing gets written.
    spawnPointCount = std::clamp(savedSpawnPointCount, 0, SPAWN_POINT_CAPACITY);
    if (!isMapNumber(spawnPointMap)) return;
    std::vector<uint8_t> out;
    appendU32(out, uint32_t(spawnPointCount));
    for (int32_t k = 0; k < spawnPointCount; ++k) {
        appendF32(out, spawnPoints[k].x);
        appendF32(out, spawnPoints[k].y);
        appendF32(out, spawnPoints[k].z);
    }
    replaceFileSafely(mapFile(spawnPointMap, "points/dudes.dat"), out.data(), out.size());
}

void sortSpawnPoints() {
    if (!raceCars[0].body) return;
    const PhysVector3 player = raceCars[0].body->getPosition();
    const int32_t count = std::clamp(spawnPointCount, 0, SPAWN_POINT_CAPACITY);
    // All distances are refreshed before the sort compares them. The swaps move whole records, so
    // active travels with its point.
    for (int32_t k = 0; k < count; ++k) spawnPoints[k].playerDistanceSquared = squaredDistance(spawnPoints[k], player);
    for (int32_t i = 0; i + 1 < count; ++i)
        for (int32_t j = i + 1; j < count; ++j)
            if (spawnPoints[i].playerDistanceSquared > spawnPoints[j].playerDistanceSquared)
                std::swap(spawnPoints[i], spawnPoints[j]);
    // A point that drops out of the nearest group becomes free again and can be used when the car
    // comes back to it.
    for (int32_t k = activePedestrianCount; k < count; ++k) spawnPoints[k].active = false;
}

void respawnFarPedestrians() {
    if (!raceCars[0].body) return;
    const PhysVector3 player = raceCars[0].body->getPosition();
    // Only points that were read: the table past them holds nothing of this map.
    const int32_t usable = std::min(activePedestrianCount, std::clamp(spawnPointCount, 0, SPAWN_POINT_CAPACITY));
    // The farthest pedestrian, found once: nothing moves until one is sent.
    int farthest = -1;
    float farthestDistance = 0.0f;
    bool farthestFound = false;
    for (int32_t i = 0; i < usable; ++i) {
        PedestrianSpawnPoint& point = spawnPoints[i];
        // 900 is 30 squared; distances stay squared throughout, which spares the square roots. The
        // negated test also skips a NaN distance.
        if (point.active || !(point.playerDistanceSquared > 900.0f)) continue;
        if (!farthestFound) {
            farthestFound = true;
            for (int k = 0; k < activePedestrianCount; ++k) {
                const RigidBody* torso = pedestrians[k].bodies[0];
                // A slot without a torso has not been built and cannot be moved.
                if (!torso) continue;
                const float d = squaredDistance(torso->getPosition(), player);
                if (d > farthestDistance) {
                    farthest = k;
                    farthestDistance = d;
                }
            }
        }
        // farthest stays -1 when no pedestrian is built. The strict comparison ensures that a move
        // always brings the pedestrian nearer to the car.
        if (farthest >= 0 && farthestDistance > point.playerDistanceSquared) {
            point.active = true;
            Pedestrian& p = pedestrians[farthest];
            p.spawnPosition = makePhysVector3(point.x, point.y + 1.0f, point.z);
            p.respawn(p.spawnPosition);
            return;
        }
    }
}
