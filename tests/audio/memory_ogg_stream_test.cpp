// The in-memory Ogg stream: its callbacks over the copy, its start, refill
// and end, and the texts it throws for files it cannot use.
#include <AL/alext.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <limits>

#include "audio/memory_ogg_stream.h"
#include "audio_test_support.h"
#include "test_support.h"

namespace {

std::string thrownBy(const std::function<void()>& action) {
    try {
        action();
    } catch (const std::string& text) {
        return text;
    }
    return "";
}

// A stream object over bytes of its own, for the callbacks alone.
struct CallbackStream {
    explicit CallbackStream(int32_t bytes) {
        stream.data = new uint8_t[size_t(bytes)];
        for (int32_t i = 0; i < bytes; ++i) stream.data[i] = uint8_t(i);
        stream.size = bytes;
    }
    MemoryOggStream stream;
};

TEST(MemoryOggCallbacks, SeeksStayWithinTheData) {
    struct Case {
        int32_t from;
        ogg_int64_t offset;
        int origin;
        int result;
        int32_t to;
    };
    const Case cases[] = {
        {50, 30, SEEK_SET, 0, 30},   {50, 500, SEEK_SET, 0, 100}, {50, -5, SEEK_SET, 0, 0},
        {50, 20, SEEK_CUR, 0, 70},   {50, 80, SEEK_CUR, 0, 100},  {50, -80, SEEK_CUR, 0, 0},
        {50, -10, SEEK_END, 0, 100}, {50, 0, SEEK_END, 0, 100},   {50, 10, 7, -1, 50},
    };
    for (const Case& c : cases) {
        CallbackStream s(100);
        s.stream.position = c.from;
        testing::internal::CaptureStdout();
        EXPECT_EQ(memorySeekCallback(&s.stream, c.offset, c.origin), c.result) << c.offset << " from " << c.origin;
        const std::string printed = testing::internal::GetCapturedStdout();
        EXPECT_EQ(s.stream.position, c.to) << c.offset << " from " << c.origin;
        EXPECT_EQ(memoryTellCallback(&s.stream), c.to);
        EXPECT_EQ(printed, c.origin == 7 ? "*** ERROR *** Unknown seek command in VorbisSeek\n" : "");
    }
}

TEST(MemoryOggCallbacks, ReadsStopAtTheEndOfTheData) {
    CallbackStream s(100);
    uint8_t out[64] = {};
    s.stream.position = 90;
    EXPECT_EQ(memoryReadCallback(out, 4, 5, &s.stream), 10u);
    EXPECT_EQ(out[0], 90);
    EXPECT_EQ(out[9], 99);
    EXPECT_EQ(s.stream.position, 100);
    // After a seek to the end there is nothing more to read.
    memorySeekCallback(&s.stream, 0, SEEK_SET);
    memorySeekCallback(&s.stream, 0, SEEK_END);
    EXPECT_EQ(memoryReadCallback(out, 1, 64, &s.stream), 0u);
    // A request too large to count still gets only what is left.
    s.stream.position = 98;
    EXPECT_EQ(memoryReadCallback(out, std::numeric_limits<size_t>::max(), 2, &s.stream), 2u);
    EXPECT_EQ(memoryCloseCallback(&s.stream), 1);
}

TEST(MemoryOggStreamTexts, DecoderErrorsAreNamed) {
    EXPECT_EQ(MemoryOggStream::decoderErrorText(-128), "Read from media.");
    EXPECT_EQ(MemoryOggStream::decoderErrorText(-129), "Internal logic fault (bug or heap/stack corruption.");
    EXPECT_EQ(MemoryOggStream::decoderErrorText(-132), "Not Vorbis data.");
    EXPECT_EQ(MemoryOggStream::decoderErrorText(-133), "Invalid Vorbis header.");
    EXPECT_EQ(MemoryOggStream::decoderErrorText(-134), "Vorbis version mismatch.");
    EXPECT_EQ(MemoryOggStream::decoderErrorText(-3), "Unknown Ogg error.");
}

class MemoryOggStreamTest : public AudioTest {
protected:
    TempDir dir;
};

TEST_F(MemoryOggStreamTest, FilesItCannotUseAreRefusedWithTheirText) {
    MemoryOggStream stream;
    EXPECT_EQ(thrownBy([&] { stream.load(dir.file("missing.ogg")); }), "Could not open Ogg file.");

    ASSERT_TRUE(writeBytes(dir.file("noise.ogg"), std::string(100, '\x5a')));
    EXPECT_EQ(thrownBy([&] { stream.load(dir.file("noise.ogg")); }), "Could not read Ogg file from memory");

    ASSERT_TRUE(writeToneOgg(dir.file("tone.ogg"), 44100, 2, 44100));
    const std::string tone = readFileText(dir.file("tone.ogg"));
    ASSERT_TRUE(writeBytes(dir.file("cut.ogg"), tone.substr(0, 300)));
    EXPECT_EQ(thrownBy([&] { stream.load(dir.file("cut.ogg")); }), "Could not read Ogg file from memory");
    stream.release();
    EXPECT_EQ(stream.data, nullptr);
}

TEST_F(MemoryOggStreamTest, AnyCutOfAFileIsReadSafely) {
    ASSERT_TRUE(writeToneOgg(dir.file("tone.ogg"), 20000, 1, 22050));
    const std::string tone = readFileText(dir.file("tone.ogg"));
    static char block[MemoryOggStream::chunkBytes];
    int opened = 0;
    for (size_t cut = 0; cut <= tone.size(); cut += 37) {
        MemoryOggStream stream;
        const std::string text = thrownBy([&] {
            stream.openDecoder(reinterpret_cast<const uint8_t*>(tone.data()), cut);
            ++opened;
            while (stream.decodeChunk(block) > 0) {
            }
        });
        if (!text.empty()) {
            EXPECT_TRUE(text == "Could not read Ogg file from memory" || text == "Unknown Ogg error." ||
                        text == "Read from media.")
                << text;
        }
        stream.release();
    }
    EXPECT_GT(opened, 0);
}

TEST_F(MemoryOggStreamTest, LoadSetsUpASourceThatFollowsTheListener) {
    ASSERT_TRUE(writeToneOgg(dir.file("tone.ogg"), 200000, 2, 44100));
    MemoryOggStream stream;
    stream.load(dir.file("tone.ogg"));
    EXPECT_EQ(stream.format, AL_FORMAT_STEREO16);
    EXPECT_EQ(sourceFloat(stream.source, AL_ROLLOFF_FACTOR), 0.0f);
    EXPECT_EQ(sourceInt(stream.source, AL_SOURCE_RELATIVE), AL_TRUE);

    testing::internal::CaptureStdout();
    stream.printInfo();
    const std::string info = testing::internal::GetCapturedStdout();
    EXPECT_NE(info.find("version         0\nchannels        2\nrate (hz)       44100\nbitrate upper   "),
              std::string::npos)
        << info;
    EXPECT_NE(info.find("\nbitrate window  "), std::string::npos);
    EXPECT_NE(info.find("\n\nvendor "), std::string::npos);
    EXPECT_EQ(info.substr(info.size() - 1), "\n");

    // Started, it plays two queued chunks; starting it again changes nothing.
    EXPECT_TRUE(stream.start());
    EXPECT_TRUE(stream.isPlaying());
    EXPECT_EQ(sourceInt(stream.source, AL_BUFFERS_QUEUED), 2);
    EXPECT_TRUE(stream.start());
    EXPECT_EQ(sourceInt(stream.source, AL_BUFFERS_QUEUED), 2);
    stream.stop();
    EXPECT_FALSE(stream.isPlaying());
    stream.release();
    EXPECT_EQ(alGetError(), AL_NO_ERROR);
}

TEST_F(MemoryOggStreamTest, AStreamShorterThanOneChunkDoesNotStart) {
    // 1000 stereo frames are 4000 bytes: the first buffer gets them all, the second nothing.
    ASSERT_TRUE(writeToneOgg(dir.file("short.ogg"), 1000, 2, 44100));
    MemoryOggStream stream;
    stream.load(dir.file("short.ogg"));
    EXPECT_FALSE(stream.start());
    EXPECT_FALSE(stream.isPlaying());
    EXPECT_EQ(sourceInt(stream.source, AL_BUFFERS_QUEUED), 0);
    stream.release();
}

// openal-soft's loopback renderer: the mix is pulled here, as fast as it can
// be made, so a whole piece plays in moments and on any machine alike.
class LoopbackRender : public ::testing::Test {
protected:
    void SetUp() override {
        if (!sound.ok()) GTEST_SKIP() << "no loopback rendering";
    }
    // Renders and refills until the stream has ended and the source stopped;
    // the stereo frames it took.
    int64_t playToTheEnd(MemoryOggStream& stream, int64_t limitFrames, double* rms = nullptr) {
        int64_t frames = 0;
        double sumSquares = 0.0;
        bool active = true;
        while (frames < limitFrames) {
            for (int16_t sample : sound.capture(blockFrames)) sumSquares += double(sample) * sample;
            if (active) active = stream.refill();
            ALint state = 0;
            alGetSourcei(stream.source, AL_SOURCE_STATE, &state);
            if (state == AL_STOPPED) break;
            frames += blockFrames;
        }
        if (rms) *rms = std::sqrt(sumSquares / double(frames * 2 + 1)) / 32768.0;
        return frames;
    }

