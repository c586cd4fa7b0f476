#include "audio/sound_effect.h"

// Loads the WAV file into a buffer and sets up the source.
void SoundEffect::load(const char* file, bool looped) {}
// Starts the source from the beginning.
void SoundEffect::play() {}
// Stops the source.
void SoundEffect::stop() {}
// Sets the source's gain.
void SoundEffect::setGain(float gain) {}
// Places the source and sets its velocity.
void SoundEffect::setPositionVelocity(float px, float py, float pz, float vx, float vy, float vz) {}
// Deletes the source and the buffer.
void SoundEffect::release() {}
