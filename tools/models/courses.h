// The courses through the city, one per map: the racing line with its
// rounded corners, the waypoints, the street lights along it and the map's
// object and pedestrian points.
#pragma once
#include <vector>

#include "city.h"
#include "common/points_write.h"
#include "geom.h"

namespace models {

constexpr int kMapCount = 20;
constexpr int kMaxWaypoints = 150;
constexpr float kCornerRadius = 60;       // of the racing line
constexpr float kLapLineAhead = 32;       // waypoint 0 ahead of car 0
constexpr float kWaypointSpacing = 22;
constexpr float kLightSpacing = 46;
constexpr float kLightHeight = 9;
constexpr float kSpawnPointLift = 0.75f;   // pedestrian points above the pavement

struct StreetLamp {
    Vec2 pole;        // foot of the post, on the pavement
    Vec2 arm;         // unit vector from the post toward the road
    Vec3 light;       // where the light hangs
    int colour;       // index into kLightColours
};
constexpr int kLightColourCount = 3;
extern const Vec3 kLightColours[kLightColourCount];

struct Course {
    int map = 0;
    StartPoint start{};
    std::vector<Vec2> line;   // closed racing line, about a unit between points
    float length = 0;
    std::vector<gen::CoursePoint> waypoints;
    std::vector<StreetLamp> lamps;
    std::vector<gen::MapObjectRecord> objects;
    std::vector<gen::SpawnPointRecord> spawnPoints;
};

Course buildCourse(const City& city, int map);

}  // namespace models
