// The course file and the start points.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>
#include "race/waypoints.h"
#include "test_support.h"

namespace {

// A course of n records i: (10 i, -i, -20 i, 0, 7 + i).
std::vector<int32_t> course(int32_t count, int records) {
    // The count goes in as given, whatever number of records follows, so a case can claim more
    // than the file holds: course(10, 4) is 1 + 4 * 5 = 21 integers that announce ten records.
    std::vector<int32_t> v = {count};
    for (int i = 0; i < records; ++i) {
        std::vector<int32_t> r = {10 * i, -i, -20 * i, 0, 7 + i};
        v.insert(v.end(), r.begin(), r.end());
    }
    return v;
}

struct WaypointFiles : ::testing::Test {
    TempDir dir;
    // Built after dir, whose path it needs, and destroyed before it, so the folder outlives its
    // use as the working directory.
    ScopedWorkingDir cwd{dir.path()};
    std::string levelFile(int map) { return dir.file("base/maps/" + std::to_string(map) + "/points/level.ai"); }
};

}   // namespace

// A file is a count and then five 32-bit integers a record: four that are read as floats and a tag
// that stays whole.
TEST_F(WaypointFiles, ReadsTheRecordsAsFloats) {
    writeFileBytes(levelFile(3), int32Bytes({1, 10, 0, -20, 0, 7}));
    loadWaypoints(3);
    ASSERT_EQ(waypointCount, 1);
    EXPECT_EQ(waypoints[0].x, 10.0f);
    EXPECT_EQ(waypoints[0].y, 0.0f);
    EXPECT_EQ(waypoints[0].z, -20.0f);
    EXPECT_EQ(waypoints[0].w, 0.0f);
    EXPECT_EQ(waypoints[0].tag, 7);
    // A lone waypoint is its own neighbour on both sides, since the course is a closed loop.
    EXPECT_EQ(nextWaypointIndex(0), 0);
    EXPECT_EQ(previousWaypointIndex(0), 0);

    // Map 20 is the highest number that loads; 21 gives nothing in the test below. This load also
    // replaces the one-record course.
    writeFileBytes(levelFile(20), int32Bytes({2, -557, -6, 13, 4, 1, 3, 4, 5, 6, 2}));
    loadWaypoints(20);
    ASSERT_EQ(waypointCount, 2);
    EXPECT_EQ(waypoints[0].x, -557.0f);
    EXPECT_EQ(waypoints[1].tag, 2);
    EXPECT_EQ(nextWaypointIndex(1), 0);
    EXPECT_EQ(previousWaypointIndex(0), 1);
    PhysVector3 p = waypointPosition(0);
    EXPECT_EQ(p[0], -557.0f);
    EXPECT_EQ(p[2], 13.0f);
}

