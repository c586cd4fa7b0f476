// The sound targets' OpenAL: a loopback device (no thread, no wall clock)
// opened once, a message-box sink for the music's error reports, and the
// clean-up of the buffers the sources leave in the process-wide cache.
#pragma once
#include "audio/buffer_cache.h"
#include "loopback_sound.h"
#include "platform/platform.h"

inline LoopbackSound& fuzzSound() {
    static LoopbackSound* sound = [] {
        platformSetMessageBoxSink([](const MessageBoxRecord&) { return int(AnswerOk); });
        return new LoopbackSound;
    }();
    return *sound;
}

// The cache only grows in the game; here each input starts from an empty one.
inline void forgetCachedBuffers() {
    for (const auto& [name, record] : bufferCache) alDeleteBuffers(1, &name);
    bufferCache.clear();
    alGetError();
}
