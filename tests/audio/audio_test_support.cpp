/*
 * Generates tones as raw samples or as encoded Ogg Vorbis files, and gives the audio tests a
 * fixture around a loopback OpenAL device. The encoder feeds the tone through in blocks, and each
 * block passes from analysis to packets to pages before the next is submitted. The fixture creates
 * the device before a test and destroys it last, because the music globals and the buffer cache
 * hold OpenAL objects that belong to it. The query helpers turn OpenAL's output parameters into
 * return values for use inside expectations.
 */
#include "audio_test_support.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "audio/buffer_cache.h"
#include "audio/sound_source.h"

// Each frame's value is written to every channel, at index i * channels + c. Amplitude 0.5 peaks
// at 16383.5, which rounds to 16384; an amplitude above 1 would leave the int16_t range.
std::vector<int16_t> toneSamples(int frames, int channels, int sampleRate, double hz, double amplitude) {
    std::vector<int16_t> samples(size_t(frames) * size_t(channels));
    for (int i = 0; i < frames; ++i) {
        double v = amplitude * std::sin(2.0 * M_PI * hz * i / sampleRate);
        for (int c = 0; c < channels; ++c) samples[size_t(i) * channels + c] = int16_t(std::lround(v * 32767.0));
    }
    return samples;
}

bool writeBytes(const std::string& path, const std::string& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose comes first in the expression so the file is closed even after a short write. Its
    // result counts too, because buffered bytes may fail to reach the disk only then.
    return std::fclose(f) == 0 && ok;
}

bool writeToneOgg(const std::string& path, int frames, int channels, int sampleRate, double hz) {
    FILE* out = std::fopen(path.c_str(), "wb");
    if (!out) return false;
    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, channels, sampleRate, 0.3f) != 0) {
        vorbis_info_clear(&vi);
        std::fclose(out);
        return false;
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_dsp_state vd;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block vb;
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, 1234);

    ogg_packet header, headerComment, headerCode;
    vorbis_analysis_headerout(&vd, &vc, &header, &headerComment, &headerCode);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &headerComment);
    ogg_stream_packetin(&os, &headerCode);
    ogg_page page;
    // Flushing forces the three header packets out even though they do not fill a page. Vorbis in
    // Ogg needs the first audio packet to begin on a fresh page.
    while (ogg_stream_flush(&os, &page) != 0) {
        std::fwrite(page.header, 1, size_t(page.header_len), out);
        std::fwrite(page.body, 1, size_t(page.body_len), out);
    }

    // Moves everything the encoder has ready into the file. Only pages that are full are taken
    // here, so a partly filled one waits in the stream state for later packets.
    auto drain = [&]() {
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&vd, &packet)) {
                ogg_stream_packetin(&os, &packet);
                while (ogg_stream_pageout(&os, &page) != 0) {
                    std::fwrite(page.header, 1, size_t(page.header_len), out);
                    std::fwrite(page.body, 1, size_t(page.body_len), out);
                }
            }
        }
    };
    const int block = 4096;
    for (int done = 0; done < frames;) {
        int n = std::min(block, frames - done);
        float** buffer = vorbis_analysis_buffer(&vd, n);
        for (int i = 0; i < n; ++i) {
            // The phase comes from done + i, the position in the whole tone, so the sine runs on
            // without a jump where one block of 4096 frames meets the next.
            float v = float(0.5 * std::sin(2.0 * M_PI * hz * (done + i) / sampleRate));
            for (int c = 0; c < channels; ++c) buffer[c][i] = v;
        }
        vorbis_analysis_wrote(&vd, n);
        drain();
        done += n;
    }
    // Submitting zero frames tells the encoder that the input has ended. It then releases its last
    // blocks and marks the end position, which keeps the decoded length at the requested frame
    // count.
    vorbis_analysis_wrote(&vd, 0);
    drain();
    while (ogg_stream_flush(&os, &page) != 0) {
        std::fwrite(page.header, 1, size_t(page.header_len), out);
        std::fwrite(page.body, 1, size_t(page.body_len), out);
    }

    // The block and the analysis state refer to the settings in vi, so they are cleared before it.
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return std::fclose(out) == 0;
}

void AudioTest::SetUp() {
    sound = std::make_unique<LoopbackSound>();
    ASSERT_TRUE(sound->ok()) << "no OpenAL loopback device";
    bufferCache.clear();
}

void AudioTest::TearDown() {
    // Sources and buffers have to be released while their device still exists, so the device goes
    // last.
    menuMusic.release();
    raceMusic.release();
    menuMusic.looped = raceMusic.looped = false;
    menuMusic.streaming = raceMusic.streaming = false;
    bufferCache.clear();
    sound.reset();
}

ALint AudioTest::sourceInt(ALuint source, ALenum what) const {
    // OpenAL leaves the output untouched when a query fails, so the preset value makes a failed
    // query read as 0.
    ALint value = 0;
    alGetSourcei(source, what, &value);
    return value;
}

float AudioTest::sourceFloat(ALuint source, ALenum what) const {
    ALfloat value = 0.0f;
    alGetSourcef(source, what, &value);
    return value;
}

ALint AudioTest::bufferInt(ALuint buffer, ALenum what) const {
    ALint value = 0;
    alGetBufferi(buffer, what, &value);
    return value;
}

bool AudioTest::playUntilProcessed(ALuint source, int limitMs) {
    return sound->playUntil([&] { return sourceInt(source, AL_BUFFERS_PROCESSED) > 0; }, limitMs);
}
