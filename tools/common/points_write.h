// Writers for the maps' small point files: the course (level.ai), the map
// objects (objects.dat) and the pedestrian points (dudes.dat). All three are
// headerless little-endian 32-bit values, a count first.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace gen {

struct CoursePoint {
    int32_t x = 0, y = 0, z = 0;   // whole map units
    int32_t w = 0;
    int32_t tag = 0;
};

struct MapObjectRecord {
    int32_t kind = 0;
    int32_t x = 0, y = 0, z = 0;
};

struct SpawnPointRecord {
    float x = 0, y = 0, z = 0;
};

// Each creates the parent folders and returns false when the file cannot be written.
bool writeCourse(const std::string& path, const std::vector<CoursePoint>& points);
bool writeMapObjects(const std::string& path, const std::vector<MapObjectRecord>& objects);
bool writeSpawnPoints(const std::string& path, const std::vector<SpawnPointRecord>& points);

}  // namespace gen
