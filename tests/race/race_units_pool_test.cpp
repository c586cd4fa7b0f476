// The race world of a real race on map 1 with its four cars: the eight
// pedestrians at the map's nearest spawn points and as many of the map's
// props as the pools still hold (80 bodies, 89 boxes), built, run and given
// back a hundred times. The pools end where they started and the heap does
// not grow (the sanitizer build runs this too).
#include <gtest/gtest.h>
#include <malloc.h>

#include <algorithm>

#include "driving_world.h"
#include "generated_map.h"
#include "race/lifecycle.h"
#include "race/map_objects.h"
#include "race/pedestrians.h"
#include "race/race_car.h"
#include "race/spawn_points.h"

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer's own allocator keeps the count (its runtime defines it).
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace {

size_t heapInUse() {
#if defined(__SANITIZE_ADDRESS__)
    return __sanitizer_get_current_allocated_bytes();
#else
    return mallinfo2().uordblks;
#endif
}

struct PoolCounts {
    int32_t bodies, boxes, sensors, controllers, joints;
    bool operator==(const PoolCounts&) const = default;
};

PoolCounts counts() {
    return {raceSimulator->rigidBodyCount(), raceSimulator->geometryCount(), raceSimulator->sensorCount(),
            raceSimulator->controllerCount(), raceSimulator->constraintCount()};
}

class RaceUnitPools : public GeneratedMapTest {};

}   // namespace

TEST_F(RaceUnitPools, PedestriansAndPropsComeAndGoAHundredTimesWithoutATrace) {
    if (!mapGenerated(1)) GTEST_SKIP() << "map 1 is not generated";
    ASSERT_TRUE(startMapRace(1));
    loadSpawnPoints(1);
    loadMapObjects(1);
    ASSERT_GE(spawnPointCount, activePedestrianCount);
    ASSERT_GT(mapObjectCount, 0);
    runRaceFrames(20);
    sortSpawnPoints();   // the eight nearest the grid
    const PoolCounts start = counts();
    EXPECT_EQ(start.bodies, 4);
    EXPECT_EQ(start.boxes, 8);

    size_t settled = 0;
    for (int cycle = 0; cycle < 100; ++cycle) {
        for (int k = 0; k < activePedestrianCount; ++k) {
            const PedestrianSpawnPoint& s = spawnPoints[k];
            pedestrians[k].build(makePhysVector3(s.x, s.y + 1.9f, s.z));
            ASSERT_TRUE(pedestrians[k].built()) << "cycle " << cycle;
        }
        // Two boxes a prop: after the cars and the pedestrians, 17 boxes are left for 8 props.
        int props = 0;
        for (int k = 0; k < mapObjectCount; ++k) {
            const MapObject& o = mapObjects[k];
            createPropBody(float(o.x), float(o.y) + 1.0f, float(o.z), 0.8f, 1.2f, 0.8f, 15.0f, k);
            if (mapObjects[k].body) ++props;
        }
        EXPECT_EQ(props, std::min<int32_t>(mapObjectCount, 8)) << "cycle " << cycle;
        EXPECT_LE(raceSimulator->rigidBodyCount(), 80);
        EXPECT_LE(raceSimulator->geometryCount(), 89);
        for (int k = 0; k < activePedestrianCount; ++k) pedestrians[k].update();
        respawnFarPedestrians();
        runRaceFrames(1);
        for (int k = 0; k < activePedestrianCount; ++k) pedestrians[k].destroy();
        freePropBodies();
        ASSERT_TRUE(counts() == start) << "cycle " << cycle;
        if (cycle == 9) settled = heapInUse();
    }
    // The kit's own caches have reached their size after ten rounds.
    const size_t now = heapInUse();
    EXPECT_LT(now > settled ? now - settled : 0, 64u * 1024u) << "heap grew from " << settled << " to " << now;
}
