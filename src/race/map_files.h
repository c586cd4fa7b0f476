// Where a map's files lie: base/maps/N/ for the maps 1 to 20.
#pragma once
#include <string>

constexpr int MAP_COUNT = 20;

inline bool isMapNumber(int mapNumber) { return mapNumber >= 1 && mapNumber <= MAP_COUNT; }

// base/maps/N/name, for instance mapFile(3, "points/level.ai").
inline std::string mapFile(int mapNumber, const char* name) {
    return "base/maps/" + std::to_string(mapNumber) + "/" + name;
}
