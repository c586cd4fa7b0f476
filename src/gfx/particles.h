// Particle effects: emitters of camera-facing quads whose parameters come from
// an effect file.
#pragma once

class ParticleEffect {
public:
    void load(const char* path);

    // The fields the race's driving code sets every race step (stub until the
    // effects are built): the life a new particle starts with, its colour and
    // whether dead particles respawn.
    float initialLife = 0.0f;
    float color[3] = {1.0f, 1.0f, 1.0f};
    bool emitting = true;
};

constexpr int CAR_EFFECTS = 4;   // one per race car
extern ParticleEffect firePipeEffects[CAR_EFFECTS];
extern ParticleEffect smokePipeEffects[CAR_EFFECTS];
extern ParticleEffect dustEffects[CAR_EFFECTS];
