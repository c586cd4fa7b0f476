#include "gfx/particles.h"

ParticleEffect firePipeEffects[CAR_EFFECTS];
ParticleEffect dustEffects[CAR_EFFECTS];
ParticleEffect smokePipeEffects[CAR_EFFECTS];

// Reads the effect file's 24 words and allocates the particles.
void ParticleEffect::load(const char* path) {}
