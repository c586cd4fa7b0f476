// The pedestrians' spawn points: the point file read and written back to the
// file of the map it came from, the bad files, the sort by distance to the
// player's car and the move of a far pedestrian to a free near point.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "driving_world.h"
#include "generated_map.h"
#include "platform/byte_writer.h"
#include "race/lifecycle.h"
#include "race/pedestrians.h"
#include "race/race_car.h"
#include "race/spawn_points.h"
#include "test_support.h"

namespace {

struct Point {
    float x, y, z;
};

std::vector<uint8_t> pointBytes(int32_t count, const std::vector<Point>& points) {
    std::vector<uint8_t> out;
    appendI32(out, count);
    for (const Point& p : points)
        for (float v : {p.x, p.y, p.z}) appendF32(out, v);
    return out;
}

float flatDistanceTo(const Pedestrian& p, const PedestrianSpawnPoint& point) {
    const PhysVector3 torso = p.bodies[PART_TORSO]->getPosition();
    return std::hypot(torso[0] - point.x, torso[2] - point.z);
}

std::string pointFile(int map) { return "base/maps/" + std::to_string(map) + "/points/dudes.dat"; }

struct SpawnPointFiles : ::testing::Test {
    TempDir dir;
    ScopedWorkingDir cwd{dir.path()};
};

}   // namespace

TEST_F(SpawnPointFiles, TwoPointsReadAndSaveToTheirOwnMapsFile) {
    const std::vector<uint8_t> map5 = pointBytes(2, {{1.5f, 2, -3}, {40, 0.25f, 7}});
    ASSERT_EQ(map5.size(), 28u);
    const std::vector<uint8_t> map1 = pointBytes(1, {{9, 9, 9}});
    writeFileBytes(pointFile(5), map5);
    writeFileBytes(pointFile(1), map1);
    spawnPoints[0].active = spawnPoints[1].active = true;
    loadSpawnPoints(5);
    EXPECT_EQ(spawnPointCount, 2);
    EXPECT_EQ(savedSpawnPointCount, 2);
    EXPECT_EQ(spawnPointMap, 5);
    EXPECT_FALSE(spawnPoints[0].active);
    EXPECT_FALSE(spawnPoints[1].active);
    EXPECT_EQ(spawnPoints[1].x, 40.0f);
    EXPECT_EQ(spawnPoints[1].y, 0.25f);

    spawnPoints[0].z = -4.0f;
    spawnPointCount = 0;   // changed in between: the count read is the one saved
    saveSpawnPoints();
    EXPECT_EQ(readFileBytes(pointFile(5)), pointBytes(2, {{1.5f, 2, -4}, {40, 0.25f, 7}}));
    EXPECT_EQ(readFileBytes(pointFile(1)), map1) << "map 1's pedestrians keep their points";
    EXPECT_EQ(spawnPointCount, 2);
}

