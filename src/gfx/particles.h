// Particle effects: emitters of camera-facing quads whose parameters come from
// an effect file.
#pragma once

class ParticleEffect {
public:
    void load(const char* path);
};

constexpr int CAR_EFFECTS = 4;   // one per race car
extern ParticleEffect firePipeEffects[CAR_EFFECTS];
extern ParticleEffect smokePipeEffects[CAR_EFFECTS];
extern ParticleEffect dustEffects[CAR_EFFECTS];
