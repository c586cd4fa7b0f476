/*
 * Drives the music volume from one shared level that every start resets. At a timeFactor of 1 it
 * takes 375 frames from -1.5 to 0, all silent, then 250 more to full gain.
 */
#include "audio/music_fade.h"

#include "audio/game_sounds.h"
#include "audio/sound_source.h"
#include "state/frame_clock.h"
#include "state/settings.h"

float musicVolumeRamp = -1.5f;
bool menuMusicPending = false;

float musicGainFromRamp() {
    if (musicVolumeRamp < 0.0f) return 0.0f;
    if (musicVolumeRamp > 1.0f) return 1.0f;
    return musicVolumeRamp;
}

void fadeRaceMusic() {
    raceMusic.update();
    musicVolumeRamp += 0.004f * timeFactor;
    float gain = musicGainFromRamp();
    raceMusic.setGain(gain);
    checkpointSound.setGain(gain);
}

void fadeMenuMusic() {
    menuMusic.update();
    musicVolumeRamp += 0.004f * timeFactor;
    menuMusic.setGain(musicGainFromRamp());
}

void startPendingMenuMusic() {
    if (musicOn && menuMusicPending && framesPerSecond > 15.0f) {
        // Cleared first, so one request starts the music once.
        menuMusicPending = false;
        menuMusic.play();
        musicVolumeRamp = -1.5f;
    }
}
