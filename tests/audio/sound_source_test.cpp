#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "audio/buffer_cache.h"
#include "audio/openal_device.h"
#include "audio/sound_source.h"
#include "audio_test_support.h"
#include "common/wav_write.h"
#include "test_support.h"

namespace {

constexpr int chunk = SoundSource::streamChunkBytes;

class SoundSourceTest : public AudioTest {
protected:
    // A tone of `frames` sample frames as Ogg Vorbis in the temp folder.
    std::string ogg(const std::string& name, int frames, int channels = 2, int rate = 44100) {
        std::string path = dir.file(name);
        EXPECT_TRUE(writeToneOgg(path, frames, channels, rate));
        return path;
    }
    std::vector<ALuint> cachedBuffers(const std::string& path) const {
        std::vector<ALuint> names;
        for (const auto& [name, record] : bufferCache)
            if (record.path == path) names.push_back(name);
        return names;
    }
    ogg_int64_t decoderFrame(SoundSource& s) { return s.decoder ? ov_pcm_tell(s.decoder) : -1; }

    TempDir dir;
};

TEST(FileExtension, IsTheUpperCasedTextAfterTheLastDot) {
    const std::pair<std::string, std::string> cases[] = {
        {"menu.ogg", "OGG"},
        {".\\base\\music\\menu.ogg", "OGG"},
        {"base/music/1.OGG", "OGG"},
        {"song.Wav", "WAV"},
        {"archive.tar.gz", "GZ"},
        {"video.ogv", "OGV"},
        {"trailing.", ""},
        {"noextension", "OEXTENSION"},
        {"", ""},
    };
    for (const auto& [path, extension] : cases) EXPECT_EQ(fileExtension(path), extension) << path;
}

TEST_F(SoundSourceTest, StreamOpensWithTwoQueuedChunksAtGainZero) {
    struct Case {
        int channels;
        int rate;
        ALenum format;
    };
    for (Case c : {Case{2, 44100, AL_FORMAT_STEREO16}, Case{1, 22050, AL_FORMAT_MONO16}}) {
        SCOPED_TRACE(c.channels);
        std::string path = ogg("long" + std::to_string(c.channels) + ".ogg", 3 * chunk / (2 * c.channels), c.channels, c.rate);
        SoundSource music;
        ASSERT_TRUE(music.open(path, true, true));
        EXPECT_TRUE(music.isOpen());
        EXPECT_TRUE(music.isStreaming());
        EXPECT_EQ(music.sourceCopy, music.source);
        EXPECT_EQ(sourceInt(music.source, AL_BUFFERS_QUEUED), 2);
        EXPECT_EQ(sourceInt(music.source, AL_SOURCE_STATE), AL_INITIAL);
        EXPECT_EQ(sourceInt(music.source, AL_LOOPING), AL_FALSE);   // the refill loops it
        EXPECT_FLOAT_EQ(sourceFloat(music.source, AL_GAIN), 0.0f);
        EXPECT_FLOAT_EQ(sourceFloat(music.source, AL_PITCH), 1.0f);
        ASSERT_NE(music.info, nullptr);
        EXPECT_EQ(music.info->channels, c.channels);

        std::vector<ALuint> buffers = cachedBuffers(path);
        ASSERT_EQ(buffers.size(), 2u);
        for (ALuint b : buffers) {
            EXPECT_EQ(bufferCache[b].frequency, c.rate);
            EXPECT_EQ(bufferCache[b].format, c.format);
            EXPECT_EQ(bufferInt(b, AL_SIZE), chunk);
        }
        EXPECT_EQ(decoderFrame(music), 2 * chunk / (2 * c.channels));
        EXPECT_TRUE(boxes.records.empty());
        EXPECT_EQ(alGetError(), AL_NO_ERROR);
        music.release();
    }
}

TEST_F(SoundSourceTest, ExtensionAndPathDecideWhatOpens) {
    std::string path = ogg("menu.ogg", 4410);
    std::filesystem::create_directories(dir.file("base/music"));
    std::filesystem::copy_file(path, dir.file("base/music/UPPER.OGG"));
    std::filesystem::copy_file(path, dir.file("base/music/menu.ogg"));
    std::filesystem::copy_file(path, dir.file("base/music/video.ogv"));
    ScopedWorkingDir cwd(dir.path());

    const std::pair<const char*, bool> cases[] = {
        {".\\base\\music\\menu.ogg", true},
        {"base/music/UPPER.OGG", true},
        {"base/music/video.ogv", false},
        {".\\base\\music\\missing.ogg", false},
    };
    for (const auto& [name, opens] : cases) {
        SCOPED_TRACE(name);
        SoundSource music;
        EXPECT_EQ(music.open(name, true, true), opens);
        EXPECT_EQ(music.isOpen(), opens);
        EXPECT_TRUE(boxes.records.empty());
        EXPECT_EQ(alGetError(), AL_NO_ERROR);
        music.release();
    }
    // A missing file changes nothing: no source is made.
    SoundSource missing;
    EXPECT_FALSE(missing.open("nothing-here.ogg", true, true));
    EXPECT_EQ(missing.source, 0u);
    EXPECT_TRUE(bufferCache.size() == 4);   // the two streams that opened
}

// Music shorter than the two chunks: a looped stream goes on from its start
// within the same chunk, so every chunk is a whole one; music that plays once
// queues only what it has, and a chunk with nothing in it is never queued.
TEST_F(SoundSourceTest, ShortMusicFillsBothChunksFromItsStart) {
    struct Case {
        const char* name;
        int bytes;
        bool looped;
        std::vector<ALint> sizes;
        ogg_int64_t decoderAfter;   // in bytes of decoded sound
    };
    const Case cases[] = {
        {"half a second", 88200, true, {chunk, chunk}, (2 * chunk) % 88200},
        {"exactly one chunk", chunk, true, {chunk, chunk}, chunk},
        {"one and a half chunks", chunk + chunk / 2, true, {chunk, chunk}, chunk / 2},
        {"exactly two chunks", 2 * chunk, true, {chunk, chunk}, 2 * chunk},
        {"half a second once", 88200, false, {88200}, 88200},
        {"exactly one chunk once", chunk, false, {chunk}, chunk},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bufferCache.clear();
        std::string path = ogg(std::string(c.name) + ".ogg", c.bytes / 4);
        SoundSource music;
        ASSERT_TRUE(music.open(path, c.looped, true));
        EXPECT_EQ(alGetError(), AL_NO_ERROR);
        EXPECT_TRUE(boxes.records.empty());
        EXPECT_EQ(sourceInt(music.source, AL_BUFFERS_QUEUED), ALint(c.sizes.size()));
        std::vector<ALint> sizes;
        for (ALuint b : cachedBuffers(path))
            if (bufferInt(b, AL_SIZE) > 0) sizes.push_back(bufferInt(b, AL_SIZE));
        EXPECT_EQ(sizes, c.sizes);
        EXPECT_EQ(decoderFrame(music) * 4, c.decoderAfter);
        music.release();
    }
}

// Looped music of a few samples fills no chunk whole: a chunk would take
// thousands of passes over it, and one frame would decode them all.
TEST_F(SoundSourceTest, TinyLoopedMusicRepeatsABoundedNumberOfTimesPerChunk) {
    std::string path = ogg("blip.ogg", 10);
    SoundSource music;
    ASSERT_TRUE(music.open(path, true, true));
    EXPECT_EQ(sourceInt(music.source, AL_BUFFERS_QUEUED), 2);
    for (ALuint b : cachedBuffers(path)) {
        EXPECT_GT(bufferInt(b, AL_SIZE), 40);           // more than one pass
        EXPECT_LT(bufferInt(b, AL_SIZE), chunk / 10);   // far from a whole chunk
    }
    music.play();
    sound->play(50);
    music.update();
    EXPECT_TRUE(boxes.records.empty());
    EXPECT_EQ(alGetError(), AL_NO_ERROR);
}

// A file that ends exactly on a chunk boundary: the refill that finds nothing
// left starts the file again instead of replaying the chunk the buffer held.
TEST_F(SoundSourceTest, StreamEndingOnAChunkBoundaryGoesOnFromItsStart) {
    std::string path = ogg("two-chunks.ogg", 2 * chunk / 4);
    SoundSource music;
    ASSERT_TRUE(music.open(path, true, true));
    EXPECT_EQ(decoderFrame(music), 2 * chunk / 4);
    alSourcef(music.source, AL_PITCH, 4.0f);
    music.play();
    ASSERT_TRUE(playUntilProcessed(music.source));
    music.update();
    EXPECT_EQ(decoderFrame(music), chunk / 4);   // the first chunk of the file was decoded again
    EXPECT_EQ(sourceInt(music.source, AL_BUFFERS_QUEUED), 2);
    EXPECT_EQ(sourceInt(music.source, AL_SOURCE_STATE), AL_PLAYING);
    EXPECT_TRUE(boxes.records.empty());
}

// A frame's update refills what played since the last one: with an update
// every 10 ms of sound the queue never runs dry, however long each frame takes.
TEST_F(SoundSourceTest, LoopedStreamKeepsPlayingAcrossManyUpdates) {
    struct Case {
        const char* name;
        int bytes;
    };
    // Shorter than a chunk, between one and two, an exact multiple, and longer.
    for (Case c : {Case{"short", 60000}, Case{"chunk and a half", chunk + chunk / 2}, Case{"exact", 2 * chunk},
                   Case{"long", 2 * chunk + 1000}}) {
        SCOPED_TRACE(c.name);
        bufferCache.clear();
        std::string path = ogg(std::string(c.name) + ".ogg", c.bytes / 4);
        SoundSource music;
        ASSERT_TRUE(music.open(path, true, true));
        // Four times the speed: the 100 frames play 4 seconds of music, over
        // two and a half chunks.
        alSourcef(music.source, AL_PITCH, 4.0f);
        music.setGain(1.0f);
        music.play();
        int finished = 0;
        bool wrapped = false;
        ogg_int64_t last = decoderFrame(music);
        for (int frame = 0; frame < 100; ++frame) {
            sound->play(10);
            finished += sourceInt(music.source, AL_BUFFERS_PROCESSED);
            music.update();
            ASSERT_EQ(sourceInt(music.source, AL_SOURCE_STATE), AL_PLAYING) << "frame " << frame;
            ASSERT_EQ(sourceInt(music.source, AL_BUFFERS_QUEUED), 2);
            ogg_int64_t now = decoderFrame(music);
            if (now < last) wrapped = true;
            last = now;
        }
        EXPECT_GE(finished, 2);
        EXPECT_TRUE(wrapped || c.bytes < chunk) << "the decoder went back to the start";
        EXPECT_TRUE(boxes.records.empty());
        EXPECT_EQ(alGetError(), AL_NO_ERROR);
        music.release();
    }
}

// Frames that come too late for the queue (a stall longer than the two
// chunks): the source runs dry and stops, the update refills it without
// starting it, and the next play goes on with the refilled music.
TEST_F(SoundSourceTest, StreamThatRanDryStaysStoppedUntilPlayedAgain) {
    std::string path = ogg("stalled.ogg", 4 * chunk / 4);
    SoundSource music;
    ASSERT_TRUE(music.open(path, true, true));
    alSourcef(music.source, AL_PITCH, 4.0f);
    music.play();
    // Two chunks of 1.5 seconds at four times the speed: gone in 0.75 seconds.
    sound->play(1000);
    EXPECT_EQ(sourceInt(music.source, AL_SOURCE_STATE), AL_STOPPED);
    EXPECT_EQ(sourceInt(music.source, AL_BUFFERS_PROCESSED), 2);
    music.update();
    EXPECT_EQ(sourceInt(music.source, AL_SOURCE_STATE), AL_STOPPED);
    EXPECT_EQ(sourceInt(music.source, AL_BUFFERS_QUEUED), 2);
    EXPECT_EQ(decoderFrame(music), 4 * chunk / 4);   // the third and fourth chunks went in
    sound->play(100);
    EXPECT_EQ(sourceInt(music.source, AL_SOURCE_STATE), AL_STOPPED);

    music.play();
    EXPECT_EQ(sourceInt(music.source, AL_SOURCE_STATE), AL_PLAYING);
    for (int frame = 0; frame < 50; ++frame) {
        sound->play(10);
        music.update();
    }
    EXPECT_EQ(sourceInt(music.source, AL_SOURCE_STATE), AL_PLAYING);
    EXPECT_TRUE(boxes.records.empty());
    EXPECT_EQ(alGetError(), AL_NO_ERROR);
}

TEST_F(SoundSourceTest, StreamOnceStopsAndRewindsWhenTheDecoderReachesTheEnd) {
    std::string path = ogg("once.ogg", (chunk + chunk / 2) / 4);
    SoundSource music;
    ASSERT_TRUE(music.open(path, false, true));
    alSourcef(music.source, AL_PITCH, 4.0f);
    music.play();
    ASSERT_TRUE(playUntilProcessed(music.source));
    music.update();
    EXPECT_EQ(sourceInt(music.source, AL_SOURCE_STATE), AL_INITIAL);
    EXPECT_EQ(decoderFrame(music), 0);
    EXPECT_EQ(sourceInt(music.source, AL_BUFFERS_QUEUED), 2);
    music.play();   // the next play starts it again
    EXPECT_EQ(sourceInt(music.source, AL_SOURCE_STATE), AL_PLAYING);
    EXPECT_TRUE(boxes.records.empty());
}

// Both chunks played out before the frame's update: the stop and rewind at the
// end of the file leaves no finished buffer, so the update must not unqueue another.
TEST_F(SoundSourceTest, StreamOnceThatRanDryStopsWithoutAnError) {
    std::string path = ogg("dry.ogg", (chunk + chunk / 2) / 4);
    SoundSource music;
    ASSERT_TRUE(music.open(path, false, true));
    alSourcef(music.source, AL_PITCH, 4.0f);
    music.play();
    ASSERT_TRUE(sound->playUntil([&] { return sourceInt(music.source, AL_SOURCE_STATE) != AL_PLAYING; }, 3000));
    ASSERT_EQ(sourceInt(music.source, AL_BUFFERS_PROCESSED), 2);
    music.update();
    EXPECT_EQ(sourceInt(music.source, AL_SOURCE_STATE), AL_INITIAL);
    EXPECT_EQ(sourceInt(music.source, AL_BUFFERS_QUEUED), 2);
    EXPECT_TRUE(boxes.records.empty());
    EXPECT_EQ(alGetError(), AL_NO_ERROR);
}

TEST_F(SoundSourceTest, StopKeepsTheDecoderPlaceAndStopAndRewindGoesBack) {
    std::string path = ogg("race.ogg", 4 * chunk / 4);
    SoundSource music;
    ASSERT_TRUE(music.open(path, true, true));
    alSourcef(music.source, AL_PITCH, 4.0f);
    music.play();
    ASSERT_TRUE(playUntilProcessed(music.source));
    music.update();
    const ogg_int64_t threeChunks = 3 * chunk / 4;
    EXPECT_EQ(decoderFrame(music), threeChunks);

    music.stop();
    EXPECT_EQ(sourceInt(music.source, AL_SOURCE_STATE), AL_STOPPED);
    EXPECT_EQ(decoderFrame(music), threeChunks);
    EXPECT_EQ(sourceInt(music.source, AL_BUFFERS_QUEUED), 2);
    music.play();
    EXPECT_EQ(sourceInt(music.source, AL_SOURCE_STATE), AL_PLAYING);

    music.stopAndRewind();
    EXPECT_EQ(sourceInt(music.source, AL_SOURCE_STATE), AL_INITIAL);
    EXPECT_EQ(decoderFrame(music), 0);
    EXPECT_EQ(sourceInt(music.source, AL_BUFFERS_QUEUED), 2);
    EXPECT_EQ(sourceInt(music.source, AL_BUFFERS_PROCESSED), 0);
    EXPECT_TRUE(boxes.records.empty());
    EXPECT_EQ(alGetError(), AL_NO_ERROR);
}

TEST_F(SoundSourceTest, OpenAlErrorsAreShownAndAbandonTheStep) {
    std::string path = ogg("menu.ogg", 3 * chunk / 4);

    // An error left behind by an unchecked call is reported by the next check.
    alSourcef(0xdeadbeef, AL_GAIN, 1.0f);
    SoundSource music;
    EXPECT_FALSE(music.open(path, true, true));
    ASSERT_EQ(boxes.records.size(), 1u);
    EXPECT_EQ(boxes.records[0].text, "OpenAL error: Invalid Name");
    EXPECT_EQ(boxes.records[0].caption, "Error");
    EXPECT_EQ(boxes.records[0].style & 0xf0u, uint32_t(MbIconExclamation));
    EXPECT_FALSE(music.isOpen());
    music.release();

    boxes.records.clear();
    ASSERT_TRUE(music.open(path, true, true));
    EXPECT_TRUE(boxes.records.empty());
    alSourcef(music.source, AL_PITCH, 4.0f);
    music.play();
    ASSERT_TRUE(playUntilProcessed(music.source));
    ogg_int64_t before = decoderFrame(music);
    alSourcef(0xdeadbeef, AL_GAIN, 1.0f);
    music.update();
    ASSERT_EQ(boxes.records.size(), 1u);
    EXPECT_EQ(boxes.records[0].text, "OpenAL error: Invalid Name");
    // The update ended after the unqueue: nothing was decoded or queued again.
    EXPECT_EQ(decoderFrame(music), before);
    EXPECT_EQ(sourceInt(music.source, AL_BUFFERS_QUEUED), 1);

    EXPECT_TRUE(checkAlError());
    EXPECT_EQ(boxes.records.size(), 1u);
}

// A source whose open failed is closed: the game's calls on it touch nothing
// in OpenAL, so they leave no error for the next check to report.
TEST_F(SoundSourceTest, SourceThatFailedToOpenMakesNoOpenAlCall) {
    std::string refused = dir.file("refused.ogg");
    ASSERT_TRUE(writeBytes(refused, std::string(100, 'x')));
    std::string good = ogg("good.ogg", 3 * chunk / 4);

    SoundSource music;
    EXPECT_FALSE(music.open(refused, true, true));
    EXPECT_NE(music.source, 0u);   // the source was made before the decoder refused
    EXPECT_FALSE(music.isOpen());
    music.play();
    music.setGain(1.0f);
    music.update();
    music.stop();
    music.stopAndRewind();
    EXPECT_EQ(sourceInt(music.source, AL_SOURCE_STATE), AL_INITIAL);
    EXPECT_FLOAT_EQ(sourceFloat(music.source, AL_GAIN), 0.0f);
    ALuint made = music.source;
    music.release();
    EXPECT_FALSE(alIsSource(made));
    music.release();   // twice is harmless
    EXPECT_EQ(alGetError(), AL_NO_ERROR);

    // A race whose music file is missing, between two that have theirs.
    ASSERT_TRUE(raceMusic.open(good, true, true));
    raceMusic.play();
    raceMusic.stopAndRewind();
    raceMusic.release();
    EXPECT_FALSE(raceMusic.open(dir.file("missing.ogg"), true, true));
    raceMusic.play();
    raceMusic.setGain(0.5f);
    raceMusic.update();
    raceMusic.stop();
    raceMusic.stopAndRewind();
    raceMusic.release();
    EXPECT_EQ(alGetError(), AL_NO_ERROR);
    EXPECT_TRUE(raceMusic.open(good, true, true));
    EXPECT_TRUE(boxes.records.empty());
}

// Stand-in for a stream that keeps failing: a decoder that refuses every read.
TEST_F(SoundSourceTest, DecoderThatKeepsFailingEndsTheFill) {
    std::string path = ogg("broken.ogg", 3 * chunk / 4);
    SoundSource music;
    ASSERT_TRUE(music.open(path, false, true));
    ALuint buffer = cachedBuffers(path).front();
    music.decoder->ready_state = 1;   // not opened as far as ov_read knows
    int decoded = -1;
    EXPECT_FALSE(music.fill(buffer, chunk, &decoded));
    EXPECT_EQ(decoded, 0);
    EXPECT_EQ(bufferInt(buffer, AL_SIZE), chunk);   // keeps what it held

    alSourcef(music.source, AL_PITCH, 4.0f);
    music.play();
    ASSERT_TRUE(playUntilProcessed(music.source));
    music.update();   // returns, with the old chunk queued again
    EXPECT_EQ(sourceInt(music.source, AL_BUFFERS_QUEUED), 2);
    EXPECT_EQ(sourceInt(music.source, AL_SOURCE_STATE), AL_INITIAL);   // ended as music that plays once
    EXPECT_EQ(decoderFrame(music), 0);
    EXPECT_TRUE(boxes.records.empty());
}

TEST_F(SoundSourceTest, DamagedStreamDataIsSkipped) {
    std::string path = ogg("damaged.ogg", 3 * chunk / 4);
    std::string bytes;
    {
        FILE* f = std::fopen(path.c_str(), "rb");
        ASSERT_NE(f, nullptr);
        char block[4096];
        size_t n;
        while ((n = std::fread(block, 1, sizeof block, f)) > 0) bytes.append(block, n);
        std::fclose(f);
    }
    // Cut a hole in the middle of the sound and scribble over some pages.
    size_t middle = bytes.size() / 2;
    bytes.erase(middle, 3000);
    for (size_t i = bytes.size() / 3; i < 2 * bytes.size() / 3; i += 997) bytes[i] = char(bytes[i] ^ 0x5a);
    ASSERT_TRUE(writeBytes(path, bytes));

    SoundSource music;
    ASSERT_TRUE(music.open(path, true, true));
    alSourcef(music.source, AL_PITCH, 4.0f);
    music.play();
    for (int frame = 0; frame < 80; ++frame) {
        music.update();
        sound->play(10);
    }
    EXPECT_EQ(sourceInt(music.source, AL_SOURCE_STATE), AL_PLAYING);
    EXPECT_TRUE(boxes.records.empty());
}

// A damaged file (its header pages, then a page of another stream, a gap in
// the page sequence, bad checksums and a last page cut short) on which the
// decoder's sample seek to the start is followed by a read that writes out of
// bounds inside the library. Looped, played once, stopped and rewound, it
// plays what it holds and crashes nothing.
TEST_F(SoundSourceTest, DamagedFileLoopsAndRewindsSafely) {
    const std::string path = sourceDir() + "/tests/fixtures/music-seek-crash.ogg";
    for (bool looped : {true, false}) {
        SCOPED_TRACE(looped ? "looped" : "once");
        SoundSource music;
        ASSERT_TRUE(music.open(path, looped, true));
        EXPECT_EQ(sourceInt(music.source, AL_BUFFERS_QUEUED), looped ? 2 : 1);
        music.setGain(1.0f);
        music.play();
        // The file holds a third of a second: a few seconds of frames cross its end many times.
        for (int frame = 0; frame < 300; ++frame) {
            sound->play(10);
            music.update();
            if (frame == 150) {
                music.stopAndRewind();
                music.play();
            }
        }
        EXPECT_EQ(sourceInt(music.source, AL_SOURCE_STATE), looped ? AL_PLAYING : AL_INITIAL);   // once: stopped and rewound at its end
        music.stopAndRewind();
        music.play();
        sound->play(100);
        music.update();
        EXPECT_EQ(sourceInt(music.source, AL_SOURCE_STATE), AL_PLAYING);
        music.release();
        bufferCache.clear();
    }
    EXPECT_TRUE(boxes.records.empty());
    EXPECT_EQ(alGetError(), AL_NO_ERROR);
}

TEST_F(SoundSourceTest, CacheSharesOneBufferPerPath) {
    std::string wav = dir.file("horn.wav");
    ASSERT_TRUE(gen::writeWav(wav, toneSamples(4410, 1, 22050, 440.0), 1, 22050));
    std::string whole = ogg("whole.ogg", 22050, 1, 22050);

    for (const std::string& path : {wav, whole}) {
        SCOPED_TRACE(path);
        SoundSource first, second;
        ASSERT_TRUE(first.open(path, false, false));
        ASSERT_TRUE(second.open(path, false, false));
        EXPECT_FALSE(first.isStreaming());
        ALuint shared = ALuint(sourceInt(first.source, AL_BUFFER));
        EXPECT_NE(shared, 0u);
        EXPECT_EQ(ALuint(sourceInt(second.source, AL_BUFFER)), shared);
        EXPECT_EQ(cachedBuffers(path), std::vector<ALuint>{shared});
        EXPECT_EQ(bufferInt(shared, AL_SIZE), path == wav ? 4410 * 2 : 22050 * 2);
        first.play();
        EXPECT_EQ(sourceInt(first.source, AL_SOURCE_STATE), AL_PLAYING);
        first.update();   // nothing to refill
        first.release();
        second.release();
    }
    EXPECT_TRUE(boxes.records.empty());
    EXPECT_EQ(alGetError(), AL_NO_ERROR);
}

TEST_F(SoundSourceTest, WavSourceSettingsAndSilentFallback) {
    std::string wav = dir.file("horn.wav");
    ASSERT_TRUE(gen::writeWav(wav, toneSamples(4410, 1, 22050, 440.0), 1, 22050));
    SoundSource horn;
    ASSERT_TRUE(horn.open(wav, true, true));
    EXPECT_FALSE(horn.isStreaming());   // a WAV is never streamed
    EXPECT_FLOAT_EQ(sourceFloat(horn.source, AL_MAX_GAIN), 0.8f);
    EXPECT_FLOAT_EQ(sourceFloat(horn.source, AL_MAX_DISTANCE), 8.0f);
    EXPECT_FLOAT_EQ(sourceFloat(horn.source, AL_REFERENCE_DISTANCE), 10.0f);
    EXPECT_EQ(sourceInt(horn.source, AL_LOOPING), AL_TRUE);
    horn.release();

    std::string unreadable = dir.file("unreadable.wav");
    ASSERT_TRUE(writeBytes(unreadable, "RIFF garbage"));
    SoundSource silent;
    EXPECT_TRUE(silent.open(unreadable, false, false));
    EXPECT_EQ(bufferInt(ALuint(sourceInt(silent.source, AL_BUFFER)), AL_SIZE), 0);
    EXPECT_TRUE(boxes.records.empty());
    EXPECT_EQ(alGetError(), AL_NO_ERROR);
    silent.release();
}

TEST_F(SoundSourceTest, LastCacheEntryOfAPathWins) {
    std::string path = ogg("twice.ogg", 3 * chunk / 4);
    SoundSource stream;
    ASSERT_TRUE(stream.open(path, true, true));
    std::vector<ALuint> entries = cachedBuffers(path);
    ASSERT_EQ(entries.size(), 2u);
    SoundSource whole;
    ASSERT_TRUE(whole.open(path, false, false));
    EXPECT_EQ(ALuint(sourceInt(whole.source, AL_BUFFER)), entries.back());
    EXPECT_EQ(cachedBuffers(path).size(), 2u);   // found, so nothing new was decoded
    EXPECT_EQ(ov_pcm_tell(whole.decoder), 0);
    whole.release();
    stream.release();
}

TEST_F(SoundSourceTest, PositionAndVelocityReachAnOpenSourceOnly) {
    std::string path = ogg("pos.ogg", 4410);
    SoundSource music;
    music.setPositionVelocity(1, 2, 3, 4, 5, 6);   // closed: nothing happens
    EXPECT_EQ(alGetError(), AL_NO_ERROR);
    ASSERT_TRUE(music.open(path, true, true));
    ALfloat p[3] = {9, 9, 9};
    alGetSourcefv(music.source, AL_POSITION, p);
    EXPECT_EQ(std::vector<float>(p, p + 3), (std::vector<float>{0, 0, 0}));
    music.setPositionVelocity(1, 2, 3, 4, 5, 6);
    alGetSourcefv(music.source, AL_POSITION, p);
    EXPECT_EQ(std::vector<float>(p, p + 3), (std::vector<float>{1, 2, 3}));
    EXPECT_EQ(music.position[0], 0.0f);   // not kept in the fields
    music.release();
}

TEST(OpenAlDevice, InitInfoAndShutdown) {
    setenv("ALSOFT_DRIVERS", "null", 0);
    ASSERT_TRUE(initOpenAl());
    EXPECT_TRUE(checkAlcError());
    ALfloat o[6] = {};
    alGetListenerfv(AL_ORIENTATION, o);
    EXPECT_EQ(std::vector<float>(o, o + 6), (std::vector<float>{0, 0, -1, 0, 1, 0}));

    std::string info = openAlInfo();
    for (const char* line : {"ALC info: \n", "DEFAULT_DEVICE_SPECIFIER: ", "\nDEVICE_SPECIFIER: ", "EXTENSIONS: ",
                             "\n\nAL info: \n", "VERSION: ", "RENDERER: ", "VENDOR: "})
        EXPECT_NE(info.find(line), std::string::npos) << line;
    EXPECT_EQ(info.back(), '\n');

    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    bufferCache[buffer] = BufferRecord{buffer, "x.wav", 22050, AL_FORMAT_MONO16};
    shutdownOpenAl();
    EXPECT_TRUE(bufferCache.empty());
    EXPECT_EQ(alcGetCurrentContext(), nullptr);
}

}  // namespace