    static constexpr int rate = LoopbackSound::rate;
    static constexpr int blockFrames = 1024;
    LoopbackSound sound;
    TempDir dir;
};

TEST_F(LoopbackRender, TheGeneratedMusicPlaysFromMemoryToItsEndAndStops) {
    const std::string track = buildDir() + "/base/music/4.ogg";
    if (!std::filesystem::exists(track)) GTEST_SKIP() << "no generated data set";
    MemoryOggStream stream;
    stream.load(track);
    const int64_t length = ov_pcm_total(&stream.decoder, -1);
    ASSERT_GT(length, rate * 10);
    ASSERT_EQ(stream.info->rate, rate);
    ASSERT_TRUE(stream.start());
    double rms = 0.0;
    const int64_t played = playToTheEnd(stream, length * 2, &rms);
    // It ends with its last sample, within the block that rendered it.
    EXPECT_NEAR(double(played), double(length), blockFrames * 2.0);
    EXPECT_FALSE(stream.isPlaying());
    EXPECT_GT(rms, 0.01);
    stream.release();
    EXPECT_EQ(alGetError(), AL_NO_ERROR);
}

TEST_F(LoopbackRender, TheEndOfTheStreamIsNotPlayedTwice) {
    // One and a half chunks: the second buffer takes the rest, and the refill
    // after the first buffer finds nothing more to decode.
    const int frames = MemoryOggStream::chunkBytes * 3 / 2 / 4;
    ASSERT_TRUE(writeToneOgg(dir.file("tone.ogg"), frames, 2, rate));
    MemoryOggStream stream;
    stream.load(dir.file("tone.ogg"));
    ASSERT_TRUE(stream.start());
    bool sawTheEnd = false;
    for (int block = 0; block < 200 && !sawTheEnd; ++block) {
        sound.capture(blockFrames);
        if (!stream.refill()) {
            sawTheEnd = true;
            // The buffer that got nothing stays out of the queue.
            ALint queued = 0;
            alGetSourcei(stream.source, AL_BUFFERS_QUEUED, &queued);
            EXPECT_EQ(queued, 1);
        }
    }
    ASSERT_TRUE(sawTheEnd);
    const int64_t played = playToTheEnd(stream, frames * 2);
    EXPECT_FALSE(stream.isPlaying());
    // What is left after the first chunk's 32768 frames plays once.
    EXPECT_LE(played, frames - 32768 + blockFrames);
    stream.release();
}

}  // namespace
