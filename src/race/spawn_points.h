// Where the pedestrians may appear on a map (base/maps/N/points/dudes.dat),
// ordered by their distance to the player's car, and the rule that moves a
// pedestrian left far behind to a free point near it. Nothing in the game's
// flow uses them yet.
#pragma once
#include <cstddef>
#include <cstdint>

constexpr int SPAWN_POINT_CAPACITY = 1000;

struct PedestrianSpawnPoint {
    bool active = false;                 // a pedestrian has been sent here
    float x = 0.0f, y = 0.0f, z = 0.0f;   // world coordinates
    float playerDistanceSquared = 0.0f;  // written by sortSpawnPoints
};

extern PedestrianSpawnPoint spawnPoints[SPAWN_POINT_CAPACITY];
extern int32_t spawnPointCount;        // the points read from the file
extern int32_t savedSpawnPointCount;   // the count saveSpawnPoints writes
extern int32_t spawnPointMap;          // the map the points came from, 0 for none

// The point file's bytes: a little-endian int32 count, then x, y, z as
// float32 per point. Fills spawnPoints with the whole points the bytes hold,
// at most the count and at most the capacity, each not active (the distances
// stay as they were).
void readSpawnPoints(const uint8_t* data, size_t size);
// Reads that map's point file. A missing file or a map outside 1 to 20 gives
// no points and no map.
void loadSpawnPoints(int mapNumber);
// Writes the points back to the point file of the map they came from;
// nothing when they came from none.
void saveSpawnPoints();
// Orders the points by their distance to the player's car, nearest first
// (equal ones need not keep their order), and clears active from the ninth point on.
void sortSpawnPoints();
// Sends at most one far pedestrian to the first of the eight nearest points
// that is free, more than 30 units from the player's car and nearer to it
// than that pedestrian; it appears 1 unit above the point.
void respawnFarPedestrians();
