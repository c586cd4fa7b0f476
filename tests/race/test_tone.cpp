/*
 * Writes 88200 samples whose sign flips every 50, a 441 Hz square wave, to a WAV file.
 */
#include "test_tone.h"

#include <cstdint>
#include <vector>

#include "common/wav_write.h"

bool writeTestTone(const std::string& path) {
    std::vector<int16_t> tone(44100 * 2);
    for (size_t i = 0; i < tone.size(); ++i) tone[i] = int16_t((i / 50) % 2 ? 8000 : -8000);
    return gen::writeWav(path, tone, 1, 44100);
}
