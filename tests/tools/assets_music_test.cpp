// The generated music, decoded through libvorbisfile as the game streams it.
#include <gtest/gtest.h>

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <map>
#include <cmath>
#include <vector>

#include "assets_readers.h"

using namespace assets_test;

namespace {

struct Decoded {
    int channels = 0;
    long rate = 0;
    ogg_int64_t declaredFrames = 0;
    std::vector<int16_t> pcm;   // interleaved
};

// Decodes the whole file to 16-bit samples. On failure it records a test failure and returns what
// it has, so callers may get an empty pcm.
Decoded decodeFile(const std::string& name) {
    Decoded d;
    OggVorbis_File vf;
    if (ov_fopen(basePath("music/" + name).c_str(), &vf) != 0) {
        ADD_FAILURE() << name << " does not open as Ogg Vorbis";
        return d;
    }
    vorbis_info* info = ov_info(&vf, -1);
    d.channels = info->channels;
    d.rate = info->rate;
    d.declaredFrames = ov_pcm_total(&vf, -1);
    char buf[16384];
    int section = 0;
    for (;;) {
        // The arguments ask for little-endian, 2-byte, signed samples. A call may return less than
        // the buffer holds, so the loop runs until 0, the end of the stream.
        long got = ov_read(&vf, buf, sizeof buf, 0, 2, 1, &section);
        if (got == 0) break;
        if (got < 0) {
            ADD_FAILURE() << name << ": damaged stream";
            break;
        }
        const int16_t* s = reinterpret_cast<const int16_t*>(buf);
        // got counts bytes, hence half as many samples.
        d.pcm.insert(d.pcm.end(), s, s + got / 2);
    }
    ov_clear(&vf);
    return d;
}

// Each track is decoded once for all the tests.
const Decoded& decode(const std::string& name) {
    // References into a std::map stay valid when more tracks are added, so callers can keep the
    // one they are given.
    static std::map<std::string, Decoded> cache;
    auto it = cache.find(name);
    if (it == cache.end()) it = cache.emplace(name, decodeFile(name)).first;
    return it->second;
}

// from and count are in samples over both channels, not frames. The range must lie inside s and
// count must not be 0.
double rmsOf(const std::vector<int16_t>& s, size_t from, size_t count) {
    double acc = 0;
    for (size_t i = from; i < from + count; ++i) acc += double(s[i]) * s[i];
    return std::sqrt(acc / double(count));
}

const char* const kTracks[] = {"menu.ogg", "1.ogg", "2.ogg", "3.ogg", "4.ogg"};

}  // namespace

TEST(AssetMusic, TracksAreStereo44kAndLongerThanThirtySeconds) {
    for (const char* name : kTracks) {
        const Decoded& d = decode(name);
        EXPECT_EQ(d.channels, 2) << name;
        EXPECT_EQ(d.rate, 44100) << name;
        EXPECT_GE(d.declaredFrames, 30 * 44100) << name;
        EXPECT_EQ(ogg_int64_t(d.pcm.size() / 2), d.declaredFrames) << name;
        int peak = 0;
        // Widening to int matters for -32768, whose absolute value does not fit in 16 bits.
        for (int16_t v : d.pcm) peak = std::max(peak, std::abs(int(v)));
        EXPECT_LT(peak, 32767) << name << " clips";
        EXPECT_GT(rmsOf(d.pcm, 0, d.pcm.size()), 1500) << name << " is too quiet";
    }
}

TEST(AssetMusic, TracksLoopWithoutASeam) {
    // The stream seeks back to sample 0 at the end: the last frame must lead into the first.
    for (const char* name : kTracks) {
        const Decoded& d = decode(name);
        // More than one second of stereo, which also keeps the step list and both windows below
        // within the data.
        ASSERT_GT(d.pcm.size(), 44100u * 2) << name;
        for (int ch = 0; ch < 2; ++ch) {
            std::vector<int> steps(d.pcm.size() / 2 - 1);
            for (size_t i = 0; i < steps.size(); ++i)
                steps[i] = std::abs(d.pcm[2 * (i + 1) + size_t(ch)] - d.pcm[2 * i + size_t(ch)]);
            // The 99.9th percentile of the track's own sample-to-sample steps: for 1,322,999
            // steps, index 1,321,676. The jump from last frame to first may be no larger than
            // this, so the limit adapts to how lively the track is.
            auto nth = steps.begin() + long(steps.size() * 999 / 1000);
            std::nth_element(steps.begin(), nth, steps.end());
            const int largeStep = *nth;
            const int join = std::abs(d.pcm[size_t(ch)] - d.pcm[d.pcm.size() - 2 + size_t(ch)]);
            EXPECT_LE(join, largeStep) << name << " channel " << ch;
        }
        const size_t window = 2 * 4410;   // 100 ms
        double head = rmsOf(d.pcm, 0, window), tail = rmsOf(d.pcm, d.pcm.size() - window, window);
        // The lower bound of 1 avoids dividing by zero when one end is silent.
        EXPECT_LT(std::max(head, tail) / std::max(1.0, std::min(head, tail)), 2.5) << name;
    }
}

TEST(AssetMusic, RaceTracksDifferInTempoAndForm) {
    std::vector<size_t> lengths;
    for (const char* name : {"1.ogg", "2.ogg", "3.ogg", "4.ogg"}) lengths.push_back(decode(name).pcm.size());
    // Sorting puts equal lengths side by side, where adjacent_find can see them.
    std::sort(lengths.begin(), lengths.end());
    EXPECT_TRUE(std::adjacent_find(lengths.begin(), lengths.end()) == lengths.end())
        << "two race tracks have the same length: same tempo and form";
}
