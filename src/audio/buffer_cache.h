// The process-wide table of the sound buffers that sound sources create, so
// that sources of the same file can share one buffer.
#pragma once
#include <AL/al.h>

#include <map>
#include <string>

struct BufferRecord {
    ALuint buffer = 0;
    std::string path;    // exactly as given to SoundSource::open
    ALint frequency = 0;
    ALenum format = 0;
};

// Keyed by buffer name. Only grows: the buffers of every stream stay here too.
extern std::map<ALuint, BufferRecord> bufferCache;

// The record of path, or null. With several records of one path, the one of the
// highest buffer name wins.
const BufferRecord* findCachedBuffer(const std::string& path);
