// The race's sound tests play through a device of their own on the null
// output, with effects loaded from a generated tone.
#pragma once
#include <AL/alc.h>

#include <string>

// Opens the default device (the null output under the tests) and makes a
// context on it current; closes both again.
class TestSoundContext {
public:
    TestSoundContext();
    ~TestSoundContext();
    TestSoundContext(const TestSoundContext&) = delete;
    TestSoundContext& operator=(const TestSoundContext&) = delete;
    bool ok() const { return context_ != nullptr; }

private:
    ALCdevice* device_ = nullptr;
    ALCcontext* context_ = nullptr;
};

// Two seconds of a square tone, mono at 44100 Hz: long enough to still play
// when a test looks at it.
bool writeTestTone(const std::string& path);
