// The music fade level and the deferred start of the menu music. Every start
// of a music stream sets the level to -1.5; each race and menu frame raises it,
// so the music comes back in after about four seconds of silence.
#pragma once

extern float musicVolumeRamp;   // -1.5 at every music start, +0.004 x timeFactor per frame
extern bool menuMusicPending;   // start the menu music in the next frame fast enough for it

// The fade level clamped to 0 .. 1: the gain of the playing music.
float musicGainFromRamp();

// The race frame's music step: refill the race stream, raise the fade and give
// its gain to the race music and to the checkpoint sound.
void fadeRaceMusic();
// The menu frame's music step: refill the menu stream, raise the fade, set its gain.
void fadeMenuMusic();
// The end of every frame after loading: the requested menu music starts, from
// a fresh fade, once the music is on and the frame rate is above 15.
void startPendingMenuMusic();
