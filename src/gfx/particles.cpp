/*
 * Runs pools of fading, camera-facing particles. Loading fills the parameters and builds the pool,
 * held as parallel arrays in which one index is one particle. update then moves that pool in whole
 * steps, and draw reads it without changing it. Offsets are relative to the emitter point, which
 * is passed to draw and not stored, so a moving emitter carries its particles along. Spawn values
 * and fade rates come from the game's shared random generator, so the order of the calls decides
 * which numbers they get.
 */
#include "gfx/particles.h"

#include <GL/gl.h>

#include <algorithm>
#include <cstring>

#include "gfx/billboards.h"
#include "platform/byte_reader.h"
#include "platform/byte_writer.h"
#include "platform/random.h"
#include "state/settings.h"

ParticleEffect firePipeEffects[CAR_EFFECTS];
ParticleEffect dustEffects[CAR_EFFECTS];
ParticleEffect smokePipeEffects[CAR_EFFECTS];

namespace {

constexpr int MAX_EXTRA_STEPS = 5;

// One step per 2.5 units of time factor beyond the first, at most six.
int stepsFor(float timeFactor) {
    const float extra = timeFactor * 0.4f;
    // Testing the limit before the conversion keeps a huge factor from overflowing int. A factor
    // of 7 gives 2.8 and so 3 steps; 12.5 or more gives 6.
    if (extra >= float(MAX_EXTRA_STEPS)) return MAX_EXTRA_STEPS + 1;
    if (extra >= 1.0f) return int(extra) + 1;
    return 1;
}

// The random part of a spawn value: a remainder of the game's generator.
int randomBelow(int32_t modulus) { return gameRand() % modulus; }

// A word that is there replaces the field; a missing one leaves it.
void readInt(ByteReader& in, int32_t& field) {
    if (in.has(4)) field = in.i32();
}
void readFloat(ByteReader& in, float& field) {
    if (in.has(4)) field = in.f32();
}

}  // namespace

void ParticleEffect::load(const char* path) {
    std::vector<uint8_t> bytes;
    if (path && readWholeFile(path, bytes)) loadFromMemory(bytes.data(), bytes.size());
    else allocate();
}

void ParticleEffect::loadFromMemory(const uint8_t* data, size_t size) {
    // Null data reads as an empty buffer, and bytes past the 96th are ignored.
    ByteReader in(data, data ? std::min(size, EFFECT_FILE_BYTES) : 0);
    // The order of these reads is the file format; fileBytes must write the same sequence.
    readInt(in, count);
    readInt(in, blendMode);
    readFloat(in, maxSize);
    for (float& v : drift) readFloat(in, v);
    for (float& v : velocityScale) readFloat(in, v);
    readFloat(in, fadeMultiplier);
    for (int32_t& v : spawnRange) readInt(in, v);
    for (float& v : spawnOffset) readFloat(in, v);
    readInt(in, fadeRandomModulus);
    readFloat(in, fadeDivisor);
    readFloat(in, fadeBase);
    readFloat(in, sizeGrowth);
    readFloat(in, initialSize);
    readFloat(in, speedDecay);
    readFloat(in, initialLife);
    readInt(in, blendMode);   // the last word is the blend mode that counts

    // The remainders need a positive divisor and the pool a sane size.
    count = std::clamp(count, 0, MAX_EFFECT_PARTICLES);
    // A modulus of 1 leaves a remainder of 0, so the fade rate is then the same for the whole
    // pool.
    fadeRandomModulus = std::max(fadeRandomModulus, 1);
    for (int32_t& v : spawnRange) v = std::max(v, 1);
    allocate();
}

float ParticleEffect::newFadeRate() const {
    // With divisor 1000 and base 0.003, a remainder of 50 gives 0.053. The modulus is limited
    // again because the field is public and starts at 0, and allocate can run without a load.
    return float(randomBelow(std::max(fadeRandomModulus, 1))) / fadeDivisor + fadeBase;
}

void ParticleEffect::allocate() {
    // A negative count would turn into a huge size_t, so it is limited here too; the field itself
    // keeps its value.
    const size_t n = size_t(std::clamp(count, 0, MAX_EFFECT_PARTICLES));
    // The flag marks a slot as in use, not as visible: with life 0 it is not drawn, but update
    // still works on it and can respawn it.
    alive.assign(n, 1);
    life.assign(n, 0.0f);
    fadeRate.assign(n, 0.0f);
    for (size_t p = 0; p < n; ++p) fadeRate[p] = newFadeRate();
    for (std::vector<float>* v : {&offsetX, &offsetY, &offsetZ, &velocityX, &velocityY, &velocityZ}) v->assign(n, 0.0f);
    size.assign(n, initialSize);
    speed.assign(n, initialLife);
    color[0] = color[1] = color[2] = 1.0f;
}

