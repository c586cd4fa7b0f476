// The map object file and the props: the file read into the list and
// written back to base/maps/objects_1.dat, the bad files, and the prop
// bodies in the race world.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

#include "race/lifecycle.h"
#include "race/map_objects.h"
#include "race_test_helpers.h"
#include "state/game_state.h"
#include "state/settings.h"
#include "test_support.h"

namespace {

// The path is relative, so it means whatever folder the test has made current: the fixture's empty
// one, or the build tree.
std::string objectFile(int map) { return "base/maps/" + std::to_string(map) + "/points/objects.dat"; }

struct MapObjectFiles : ::testing::Test {
    TempDir dir;
    ScopedWorkingDir cwd{dir.path()};
};

}   // namespace

TEST_F(MapObjectFiles, AnObjectReadsAndSavesUnderTheOtherName) {
    // The file is a count followed by four 32-bit values per object, kind, x, y and z: five
    // values, 20 bytes for one object.
    const std::vector<uint8_t> file = int32Bytes({1, 3, 10, -2, 40});
    ASSERT_EQ(file.size(), 20u);
    writeFileBytes(objectFile(1), file);
    loadMapObjects(1);
    EXPECT_EQ(mapObjectCount, 1);
    EXPECT_EQ(savedMapObjectCount, 1);
    EXPECT_EQ(mapObjects[0].kind, 3);
    EXPECT_EQ(mapObjects[0].x, 10);
    EXPECT_EQ(mapObjects[0].y, -2);
    EXPECT_EQ(mapObjects[0].z, 40);
    // No map number is passed: the save goes to objects_1.dat whatever map was loaded, and the
    // map's own file keeps its bytes.
    saveMapObjects();
    EXPECT_EQ(readFileBytes("base/maps/objects_1.dat"), file);
    EXPECT_EQ(readFileBytes(objectFile(1)), file);
}

TEST_F(MapObjectFiles, SavingAfterMapSevenWritesMapSevensObjects) {
    writeFileBytes(objectFile(7), int32Bytes({2, 1, 2, 3, 4, 5, 6, 7, 8}));
    // Another map's file with different values, so a save that took its objects from the wrong map
    // would not match.
    writeFileBytes(objectFile(2), int32Bytes({1, 9, 9, 9, 9}));
    loadMapObjects(7);
    mapObjectCount = 1;   // changed in between: the count read is the one saved
    saveMapObjects();
    EXPECT_EQ(readFileBytes("base/maps/objects_1.dat"), readFileBytes(objectFile(7)));
    // The save also puts the count back to the 2 of map 7's file, over the 1 set above.
    EXPECT_EQ(mapObjectCount, 2);
}

TEST_F(MapObjectFiles, BadFilesStayWithinTheList) {
    std::vector<int32_t> sixty = {60};
    // Record k holds k in all four values, so the last z names the record it came from: 49 means
    // that records 0 to 49 were kept and the other ten left out.
    for (int k = 0; k < 60; ++k) sixty.insert(sixty.end(), {k, k, k, k});
    // Missing data reads as -1 and a count below zero becomes 0. In the file cut short, object 1
    // has only its kind, 6, so its z is -1. In the one cut inside a value, two of four bytes are
    // present and the rest of the record is missing.
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        int32_t count;
        int32_t lastZ;   // of object count - 1
    } cases[] = {
        {"a count above the list's 50", int32Bytes(sixty), 50, 49},
        {"a negative count", int32Bytes({-3, 1, 2, 3, 4}), 0, 0},
        {"a file cut short: the missing values read -1", int32Bytes({2, 5, 1, 1, 1, 6}), 2, -1},
        {"a file cut inside a value", {1, 0, 0, 0, 8, 0}, 1, -1},
        {"an empty file: the count reads -1", {}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeFileBytes(objectFile(3), c.bytes);
        loadMapObjects(3);
        EXPECT_EQ(mapObjectCount, c.count);
        // With no objects there is no last one, and the index would be -1.
        if (c.count > 0) {
            EXPECT_EQ(mapObjects[c.count - 1].z, c.lastZ);
        }
    }
    // No file, or a map without one: no objects.
    for (int map : {4, 0, 21}) {
        // Map 4 has no file in this folder, while 0 and 21 lie just outside the maps 1 to 20.
        loadMapObjects(map);
        EXPECT_EQ(mapObjectCount, 0);
        EXPECT_EQ(savedMapObjectCount, 0);
    }
    readMapObjects(nullptr, 100);
    EXPECT_EQ(mapObjectCount, 0);
}

