// The generated sixteen sound effects through the game's own loader: each
// gets a buffer with sound in it, the looping the game asks for, and no
// OpenAL error is left behind.
#include <gtest/gtest.h>

#include <filesystem>

#include "audio/sound_effect.h"
#include "audio_test_support.h"
#include "test_support.h"

namespace {

class GeneratedSounds : public AudioTest {};

TEST_F(GeneratedSounds, AllSixteenLoadWithSound) {
    if (!std::filesystem::exists(buildDir() + "/base/sound/menu2.wav"))
        GTEST_SKIP() << "no generated sounds in " << buildDir();
    ASSERT_TRUE(sound->ok());
    ScopedWorkingDir cwd(buildDir());
    struct File { const char* name; bool looped; };
    const File files[] = {
        {"en1", true},  {"en2", true},     {"en3", true},  {"en4", true},   {"cr0", false},   {"cr1", false},
        {"cr2", false}, {"cr3", false},    {"st", true},   {"point", false}, {"en_pass", true}, {"gear", false},
        {"nitro", true}, {"wind", true},   {"menu1", false}, {"menu2", false},
    };
    alGetError();
    for (const File& f : files) {
        SoundEffect effect;
        const std::string path = std::string("base/sound/") + f.name + ".wav";
        effect.load(path.c_str(), f.looped);
        EXPECT_NE(effect.sourceCopy, 0u) << path;
        EXPECT_GT(bufferInt(effect.bufferCopy, AL_SIZE), 1000) << path;   // real sound, not the empty fallback
        EXPECT_EQ(bufferInt(effect.bufferCopy, AL_CHANNELS), 1) << path;     // mono, so it is placed in 3D
        EXPECT_EQ(bufferInt(effect.bufferCopy, AL_FREQUENCY), 22050) << path;
        EXPECT_EQ(sourceInt(effect.sourceCopy, AL_LOOPING), f.looped ? AL_TRUE : AL_FALSE) << path;
        EXPECT_EQ(alGetError(), AL_NO_ERROR) << path;
        effect.release();
    }
    EXPECT_TRUE(boxes.records.empty());
}

}  // namespace
