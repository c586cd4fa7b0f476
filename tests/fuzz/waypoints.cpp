// Course files: at most the table's capacity loads, every index the race
// walks stays on the ring, and a saved course reads back as it was saved.
#include <cstring>

#include "fuzz_support.h"
#include "race/waypoints.h"

namespace {

struct Course {
    int32_t count;
    Waypoint points[MAX_WAYPOINTS];
};

Course currentCourse() {
    Course c{};
    c.count = waypointCount;
    std::memcpy(c.points, waypoints, sizeof c.points);
    return c;
}

bool sameCourse(const Course& a, const Course& b) {
    if (a.count != b.count) return false;
    for (int32_t i = 0; i < a.count; ++i) {
        const Waypoint &p = a.points[i], &q = b.points[i];
        if (p.x != q.x || p.y != q.y || p.z != q.z || p.w != q.w || p.tag != q.tag) return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    enterFuzzScratchDir();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    writeFuzzInput("base/maps/1/points/level.ai", data, size);
    writeFuzzInput("base/maps/14/points/level.ai", nullptr, 0);
    loadWaypoints(1);
    FUZZ_CHECK(waypointCount >= 0 && waypointCount <= MAX_WAYPOINTS);
    for (int32_t i = -1; i <= waypointCount; ++i) {
        int32_t next = nextWaypointIndex(i), previous = previousWaypointIndex(i);
        FUZZ_CHECK(next >= 0 && (next < waypointCount || next == 0));
        FUZZ_CHECK(previous >= 0 && (previous < waypointCount || previous == 0));
        waypointPosition(i);
    }
    // Saving writes whole numbers: after one save the course is a fixed point.
    saveWaypoints();
    loadWaypoints(14);
    Course once = currentCourse();
    saveWaypoints();
    loadWaypoints(14);
    FUZZ_CHECK(sameCourse(once, currentCourse()));
    return 0;
}
