// Intro videos through the video reader as the intro player uses it: every
// frame in turn from the start, then the jumps it makes when a slow frame
// skips ahead and when the film starts over. A frame that fails to draw
// leaves the bitmap as it was.
#include <cstring>
#include <vector>

#include "fuzz_support.h"
#include "platform/video.h"

namespace {

// Enough frames to pass a key frame and the end of a short file; a longer run
// only repeats the decoding of the same kind of frames.
constexpr int framesInTurn = 12;
constexpr int bitmapSize = 256;   // the intro player's

void drawChecked(VideoStream* stream, int64_t frame, std::vector<uint8_t>& bitmap) {
    std::memset(bitmap.data(), 0x5a, bitmap.size());
    if (videoDrawFrame(stream, frame, bitmap.data(), bitmapSize, bitmapSize)) return;
    for (uint8_t byte : bitmap) FUZZ_CHECK(byte == 0x5a);
}

void jumpAbout(const char* path) {
    VideoStream* stream = videoOpenStream(path);
    if (stream && videoOpenDecoder(stream)) {
        const int64_t count = videoStreamInfo(stream).frameCount;
        FUZZ_CHECK(count >= 0);
        std::vector<uint8_t> bitmap(size_t(bitmapSize) * bitmapSize * 3);
        // Far ahead and back again are seeks; one step on is decoding on.
        for (int64_t frame : {count - 1, int64_t(1), int64_t(2), int64_t(0), count / 2, count})
            drawChecked(stream, frame, bitmap);
        videoFrameTimeMs(stream, count);
    }
    videoCloseStream(stream);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = writeFuzzInput("intro.avi", data, size);
    const int drawn = videoDrawAllFrames(path.c_str(), framesInTurn);
    FUZZ_CHECK(drawn >= -1 && drawn <= framesInTurn);
    if (drawn >= 0) jumpAbout(path.c_str());
    return 0;
}
