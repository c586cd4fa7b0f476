// The null sound driver's device with a context made current on it, for tests
// that go through the game's sound code without hearing it. Closed by close()
// or the destructor, in the order OpenAL wants.
#pragma once
#include <AL/alc.h>

class NullSoundDevice {
public:
    NullSoundDevice() = default;
    ~NullSoundDevice() { close(); }
    NullSoundDevice(const NullSoundDevice&) = delete;
    NullSoundDevice& operator=(const NullSoundDevice&) = delete;

    // Opens the device (on the null driver unless ALSOFT_DRIVERS says other)
    // and makes its context current; false when either cannot be had.
    bool open();
    void close();
    bool isOpen() const { return context_ != nullptr; }

private:
    ALCdevice* device_ = nullptr;
    ALCcontext* context_ = nullptr;
};
