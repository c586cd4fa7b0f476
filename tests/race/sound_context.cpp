/*
 * Gives a test the default sound device with a current context, released in reverse order at the
 * end, and writes a two-second tone file.
 */
#include "sound_context.h"

#include <cstdint>
#include <vector>

#include "common/wav_write.h"

TestSoundContext::TestSoundContext() {
    device_ = alcOpenDevice(nullptr);
    if (!device_) return;
    context_ = alcCreateContext(device_, nullptr);
    alcMakeContextCurrent(context_);
}

TestSoundContext::~TestSoundContext() {
    alcMakeContextCurrent(nullptr);
    if (context_) alcDestroyContext(context_);
    if (device_) alcCloseDevice(device_);
}

bool writeTestTone(const std::string& path) {
    std::vector<int16_t> tone(44100 * 2);
    // The sign flips every 50 samples: a 441 Hz square wave.
    for (size_t i = 0; i < tone.size(); ++i) tone[i] = int16_t((i / 50) % 2 ? 8000 : -8000);
    return gen::writeWav(path, tone, 1, 44100);
}
