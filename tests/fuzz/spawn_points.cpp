// Pedestrian spawn point files: only whole points, at most the count and the
// table's capacity, none of them active; the points written back read in
// again bit for bit.
#include <cstring>
#include <vector>

#include "fuzz_support.h"
#include "race/spawn_points.h"

namespace {

// Bit patterns, so that the damaged files' NaNs compare too.
std::vector<uint32_t> currentPoints() {
    std::vector<uint32_t> bits(size_t(spawnPointCount) * 3);
    for (int32_t k = 0; k < spawnPointCount; ++k) {
        const float xyz[] = {spawnPoints[k].x, spawnPoints[k].y, spawnPoints[k].z};
        std::memcpy(&bits[size_t(k) * 3], xyz, sizeof xyz);
    }
    return bits;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    enterFuzzScratchDir();
    writeFuzzInput("base/maps/1/points/dudes.dat", nullptr, 0);   // the folder the points are saved to
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    readSpawnPoints(data, size);
    const size_t whole = size >= 4 ? (size - 4) / 12 : 0;
    FUZZ_CHECK(spawnPointCount >= 0 && spawnPointCount <= SPAWN_POINT_CAPACITY);
    FUZZ_CHECK(size_t(spawnPointCount) <= whole);
    FUZZ_CHECK(savedSpawnPointCount == spawnPointCount);
    for (int32_t k = 0; k < spawnPointCount; ++k) FUZZ_CHECK(!spawnPoints[k].active);
    const std::vector<uint32_t> read = currentPoints();
    spawnPointMap = 1;
    saveSpawnPoints();
    loadSpawnPoints(1);
    FUZZ_CHECK(spawnPointMap == 1);
    FUZZ_CHECK(currentPoints() == read);
    return 0;
}
