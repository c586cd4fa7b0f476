#include "gfx/ambient_particles.h"

#include "platform/random.h"
#include "state/frame_clock.h"

AmbientParticle ambientParticles[AMBIENT_PARTICLE_COUNT];
float ambientParticleSlowdown = 1.0f;
float ambientDriftX = 0.0f;
float ambientDriftY = 0.0f;

namespace {

// A fresh life at a random spot of a 10 x 10 square, with a random speed.
// The colour and the active flag stay as they are.
void rebirth(AmbientParticle& particle) {
    particle.life = 1.0f;
    particle.fade = float(gameRand() % 100) / 1000.0f + 0.003f;
    particle.x = float(gameRand() % 100) / 10.0f - 5.0f;
    particle.y = 0.0f;
    particle.z = float(gameRand() % 100) / 10.0f - 5.0f;
    particle.vx = float(gameRand() % 60 - 32) + ambientDriftX;
    particle.vy = float(gameRand() % 60 - 30) + ambientDriftY;
    particle.vz = float(gameRand() % 60 - 30);
}

}  // namespace

void updateAmbientParticles() {
    const float dt = timeFactor;
    for (AmbientParticle& particle : ambientParticles) {
        if (!particle.active) continue;
        particle.y += dt * particle.vy / (ambientParticleSlowdown * 500.0f);
        particle.vx += dt * particle.ax * 0.5f;
        particle.vy += dt * particle.ay * 0.5f;
        particle.vz += dt * particle.az * 0.5f;
        particle.life -= dt * particle.fade * 0.2f;
        if (particle.life < 0.0f) rebirth(particle);
    }
}
