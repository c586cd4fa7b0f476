#include "audio/sound_source.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <memory>
#include <new>

#include "audio/buffer_cache.h"
#include "audio/openal_device.h"
#include "audio/sound_effect.h"
#include "platform/paths.h"

SoundSource menuMusic;
SoundSource raceMusic;

namespace {

// A damaged stream makes the decoder report a hole once and go on; one that
// keeps failing must not hold the frame for ever.
constexpr int maxConsecutiveDecoderErrors = 32;
// Looped music of a few samples would take thousands of passes to fill a
// chunk; it gets this many and a shorter chunk.
constexpr int maxPassesPerChunk = 64;

const ov_callbacks fileCallbacks = {oggReadCallback, oggSeekCallback, oggCloseCallback, oggTellCallback};

ALenum formatForChannels(int channels) { return channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16; }

}  // namespace

std::string fileExtension(const std::string& path) {
    size_t dot = path.rfind('.');
    std::string extension = dot == std::string::npos ? (path.empty() ? path : path.substr(1)) : path.substr(dot + 1);
    for (char& c : extension) c = char(std::toupper(static_cast<unsigned char>(c)));
    return extension;
}

size_t oggReadCallback(void* destination, size_t size, size_t count, void* file) {
    auto* in = static_cast<std::ifstream*>(file);
    if (size == 0 || count == 0) return 0;
    if (count > std::numeric_limits<std::streamsize>::max() / size) count = std::numeric_limits<std::streamsize>::max() / size;
    in->read(static_cast<char*>(destination), std::streamsize(size * count));
    return size_t(in->gcount());
}

int oggSeekCallback(void* file, ogg_int64_t offset, int origin) {
    auto* in = static_cast<std::ifstream*>(file);
    std::ios_base::seekdir direction;
    switch (origin) {
    case SEEK_SET: direction = std::ios_base::beg; break;
    case SEEK_CUR: direction = std::ios_base::cur; break;
    case SEEK_END: direction = std::ios_base::end; break;
    default: return -1;
    }
    // A read that ran into the end of the file leaves the stream failed; the
    // decoder seeks back after that.
    in->clear();
    in->seekg(std::streamoff(int32_t(offset)), direction);
    return in->fail() ? -1 : 0;
}

int oggCloseCallback(void*) { return 0; }   // release() closes the file

long oggTellCallback(void* file) { return long(static_cast<std::ifstream*>(file)->tellg()); }

SoundSource::SoundSource()
    : velocity{0.0f, 0.0f, 0.0f}, position{0.0f, 0.0f, 0.0f}, decoder(nullptr), comment(nullptr), info(nullptr) {}

SoundSource::~SoundSource() = default;

bool SoundSource::open(const std::string& path, bool looped, bool streaming) {
    {
        std::ifstream probe(gamePath(path), std::ios::binary);
        if (!probe) return false;
    }
    sourceCopy = 0;
    this->looped = looped;
    ALuint generated = 0;
    alGenSources(1, &generated);
    source = generated;
    if (!checkAlError()) return false;

    alSourcef(source, AL_PITCH, 1.0f);
    alSourcef(source, AL_GAIN, 0.0f);   // silent until the fade raises it
    alSourcefv(source, AL_POSITION, position);
    alSourcefv(source, AL_VELOCITY, velocity);
    alSourcei(source, AL_LOOPING, looped ? AL_TRUE : AL_FALSE);

    std::string extension = fileExtension(path);
    if (extension == "WAV") return loadWav(path);
    if (extension == "OGG") {
        this->streaming = streaming;
        return loadOgg(path, streaming);
    }
    return false;
}

