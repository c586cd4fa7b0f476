/*
 * Defines the shared effects once, as globals that exist before main runs and outlive it.
 */
#include "audio/game_sounds.h"

SoundEffect engineSounds[4];
SoundEffect crashSound0, crashSound1, crashSound2, crashSound3;
SoundEffect skidSound;
SoundEffect checkpointSound;
SoundEffect engineOffThrottleSound;
SoundEffect gearSound;
SoundEffect nitroSound;
SoundEffect windSound;
SoundEffect menuClickSound;
SoundEffect menuHoverSound;
