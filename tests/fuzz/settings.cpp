// The settings file: any bytes give settings the game can start with, and what
// it writes back reads in again unchanged.
#include "fuzz_support.h"
#include "state/settings.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    enterFuzzScratchDir();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    writeFuzzInput("base/menu.inf", data, size);
    settingsApplied = size > 0 && (data[0] & 1);
    loadSettings();
    FUZZ_CHECK(resolutionIndex >= 0 && resolutionIndex <= 2);
    int width = 0, height = 0;
    resolutionSize(resolutionIndex, width, height);
    FUZZ_CHECK(screenWidth == width && screenHeight == height);
    FUZZ_CHECK(colorBits == 16 || colorBits == 32);
    FUZZ_CHECK(depthBits == 16 || depthBits == 24);
    const int32_t read[] = {resolutionIndex, colorBits, depthBits, soundOn, musicOn, mouseSensitivity};
    saveSettings();
    loadSettings();
    const int32_t again[] = {resolutionIndex, colorBits, depthBits, soundOn, musicOn, mouseSensitivity};
    for (int i = 0; i < 6; ++i) FUZZ_CHECK(read[i] == again[i]);
    return 0;
}
