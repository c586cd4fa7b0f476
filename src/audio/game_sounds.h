// The sixteen sound effects the whole game shares: loaded at start, released at exit.
#pragma once

#include "audio/sound_effect.h"

extern SoundEffect engineSounds[4];
extern SoundEffect crashSound0, crashSound1, crashSound2, crashSound3;
extern SoundEffect skidSound;
extern SoundEffect checkpointSound;
extern SoundEffect engineOffThrottleSound;
extern SoundEffect gearSound;
extern SoundEffect nitroSound;
extern SoundEffect windSound;
extern SoundEffect menuClickSound;
extern SoundEffect menuHoverSound;
