// Music from an Ogg Vorbis file held whole in memory: the decoder reads the
// copy through callbacks of its own, and one source plays two queued buffers
// of 128 KiB in turns. Every failure is thrown as a std::string; nothing is
// caught inside. The game itself does not use it.
#pragma once
#include <AL/al.h>
#ifndef OV_EXCLUDE_STATIC_CALLBACKS
#define OV_EXCLUDE_STATIC_CALLBACKS
#endif
#include <vorbis/vorbisfile.h>

#include <cstddef>
#include <cstdint>
#include <string>

class MemoryOggStream {
public:
    static constexpr int chunkBytes = 131072;

    MemoryOggStream();
    ~MemoryOggStream();   // frees what release() has not
    MemoryOggStream(const MemoryOggStream&) = delete;
    MemoryOggStream& operator=(const MemoryOggStream&) = delete;

    // Reads the file, opens the decoder over the copy and makes the buffers and the source.
    void load(const std::string& path);
    bool start();
    bool isPlaying();
    // Once per frame: refills and requeues the buffers the source has played.
    // False once the end of the stream is reached.
    bool refill();
    void stop();
    void release();
    void printInfo();

    // The decoding without OpenAL, for load and for tests and fuzzing of bad
    // data: takes a copy of the bytes and opens the decoder over it.
    void openDecoder(const uint8_t* bytes, size_t count);
    // Decodes up to one chunk into block; the number of bytes.
    int decodeChunk(char* block);

    bool decodeInto(ALuint buffer);
    void unqueueAll();
    ALuint unqueueOne();
    void throwOnAlError();
    static std::string decoderErrorText(int code);

    uint8_t* data = nullptr;
    int32_t size = 0;
    int32_t position = 0;
    ov_callbacks callbacks;
    OggVorbis_File decoder;
    bool decoderOpen = false;
    vorbis_info* info = nullptr;
    vorbis_comment* comment = nullptr;
    ALuint buffers[2] = {0, 0};
    ALuint source = 0;
    ALenum format = AL_FORMAT_STEREO16;
};

// The decoder's reads over the in-memory copy, the stream being its data source.
size_t memoryReadCallback(void* destination, size_t size, size_t count, void* stream);
int memorySeekCallback(void* stream, ogg_int64_t offset, int origin);
int memoryCloseCallback(void* stream);
long memoryTellCallback(void* stream);
