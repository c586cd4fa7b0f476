// The three particle-effect files. Rates are per step (a hundredth of a second
// at the nominal frame rate); distances in world units (a car is about 5 long).
// The exhaust emitters get -120 x the car's forward axis as their emission
// velocity and the dust 100 x the unit vector against the car's motion, so the
// velocity scales below turn those into a few centimetres per step.
#include "assets.h"
#include "common/effect_write.h"

namespace art {

bool writeEffectFiles(const std::string& base) {
    // A short flame at the pipe: lives 8 to 14 steps, reaches about half a unit back.
    // Additive; orange from the texture, green when the game tints it for nitro.
    gen::EffectParams fire;
    fire.count = 24;
    fire.blendMode = 1;
    fire.maxSize = 0.32f;
    fire.velocityScale[0] = fire.velocityScale[1] = fire.velocityScale[2] = 0.0005f;
    fire.spawnRange[0] = fire.spawnRange[1] = fire.spawnRange[2] = 21;
    fire.spawnOffset[0] = fire.spawnOffset[1] = fire.spawnOffset[2] = 10;
    fire.fadeRandomModulus = 60;
    fire.fadeDivisor = 1000;
    fire.fadeBase = 0.07f;
    fire.sizeGrowth = 0.012f;
    fire.initialSize = 0.12f;
    fire.speedDecay = 0.02f;
    fire.initialLife = 1;

    // Smoke that trails a few units behind the pipes, spreads and rises as it fades.
    gen::EffectParams smoke;
    smoke.count = 40;
    smoke.blendMode = 0;
    smoke.maxSize = 1.2f;
    smoke.drift[1] = 1.0f;
    smoke.velocityScale[0] = smoke.velocityScale[1] = smoke.velocityScale[2] = 0.0007f;
    smoke.spawnRange[0] = smoke.spawnRange[2] = 17;
    smoke.spawnRange[1] = 11;
    smoke.spawnOffset[0] = smoke.spawnOffset[2] = 8;
    smoke.spawnOffset[1] = 2;
    smoke.fadeRandomModulus = 100;
    smoke.fadeDivisor = 10000;
    smoke.fadeBase = 0.012f;
    smoke.sizeGrowth = 0.02f;
    smoke.initialSize = 0.25f;
    smoke.speedDecay = 0.012f;
    smoke.initialLife = 1;

    // Dust thrown back from the wheels: a wide, low trail that settles.
    gen::EffectParams dust;
    dust.count = 48;
    dust.blendMode = 0;
    dust.maxSize = 1.6f;
    dust.drift[1] = -0.05f;
    dust.velocityScale[0] = dust.velocityScale[2] = 0.0025f;
    dust.velocityScale[1] = 0.0008f;
    dust.spawnRange[0] = dust.spawnRange[2] = 41;
    dust.spawnRange[1] = 8;
    dust.spawnOffset[0] = dust.spawnOffset[2] = 20;
    dust.spawnOffset[1] = 2;
    dust.fadeRandomModulus = 150;
    dust.fadeDivisor = 10000;
    dust.fadeBase = 0.02f;
    dust.sizeGrowth = 0.025f;
    dust.initialSize = 0.35f;
    dust.speedDecay = 0.015f;
    dust.initialLife = 1;

    bool ok = gen::writeEffectFile(base + "/effects/firepipe.eff", fire);
    ok = gen::writeEffectFile(base + "/effects/smokepipe.eff", smoke) && ok;
    ok = gen::writeEffectFile(base + "/effects/dust.eff", dust) && ok;
    return ok;
}

}  // namespace art
