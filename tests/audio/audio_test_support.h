// What the audio tests share: an OpenAL device of their own that plays only as
// far as a test mixes it (so no test waits for the wall clock), a recorder for
// the message boxes, and small generated WAV and Ogg Vorbis files.
#pragma once
#include <AL/al.h>
#include <AL/alc.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "loopback_sound.h"
#include "message_boxes.h"
#include "platform/platform.h"

// A sine tone, interleaved when channels > 1.
std::vector<int16_t> toneSamples(int frames, int channels, int sampleRate, double hz, double amplitude = 0.5);
// Writes an Ogg Vorbis file of exactly `frames` sample frames of a tone.
bool writeToneOgg(const std::string& path, int frames, int channels, int sampleRate, double hz = 440.0);
bool writeBytes(const std::string& path, const std::string& bytes);

// A fixture with a fresh loopback device and a message-box recorder that answers OK.
// It releases the two music globals and empties the buffer cache afterwards.
class AudioTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    ALint sourceInt(ALuint source, ALenum what) const;
    float sourceFloat(ALuint source, ALenum what) const;
    ALint bufferInt(ALuint buffer, ALenum what) const;
    // Plays until the source has finished at least one queued buffer; false
    // when it has not after limitMs of sound.
    bool playUntilProcessed(ALuint source, int limitMs = 3000);

    MessageBoxRecorder boxes;   // before the device: it outlives it
    std::unique_ptr<LoopbackSound> sound;
};
