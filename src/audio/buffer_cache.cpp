#include "audio/buffer_cache.h"

std::map<ALuint, BufferRecord> bufferCache;

const BufferRecord* findCachedBuffer(const std::string& path) {
    const BufferRecord* found = nullptr;
    // The map runs in ascending buffer name, so the last match kept is the highest.
    for (const auto& [name, record] : bufferCache)
        if (record.path == path) found = &record;
    return found;
}
