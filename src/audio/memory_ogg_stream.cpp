/*
 * Streams Ogg Vorbis music from a private copy of the file to one OpenAL source. load copies the
 * bytes, opens the decoder over them and creates the OpenAL objects; start fills and queues both
 * buffers, and refill then has to be called regularly to keep the queue supplied. The decoder
 * reaches the bytes through four callbacks that receive the stream object itself and share its
 * data, size and position. The copy must therefore outlive the decoder, and each teardown path
 * clears the decoder before freeing the bytes.
 */
#include "audio/memory_ogg_stream.h"

#include <cstdio>
#include <cstring>
#include <limits>
#include <new>
#include <vector>

#include "platform/byte_reader.h"
#include "platform/paths.h"

// Returns bytes, not items; the two agree for vorbisfile, which reads with an item size of 1. At
// the end of the data it returns 0, which the decoder takes as end of file.
size_t memoryReadCallback(void* destination, size_t size, size_t count, void* stream) {
    auto* s = static_cast<MemoryOggStream*>(stream);
    const size_t left = size_t(s->size - s->position);
    // A product that overflows asks for more than is left in any case.
    const size_t wanted = (count != 0 && size > std::numeric_limits<size_t>::max() / count) ? left : size * count;
    const size_t n = wanted < left ? wanted : left;
    if (n != 0) {
        std::memcpy(destination, s->data + s->position, n);
        s->position += int32_t(n);
    }
    return n;
}

int memorySeekCallback(void* stream, ogg_int64_t offset, int origin) {
    auto* s = static_cast<MemoryOggStream*>(stream);
    // The sum is made in 64 bits, so it can be clamped before it is narrowed. With size 1000 and
    // position 900, a relative seek of 200 gives 1100 and ends at 1000, still reported as success.
    ogg_int64_t target = 0;
    switch (origin) {
    case SEEK_SET: target = offset; break;
    case SEEK_CUR: target = ogg_int64_t(s->position) + offset; break;
    case SEEK_END: target = s->size; break;
    default: std::printf("*** ERROR *** Unknown seek command in VorbisSeek\n"); return -1;
    }
    // The position stays within the data, whichever way the offset points.
    if (target < 0) target = 0;
    if (target > s->size) target = s->size;
    s->position = int32_t(target);
    return 0;
}

// ov_clear calls this, but there is no file to close: the bytes belong to the stream object, which
// frees them itself.
int memoryCloseCallback(void*) { return 1; }

long memoryTellCallback(void* stream) { return static_cast<MemoryOggStream*>(stream)->position; }

// The callbacks stand in the field order of ov_callbacks: read, seek, close, tell.
MemoryOggStream::MemoryOggStream() : callbacks{memoryReadCallback, memorySeekCallback, memoryCloseCallback, memoryTellCallback} {
    std::memset(&decoder, 0, sizeof decoder);
}

MemoryOggStream::~MemoryOggStream() {
    // Not release(): it throws on an OpenAL error, and a destructor must not.
    if (source != 0) {
        alSourceStop(source);
        // Detaching empties the source's queue; OpenAL refuses to delete buffers that are still
        // attached to a source.
        alSourcei(source, AL_BUFFER, 0);
        alDeleteSources(1, &source);
    }
    if (buffers[0] != 0) alDeleteBuffers(2, buffers);
    if (decoderOpen) ov_clear(&decoder);
    delete[] data;
}

// Expects a new or released object, because the generated names overwrite those in buffers and
// source. If a step throws, what was made so far stays recorded in the members for release or the
// destructor to free.
void MemoryOggStream::load(const std::string& path) {
    std::vector<uint8_t> bytes;
    if (!readWholeFile(gamePath(path).c_str(), bytes)) throw std::string("Could not open Ogg file.");
    openDecoder(bytes.data(), bytes.size());

    alGenBuffers(2, buffers);
    throwOnAlError();
    alGenSources(1, &source);
    throwOnAlError();
    const ALfloat zero[3] = {0.0f, 0.0f, 0.0f};
    alSourcefv(source, AL_POSITION, zero);
    alSourcefv(source, AL_VELOCITY, zero);
    alSourcefv(source, AL_DIRECTION, zero);
    // No rolloff and a position of zero relative to the listener keep the music equally loud
    // wherever the camera goes.
    alSourcef(source, AL_ROLLOFF_FACTOR, 0.0f);
    alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
}

void MemoryOggStream::openDecoder(const uint8_t* bytes, size_t count) {
    // The read position is a 32-bit count; a larger file cannot be held.
    if (count > size_t(std::numeric_limits<int32_t>::max())) throw std::string("Could not open Ogg file.");
    if (decoderOpen) {
        // The old decoder still refers to the old bytes, so it is cleared before they are deleted.
        ov_clear(&decoder);
        decoderOpen = false;
    }
    delete[] data;
    // Empty input still gets a one-byte allocation, so data is not null; with size 0 the open
    // below then fails and throws.
    data = new uint8_t[count > 0 ? count : 1];
    if (count > 0) std::memcpy(data, bytes, count);
    size = int32_t(count);
    position = 0;
    if (ov_open_callbacks(this, &decoder, nullptr, 0, callbacks) != 0) {
        // A decoder that failed to open holds nothing to clear.
        std::memset(&decoder, 0, sizeof decoder);
        throw std::string("Could not read Ogg file from memory");
    }
    // Set before the info check, so that a throw from there still leaves the decoder marked for
    // clearing.
    decoderOpen = true;
    info = ov_info(&decoder, -1);
    comment = ov_comment(&decoder, -1);
    if (!info) throw std::string("Could not read Ogg file from memory");
    format = info->channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16;
}

