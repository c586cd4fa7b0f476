/*
 * Builds a 44-byte header and the samples in memory, low byte first, and writes them in one call.
 */
#include "common/wav_write.h"

#include <cstdio>

#include "common/image_write.h"

namespace gen {

bool writeWav(const std::string& path, const std::vector<int16_t>& samples, int channels, int sampleRate) {
    std::vector<uint8_t> out;
    auto put16 = [&](uint32_t v) { out.push_back(uint8_t(v)); out.push_back(uint8_t(v >> 8)); };
    auto put32 = [&](uint32_t v) { put16(v & 0xffff); put16(v >> 16); };
    const uint32_t dataBytes = uint32_t(samples.size() * 2);
    out.insert(out.end(), {'R', 'I', 'F', 'F'});
    // Counts everything after this field: 36 header bytes plus the data. 1000 samples give 2000
    // data bytes, 2036 here and a file of 2044.
    put32(36 + dataBytes);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    put32(16);
    put16(1);   // PCM
    put16(uint32_t(channels));
    put32(uint32_t(sampleRate));
    // Bytes a second: 44100 Hz in stereo gives 176400, and the next field, bytes per frame, is 4.
    put32(uint32_t(sampleRate * channels * 2));
    put16(uint32_t(channels * 2));
    put16(16);
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    put32(dataBytes);
    for (int16_t s : samples) put16(uint16_t(s));
    return writeFile(path, out);
}

}  // namespace gen