TEST_F(MapObjectFiles, TheGeneratedMapsObjectFilesRead) {
    // The data set's files, one per map, fit the reader: counts within the
    // list and every record whole.
    const std::string base = buildDir() + "/base";
    if (!std::filesystem::exists(base + "/maps/1/points/objects.dat")) GTEST_SKIP() << "the maps are not generated";
    // Takes over from the fixture's folder until the end of the test, so that objectFile's
    // relative paths reach the generated maps.
    ScopedWorkingDir build(buildDir());
    for (int map = 1; map <= 20; ++map) {
        loadMapObjects(map);
        const size_t size = std::filesystem::file_size(objectFile(map));
        EXPECT_GT(mapObjectCount, 0) << map;
        // Four bytes of count plus 16 per object: 10 objects make 164 bytes. A count cut down to
        // the list's capacity or a partial record would break the equality.
        EXPECT_EQ(size, 4u + 16u * size_t(mapObjectCount)) << map;
    }
}

// Props in a race world of the race's own making.
struct Props : ::testing::Test {
    void SetUp() override {
        raceSimulator = createRaceSimulator();
        ground = std::make_unique<FlatGround>(0.0f, -100, -100, 100, 100, 2);
        raceSimulator->setTerrainMesh(ground->mesh());
        forgetPropBodies();
    }
    void TearDown() override {
        // The prop bodies belong to the race world, so they are freed while it still exists, and
        // the world goes after them.
        freePropBodies();
        if (raceSimulator) Simulator::destroy(raceSimulator);
        raceSimulator = nullptr;
    }
    // How deep a line down from 5 above (x, z) reaches into the first thing below.
    float topAt(float x, float z) {
        // The probe is a body without a box, carrying one line from y 5 down to y -5. The result
        // is the height at which the line meets something, or -1e9 when it meets nothing.
        RigidBody* probe = raceSimulator->createRigidBody();
        Sensor* s = probe->addSensor();
        s->setLine(v3(0, 0, 0), v3(0, -10, 0));
        probe->setPosition(v3(x, 5, z));
        // An advance of zero time updates the sensor without letting the props fall, so their tops
        // can be checked at the height where they were created.
        raceSimulator->advance(0.0f, 1);
        const float top = s->getDetectDepth() > 0.0f ? s->getDetectContactPoint()[1] : -1e9f;
        raceSimulator->freeRigidBody(probe);
        return top;
    }
    std::unique_ptr<FlatGround> ground;
};

TEST_F(Props, APropIsABoxThatCollidesAtLeastAsLargeAsOneUnit) {
    // Both centres are at y 3. The small prop's own box would reach only 3.25, but its 1-unit box
    // reaches 3.5; the large one, 3 units high, reaches 4.5.
    createPropBody(10, 3, 0, 0.5f, 0.5f, 0.5f, 20.0f, 0);
    createPropBody(-10, 3, 0, 2.0f, 3.0f, 2.0f, 20.0f, 1);
    ASSERT_NE(mapObjects[0].body, nullptr);
    ASSERT_NE(mapObjects[1].body, nullptr);
    EXPECT_EQ(mapObjects[0].body->getPosition()[0], 10.0f);
    EXPECT_EQ(mapObjects[0].body->geometryCount(), 2);
    EXPECT_NEAR(topAt(10, 0), 3.5f, 1e-3f) << "the small prop's second box, 1 x 1 x 1";
    EXPECT_NEAR(topAt(-10, 0), 4.5f, 1e-3f) << "the large prop's own box";
    EXPECT_FLOAT_EQ(mapObjects[1].body->getMass(), 20.0f);
    EXPECT_FLOAT_EQ(mapObjects[1].body->getRestingThreshold(), 0.01f);
    // It falls and lands on the ground.
    for (int i = 0; i < 100; ++i) raceSimulator->advance(0.028f, 4);
    // After 2.8 seconds the box lies on the ground at y 0, its centre half its height above it.
    EXPECT_NEAR(mapObjects[1].body->getPosition()[1], 1.5f, 0.05f);

    const int32_t bodies = raceSimulator->rigidBodyCount();
    // One index below the list and one just past its end: neither may add a body to the world.
    createPropBody(0, 3, 0, 1, 1, 1, 1, -1);
    createPropBody(0, 3, 0, 1, 1, 1, 1, MAP_OBJECT_CAPACITY);
    EXPECT_EQ(raceSimulator->rigidBodyCount(), bodies);
    freePropBodies();
    EXPECT_EQ(raceSimulator->rigidBodyCount(), 0);
    EXPECT_EQ(mapObjects[0].body, nullptr);
}

TEST_F(Props, TheEndOfTheRaceClearsThePropsPointers) {
    Simulator::destroy(raceSimulator);
    // Set to null by hand, so that createPropBody sees no world and TearDown does not destroy it a
    // second time.
    raceSimulator = nullptr;
    createPropBody(0, 3, 0, 1, 1, 1, 1, 0);
    EXPECT_EQ(mapObjects[0].body, nullptr) << "no race world, no prop";
    soundOn = musicOn = false;
    gameState = 1;
    setUpRace();
    createPropBody(0, 3, 0, 1, 1, 1, 1, 4);
    ASSERT_NE(mapObjects[4].body, nullptr);
    endRace();
    EXPECT_EQ(mapObjects[4].body, nullptr);
}