bool SoundSource::loadOgg(const std::string& path, bool streaming) {
    decoder = new OggVorbis_File{};
    file.clear();
    file.open(gamePath(path), std::ios::binary);
    if (ov_open_callbacks(&file, decoder, nullptr, 0, fileCallbacks) < 0) {
        // A decoder that failed to open holds nothing to clear.
        delete decoder;
        decoder = nullptr;
        return false;
    }

    int chunkBytes = streamChunkBytes;
    int bufferCount = 2;
    const BufferRecord* cached = nullptr;
    if (streaming) {
        alSourcei(source, AL_LOOPING, AL_FALSE);   // the queue loops by refilling, not the source
    } else {
        cached = findCachedBuffer(path);
        ogg_int64_t samples = ov_pcm_total(decoder, -1);
        chunkBytes = (samples > 0 && samples <= std::numeric_limits<int>::max() / 4) ? int(samples * 4) : 0;
        bufferCount = 1;
    }

    comment = ov_comment(decoder, -1);
    info = ov_info(decoder, -1);
    if (!info) return false;
    BufferRecord record;
    record.path = path;
    record.frequency = ALint(info->rate);
    record.format = formatForChannels(info->channels);

    if (streaming || !cached) {
        for (int i = 0; i < bufferCount; ++i) {
            ALuint buffer = 0;
            alGenBuffers(1, &buffer);
            record.buffer = buffer;
            bufferCache[buffer] = record;
            int decoded = 0;
            fill(buffer, chunkBytes, &decoded);
            if (streaming) {
                // A chunk that got no data (music that plays once and is
                // shorter than a chunk) would be refused by the queue.
                if (decoded > 0) alSourceQueueBuffers(source, 1, &buffer);
            } else {
                alSourcei(source, AL_BUFFER, ALint(buffer));
            }
        }
    } else {
        alSourcei(source, AL_BUFFER, ALint(cached->buffer));
    }
    sourceCopy = source;
    return true;
}

bool SoundSource::fill(ALuint buffer, int byteCount, int* decodedBytes) {
    if (decodedBytes) *decodedBytes = 0;
    if (byteCount <= 0 || !decoder) return false;
    std::unique_ptr<char[]> bytes(new (std::nothrow) char[size_t(byteCount)]);
    if (!bytes) return false;

    // Looped music runs on from the end of the file into its start in the same
    // chunk: a last chunk of a few samples would play out before the next frame
    // could queue more, and the source would stop for good.
    const bool wraps = streaming && looped;
    int decoded = 0;
    int decodedAtStart = -1;   // what was decoded when the file last started again
    int passes = 0;
    int consecutiveErrors = 0;
    while (decoded < byteCount) {
        int bitstream = 0;
        long result = ov_read(decoder, bytes.get() + decoded, byteCount - decoded, 0, 2, 1, &bitstream);
        if (result > 0) {
            decoded += int(result);
            consecutiveErrors = 0;
            continue;
        }
        if (result < 0 && ++consecutiveErrors < maxConsecutiveDecoderErrors) continue;
        // The end of the stream, or damage it does not get past. A whole pass
        // that gave nothing means the file has nothing left to give.
        if (!wraps || decoded == decodedAtStart || ++passes >= maxPassesPerChunk || !rewindDecoder()) break;
        decodedAtStart = decoded;
        consecutiveErrors = 0;
    }

    if (decoded > 0) {
        auto record = bufferCache.find(buffer);
        if (record != bufferCache.end()) {
            alBufferData(buffer, record->second.format, bytes.get(), decoded, record->second.frequency);
            checkAlError();
        }
    }
    if (decodedBytes) *decodedBytes = decoded;
    return decoded == byteCount;
}

// Back to the first byte of the file rather than to sample 0: the sample seek
// searches the file and, on a damaged one, can leave the decoder in a state
// whose next read writes out of bounds inside the library. When even the byte
// seek fails, the decoder is opened afresh on the file.
bool SoundSource::rewindDecoder() {
    if (!decoder) return false;
    if (ov_raw_seek(decoder, 0) == 0) return true;
    ov_clear(decoder);   // closes nothing: the close callback leaves the file to release()
    file.clear();
    file.seekg(0);
    if (file.good() && ov_open_callbacks(&file, decoder, nullptr, 0, fileCallbacks) >= 0) {
        comment = ov_comment(decoder, -1);
        info = ov_info(decoder, -1);
        if (info) return true;
        ov_clear(decoder);
    }
    delete decoder;
    decoder = nullptr;
    comment = nullptr;
    info = nullptr;
    return false;
}

