// Sound effects: one WAV file in one OpenAL buffer, played through a source of
// its own. The game's sixteen effects are zero-initialised globals (entry.h).
#pragma once
#include <AL/al.h>

struct SoundEffect {
    // The source name; other code sets AL_PITCH and reads AL_SOURCE_STATE on it directly.
    ALuint sourceCopy = 0;
    ALvoid* samples = nullptr;   // only while loading
    ALenum format = 0;
    ALsizei frequency = 0;
    ALsizei size = 0;
    ALuint source = 0;
    ALuint buffer = 0;
    ALuint bufferCopy = 0;       // the buffer name, for callers that read the sound's data

    void load(const char* file, bool looped);
    void play();
    void stop();
    void setGain(float gain);
    void setPositionVelocity(float px, float py, float pz, float vx, float vy, float vz);
    void release();
    void makeRelative();
};

// The listener; the race camera places the one the game hears.
void setListenerPosition(float x, float y, float z);
void setListenerOrientation(float atX, float atY, float atZ, float upX, float upY, float upZ);

// Reads a WAV file into memory through freealut. A missing or unreadable file
// gives no samples, size 0, 16-bit mono at 22050 Hz, which OpenAL takes as an
// empty buffer. The samples go back through freeWavSamples.
void loadWavSamples(const char* file, ALenum& format, ALvoid*& samples, ALsizei& size, ALsizei& frequency);
void freeWavSamples(ALenum format, ALvoid* samples, ALsizei size, ALsizei frequency);
