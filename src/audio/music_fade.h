// The music fade level and the deferred start of the menu music.
#pragma once

extern float musicVolumeRamp;   // -1.5 at every music start, +0.004 x timeFactor per frame
extern bool menuMusicPending;

// The fade level clamped to 0 .. 1: the gain of the playing music.
float musicGainFromRamp();
