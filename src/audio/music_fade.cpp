#include "audio/music_fade.h"

float musicVolumeRamp = -1.5f;
bool menuMusicPending = false;

float musicGainFromRamp() {
    if (musicVolumeRamp < 0.0f) return 0.0f;
    if (musicVolumeRamp > 1.0f) return 1.0f;
    return musicVolumeRamp;
}
