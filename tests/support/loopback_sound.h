// An OpenAL device whose mixer runs only when the caller renders: sound
// advances by the frames asked for, never by the wall clock, so what a test
// hears does not depend on how fast or loaded the machine is.
#pragma once
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <cstdint>
#include <functional>
#include <vector>

class LoopbackSound {
public:
    static constexpr int rate = 44100;   // frames per second, 16-bit stereo

    // Opens the device, makes a context on it current and selects the game's
    // distance model; the destructor closes them again.
    LoopbackSound();
    ~LoopbackSound();
    LoopbackSound(const LoopbackSound&) = delete;
    LoopbackSound& operator=(const LoopbackSound&) = delete;
    bool ok() const { return context_ != nullptr; }

    // Mixes `ms` milliseconds of sound, as if that much time had passed.
    void play(int ms);
    // Mixes in steps of `stepMs` until done() holds; false when it still does
    // not after `limitMs` of sound.
    bool playUntil(const std::function<bool()>& done, int limitMs, int stepMs = 5);
    // Mixes `frames` frames and returns them (interleaved left, right).
    std::vector<int16_t> capture(int frames);

private:
    ALCdevice* device_ = nullptr;
    ALCcontext* context_ = nullptr;
    LPALCRENDERSAMPLESSOFT render_ = nullptr;
};
