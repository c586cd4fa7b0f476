// Particle effects: emitters of camera-facing quads whose parameters come from
// an effect file. A fixed pool of particles fades, drifts, grows and slows, and
// a particle whose life has run out starts again at the emitter while the
// effect is emitting. The emitter point and the emission velocity are given to
// every update and draw, so one effect can be drawn at several points.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

constexpr int EFFECT_FILE_WORDS = 24;
constexpr size_t EFFECT_FILE_BYTES = 4 * EFFECT_FILE_WORDS;
// Far above any effect of the data set: a damaged file cannot ask for more.
constexpr int32_t MAX_EFFECT_PARTICLES = 10000;

class ParticleEffect {
public:
    ParticleEffect() = default;
    ParticleEffect(const ParticleEffect&) = delete;
    ParticleEffect& operator=(const ParticleEffect&) = delete;

    // Reads an effect file and allocates the particles. A file that does not
    // open leaves the parameters as they are: a fresh effect then has no particles.
    void load(const char* path);
    // The same from bytes in memory: 24 little-endian words, word 24 the blend
    // mode that counts. Words past the end of a short buffer leave their
    // fields as they are; any bytes give a usable effect.
    void loadFromMemory(const uint8_t* data, size_t size);
    // Makes count particles, dead and at the emitter.
    void allocate();
    // Advances every particle by steps of the time factor (one at 100 frames a
    // second, at most six); respawned particles get the emission velocity.
    void update(float timeFactor, float ex, float ey, float ez);
    // Draws every particle at the emitter point plus its offset, facing the camera.
    void draw(float ex, float ey, float ez, float cx, float cy, float cz, unsigned int texture) const;
    // The effect's parameters as an effect file.
    std::vector<uint8_t> fileBytes() const;
    // Writes fileBytes to path; nothing when the file cannot be written.
    void save(const char* path) const;

    // Number of particles in the pool.
    size_t particleCount() const { return alive.size(); }

    // The pool, one entry per particle.
    std::vector<uint8_t> alive;
    std::vector<float> life;      // also the particle's alpha
    std::vector<float> fadeRate;  // life lost per step, before fadeMultiplier
    std::vector<float> offsetX, offsetY, offsetZ;
    std::vector<float> velocityX, velocityY, velocityZ;
    std::vector<float> size;      // half size of the drawn quad
    std::vector<float> speed;     // 1 at respawn, decaying

    // The parameters, in the effect file's terms.
    int32_t count = 0;
    int32_t blendMode = 0;   // 1 additive, anything else alpha blending
    float maxSize = 0.0f;
    float velocityScale[3] = {0, 0, 0};
    float fadeMultiplier = 0.0f;
    float drift[3] = {0, 0, 0};
    int32_t spawnRange[3] = {0, 0, 0};
    float spawnOffset[3] = {0, 0, 0};
    int32_t fadeRandomModulus = 0;
    float fadeDivisor = 0.0f;
    float fadeBase = 0.0f;
    float sizeGrowth = 0.0f;
    float initialSize = 0.0f;
    float speedDecay = 0.0f;

    // What the race's driving code sets every race step: the life a new
    // particle starts with, the colour of all of them and whether dead ones respawn.
    float initialLife = 0.0f;
    float color[3] = {0, 0, 0};
    bool emitting = true;

private:
    float newFadeRate() const;
    void respawn(size_t p, float ex, float ey, float ez);
};

constexpr int CAR_EFFECTS = 4;   // one per race car
extern ParticleEffect firePipeEffects[CAR_EFFECTS];
extern ParticleEffect smokePipeEffects[CAR_EFFECTS];
extern ParticleEffect dustEffects[CAR_EFFECTS];