void ParticleEffect::respawn(size_t p, float ex, float ey, float ez) {
    life[p] = initialLife;
    fadeRate[p] = newFadeRate();
    offsetX[p] = offsetY[p] = offsetZ[p] = 0.0f;
    // With range 21 and offset 10, a remainder of 15 gives 5, plus the emission velocity.
    velocityX[p] = float(randomBelow(std::max(spawnRange[0], 1))) - spawnOffset[0] + ex;
    velocityY[p] = float(randomBelow(std::max(spawnRange[1], 1))) - spawnOffset[1] + ey;
    velocityZ[p] = float(randomBelow(std::max(spawnRange[2], 1))) - spawnOffset[2] + ez;
    size[p] = initialSize;
    speed[p] = 1.0f;
}

void ParticleEffect::update(float timeFactor, float ex, float ey, float ez) {
    const int steps = stepsFor(timeFactor);
    for (size_t p = 0; p < alive.size(); ++p) {
        if (!alive[p]) continue;
        for (int s = 0; s < steps; ++s) {
            // Drift adds to the velocity at every step, so it acts as an acceleration.
            velocityX[p] += drift[0];
            velocityY[p] += drift[1];
            velocityZ[p] += drift[2];
            if (speed[p] > 0.0f) speed[p] -= speedDecay;
            offsetX[p] += velocityX[p] * velocityScale[0] * speed[p];
            offsetY[p] += velocityY[p] * velocityScale[1] * speed[p];
            offsetZ[p] += velocityZ[p] * velocityScale[2] * speed[p];
            life[p] -= fadeRate[p] * fadeMultiplier;
            // The limit is tested before growing, so a size can pass maxSize by less than one
            // sizeGrowth: 0.9 with limit 1 and growth 0.3 ends at 1.2.
            if (size[p] < maxSize) size[p] += sizeGrowth;
            // Steps left over after a respawn already move the new particle. While not emitting,
            // life keeps falling below zero, so the particle restarts at the first step after
            // emitting returns.
            if (life[p] < 0.0f && emitting) respawn(p, ex, ey, ez);
        }
    }
}

void ParticleEffect::draw(float ex, float ey, float ez, float cx, float cy, float cz, unsigned int texture) const {
    glDepthMask(GL_FALSE);
    glDisable(GL_LIGHTING);
    glDisable(GL_CULL_FACE);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    // Both modes weight the particle by its alpha; additive keeps the full background and can only
    // brighten it.
    glBlendFunc(GL_SRC_ALPHA, blendMode == 1 ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
    glBindTexture(GL_TEXTURE_2D, texture);
    const DoubleVector3 camera{cx, cy, cz};
    for (size_t p = 0; p < alive.size(); ++p) {
        // A particle's alpha is its life: one at or below zero leaves the
        // picture as it is (depth writes are off), so it is not sent.
        if (!alive[p] || !(life[p] > 0.0f)) continue;
        glColor4f(color[0], color[1], color[2], life[p]);
        const float px = ex + offsetX[p], py = ey + offsetY[p], pz = ez + offsetZ[p];
        DoubleVector3 side, up;
        cameraFacingAxes(camera, DoubleVector3{px, py, pz}, DoubleVector3{0, 1, 0}, side, up);
        const float sx = float(size[p] * side.x), sy = float(size[p] * side.y), sz = float(size[p] * side.z);
        const float ux = float(size[p] * up.x), uy = float(size[p] * up.y), uz = float(size[p] * up.z);
        // The corners lie at the ends of the two axes, so the quad stands on a tip, and the
        // strip's two triangles share the side-to-side edge.
        glBegin(GL_TRIANGLE_STRIP);
        glTexCoord2f(1, 0); glVertex3f(px - ux, py - uy, pz - uz);
        glTexCoord2f(0, 0); glVertex3f(px + sx, py + sy, pz + sz);
        glTexCoord2f(1, 1); glVertex3f(px - sx, py - sy, pz - sz);
        glTexCoord2f(0, 1); glVertex3f(px + ux, py + uy, pz + uz);
        glEnd();
    }
    // These are fixed values, not the state found on entry; lighting stays off and the blend
    // function stays set.
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glEnable(GL_CULL_FACE);
    glDepthMask(GL_TRUE);
}

std::vector<uint8_t> ParticleEffect::fileBytes() const {
    std::vector<uint8_t> out;
    out.reserve(EFFECT_FILE_BYTES);
    appendI32(out, count);
    appendI32(out, blendMode);
    appendF32(out, maxSize);
    for (float v : drift) appendF32(out, v);
    for (float v : velocityScale) appendF32(out, v);
    appendF32(out, fadeMultiplier);
    for (int32_t v : spawnRange) appendI32(out, v);
    for (float v : spawnOffset) appendF32(out, v);
    appendI32(out, fadeRandomModulus);
    appendF32(out, fadeDivisor);
    appendF32(out, fadeBase);
    appendF32(out, sizeGrowth);
    appendF32(out, initialSize);
    appendF32(out, speedDecay);
    appendF32(out, initialLife);
    // Written a second time because loadFromMemory lets the last word override the second.
    appendI32(out, blendMode);
    return out;
}

void ParticleEffect::save(const char* path) const {
    if (!path) return;
    const std::vector<uint8_t> bytes = fileBytes();
    replaceFileSafely(path, bytes.data(), bytes.size());
}