TEST_F(SpawnPointFiles, BadFilesGiveFewerPointsAndNoneOutsideTheTable) {
    std::vector<Point> many(1002, Point{1, 2, 3});
    many[999] = {7, 7, 7};
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        int32_t count;
    } cases[] = {
        {"a count above the table's 1000", pointBytes(1002, many), 1000},
        {"a count above what the file holds", pointBytes(9, {{1, 1, 1}, {2, 2, 2}}), 2},
        {"a point cut short", [] {
             std::vector<uint8_t> b = pointBytes(3, {{1, 1, 1}, {2, 2, 2}, {3, 3, 3}});
             b.resize(b.size() - 5);
             return b;
         }(), 2},
        {"a negative count", pointBytes(-1, {{1, 1, 1}}), 0},
        {"a count cut short", {2, 0}, 0},
        {"an empty file", {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeFileBytes(pointFile(3), c.bytes);
        loadSpawnPoints(3);
        EXPECT_EQ(spawnPointCount, c.count);
        EXPECT_EQ(spawnPointMap, 3);
    }
    EXPECT_EQ(spawnPoints[999].x, 7.0f) << "the table's last point was read from the file";
    // No file, or a map without one: no points and no map to save to.
    for (int map : {4, 0, 21}) {
        loadSpawnPoints(map);
        EXPECT_EQ(spawnPointCount, 0);
        EXPECT_EQ(spawnPointMap, 0);
    }
    saveSpawnPoints();
    EXPECT_FALSE(std::filesystem::exists(pointFile(4)));
    EXPECT_FALSE(std::filesystem::exists(pointFile(1)));
    readSpawnPoints(nullptr, 16);
    EXPECT_EQ(spawnPointCount, 0);
}

TEST_F(SpawnPointFiles, TheGeneratedMapsPointFilesRead) {
    if (!std::filesystem::exists(buildDir() + "/base/maps/1/points/dudes.dat")) GTEST_SKIP() << "the maps are not generated";
    ScopedWorkingDir build(buildDir());
    for (int map = 1; map <= 20; ++map) {
        loadSpawnPoints(map);
        EXPECT_GE(spawnPointCount, 10) << map;
        EXPECT_EQ(std::filesystem::file_size(pointFile(map)), 4u + 12u * size_t(spawnPointCount)) << map;
    }
}

// The player's car at the origin of flat ground; eight pedestrians standing.
class SpawnLogic : public ::testing::Test {
protected:
    void SetUp() override {
        resetDrivingState();
        buildFlatWorld(300.0f);
        placeCar(0, makePhysVector3(0, 0.9f, 0), 0);
    }
    void TearDown() override {
        for (Pedestrian& p : pedestrians) p.destroy();
        destroyWorld();
    }
    // Points at these distances along +x, at the car's height.
    void setPoints(const std::vector<float>& distances) {
        spawnPointCount = savedSpawnPointCount = int32_t(distances.size());
        for (size_t i = 0; i < distances.size(); ++i) spawnPoints[i] = {false, distances[i], 0.9f, float(i), 0.0f};
    }
    // Pedestrian k's torso at this distance along -z (its y level with the car's).
    void standPedestrians(const std::vector<float>& distances) {
        for (size_t k = 0; k < distances.size(); ++k) {
            pedestrians[k].build(makePhysVector3(0, 0.9f, -distances[k]));
        }
    }
};

TEST_F(SpawnLogic, SortingOrdersByDistanceAndFreesThePointsPastTheEighth) {
    setPoints({50, 10, 30, 10, 5, 60, 70, 80, 90, 20});
    for (int i = 0; i < 10; ++i) spawnPoints[i].active = true;
    sortSpawnPoints();
    // z holds the index the point had; it counts in the distance too, so the two
    // points 10 along x are no exact tie (the sort does not keep equal ones in order).
    const float order[10] = {4, 1, 3, 9, 2, 0, 5, 6, 7, 8};
    for (int i = 0; i < 10; ++i) EXPECT_EQ(spawnPoints[i].z, order[i]) << i;
    EXPECT_FLOAT_EQ(spawnPoints[0].playerDistanceSquared, 25.0f + 16.0f);
    for (int i = 0; i < 8; ++i) EXPECT_TRUE(spawnPoints[i].active) << i;
    for (int i = 8; i < 10; ++i) EXPECT_FALSE(spawnPoints[i].active) << i;
}

TEST_F(SpawnLogic, AFarPedestrianMovesToTheFirstFreeNearPointOneUnitAboveIt) {
    // Distances along x of the points, straight: z is 0 for the rule's sake.
    setPoints({20, 30, 40, 45});
    for (int i = 0; i < 4; ++i) {
        spawnPoints[i].z = 0.0f;
        spawnPoints[i].playerDistanceSquared = spawnPoints[i].x * spawnPoints[i].x;
    }
    standPedestrians({10, 12, 60, 11, 14, 13, 15, 16});
    respawnFarPedestrians();
    // Point 0 is within 30 units, point 1 exactly at 30: the first it may use is point 2.
    EXPECT_FALSE(spawnPoints[0].active);
    EXPECT_FALSE(spawnPoints[1].active);
    EXPECT_TRUE(spawnPoints[2].active);
    EXPECT_FALSE(spawnPoints[3].active) << "one pedestrian a call";
    const PhysVector3 moved = pedestrians[2].bodies[PART_TORSO]->getPosition();
    EXPECT_FLOAT_EQ(moved[0], 40.0f);
    EXPECT_FLOAT_EQ(moved[1], 1.9f);
    EXPECT_FLOAT_EQ(pedestrians[2].spawnPosition[1], 1.9f);

    // Now the farthest pedestrian stands exactly as far as the free point: it stays.
    pedestrians[2].bodies[PART_TORSO]->setPosition(makePhysVector3(0, 0.9f, -45));
    respawnFarPedestrians();
    EXPECT_FALSE(spawnPoints[3].active);
    EXPECT_FLOAT_EQ(pedestrians[2].bodies[PART_TORSO]->getPosition()[2], -45.0f);
}

TEST_F(SpawnLogic, OnlyThePointsReadCount) {
    // A table left over from a bigger map: point 3 would qualify, but the
    // last load read three points.
    setPoints({10, 20, 25, 100, 100, 100});
    for (int i = 0; i < 6; ++i) spawnPoints[i].playerDistanceSquared = spawnPoints[i].x * spawnPoints[i].x;
    spawnPointCount = 3;
    standPedestrians({200, 10, 10, 10, 10, 10, 10, 10});
    respawnFarPedestrians();
    EXPECT_FALSE(spawnPoints[3].active);
    EXPECT_FLOAT_EQ(pedestrians[0].bodies[PART_TORSO]->getPosition()[2], -200.0f);
}

// On a generated map: the pedestrians stand at the points farthest from the
// grid; the farthest of them is sent to a near point and stands there on the
// pavement.
class SpawnOnMap : public GeneratedMapTest {};

TEST_F(SpawnOnMap, APedestrianSentToAPointOfTheDataSetStandsOnThePavement) {
    if (!mapGenerated(1)) GTEST_SKIP() << "map 1 is not generated";
    ASSERT_TRUE(startMapRace(1));
    loadSpawnPoints(1);
    sortSpawnPoints();
    ASSERT_GE(spawnPointCount, 2 * activePedestrianCount);
    for (int k = 0; k < activePedestrianCount; ++k) {
        const PedestrianSpawnPoint& far = spawnPoints[spawnPointCount - 1 - k];
        pedestrians[k].build(makePhysVector3(far.x, far.y + 1.0f + 0.13f, far.z));
        ASSERT_TRUE(pedestrians[k].built());
    }
    respawnFarPedestrians();
    int sent = -1;
    for (int i = 0; i < activePedestrianCount; ++i)
        if (spawnPoints[i].active) sent = i;
    ASSERT_GE(sent, 0) << "no point qualified";
    const PedestrianSpawnPoint point = spawnPoints[sent];
    int moved = -1;
    for (int k = 0; k < activePedestrianCount; ++k)
        if (flatDistanceTo(pedestrians[k], point) < 0.5f) moved = k;
    ASSERT_GE(moved, 0);
    Pedestrian& p = pedestrians[moved];
    for (int f = 0; f < 100; ++f) {
        p.update();
        raceSimulator->advance(0.028f, 4);
    }
    EXPECT_TRUE(p.upright);
    // The feet (the lower legs' bottoms, 0.44 below their centres) on the pavement, 0.75 below the point.
    for (int leg : {PART_RIGHT_LOWER_LEG, PART_LEFT_LOWER_LEG})
        EXPECT_NEAR(p.bodies[leg]->getPosition()[1] - 0.44f, point.y - 0.75f, 0.25f);
}
