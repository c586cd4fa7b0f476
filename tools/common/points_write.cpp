/*
 * Builds each file whole in memory and hands it to writeFile in one call. The bytes are made by
 * shifting, so they come out low byte first on any machine, and an empty list still gives a
 * four-byte file holding the count 0.
 */
#include "common/points_write.h"

#include <cstdio>
#include <cstring>

#include "common/image_write.h"

namespace gen {
namespace {

// 0x01020304 is appended as 04 03 02 01.
void put32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
}
void putInt(std::vector<uint8_t>& out, int32_t v) { put32(out, uint32_t(v)); }
// The float's bits are copied unchanged, so 1.0f is appended as 00 00 80 3F.
void putFloat(std::vector<uint8_t>& out, float f) {
    uint32_t v;
    std::memcpy(&v, &f, 4);
    put32(out, v);
}

}  // namespace

bool writeCourse(const std::string& path, const std::vector<CoursePoint>& points) {
    std::vector<uint8_t> out;
    putInt(out, int32_t(points.size()));
    // Twenty bytes a point, in this field order.
    for (const auto& p : points) {
        putInt(out, p.x);
        putInt(out, p.y);
        putInt(out, p.z);
        putInt(out, p.w);
        putInt(out, p.tag);
    }
    return writeFile(path, out);
}

bool writeMapObjects(const std::string& path, const std::vector<MapObjectRecord>& objects) {
    std::vector<uint8_t> out;
    putInt(out, int32_t(objects.size()));
    for (const auto& o : objects) {
        putInt(out, o.kind);
        putInt(out, o.x);
        putInt(out, o.y);
        putInt(out, o.z);
    }
    return writeFile(path, out);
}

bool writeSpawnPoints(const std::string& path, const std::vector<SpawnPointRecord>& points) {
    std::vector<uint8_t> out;
    putInt(out, int32_t(points.size()));
    for (const auto& p : points) {
        putFloat(out, p.x);
        putFloat(out, p.y);
        putFloat(out, p.z);
    }
    return writeFile(path, out);
}

}  // namespace gen
