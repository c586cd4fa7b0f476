/*
 * Checks how sound effects behave by writing WAV files to a temporary folder, loading them through
 * SoundEffect and reading the outcome back from OpenAL with source and buffer queries. Well-formed
 * files must arrive with their exact size, rate and format, while missing or damaged ones must
 * become usable silent effects. Helpers build the WAV bytes by hand where a test needs a loop
 * chunk or a false chunk size. OpenAL's error flag is shared state that stays set until alGetError
 * reads it, so each load is followed by a check before later calls can blur the cause.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio/buffer_cache.h"
#include "audio/sound_effect.h"
#include "audio/sound_source.h"
#include "audio_test_support.h"
#include "common/wav_write.h"
#include "test_support.h"

namespace {

// GoogleTest builds a new fixture object for each test, so files written to dir by one test are
// not seen by another.
class SoundEffectTest : public AudioTest {
protected:
    TempDir dir;
};

// A RIFF WAV with a sampler chunk that asks for the whole sound to loop.
std::string wavWithLoopChunk(const std::vector<int16_t>& samples, int sampleRate) {
    std::string out;
    // RIFF numbers are little-endian, so the lowest byte goes out first: 22050 is 0x5622 and
    // becomes 22 56 00 00.
    auto put32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) out.push_back(char(v >> (8 * i))); };
    auto put16 = [&](uint32_t v) { for (int i = 0; i < 2; ++i) out.push_back(char(v >> (8 * i))); };
    const uint32_t dataBytes = uint32_t(samples.size() * 2);
    // The fixed part is the nine 32-bit words written below (seven zeros, the loop count, one more
    // zero), 36 bytes; the single loop record is six words, 24 bytes.
    const uint32_t smplBytes = 36 + 24;
    out += "RIFF";
    // The RIFF size counts everything after itself: "WAVE", the format chunk with its header, then
    // the other two chunks with theirs. For 1102 samples that is 4 + 24 + 8 + 2204 + 8 + 60 =
    // 2308, in a file of 2316 bytes.
    put32(4 + 24 + 8 + dataBytes + 8 + smplBytes);
    out += "WAVEfmt ";
    // PCM with one channel is fixed here, so the samples passed in must be mono; two bytes a frame
    // gives the byte rate of twice the sample rate.
    put32(16); put16(1); put16(1); put32(uint32_t(sampleRate)); put32(uint32_t(sampleRate * 2)); put16(2); put16(16);
    out += "data";
    put32(dataBytes);
    for (int16_t s : samples) put16(uint16_t(s));
    out += "smpl";
    put32(smplBytes);
    for (int i = 0; i < 7; ++i) put32(0);
    put32(1);   // one loop
    put32(0);
    // The loop runs from sample 0 to the last sample inclusive, 1101 for 1102 samples, and a play
    // count of 0 means without end. An empty vector would wrap the end index around, so at least
    // one sample is needed.
    put32(0); put32(0); put32(0); put32(uint32_t(samples.size() - 1)); put32(0); put32(0);
    return out;
}

// The looped flag is both the argument to load and the expected AL_LOOPING value. Rows with
// fileLoopChunk set must be mono, because wavWithLoopChunk writes a mono header.
struct LoadCase {
    const char* name;
    int channels;
    int sampleRate;
    bool looped;
    bool fileLoopChunk;
};

TEST_F(SoundEffectTest, LoadGivesEachSourceTheGameSettings) {
    const LoadCase cases[] = {
        {"mono looped", 1, 22050, true, false},
        {"mono once", 1, 22050, false, false},
        {"stereo looped", 2, 44100, true, false},
        {"file asks to loop, game says once", 1, 11025, false, true},
        {"file asks to loop, game says loop", 1, 11025, true, true},
    };
    for (const LoadCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A tenth of a second, rounded down: 11025 Hz gives 1102 frames. The expected sizes use
        // this same rounded count.
        const int frames = c.sampleRate / 10;
        std::vector<int16_t> samples = toneSamples(frames, c.channels, c.sampleRate, 440.0);
        std::string path = dir.file(std::string(c.name) + ".wav");
        if (c.fileLoopChunk) {
            ASSERT_TRUE(writeBytes(path, wavWithLoopChunk(samples, c.sampleRate)));
        } else {
            ASSERT_TRUE(gen::writeWav(path, samples, c.channels, c.sampleRate));
        }

        SoundEffect effect{};
        effect.load(path.c_str(), c.looped);
        EXPECT_EQ(alGetError(), AL_NO_ERROR);
        EXPECT_NE(effect.source, 0u);
        EXPECT_EQ(effect.sourceCopy, effect.source);
        EXPECT_EQ(effect.bufferCopy, effect.buffer);
        EXPECT_EQ(effect.samples, nullptr);
        EXPECT_EQ(effect.format, c.channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16);
        EXPECT_EQ(effect.frequency, c.sampleRate);
        // Size is in bytes, not frames: the stereo row has 4410 frames * 2 channels * 2 bytes =
        // 17640.
        EXPECT_EQ(effect.size, frames * c.channels * 2);

        EXPECT_EQ(ALuint(sourceInt(effect.source, AL_BUFFER)), effect.buffer);
        EXPECT_EQ(bufferInt(effect.buffer, AL_SIZE), frames * c.channels * 2);
        EXPECT_EQ(bufferInt(effect.buffer, AL_FREQUENCY), c.sampleRate);
        // The caller's flag decides, not the file: the fourth row has a loop chunk and must still
        // read AL_FALSE.
        EXPECT_EQ(sourceInt(effect.source, AL_LOOPING), c.looped ? AL_TRUE : AL_FALSE);
        EXPECT_FLOAT_EQ(sourceFloat(effect.source, AL_PITCH), 1.0f);
        EXPECT_FLOAT_EQ(sourceFloat(effect.source, AL_MAX_GAIN), 1.0f);
        // OpenAL's own default is 1, so 30 shows that load set it.
        EXPECT_FLOAT_EQ(sourceFloat(effect.source, AL_REFERENCE_DISTANCE), 30.0f);
        // Left at OpenAL's defaults for the users to set.
        EXPECT_FLOAT_EQ(sourceFloat(effect.source, AL_GAIN), 1.0f);
        EXPECT_FLOAT_EQ(sourceFloat(effect.source, AL_ROLLOFF_FACTOR), 1.0f);
        EXPECT_EQ(sourceInt(effect.source, AL_SOURCE_RELATIVE), AL_FALSE);
        effect.release();
    }
}

// A missing or unreadable WAV gives a silent effect and no OpenAL error that
// a later check (the music's) would report as its own.
TEST_F(SoundEffectTest, BadFilesGiveSilentEffectsAndLeaveNoError) {
    const std::string good = dir.file("good.wav");
    ASSERT_TRUE(gen::writeWav(good, toneSamples(2205, 1, 22050, 440.0), 1, 22050));
    std::string goodBytes;
    {
        FILE* f = std::fopen(good.c_str(), "rb");
        ASSERT_NE(f, nullptr);
        char block[4096];
        size_t n;
        while ((n = std::fread(block, 1, sizeof block, f)) > 0) goodBytes.append(block, n);
        std::fclose(f);
    }
    // Works on a copy, so goodBytes stays intact for the other cases. In the 44-byte header,
    // offset 4 holds the RIFF size, 24 the sample rate and 40 the data size. The odd file keeps
    // 101 data bytes, fifty samples and one stray byte, and its RIFF size becomes 36 + 101 = 137
    // to match.
    auto patched32 = [](std::string bytes, size_t offset, uint32_t value) {
        for (int i = 0; i < 4; ++i) bytes[offset + i] = char(value >> (8 * i));
        return bytes;
    };
    // Whole files whose header OpenAL would refuse: a data chunk that ends inside
    // a 16-bit sample, and a sample rate of 0.
    std::string oddData = patched32(patched32(goodBytes.substr(0, 44 + 101), 40, 101), 4, 36 + 101);
    std::string noRate = patched32(goodBytes, 24, 0);
    // The create flag separates a file that does not exist from one that exists with no bytes.
    struct BadFile {
        const char* name;
        std::string bytes;
        bool create;
    };
    const BadFile files[] = {
        {"missing.wav", "", false},
        {"empty.wav", "", true},
        {"garbage.wav", "this is not a sound file at all, not even close", true},
        {"riff-only.wav", "RIFF", true},
        {"header-only.wav", goodBytes.substr(0, 44), true},
        {"cut-in-data.wav", goodBytes.substr(0, 44 + 101), true},
        {"cut-in-fmt.wav", goodBytes.substr(0, 30), true},
        {"odd-data.wav", oddData, true},
        {"rate-0.wav", noRate, true},
    };
    for (const BadFile& f : files) {
        SCOPED_TRACE(f.name);
        std::string path = dir.file(f.name);
        if (f.create) {
            ASSERT_TRUE(writeBytes(path, f.bytes));
        }
        SoundEffect effect{};
        effect.load(path.c_str(), false);
        EXPECT_EQ(alGetError(), AL_NO_ERROR);
        EXPECT_EQ(ALuint(sourceInt(effect.source, AL_BUFFER)), effect.buffer);
        // The table does not say which files must end up silent, so the fallback format and rate
        // are checked only when no sound was loaded.
        if (effect.size == 0) {
            EXPECT_EQ(effect.format, AL_FORMAT_MONO16);
            EXPECT_EQ(effect.frequency, 22050);
            EXPECT_EQ(bufferInt(effect.buffer, AL_SIZE), 0);
        }
        // Every operation stays valid on it.
        effect.setGain(0.5f);
        effect.setPositionVelocity(1, 2, 3, 0, 0, 0);
        effect.play();
        effect.stop();
        EXPECT_EQ(alGetError(), AL_NO_ERROR);
        effect.release();
    }
    // Each release comes after the last check inside the loop, so this one catches an error left
    // by the final release.
    EXPECT_EQ(alGetError(), AL_NO_ERROR);

    // The music opened after the sixteen effects at start-up reports nothing.
    SoundEffect gear{};
    // No alGetError stands between this failed load and the music's open, so an error left by the
    // load would reach the open's own check and show up as a message box.
    gear.load(dir.file("no-gear.wav").c_str(), false);
    std::string music = dir.file("menu.ogg");
    ASSERT_TRUE(writeToneOgg(music, 22050, 1, 22050));
    EXPECT_TRUE(menuMusic.open(music, true, true));
    EXPECT_TRUE(boxes.records.empty());
    gear.release();
}

// RIFF chunks for hand-made WAV files: id, size, body and the pad byte of an odd size.
std::string riffChunk(const std::string& id, const std::string& body, uint32_t claimedSize = 0) {
    // A claimedSize of 0 means the true size; another value changes only the header, never the
    // bytes written. The pad byte is not counted: "abc" gives size 3 but takes 12 bytes with its
    // header.
    uint32_t size = claimedSize ? claimedSize : uint32_t(body.size());
    std::string out = id;
    for (int i = 0; i < 4; ++i) out.push_back(char(size >> (8 * i)));
    out += body;
    if (body.size() % 2) out.push_back('\0');
    return out;
}

std::string riffWave(const std::string& chunks) {
    std::string out = "RIFF";
    // The outer size is computed from the real contents, so in these files only the inner chunk
    // sizes are false.
    uint32_t size = uint32_t(4 + chunks.size());
    for (int i = 0; i < 4; ++i) out.push_back(char(size >> (8 * i)));
    return out + "WAVE" + chunks;
}

// A file whose chunk sizes reach past its end is never handed to the WAV
// library, which would first allocate what they claim (gigabytes, from a few
// damaged bytes): it gets the silent effect of a missing file. Sizes that fit
// load as before, whatever follows the samples.
TEST_F(SoundEffectTest, ChunkSizesAreCheckedAgainstTheFile) {
    // PCM, mono, 22050 Hz, 44100 bytes a second, 2 bytes a frame, 16 bits.
    const std::string fmt("\x01\x00\x01\x00\x22\x56\x00\x00\x44\xac\x00\x00\x02\x00\x10\x00", 16);
    const std::string samples(200, '\x10');
    std::string huge;
    {
        FILE* f = std::fopen((sourceDir() + "/tests/fixtures/wav-huge-chunk.wav").c_str(), "rb");
        ASSERT_NE(f, nullptr);
        char block[64];
        // The fread argument is evaluated before assign runs, so block is filled by the time it is
        // copied. The size check below also shows that the 64-byte block held the whole file.
        huge.assign(block, std::fread(block, 1, sizeof block, f));
        std::fclose(f);
    }
    ASSERT_EQ(huge.size(), 20u);
    struct Case {
        const char* name;
        std::string bytes;
        int size;   // bytes of sound the effect gets
    };
    // The Sun audio header contains zero bytes, so its length is given explicitly; otherwise the
    // string would end at the first one. The last row appends its damaged chunk after riffWave has
    // run, leaving it outside the RIFF size, and the 200 bytes of samples before it must still
    // load.
    const Case cases[] = {
        {"a chunk of 2.9 GB in 20 bytes", huge, 0},
        {"data longer than the file", riffWave(riffChunk("fmt ", fmt) + riffChunk("data", samples, 100000)), 0},
        {"format chunk longer than the file",
         riffWave(riffChunk("fmt ", fmt, 0xb0000000u) + riffChunk("data", samples)), 0},
        {"unknown chunk longer than the file", riffWave(riffChunk("LIST", "abc", 0xfffffff0u) + riffChunk("data", samples)), 0},
        {"a Sun audio file named .wav",
         std::string(".snd\0\0\0\x18\0\0\0\xc8\0\0\0\x03\0\0\x56\x22\0\0\0\x01", 24) + samples, 0},
        {"odd chunk with its pad byte", riffWave(riffChunk("LIST", "abc") + riffChunk("fmt ", fmt) + riffChunk("data", samples)), 200},
        {"a damaged chunk after the samples",
         riffWave(riffChunk("fmt ", fmt) + riffChunk("data", samples)) + std::string("junk\xf0\xff\xff\xff", 8), 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = dir.file("chunks.wav");
        ASSERT_TRUE(writeBytes(path, c.bytes));
        SoundEffect effect{};
        effect.load(path.c_str(), false);
        EXPECT_EQ(effect.size, c.size);
        EXPECT_EQ(bufferInt(effect.buffer, AL_SIZE), c.size);
        // One expectation serves both outcomes, because the silent fallback and the format chunk
        // above use the same rate and the same mono format.
        EXPECT_EQ(effect.frequency, 22050);
        EXPECT_EQ(effect.format, AL_FORMAT_MONO16);
        EXPECT_EQ(alGetError(), AL_NO_ERROR);
        effect.release();

        // The music's WAV path reads through the same loader.
        SoundSource music;
        // Open succeeds for the damaged rows too: a bad WAV gives the source an empty buffer
        // instead of a failure.
        ASSERT_TRUE(music.open(path, false, false));
        EXPECT_EQ(bufferInt(ALuint(sourceInt(music.source, AL_BUFFER)), AL_SIZE), c.size);
        music.release();
        // Every row reuses the path chunks.wav and the cache finds buffers by path, so without
        // this the next row's music would get this row's buffer.
        bufferCache.clear();
    }
    EXPECT_TRUE(boxes.records.empty());
}

TEST_F(SoundEffectTest, MissingEffectPlaysSilenceToItsEnd) {
    SoundEffect effect{};
    effect.load(dir.file("gear.wav").c_str(), false);
    effect.play();
    // The wait also ends at its limit, so the state check below is what proves that the sound
    // finished. AL_STOPPED rather than AL_INITIAL shows that the empty buffer was really played.
    sound->playUntil([&] { return sourceInt(effect.source, AL_SOURCE_STATE) != AL_PLAYING; }, 500);
    EXPECT_EQ(sourceInt(effect.source, AL_SOURCE_STATE), AL_STOPPED);
    EXPECT_EQ(alGetError(), AL_NO_ERROR);
    effect.release();
}

TEST_F(SoundEffectTest, PlayingAgainRestartsFromTheBeginning) {
    // Five seconds, so that a busy machine cannot let it end before it is looked at.
    std::string path = dir.file("crash.wav");
    ASSERT_TRUE(gen::writeWav(path, toneSamples(5 * 22050, 1, 22050, 300.0), 1, 22050));
    SoundEffect effect{};
    effect.load(path.c_str(), false);
    effect.play();
    sound->play(250);
    float before = sourceFloat(effect.source, AL_SEC_OFFSET);
    ASSERT_NEAR(before, 0.25f, 0.03f);
    effect.play();
    float after = sourceFloat(effect.source, AL_SEC_OFFSET);
    // A sound that merely went on would still read about 0.25 s; a restart reads near 0, so with
    // 0.25 before, anything under 0.17 passes.
    EXPECT_LT(after, before - 0.08f);
    EXPECT_EQ(sourceInt(effect.source, AL_SOURCE_STATE), AL_PLAYING);
    effect.stop();
    EXPECT_EQ(sourceInt(effect.source, AL_SOURCE_STATE), AL_STOPPED);
    effect.release();
}

TEST_F(SoundEffectTest, SettersReachTheSourceAndReleaseFreesBoth) {
    std::string path = dir.file("nitro.wav");
    ASSERT_TRUE(gen::writeWav(path, toneSamples(2205, 1, 22050, 440.0), 1, 22050));
    SoundEffect effect{};
    effect.load(path.c_str(), true);
    effect.setGain(0.25f);
    // Six different values make a swapped axis, or position and velocity exchanged, visible.
    effect.setPositionVelocity(1, 2, 3, 4, 5, 6);
    effect.makeRelative();
    EXPECT_FLOAT_EQ(sourceFloat(effect.source, AL_GAIN), 0.25f);
    ALfloat p[3] = {}, v[3] = {};
    alGetSourcefv(effect.source, AL_POSITION, p);
    alGetSourcefv(effect.source, AL_VELOCITY, v);
    // The extra parentheses keep the commas of the braced list from being taken as separate macro
    // arguments.
    EXPECT_EQ(std::vector<float>(p, p + 3), (std::vector<float>{1, 2, 3}));
    EXPECT_EQ(std::vector<float>(v, v + 3), (std::vector<float>{4, 5, 6}));
    EXPECT_EQ(sourceInt(effect.source, AL_SOURCE_RELATIVE), AL_TRUE);

    effect.play();   // deleting a playing source is allowed
    effect.release();
    // These queries return false for a name that no longer exists without raising an error, so the
    // final check still reflects release itself.
    EXPECT_FALSE(alIsSource(effect.source));
    EXPECT_FALSE(alIsBuffer(effect.buffer));
    EXPECT_EQ(alGetError(), AL_NO_ERROR);
}

TEST_F(SoundEffectTest, ListenerOperationsSetPositionAndOrientation) {
    setListenerPosition(1.5f, -2.0f, 3.0f);
    // The first three values are the direction faced and the last three are up. Facing +z is the
    // opposite of OpenAL's default, so a call that did nothing would fail.
    setListenerOrientation(0, 0, 1, 0, 1, 0);
    ALfloat p[3] = {}, o[6] = {};
    alGetListenerfv(AL_POSITION, p);
    alGetListenerfv(AL_ORIENTATION, o);
    EXPECT_EQ(std::vector<float>(p, p + 3), (std::vector<float>{1.5f, -2.0f, 3.0f}));
    EXPECT_EQ(std::vector<float>(o, o + 6), (std::vector<float>{0, 0, 1, 0, 1, 0}));
    // Listener state belongs to the OpenAL context, not to an effect, so the defaults are put back
    // by hand.
    setListenerPosition(0, 0, 0);
    setListenerOrientation(0, 0, -1, 0, 1, 0);
}

}  // namespace
