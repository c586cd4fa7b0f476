// Particle effect files: any bytes give an effect whose pool matches its
// count and whose remainders have a positive divisor; what it writes back
// reads in again unchanged, and the pool runs its steps.
#include <cstring>

#include "fuzz_support.h"
#include "gfx/particles.h"

namespace {

void checkPool(const ParticleEffect& effect) {
    FUZZ_CHECK(effect.count >= 0 && effect.count <= MAX_EFFECT_PARTICLES);
    const size_t n = size_t(effect.count);
    FUZZ_CHECK(effect.particleCount() == n);
    for (const auto* v : {&effect.life, &effect.fadeRate, &effect.offsetX, &effect.offsetY, &effect.offsetZ,
                          &effect.velocityX, &effect.velocityY, &effect.velocityZ, &effect.size, &effect.speed})
        FUZZ_CHECK(v->size() == n);
    FUZZ_CHECK(effect.fadeRandomModulus >= 1);
    for (int32_t range : effect.spawnRange) FUZZ_CHECK(range >= 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ParticleEffect effect;
    effect.loadFromMemory(data, size);
    checkPool(effect);
    const std::vector<uint8_t> written = effect.fileBytes();
    FUZZ_CHECK(written.size() == EFFECT_FILE_BYTES);
    ParticleEffect again;
    again.loadFromMemory(written.data(), written.size());
    FUZZ_CHECK(again.fileBytes() == written);
    // Quick and slow frames, with the emitter moving and then switched off.
    const float timeFactors[] = {1.0f, 15.0f, 0.25f};
    for (float timeFactor : timeFactors) effect.update(timeFactor, 1.0f, 2.0f, 3.0f);
    effect.emitting = false;
    effect.update(2.5f, 0.0f, 0.0f, 0.0f);
    checkPool(effect);
    return 0;
}
