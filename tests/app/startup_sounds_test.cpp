// The start's sound on the null OpenAL output: every one of the sixteen effects
// holds its own file with its looping flag, the menu music is opened as a
// looped stream and not started, the distance model is the inverse one; a
// missing file leaves its effect silent and the others whole; the shutdown
// closes the music and lets go of the context.
#include <AL/al.h>
#include <AL/alc.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/entry.h"
#include "audio/game_sounds.h"
#include "audio/sound_source.h"
#include "common/wav_write.h"
#include "platform/platform.h"
#include "message_boxes.h"
#include "test_support.h"

namespace {

struct EffectFile {
    SoundEffect* effect;
    const char* file;
    bool looped;
};
const EffectFile effectFiles[] = {
    {&engineSounds[0], "en1.wav", true},   {&engineSounds[1], "en2.wav", true},
    {&engineSounds[2], "en3.wav", true},   {&engineSounds[3], "en4.wav", true},
    {&crashSound0, "cr0.wav", false},      {&crashSound1, "cr1.wav", false},
    {&crashSound2, "cr2.wav", false},      {&crashSound3, "cr3.wav", false},
    {&skidSound, "st.wav", true},          {&checkpointSound, "point.wav", false},
    {&engineOffThrottleSound, "en_pass.wav", true}, {&gearSound, "gear.wav", false},
    {&nitroSound, "nitro.wav", true},      {&windSound, "wind.wav", true},
    {&menuClickSound, "menu1.wav", false}, {&menuHoverSound, "menu2.wav", false},
};
constexpr int EFFECT_COUNT = int(std::size(effectFiles));

// File k holds 1000 + 100 k mono samples, so its size tells which file an effect got.
int bytesOfFile(int k) { return 2 * (1000 + 100 * k); }

class StartupSounds : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("ALSOFT_DRIVERS", "null", 0);
        const std::filesystem::path music = std::filesystem::path(buildDir()) / "base" / "music" / "menu.ogg";
        if (!std::filesystem::exists(music)) GTEST_SKIP() << "no generated menu music at " << music;
        std::filesystem::create_directories(dir.file("base/sound"));
        std::filesystem::create_directories(dir.file("base/music"));
        std::filesystem::copy_file(music, dir.file("base/music/menu.ogg"));
        for (int k = 0; k < EFFECT_COUNT; ++k)
            ASSERT_TRUE(gen::writeWav(soundFile(k), std::vector<int16_t>(size_t(1000 + 100 * k), int16_t(1000 + k)), 1,
                                      22050));
    }
    void TearDown() override {
        for (const MessageBoxRecord& box : boxes.records) ADD_FAILURE() << box.caption << ": " << box.text;
    }
    std::string soundFile(int k) const { return dir.file(std::string("base/sound/") + effectFiles[k].file); }
    static ALint bufferSize(const SoundEffect& e) {
        ALint buffer = 0, size = -1;
        alGetSourcei(e.sourceCopy, AL_BUFFER, &buffer);
        alGetBufferi(ALuint(buffer), AL_SIZE, &size);
        return size;
    }
    static ALint looping(const SoundEffect& e) {
        ALint value = -1;
        alGetSourcei(e.sourceCopy, AL_LOOPING, &value);
        return value;
    }
    // Every effect but `missing` holds its file; `missing` is empty and silent.
    static void expectEffects(int missing) {
        for (int k = 0; k < EFFECT_COUNT; ++k) {
            SCOPED_TRACE(effectFiles[k].file);
            const SoundEffect& e = *effectFiles[k].effect;
            ASSERT_TRUE(alIsSource(e.sourceCopy));
            EXPECT_EQ(bufferSize(e), k == missing ? 0 : bytesOfFile(k));
            EXPECT_EQ(looping(e), effectFiles[k].looped ? AL_TRUE : AL_FALSE);
        }
    }

    MessageBoxRecorder boxes;
    TempDir dir;
    ScopedWorkingDir cwd{dir.path()};
};

TEST_F(StartupSounds, TheStartLoadsEveryEffectAndOpensTheMenuMusic) {
    ASSERT_TRUE(openGameSound());
    ASSERT_NE(alcGetCurrentContext(), nullptr);
    expectEffects(-1);
    EXPECT_EQ(alGetInteger(AL_DISTANCE_MODEL), AL_INVERSE_DISTANCE);
    ASSERT_TRUE(menuMusic.isOpen());
    EXPECT_TRUE(menuMusic.isStreaming());
    EXPECT_TRUE(menuMusic.looped);
    ALint state = 0;
    alGetSourcei(menuMusic.sourceCopy, AL_SOURCE_STATE, &state);
    EXPECT_EQ(state, AL_INITIAL);   // the loading phase starts it, not the start

    closeGameSound();
    EXPECT_EQ(alcGetCurrentContext(), nullptr);
    EXPECT_FALSE(menuMusic.isOpen());
}

TEST_F(StartupSounds, AMissingFileLeavesItsEffectSilent) {
    for (int missing = 0; missing < EFFECT_COUNT; ++missing) {
        SCOPED_TRACE(effectFiles[missing].file);
        const std::string kept = soundFile(missing) + ".kept";
        std::filesystem::rename(soundFile(missing), kept);
        ASSERT_TRUE(openGameSound());
        expectEffects(missing);
        // Silent, and every operation on it stays valid.
        SoundEffect& e = *effectFiles[missing].effect;
        e.setGain(0.5f);
        e.setPositionVelocity(1, 2, 3, 0, 0, 0);
        e.play();
        e.stop();
        EXPECT_EQ(alGetError(), AL_NO_ERROR);
        closeGameSound();
        std::filesystem::rename(kept, soundFile(missing));
    }
    // Without the menu music the effects still load and the stream stays closed.
    std::filesystem::remove(dir.file("base/music/menu.ogg"));
    ASSERT_TRUE(openGameSound());
    expectEffects(-1);
    EXPECT_FALSE(menuMusic.isOpen());
    menuMusic.play();
    menuMusic.update();
    EXPECT_EQ(alGetError(), AL_NO_ERROR);
    closeGameSound();
}

}  // namespace
