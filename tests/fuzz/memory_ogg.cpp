// Ogg Vorbis files through the in-memory stream's decoding: the copy, the
// open over the game's own read and seek callbacks, and chunk after chunk to
// the end. A bad file may only throw its text; release frees everything,
// opened or not.
#include <string>

#include "audio/memory_ogg_stream.h"
#include "fuzz_support.h"

namespace {

// A crafted stream can make a few bytes decode to minutes of sound (tiny
// packets of the largest block, many channels); past this the run only
// repeats the same decoding, so an input stops there.
constexpr int chunksAtMost = 24;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static char* block = new char[MemoryOggStream::chunkBytes];
    MemoryOggStream stream;
    try {
        stream.openDecoder(data, size);
        FUZZ_CHECK(stream.decoderOpen && stream.info);
        FUZZ_CHECK(stream.size == int32_t(size));
        for (int chunk = 0; chunk < chunksAtMost; ++chunk) {
            const int filled = stream.decodeChunk(block);
            FUZZ_CHECK(filled >= 0 && filled <= MemoryOggStream::chunkBytes);
            FUZZ_CHECK(stream.position >= 0 && stream.position <= stream.size);
            if (filled == 0) break;
        }
    } catch (const std::string& text) {
        FUZZ_CHECK(!text.empty());
    }
    stream.release();
    FUZZ_CHECK(!stream.decoderOpen && !stream.data && stream.size == 0);
    return 0;
}
