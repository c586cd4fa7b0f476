// What the audio tests share: an OpenAL device and context of their own (the
// null output unless the environment names another), a recorder for the
// message boxes, and small generated WAV and Ogg Vorbis files.
#pragma once
#include <AL/al.h>
#include <AL/alc.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/platform.h"

// A sine tone, interleaved when channels > 1.
std::vector<int16_t> toneSamples(int frames, int channels, int sampleRate, double hz, double amplitude = 0.5);
// Writes an Ogg Vorbis file of exactly `frames` sample frames of a tone.
bool writeToneOgg(const std::string& path, int frames, int channels, int sampleRate, double hz = 440.0);
bool writeBytes(const std::string& path, const std::string& bytes);

// Opens the device and context, makes the context current and selects the
// game's distance model; closes them again.
class OpenAlSession {
public:
    OpenAlSession();
    ~OpenAlSession();
    bool ok() const { return context_ != nullptr; }

private:
    ALCdevice* device_ = nullptr;
    ALCcontext* context_ = nullptr;
};

// A fixture with a fresh OpenAL session and a message-box recorder that answers OK.
// It releases the two music globals and empties the buffer cache afterwards.
class AudioTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    ALint sourceInt(ALuint source, ALenum what) const;
    float sourceFloat(ALuint source, ALenum what) const;
    ALint bufferInt(ALuint buffer, ALenum what) const;
    // Waits (playing in real time) until the source has finished at least one
    // queued buffer; false after timeoutMs.
    bool waitForProcessed(ALuint source, int timeoutMs) const;

    std::unique_ptr<OpenAlSession> session;
    std::vector<MessageBoxRecord> boxes;
};

void sleepMs(int ms);
