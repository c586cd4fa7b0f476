// Writer for the particle-effect files: 24 little-endian 32-bit words, no header.
#pragma once
#include <cstdint>
#include <string>

namespace gen {

struct EffectParams {
    int32_t count = 1;                          // particles in the pool
    int32_t blendMode = 0;                      // 1 additive, else alpha; written as word 2 and word 24
    float maxSize = 1;                          // size grows only while below this
    float drift[3] = {0, 0, 0};                 // added to every velocity each step
    float velocityScale[3] = {1, 1, 1};         // velocity to motion, per axis
    float fadeMultiplier = 1;                   // factor on every fade rate
    int32_t spawnRange[3] = {1, 1, 1};          // modulus of the random spawn velocity, at least 1
    float spawnOffset[3] = {0, 0, 0};           // subtracted from that random part
    int32_t fadeRandomModulus = 1;              // modulus of the random fade part, at least 1
    float fadeDivisor = 1;                      // divides that random part
    float fadeBase = 0;                         // added to it
    float sizeGrowth = 0;                       // size added per step
    float initialSize = 0;                      // size of a fresh particle
    float speedDecay = 0;                       // speed lost per step
    float initialLife = 1;                      // life (opacity) of a fresh particle
};

// Creates the parent folders; false when the file cannot be written.
bool writeEffectFile(const std::string& path, const EffectParams& p);

}  // namespace gen
