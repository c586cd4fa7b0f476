// A pool of free particles that fade out and are born again at random
// places with random speeds. Only their update exists; the game's flow runs
// none of it.
#pragma once

struct AmbientParticle {
    bool active;
    float life;
    float fade;   // how fast life runs out
    float r, g, b;
    float x, y, z;
    float vx, vy, vz;
    float ax, ay, az;
};

constexpr int AMBIENT_PARTICLE_COUNT = 1200;

extern AmbientParticle ambientParticles[AMBIENT_PARTICLE_COUNT];
extern float ambientParticleSlowdown;   // divides the vertical movement
extern float ambientDriftX;             // added to a reborn particle's speed
extern float ambientDriftY;

// Moves, speeds up and fades the active particles by timeFactor.
void updateAmbientParticles();
