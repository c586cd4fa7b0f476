// Map object files: at most the list's capacity reads, and the list written
// back reads in again unchanged.
#include <vector>

#include "fuzz_support.h"
#include "platform/byte_reader.h"
#include "race/map_objects.h"

namespace {

struct Entry {
    int32_t kind, x, y, z;
    bool operator==(const Entry&) const = default;
};

std::vector<Entry> currentList() {
    std::vector<Entry> list;
    for (int32_t k = 0; k < mapObjectCount; ++k)
        list.push_back({mapObjects[k].kind, mapObjects[k].x, mapObjects[k].y, mapObjects[k].z});
    return list;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    enterFuzzScratchDir();
    writeFuzzInput("base/maps/objects_1.dat", nullptr, 0);   // the folder the list is saved to
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    readMapObjects(data, size);
    FUZZ_CHECK(mapObjectCount >= 0 && mapObjectCount <= MAP_OBJECT_CAPACITY);
    FUZZ_CHECK(savedMapObjectCount == mapObjectCount);
    const std::vector<Entry> read = currentList();
    saveMapObjects();
    std::vector<uint8_t> saved;
    FUZZ_CHECK(readWholeFile("base/maps/objects_1.dat", saved));
    FUZZ_CHECK(saved.size() == 4 + 16 * read.size());
    readMapObjects(saved.data(), saved.size());
    FUZZ_CHECK(currentList() == read);
    return 0;
}
