// Music: an OpenAL source fed from an Ogg Vorbis file, streamed in two queued
// chunks that update() refills, or loaded whole (Ogg or WAV) into one buffer
// shared through bufferCache.
#pragma once
#include <AL/al.h>
// The static callback tables of vorbisfile.h are not used here.
#ifndef OV_EXCLUDE_STATIC_CALLBACKS
#define OV_EXCLUDE_STATIC_CALLBACKS
#endif
#include <vorbis/vorbisfile.h>

#include <cstddef>
#include <fstream>
#include <string>

class SoundSource {
public:
    static constexpr int streamChunkBytes = 262144;

    SoundSource();
    virtual ~SoundSource();   // leaves OpenAL and the decoder to release()

    bool open(const std::string& path, bool looped, bool streaming);
    void play();
    void stop();
    void stopAndRewind();
    void update();
    void release();
    // The music's gain; a source that is not open is left alone.
    void setGain(float gain);
    void setPositionVelocity(float px, float py, float pz, float vx, float vy, float vz);
    bool isStreaming() const { return streaming; }
    // True between an open that succeeded and the next release.
    bool isOpen() const { return sourceCopy != 0; }

    bool loadWav(const std::string& path);
    bool loadOgg(const std::string& path, bool streaming);
    // Decodes up to byteCount bytes into buffer. True when it filled them all,
    // false at the end of the stream. A looped stream goes on from the start of
    // the file within the same chunk, so it ends only when the file no longer
    // decodes. decodedBytes (when given) gets the count.
    bool fill(ALuint buffer, int byteCount, int* decodedBytes = nullptr);
    // Back to the start of the file. False, and no decoder left, when the
    // file no longer decodes from its start.
    bool rewindDecoder();

    float velocity[3];
    float position[3];
    ALuint sourceCopy = 0;   // set when the file is loaded; 0 while closed
    bool looped = false;
    ALuint source = 0;
    OggVorbis_File* decoder;
    vorbis_comment* comment;
    vorbis_info* info;
    std::ifstream file;
    bool streaming = false;
};

extern SoundSource menuMusic;
extern SoundSource raceMusic;

// The characters after the last '.', upper-cased ("menu.ogg" gives "OGG"); a
// path without '.' gives all its characters but the first.
std::string fileExtension(const std::string& path);

// The decoder reads the open file through these, the file being its data source.
size_t oggReadCallback(void* destination, size_t size, size_t count, void* file);
int oggSeekCallback(void* file, ogg_int64_t offset, int origin);
int oggCloseCallback(void* file);
long oggTellCallback(void* file);