bool SoundSource::loadWav(const std::string& path) {
    const BufferRecord* record = findCachedBuffer(path);
    if (!record) {
        ALuint buffer = 0;
        alGenBuffers(1, &buffer);
        if (!checkAlError()) return false;
        ALenum format = 0;
        ALvoid* samples = nullptr;
        ALsizei size = 0;
        ALsizei frequency = 0;
        loadWavSamples(gamePath(path).c_str(), format, samples, size, frequency);
        alBufferData(buffer, format, samples, size, frequency);
        freeWavSamples(format, samples, size, frequency);
        if (!checkAlError()) return false;
        record = &(bufferCache[buffer] = BufferRecord{buffer, path, frequency, format});
    }
    alSourcei(source, AL_BUFFER, ALint(record->buffer));
    alSourcef(source, AL_MAX_GAIN, 0.8f);
    alSourcef(source, AL_MAX_DISTANCE, 8.0f);
    alSourcef(source, AL_REFERENCE_DISTANCE, 10.0f);
    sourceCopy = source;
    return true;
}

// A source that is not open is left alone: its name is 0 or stale, and OpenAL
// would keep the refusal as an error for the next check to report.
void SoundSource::play() {
    if (isOpen()) alSourcePlay(source);
}

void SoundSource::stop() {
    if (isOpen()) alSourceStop(source);
}

void SoundSource::stopAndRewind() {
    if (!isOpen()) return;
    alSourceStop(source);
    if (decoder) rewindDecoder();
    alSourceRewind(source);
}

void SoundSource::setGain(float gain) {
    if (isOpen()) alSourcef(source, AL_GAIN, gain);
}

void SoundSource::setPositionVelocity(float px, float py, float pz, float vx, float vy, float vz) {
    if (!isOpen()) return;
    alSource3f(source, AL_POSITION, px, py, pz);
    alSource3f(source, AL_VELOCITY, vx, vy, vz);
}

void SoundSource::update() {
    if (!streaming || !isOpen()) return;
    ALint processed = 0;
    alGetSourcei(source, AL_BUFFERS_PROCESSED, &processed);
    for (ALint i = 0; i < processed; ++i) {
        ALuint buffer = 0;
        alSourceUnqueueBuffers(source, 1, &buffer);
        if (!checkAlError()) return;
        int decoded = 0;
        if (fill(buffer, streamChunkBytes, &decoded)) {
            alSourceQueueBuffers(source, 1, &buffer);
            if (!checkAlError()) return;
            continue;
        }
        if (looped) {
            // Only a file that no longer decodes ends a looped stream: it plays
            // what it got and then falls silent, never its stale chunks again.
            if (decoded > 0) {
                alSourceQueueBuffers(source, 1, &buffer);
                if (!checkAlError()) return;
            }
            continue;
        }
        // The end of music that plays once; a fill that got nothing leaves the
        // buffer's last chunk in it.
        alSourceQueueBuffers(source, 1, &buffer);
        if (!checkAlError()) return;
        // The rewind leaves every buffer pending: none is left to unqueue.
        stopAndRewind();
        return;
    }
}

// Safe on a source that never opened and on one released already. The
// stream's buffers stay in bufferCache.
void SoundSource::release() {
    if (source != 0 && alIsSource(source)) {
        alSourceStop(source);
        alDeleteSources(1, &source);
    }
    source = 0;
    sourceCopy = 0;
    if (decoder) {
        ov_clear(decoder);
        delete decoder;
        decoder = nullptr;
    }
    comment = nullptr;
    info = nullptr;
    file.clear();
    if (file.is_open()) file.close();
    file.clear();
}