TEST_F(WaypointFiles, BadFilesGiveFewerOrNoWaypoints) {
    // The expected count is the smallest of the count in the file, MAX_WAYPOINTS and the whole
    // records present, and 0 when the count is negative or cut short. A missing and an empty file
    // both have no bytes, so present tells them apart.
    struct Case {
        const char* what;
        std::vector<unsigned char> bytes;
        bool present;
        int32_t expectedCount;
    } cases[] = {
        {"missing file", {}, false, 0},
        {"empty file", {}, true, 0},
        {"count only", int32Bytes({5}), true, 0},
        {"negative count", int32Bytes(course(-3, 2)), true, 0},
        {"huge negative count", int32Bytes(course(INT32_MIN, 1)), true, 0},
        {"count above the capacity", int32Bytes(course(400, 200)), true, MAX_WAYPOINTS},
        {"huge count, short file", int32Bytes(course(INT32_MAX, 3)), true, 3},
        {"short file", int32Bytes(course(10, 4)), true, 4},
        {"record cut in the middle", [] {
             // Three records take 4 + 3 * 20 = 64 bytes. Without the last 6, 58 remain: the count,
             // two whole records and 14 bytes of the third, which is dropped.
             auto b = int32Bytes(course(3, 3));
             b.resize(b.size() - 6);
             return b;
         }(), true, 2},
        {"three stray bytes", {1, 2, 3}, true, 0},
    };
    for (const Case& c : cases) {
        // A course of another map is loaded first: a failed load must not keep it.
        writeFileBytes(levelFile(1), int32Bytes(course(5, 5)));
        loadWaypoints(1);
        ASSERT_EQ(waypointCount, 5);
        // The previous case's file would otherwise still be there for a case that wants none.
        std::filesystem::remove(levelFile(2));
        if (c.present) writeFileBytes(levelFile(2), c.bytes);
        loadWaypoints(2);
        EXPECT_EQ(waypointCount, c.expectedCount) << c.what;
        for (int i = 0; i < waypointCount; ++i) {
            EXPECT_EQ(waypoints[i].x, 10.0f * i) << c.what << " " << i;
            EXPECT_EQ(waypoints[i].tag, 7 + i) << c.what << " " << i;
        }
    }
    // With no course, the neighbours of an index stay inside the table.
    waypointCount = 0;
    EXPECT_EQ(nextWaypointIndex(0), 0);
    EXPECT_EQ(previousWaypointIndex(0), 0);
    EXPECT_EQ(waypointPosition(0)[0], 0.0f);
    // Map numbers without a file name load nothing.
    for (int map : {0, -4, 21, 1000}) {
        loadWaypoints(map);
        EXPECT_EQ(waypointCount, 0) << map;
    }
}

TEST_F(WaypointFiles, SaveWritesMap14sFileAndRoundTrips) {
    std::vector<unsigned char> original = int32Bytes({3, 10, 0, -20, 0, 7, -557, -6, 13, 4, 1, 0, 0, 0, 0, -1});
    writeFileBytes(levelFile(5), original);
    loadWaypoints(5);
    std::filesystem::create_directories(dir.file("base/maps/14/points"));
    saveWaypoints();
    // The course came from map 5 but is saved under map 14, byte for byte, with the tag of -1
    // intact.
    EXPECT_EQ(readFileBytes(levelFile(14)), original);

    // Floats that are not whole numbers are truncated toward zero.
    waypoints[0].x = 12.7f;
    // A negative value tells truncation from rounding down, which would give -4 instead of -3.
    waypoints[0].z = -3.9f;
    saveWaypoints();
    loadWaypoints(14);
    EXPECT_EQ(waypoints[0].x, 12.0f);
    EXPECT_EQ(waypoints[0].z, -3.0f);
    EXPECT_EQ(waypointCount, 3);

    // Without the folder nothing is written, and nothing breaks.
    std::filesystem::remove_all(dir.file("base/maps/14"));
    saveWaypoints();
    EXPECT_FALSE(std::filesystem::exists(levelFile(14)));
}

TEST(StartPoints, TableByMapWithAFallback) {
    struct Case {
        int map;
        float x, y, z;
    } cases[] = {
        {1, -14, -5.5f, -557}, {2, -59, -6.3f, 305}, {3, -18, -5, -167},  {4, -369, -6.2f, 552},
        {5, -14, -5.5f, -557}, {6, -27, -5.6f, 13},  {7, 392, -6, -126},  {8, -369, -6.2f, 552},
        {9, 237, -5, -568},    {10, -59, -6.3f, 305}, {11, -18, -5, -167}, {12, -27, -5.6f, 13},
        {13, 392, -6, -126},   {14, -369, -6.2f, 552}, {15, -18, -5, -167},
        // Outside the table: map 1's point.
        {0, -14, -5.5f, -557}, {16, -14, -5.5f, -557}, {-1, -14, -5.5f, -557}, {20, -14, -5.5f, -557},
    };
    // Several maps share a point, such as 4, 8 and 14. Map 20 can have a course file and still
    // starts at map 1's point, as the table ends at 15.
    for (const Case& c : cases) {
        PhysVector3 p = raceStartPoint(c.map);
        EXPECT_EQ(p[0], c.x) << c.map;
        EXPECT_EQ(p[1], c.y) << c.map;
        EXPECT_EQ(p[2], c.z) << c.map;
    }
}
