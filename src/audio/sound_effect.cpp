#include "audio/sound_effect.h"

#include <AL/alut.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/byte_reader.h"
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

// True for a RIFF/WAVE file whose chunks, up to and including the sample
// data, all lie inside the file. freealut allocates what a chunk claims before
// it finds the file short, so a few damaged bytes could ask it for gigabytes;
// and it reads other formats too, with sizes of their own, that a game sound
// is never stored in.
bool wavChunksFitFile(const std::string& path) {
    std::vector<uint8_t> bytes;
    if (!readWholeFile(path.c_str(), bytes)) return false;
    ByteReader in(bytes.data(), bytes.size());
    const uint8_t* riff = in.bytes(4);
    in.skip(4);   // the RIFF size, often wrong in files that play well
    const uint8_t* wave = in.bytes(4);
    if (!in.ok() || std::memcmp(riff, "RIFF", 4) != 0 || std::memcmp(wave, "WAVE", 4) != 0) return false;
    while (in.has(8)) {
        const uint8_t* id = in.bytes(4);
        uint32_t size = in.u32();
        if (size > in.remaining()) return false;
        // The library stops at the samples; what follows them is not its business.
        if (std::memcmp(id, "data", 4) == 0) return true;
        in.skip(size);
        if (size % 2 != 0 && in.has(1)) in.skip(1);   // chunks are padded to even sizes
    }
    return false;
}

}  // namespace

void loadWavSamples(const char* file, ALenum& format, ALvoid*& samples, ALsizei& size, ALsizei& frequency) {
    std::string path = gamePath(file ? file : "");
    ALenum loadedFormat = 0;
    ALvoid* loadedSamples = nullptr;
    ALsizei loadedSize = 0;
    ALsizei loadedFrequency = 0;
    ALboolean fileLoops = AL_FALSE;   // the file's own loop flag; the caller decides
    if (wavChunksFitFile(path))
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
