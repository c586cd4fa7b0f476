// The course of the current map (a ring of waypoints; waypoint 0 is the lap
// line) and the start point of each map.
#pragma once
#include <cstdint>
#include "platform/physics.h"

constexpr int MAX_WAYPOINTS = 150;

struct Waypoint {
    float x = 0.0f, y = 0.0f, z = 0.0f;
    float w = 0.0f;     // kept from the file, no reader
    int32_t tag = 0;    // kept from the file, no reader
};

extern Waypoint waypoints[MAX_WAYPOINTS];
// Valid entries of waypoints, 0 .. MAX_WAYPOINTS. With 0 there is no course:
// everything that follows it must test this before indexing the table.
extern int32_t waypointCount;

// Reads base/maps/N/points/level.ai. A missing file gives no course; a count
// above the capacity reads the first MAX_WAYPOINTS records; a short file keeps
// only the whole records it holds.
void loadWaypoints(int mapNumber);
// Writes the course to base/maps/14/points/level.ai.
void saveWaypoints();

// The ring's neighbours of index i (0 when there is no course).
int32_t nextWaypointIndex(int32_t i);
int32_t previousWaypointIndex(int32_t i);
// A waypoint's position as a kit vector.
PhysVector3 waypointPosition(int32_t i);

// Car 0's grid point for maps 1 to 15; any other map number gets map 1's.
PhysVector3 raceStartPoint(int mapNumber);
