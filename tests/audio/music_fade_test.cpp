/*
 * Checks how the music level turns into source gain frame by frame, when a requested menu track
 * starts, and what window activation does to both streams. The tests call the fade and start
 * functions directly, once per simulated frame, and send activation through the window procedure,
 * then read the results back from the OpenAL sources and the shared globals. In these tests
 * gameState 1 stands for the menus and 0 for a race. Values such as 0.7 or 0.25 are put into the
 * level beforehand so that a reset to -1.5, or its absence, can be seen.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/frame.h"
#include "app/window.h"
#include "app/winproc.h"
#include "audio/game_sounds.h"
#include "audio/music_fade.h"
#include "audio/sound_source.h"
#include "audio_test_support.h"
#include "common/wav_write.h"
#include "state/frame_clock.h"
#include "state/game_state.h"
#include "state/settings.h"
#include "test_support.h"

namespace {

// The fade and start rules read and write the frame's globals; each test
// starts them from the state after the loading phase and puts them back.
class MusicFadeTest : public AudioTest {
protected:
    void SetUp() override {
        // The base fixture has to come first, since opening the menu stream further down needs its
        // OpenAL device.
        AudioTest::SetUp();
        // The globals are saved before any assertion of this function can leave it early. TearDown
        // runs even after a failed SetUp and would otherwise write back zeros. The list fills
        // Saved by position, so its order must match the fields there.
        saved = {gameState, musicOn, loadingPhase, fullscreen, windowActive, timeFactor, framesPerSecond,
                 musicVolumeRamp, menuMusicPending};
        gameState = 1;
        musicOn = true;
        loadingPhase = false;
        fullscreen = false;
        timeFactor = 1.0f;
        framesPerSecond = 100.0f;
        musicVolumeRamp = -1.5f;
        menuMusicPending = false;
        menuPath = dir.file("menu.ogg");
        racePath = dir.file("1.ogg");
        // A stereo frame of 16-bit samples takes 4 bytes, so this many frames decode to exactly
        // three stream chunks.
        ASSERT_TRUE(writeToneOgg(menuPath, 3 * SoundSource::streamChunkBytes / 4, 2, 44100, 440.0));
        ASSERT_TRUE(writeToneOgg(racePath, 3 * SoundSource::streamChunkBytes / 4, 2, 44100, 660.0));
        ASSERT_TRUE(menuMusic.open(menuPath, true, true));
    }
    void TearDown() override {
        // The sound has to be released before the base fixture destroys the device. Assigning a
        // new object then clears whatever the global still held.
        checkpointSound.release();
        checkpointSound = SoundEffect{};
        gameState = saved.gameState;
        musicOn = saved.musicOn;
        loadingPhase = saved.loadingPhase;
        fullscreen = saved.fullscreen;
        windowActive = saved.windowActive;
        timeFactor = saved.timeFactor;
        framesPerSecond = saved.framesPerSecond;
        musicVolumeRamp = saved.musicVolumeRamp;
        menuMusicPending = saved.menuMusicPending;
        AudioTest::TearDown();
    }
    ALint state(const SoundSource& s) const { return sourceInt(s.source, AL_SOURCE_STATE); }
    float gain(ALuint source) const { return sourceFloat(source, AL_GAIN); }
    // Calls the window procedure directly, without the message queue. The minimised bits stay
    // clear, so true is a full activation.
    void activate(bool active) {
        WindowMessage message;
        message.type = MessageType::Activate;
        message.wParam = active ? 1u : 0u;
        windowProc(message);
    }

    // Filled by position in SetUp: a field added or moved here needs the same change in that list.
    struct Saved {
        int32_t gameState;
        bool musicOn, loadingPhase, fullscreen, windowActive;
        float timeFactor, framesPerSecond, musicVolumeRamp;
        bool menuMusicPending;
    } saved{};
    TempDir dir;
    std::string menuPath, racePath;
};

// At 100 frames a second a stream that starts is silent for 375 frames and at
// full gain from frame 625 on; at 50 frames a second the same holds in seconds.
TEST_F(MusicFadeTest, MenuGainFollowsTheRampOverFrames) {
    struct Case {
        float timeFactor;
        int lastSilentFrame;
        int firstFullFrame;
    };
    // The level climbs 0.004 per frame times the time factor. From -1.5 it reaches 0 after 1.5 /
    // 0.004 = 375 frames and 1 after 625. At factor 2 the step is 0.008 and the crossings fall at
    // 187.5 and 312.5, hence 187 as the last silent frame and 313 as the first full one.
    for (Case c : {Case{1.0f, 375, 625}, Case{2.0f, 187, 313}}) {
        SCOPED_TRACE(c.timeFactor);
        timeFactor = c.timeFactor;
        menuMusic.play();
        musicVolumeRamp = -1.5f;
        std::vector<float> gains;
        for (int frame = 1; frame <= 700; ++frame) {
            fadeMenuMusic();
            gains.push_back(gain(menuMusic.source));
        }
        // Frames count from 1 and the vector from 0, so frame n is found at gains[n - 1].
        for (int frame = 1; frame <= c.lastSilentFrame; ++frame) ASSERT_EQ(gains[frame - 1], 0.0f) << frame;
        // This is the second frame after the last silent one, for example frame 377 with a level
        // of 0.008. Skipping a frame leaves room for rounding in the summed level.
        EXPECT_GT(gains[c.lastSilentFrame + 1], 0.0f);
        // Float steps of 0.004 leave the level a few millionths short of 1 at the frame itself.
        EXPECT_NEAR(gains[c.firstFullFrame - 1], 1.0f, 1e-4f);
        // The exact comparison starts one frame later, where the level is clearly past 1 and the
        // gain is clamped to it.
        for (int frame = c.firstFullFrame + 1; frame <= 700; ++frame) ASSERT_EQ(gains[frame - 1], 1.0f) << frame;
        // Between the two the gain is the level itself, rising steadily.
        int middle = (c.lastSilentFrame + c.firstFullFrame) / 2;
        // The middle is frame 500 at factor 1 and frame 250 at factor 2, and both give an expected
        // gain of 0.5.
        EXPECT_NEAR(gains[middle - 1], -1.5f + 0.004f * c.timeFactor * middle, 1e-3f);
        // After 700 frames the level stands near 1.3 at factor 1 and near 4.1 at factor 2.
        EXPECT_GT(musicVolumeRamp, 1.0f);   // the level itself is never clamped
        menuMusic.stopAndRewind();
    }
    EXPECT_TRUE(boxes.records.empty());
}

TEST_F(MusicFadeTest, RaceFadeGivesItsGainToTheRaceMusicAndTheCheckpointSound) {
    std::string point = dir.file("point.wav");
    ASSERT_TRUE(gen::writeWav(point, toneSamples(2205, 1, 22050, 880.0), 1, 22050));
    checkpointSound.load(point.c_str(), false);
    ASSERT_TRUE(raceMusic.open(racePath, true, true));
    gameState = 0;
    raceMusic.play();
    musicVolumeRamp = -1.5f;
    // Kept so the end of the test can show that 700 race frames left the menu source's gain as it
    // was.
    const float menuGainBefore = gain(menuMusic.source);
    // The level starts at -1.5 and rises by 0.004 a frame at time factor 1:
    // silent to frame 375, then the level itself, full from frame 625 on.
    for (int frame = 1; frame <= 700; ++frame) {
        fadeRaceMusic();
        const float expected = std::clamp(-1.5f + 0.004f * float(frame), 0.0f, 1.0f);
        ASSERT_NEAR(gain(raceMusic.source), expected, 1e-4f) << frame;
        // The checkpoint sound must carry the identical gain, not merely a close one, so this
        // comparison has no tolerance.
        ASSERT_EQ(gain(checkpointSound.source), gain(raceMusic.source)) << frame;
        if (frame <= 375) {
            // The tolerance above would let a very faint sound through, so the silent stretch is
            // checked for exact zero.
            ASSERT_EQ(gain(raceMusic.source), 0.0f) << frame;
        }
        // Frame 625 itself is left out, because the summed float steps may end just short of 1
        // there.
        if (frame > 625) {
            ASSERT_EQ(gain(raceMusic.source), 1.0f) << frame;
        }
    }
    EXPECT_EQ(gain(menuMusic.source), menuGainBefore);   // race frames leave the menu stream alone

    // The same with the music off: the checkpoint sound still follows the level.
    musicOn = false;
    // The loop left the checkpoint gain at 1. One step from -1.5 gives -1.496, which clamps to 0,
    // so a gain of 0 shows that the call wrote it with the music off.
    musicVolumeRamp = -1.5f;
    fadeRaceMusic();
    EXPECT_EQ(gain(checkpointSound.source), 0.0f);
    EXPECT_TRUE(boxes.records.empty());
}

TEST_F(MusicFadeTest, FadingAClosedStreamTouchesNothing) {
    menuMusic.release();
    // The failed open leaves the menu stream closed, and the race stream is not opened in this
    // test, so both fades run without a stream while the checkpoint sound is loaded.
    EXPECT_FALSE(menuMusic.open(dir.file("missing.ogg"), true, true));
    std::string point = dir.file("point.wav");
    ASSERT_TRUE(gen::writeWav(point, toneSamples(2205, 1, 22050, 880.0), 1, 22050));
    checkpointSound.load(point.c_str(), false);
    for (int frame = 0; frame < 10; ++frame) {
        fadeMenuMusic();
        fadeRaceMusic();
        startPendingMenuMusic();
    }
    // Activation in the menus would stop and start the menu stream, so it has to cope with a
    // closed one as well, raising neither an OpenAL error nor a message box.
    activate(false);
    activate(true);
    EXPECT_EQ(alGetError(), AL_NO_ERROR);
    EXPECT_TRUE(boxes.records.empty());
}

// The requested menu music starts in the first frame with the music on and a
// measured rate above 15, not before.
TEST_F(MusicFadeTest, PendingMenuMusicWaitsForMusicOnAndAFastFrame) {
    struct Case {
        const char* name;
        bool musicOn;
        bool pending;
        float framesPerSecond;
        bool starts;
    };
    const Case cases[] = {
        {"fast enough", true, true, 60.0f, true},
        {"just above 15", true, true, 15.01f, true},
        {"exactly 15", true, true, 15.0f, false},
        {"slow", true, true, 9.0f, false},
        {"not measured yet", true, true, 0.0f, false},
        {"music off", false, true, 60.0f, false},
        {"not requested", true, false, 60.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Puts the source back to AL_INITIAL, so a stream started by an earlier case cannot be
        // mistaken for a start in this one.
        menuMusic.stopAndRewind();
        musicOn = c.musicOn;
        menuMusicPending = c.pending;
        framesPerSecond = c.framesPerSecond;
        musicVolumeRamp = 0.7f;
        startPendingMenuMusic();
        EXPECT_EQ(state(menuMusic), c.starts ? AL_PLAYING : AL_INITIAL);
        // A start uses up the request. In the other cases the flag keeps its value, so a request
        // held back by a slow frame is still there for a later one.
        EXPECT_EQ(menuMusicPending, c.starts ? false : c.pending);
        EXPECT_EQ(musicVolumeRamp, c.starts ? -1.5f : 0.7f);
    }
}

TEST_F(MusicFadeTest, SlowFramesKeepTheRequestUntilAFastOne) {
    menuMusicPending = true;
    framesPerSecond = 12.0f;
    for (int frame = 0; frame < 50; ++frame) {
        // The fade runs every frame although nothing plays yet, so the level keeps rising while
        // the request waits. The start has to reset it, or the music would come in partly faded
        // up.
        fadeMenuMusic();
        startPendingMenuMusic();
    }
    EXPECT_EQ(state(menuMusic), AL_INITIAL);
    EXPECT_TRUE(menuMusicPending);
    framesPerSecond = 40.0f;
    // The fade comes before the start within a frame. That is why the level is exactly -1.5 below:
    // the first step of the new fade belongs to the next frame.
    fadeMenuMusic();
    startPendingMenuMusic();
    EXPECT_EQ(state(menuMusic), AL_PLAYING);
    EXPECT_FALSE(menuMusicPending);
    EXPECT_EQ(musicVolumeRamp, -1.5f);
}

TEST_F(MusicFadeTest, ActivationDuringARaceRestartsTheRaceMusic) {
    ASSERT_TRUE(raceMusic.open(racePath, true, true));
    gameState = 0;
    raceMusic.play();
    // At four times the pitch the first queued chunk is used up four times as fast, which shortens
    // the stretch of sound that has to be mixed.
    alSourcef(raceMusic.source, AL_PITCH, 4.0f);
    ASSERT_TRUE(playUntilProcessed(raceMusic.source));
    raceMusic.update();
    // The decoder must have moved on from the beginning, or the position of 0 expected after the
    // deactivation would prove nothing.
    ASSERT_GT(ov_pcm_tell(raceMusic.decoder), 0);
    musicVolumeRamp = 0.8f;
    raceMusic.setGain(0.8f);

    activate(false);
    EXPECT_FALSE(windowActive);
    EXPECT_EQ(state(raceMusic), AL_INITIAL);   // stopped and rewound
    EXPECT_EQ(ov_pcm_tell(raceMusic.decoder), 0);
    EXPECT_EQ(gain(raceMusic.source), 0.0f);
    EXPECT_EQ(musicVolumeRamp, -1.5f);
    // The request flag belongs to the menu music, so a deactivation during a race leaves it clear.
    EXPECT_FALSE(menuMusicPending);

    // Moves the level off -1.5, so the value checked below must come from the activation and not
    // from the deactivation before it.
    musicVolumeRamp = 0.3f;
    activate(true);
    EXPECT_TRUE(windowActive);
    EXPECT_EQ(state(raceMusic), AL_PLAYING);
    EXPECT_EQ(musicVolumeRamp, -1.5f);
    EXPECT_EQ(state(menuMusic), AL_INITIAL);
    EXPECT_FALSE(menuMusicPending);
    // One step takes the level to -1.496, which still clamps to silence.
    fadeRaceMusic();
    EXPECT_EQ(gain(raceMusic.source), 0.0f);   // and fades in again
    EXPECT_TRUE(boxes.records.empty());
}

TEST_F(MusicFadeTest, ActivationInTheMenusStartsTheMenuMusicAndRequestsItAgain) {
    menuMusic.play();
    activate(false);
    EXPECT_EQ(state(menuMusic), AL_INITIAL);
    EXPECT_TRUE(menuMusicPending);
    EXPECT_EQ(musicVolumeRamp, -1.5f);
    // Cleared so that the flag seen after the activation is a new request. The activation starts
    // the stream at once and sets the flag as well.
    menuMusicPending = false;
    activate(true);
    EXPECT_EQ(state(menuMusic), AL_PLAYING);
    EXPECT_TRUE(menuMusicPending);
    EXPECT_EQ(musicVolumeRamp, -1.5f);
}

TEST_F(MusicFadeTest, ActivationChangesNothingWithTheMusicOffOrWhileLoading) {
    ASSERT_TRUE(raceMusic.open(racePath, true, true));
    struct Case {
        const char* name;
        bool musicOn;
        bool loadingPhase;
    };
    for (Case c : {Case{"music off", false, false}, Case{"loading", true, true}}) {
        SCOPED_TRACE(c.name);
        musicOn = c.musicOn;
        loadingPhase = c.loadingPhase;
        // Both game states are tried, so neither the race branch nor the menu branch may start its
        // stream. The underscore keeps the variable from hiding the fixture's state method, which
        // is called inside the loop.
        for (int32_t state_ : {0, 1}) {
            gameState = state_;
            menuMusicPending = false;
            musicVolumeRamp = 0.25f;
            activate(true);
            EXPECT_EQ(state(menuMusic), AL_INITIAL);
            EXPECT_EQ(state(raceMusic), AL_INITIAL);
            EXPECT_EQ(musicVolumeRamp, 0.25f);
            EXPECT_FALSE(menuMusicPending);
        }
    }
    // Switching away with the music off leaves a playing stream alone.
    musicOn = false;
    loadingPhase = false;
    gameState = 1;
    menuMusic.play();
    // A deactivation that acts on the music stops the stream, so a source still playing at 0.6
    // shows that neither the playback nor the gain was touched.
    menuMusic.setGain(0.6f);
    activate(false);
    EXPECT_EQ(state(menuMusic), AL_PLAYING);
    EXPECT_FLOAT_EQ(gain(menuMusic.source), 0.6f);
}

}  // namespace
