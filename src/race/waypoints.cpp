// The course file level.ai: a headerless run of little-endian int32 values,
// the count and then five values per waypoint (x, y, z, w, tag).
#include "race/waypoints.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include "platform/heading.h"
#include "race/map_files.h"

Waypoint waypoints[MAX_WAYPOINTS];
int32_t waypointCount = 0;

namespace {

// The value is put together byte by byte, so the result does not depend on the machine's byte
// order. A short read returns false and leaves value untouched.
bool readInt(std::FILE* f, int32_t& value) {
    unsigned char b[4];
    if (std::fread(b, 1, 4, f) != 4) return false;
    value = int32_t(uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24);
    return true;
}

void writeInt(std::FILE* f, int32_t value) {
    // The shifts are done on the unsigned value, so negative numbers are split into bytes without
    // relying on signed shifts.
    uint32_t v = uint32_t(value);
    unsigned char b[4] = {(unsigned char)v, (unsigned char)(v >> 8), (unsigned char)(v >> 16),
                          (unsigned char)(v >> 24)};
    std::fwrite(b, 1, 4, f);
}

const float startPoints[7][3] = {
    {-14, -5.5f, -557}, {-59, -6.3f, 305}, {-18, -5, -167}, {-369, -6.2f, 552},
    {-27, -5.6f, 13},   {392, -6, -126},   {237, -5, -568},
};
// Start point of maps 1 to 15, as indices into startPoints.
const int startPointOfMap[15] = {0, 1, 2, 3, 0, 4, 5, 3, 6, 1, 2, 4, 5, 3, 2};

}   // namespace

void loadWaypoints(int mapNumber) {
    // Whatever happens below, no stale course of another map survives.
    waypointCount = 0;
    if (!isMapNumber(mapNumber)) return;
    const std::string path = mapFile(mapNumber, "points/level.ai");
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return;
    int32_t count = 0;
    if (readInt(f, count)) {
        // A negative count gives no waypoints, and a large one cannot run past the array.
        int32_t wanted = std::clamp(count, 0, MAX_WAYPOINTS);
        for (int32_t i = 0; i < wanted; ++i) {
            int32_t v[5];
            bool whole = true;
            for (int k = 0; k < 5 && whole; ++k) whole = readInt(f, v[k]);
            if (!whole) break;   // a record cut short is no waypoint
            waypoints[i].x = float(v[0]);
            waypoints[i].y = float(v[1]);
            waypoints[i].z = float(v[2]);
            waypoints[i].w = float(v[3]);
            waypoints[i].tag = v[4];
            // The count grows only after a record is complete, so a file that breaks off in its
            // fourth record still leaves three usable waypoints.
            waypointCount = i + 1;
        }
    }
    std::fclose(f);
}

void saveWaypoints() {
    std::FILE* f = std::fopen("base/maps/14/points/level.ai", "wb");
    if (!f) return;
    int32_t count = std::clamp(waypointCount, 0, MAX_WAYPOINTS);
    writeInt(f, count);
    for (int32_t i = 0; i < count; ++i) {
        const Waypoint& p = waypoints[i];
        // The file holds integers only, so a fractional part of a coordinate does not survive
        // saving and loading.
        writeInt(f, truncateToInt(p.x));
        writeInt(f, truncateToInt(p.y));
        writeInt(f, truncateToInt(p.z));
        writeInt(f, truncateToInt(p.w));
        writeInt(f, p.tag);
    }
    std::fclose(f);
}

namespace {
int32_t ringIndex(int64_t i) {
    if (waypointCount <= 0) return 0;
    // The remainder of a negative number is negative in C++, so the count is added and the
    // remainder taken again: with 5 waypoints, -1 becomes 4.
    return int32_t((i % waypointCount + waypointCount) % waypointCount);
}
}   // namespace

// The sum is made in 64 bits so that the largest int32 index cannot overflow before it is wrapped.
int32_t nextWaypointIndex(int32_t i) { return ringIndex(int64_t(i) + 1); }

int32_t previousWaypointIndex(int32_t i) { return ringIndex(int64_t(i) - 1); }

PhysVector3 waypointPosition(int32_t i) {
    // An index off the course gives a default vector, which cannot be told from a real position;
    // callers check the index first if that matters.
    if (i < 0 || i >= waypointCount) return PhysVector3();
    return makePhysVector3(waypoints[i].x, waypoints[i].y, waypoints[i].z);
}

PhysVector3 raceStartPoint(int mapNumber) {
    // Several maps share a start point, and a map outside 1 to 15 gets the first one. Map 6 reads
    // index 4, which is (-27, -5.6, 13).
    int point = (mapNumber >= 1 && mapNumber <= 15) ? startPointOfMap[mapNumber - 1] : 0;
    return makePhysVector3(startPoints[point][0], startPoints[point][1], startPoints[point][2]);
}
