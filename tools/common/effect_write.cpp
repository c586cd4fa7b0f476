/*
 * Flattens the parameters into a byte vector and writes it in one go; the order of the calls is
 * the file layout.
 */
#include "common/effect_write.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "common/image_write.h"

namespace gen {

bool writeEffectFile(const std::string& path, const EffectParams& p) {
    std::vector<uint8_t> out;
    auto word = [&](uint32_t v) {
        // Shifting sends the low byte first whatever the machine's byte order: 0x01020304 becomes
        // 04 03 02 01.
        for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
    };
    auto i32 = [&](int32_t v) { word(uint32_t(v)); };
    auto f32 = [&](float v) {
        uint32_t bits;
        // Copies the float's bit pattern; a cast would convert its value.
        std::memcpy(&bits, &v, 4);
        word(bits);
    };
    i32(p.count);
    i32(p.blendMode);
    f32(p.maxSize);
    for (float v : p.drift) f32(v);
    for (float v : p.velocityScale) f32(v);
    f32(p.fadeMultiplier);
    for (int32_t v : p.spawnRange) i32(v);
    for (float v : p.spawnOffset) f32(v);
    i32(p.fadeRandomModulus);
    f32(p.fadeDivisor);
    f32(p.fadeBase);
    f32(p.sizeGrowth);
    f32(p.initialSize);
    f32(p.speedDecay);
    f32(p.initialLife);
    i32(p.blendMode);
    return writeFile(path, out);
}

}  // namespace gen
