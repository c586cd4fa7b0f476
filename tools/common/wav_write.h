// Writer for RIFF PCM WAV files: 16-bit samples, any channel count and rate.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace gen {

// samples are interleaved when channels > 1. Creates parent folders.
bool writeWav(const std::string& path, const std::vector<int16_t>& samples, int channels, int sampleRate);

}  // namespace gen