int MemoryOggStream::decodeChunk(char* block) {
    int filled = 0;
    while (filled < chunkBytes && decoderOpen) {
        int bitstream = 0;
        // ov_read may return far less than it is asked for, hence the loop. The arguments 0, 2, 1
        // ask for little-endian, 16-bit, signed samples, matching the 16-bit formats chosen in
        // openDecoder. A full chunk of 44100 Hz stereo lasts 131072 / (44100 x 4), about 0.74
        // seconds.
        const long result = ov_read(&decoder, block + filled, chunkBytes - filled, 0, 2, 1, &bitstream);
        if (result < 0) throw decoderErrorText(int(result));
        if (result == 0) break;
        filled += int(result);
    }
    return filled;
}

bool MemoryOggStream::decodeInto(ALuint buffer) {
    // One static block serves all streams, so decoding must stay on one thread. alBufferData
    // copies the samples, which frees the block for the next chunk at once.
    static char block[chunkBytes];
    const int filled = decodeChunk(block);
    if (filled == 0) return false;
    alBufferData(buffer, format, block, filled, ALsizei(info->rate));
    throwOnAlError();
    return true;
}

bool MemoryOggStream::start() {
    if (isPlaying()) return true;
    // Nothing is queued or played unless both buffers received data.
    if (!decodeInto(buffers[0]) || !decodeInto(buffers[1])) return false;
    alSourceQueueBuffers(source, 2, buffers);
    alSourcePlay(source);
    return true;
}

bool MemoryOggStream::isPlaying() {
    ALint state = 0;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING;
}

// The result comes from the last buffer handled, and is true when none was processed. If two are
// processed and one chunk remains, the first is requeued, the second gets nothing and the result
// is false while that last chunk is still waiting to play.
bool MemoryOggStream::refill() {
    bool active = true;
    ALint processed = 0;
    alGetSourcei(source, AL_BUFFERS_PROCESSED, &processed);
    while (processed-- > 0) {
        const ALuint buffer = unqueueOne();
        active = decodeInto(buffer);
        // A buffer that got nothing new stays out of the queue: requeued, it
        // would play its last chunk a second time.
        if (!active) continue;
        alSourceQueueBuffers(source, 1, &buffer);
        throwOnAlError();
    }
    return active;
}

void MemoryOggStream::stop() { alSourceStop(source); }

// The source must be stopped first: that marks its queued buffers as processed, and OpenAL only
// unqueues processed ones.
void MemoryOggStream::unqueueAll() {
    ALint queued = 0;
    alGetSourcei(source, AL_BUFFERS_QUEUED, &queued);
    while (queued-- > 0) unqueueOne();
}

ALuint MemoryOggStream::unqueueOne() {
    ALuint buffer = 0;
    alSourceUnqueueBuffers(source, 1, &buffer);
    throwOnAlError();
    return buffer;
}

void MemoryOggStream::release() {
    if (source != 0) {
        alSourceStop(source);
        unqueueAll();
        alDeleteSources(1, &source);
        // Cleared before the error check, so a throw cannot lead the destructor to delete the same
        // source again. The buffer names below follow the same order.
        source = 0;
        throwOnAlError();
    }
    if (buffers[0] != 0) {
        alDeleteBuffers(2, buffers);
        buffers[0] = buffers[1] = 0;
        throwOnAlError();
    }
    if (decoderOpen) {
        ov_clear(&decoder);
        decoderOpen = false;
    }
    // Both pointed into the decoder's own storage, which ov_clear has freed.
    info = nullptr;
    comment = nullptr;
    delete[] data;
    data = nullptr;
    size = position = 0;
}

// alGetError reports and clears a recorded error, so a failure found here may come from an earlier
// unchecked call.
void MemoryOggStream::throwOnAlError() {
    if (alGetError() != AL_NO_ERROR) throw std::string("OpenAL error was raised.");
}

// Translates the negative results of ov_read; openDecoder throws fixed texts of its own instead.
std::string MemoryOggStream::decoderErrorText(int code) {
    switch (code) {
    case OV_EREAD: return "Read from media.";
    case OV_EFAULT: return "Internal logic fault (bug or heap/stack corruption.";
    case OV_ENOTVORBIS: return "Not Vorbis data.";
    case OV_EBADHEADER: return "Invalid Vorbis header.";
    case OV_EVERSION: return "Vorbis version mismatch.";
    default: return "Unknown Ogg error.";
    }
}

void MemoryOggStream::printInfo() {
    // Before a successful open and after release there is nothing to print.
    if (!info) return;
    std::printf("version         %d\n", info->version);
    std::printf("channels        %d\n", info->channels);
    std::printf("rate (hz)       %ld\n", info->rate);
    std::printf("bitrate upper   %ld\n", info->bitrate_upper);
    std::printf("bitrate nominal %ld\n", info->bitrate_nominal);
    std::printf("bitrate lower   %ld\n", info->bitrate_lower);
    std::printf("bitrate window  %ld\n", info->bitrate_window);
    std::printf("\n");
    if (comment) {
        std::printf("vendor %s\n", comment->vendor ? comment->vendor : "");
        for (int i = 0; i < comment->comments; ++i)
            std::printf("   %s\n", comment->user_comments[i] ? comment->user_comments[i] : "");
    }
    std::printf("\n");
    std::fflush(stdout);
}
