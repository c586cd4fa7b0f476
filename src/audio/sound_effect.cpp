#include "audio/sound_effect.h"

#include <AL/alut.h>

#include <string>

#include "platform/paths.h"

// freealut's WAV reader is the deprecated part of its interface, and the only
// one that works without alutInit: alutInit would open a device of its own,
// and the game opens its device itself.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

namespace {

// Bytes of one sample frame; 0 for a format OpenAL would not take.
int frameBytes(ALenum format) {
    switch (format) {
    case AL_FORMAT_MONO8: return 1;
    case AL_FORMAT_MONO16: case AL_FORMAT_STEREO8: return 2;
    case AL_FORMAT_STEREO16: return 4;
    default: return 0;
    }
}

}  // namespace

void loadWavSamples(const char* file, ALenum& format, ALvoid*& samples, ALsizei& size, ALsizei& frequency) {
    std::string path = gamePath(file ? file : "");
    ALenum loadedFormat = 0;
    ALvoid* loadedSamples = nullptr;
    ALsizei loadedSize = 0;
    ALsizei loadedFrequency = 0;
    ALboolean fileLoops = AL_FALSE;   // the file's own loop flag; the caller decides
    alutLoadWAVFile(reinterpret_cast<ALbyte*>(path.data()), &loadedFormat, &loadedSamples, &loadedSize,
                    &loadedFrequency, &fileLoops);
    int frame = frameBytes(loadedFormat);
    if (loadedSamples && (frame == 0 || loadedFrequency <= 0)) {
        alutUnloadWAV(loadedFormat, loadedSamples, loadedSize, loadedFrequency);
        loadedSamples = nullptr;
    }
    if (!loadedSamples) {
        // freealut leaves its out-values untouched when it fails, and passes on
        // a rate of 0; OpenAL would refuse them and keep the error for the next
        // check to find.
        format = AL_FORMAT_MONO16;
        samples = nullptr;
        size = 0;
        frequency = 22050;
        return;
    }
    format = loadedFormat;
    samples = loadedSamples;
    // A data chunk that ends inside a sample frame: OpenAL takes whole frames only.
    size = loadedSize - loadedSize % frame;
    frequency = loadedFrequency;
}

void freeWavSamples(ALenum format, ALvoid* samples, ALsizei size, ALsizei frequency) {
    if (samples) alutUnloadWAV(format, samples, size, frequency);
}

#pragma GCC diagnostic pop

void SoundEffect::load(const char* file, bool looped) {
    loadWavSamples(file, format, samples, size, frequency);
    alGenSources(1, &source);
    alGenBuffers(1, &buffer);
    alBufferData(buffer, format, samples, size, frequency);
    alSourcei(source, AL_BUFFER, ALint(buffer));
    freeWavSamples(format, samples, size, frequency);
    samples = nullptr;

    alSourcef(source, AL_PITCH, 1.0f);
    alSourcei(source, AL_LOOPING, looped ? AL_TRUE : AL_FALSE);
    alSourcef(source, AL_MAX_GAIN, 1.0f);
    alSourcef(source, AL_REFERENCE_DISTANCE, 30.0f);
    sourceCopy = source;
    bufferCopy = buffer;
}

void SoundEffect::play() { alSourcePlay(source); }

void SoundEffect::stop() { alSourceStop(source); }

void SoundEffect::setGain(float gain) { alSourcef(source, AL_GAIN, gain); }

void SoundEffect::setPositionVelocity(float px, float py, float pz, float vx, float vy, float vz) {
    alSource3f(source, AL_POSITION, px, py, pz);
    alSource3f(source, AL_VELOCITY, vx, vy, vz);
}

// Deleting a playing source stops it, so there is no stop first.
void SoundEffect::release() {
    alDeleteSources(1, &source);
    alDeleteBuffers(1, &buffer);
}

void SoundEffect::makeRelative() { alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE); }

void setListenerPosition(float x, float y, float z) { alListener3f(AL_POSITION, x, y, z); }

void setListenerOrientation(float atX, float atY, float atZ, float upX, float upY, float upZ) {
    const ALfloat orientation[6] = {atX, atY, atZ, upX, upY, upZ};
    alListenerfv(AL_ORIENTATION, orientation);
}
