/*
 * Holds one OpenAL device and its context; open() begins with close(), so opening again releases
 * the old pair, and a failed open leaves both pointers null.
 */
#include "null_sound.h"

#include <cstdlib>

bool NullSoundDevice::open() {
    close();
    setenv("ALSOFT_DRIVERS", "null", 0);
    device_ = alcOpenDevice(nullptr);
    if (!device_) return false;
    context_ = alcCreateContext(device_, nullptr);
    if (!context_) {
        close();
        return false;
    }
    alcMakeContextCurrent(context_);
    return true;
}

void NullSoundDevice::close() {
    if (context_) {
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(context_);
    }
    if (device_) alcCloseDevice(device_);
    context_ = nullptr;
    device_ = nullptr;
}
