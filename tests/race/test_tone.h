// The race's sound tests load their effects from a generated tone and play
// them through a loopback device (loopback_sound.h), whose mixer moves only
// when a test renders.
#pragma once

#include <string>

// Two seconds of a square tone, mono at 44100 Hz.
bool writeTestTone(const std::string& path);
