/*
 * Renders OpenAL sound into memory on request through the loopback extension. The constructor sets
 * up device and context, and capture() and play() then pull frames from the mixer, which advances
 * only by those calls. If setup stops early, context_ stays null, ok() is false and rendering is
 * skipped.
 */
#include "loopback_sound.h"

#include <algorithm>
#include <cstdlib>

LoopbackSound::LoopbackSound() {
    // A test that opens a device of its own after this one stays off the speakers.
    setenv("ALSOFT_DRIVERS", "null", 0);
    auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    render_ = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    if (!open || !render_) return;
    device_ = open(nullptr);
    if (!device_) return;
    // Must match the buffers below: interleaved 16-bit stereo. The zero ends the list.
    const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_SHORT_SOFT,
                                 ALC_FREQUENCY, rate, 0};
    context_ = alcCreateContext(device_, attributes);
    if (!context_) return;
    alcMakeContextCurrent(context_);
    alGetError();
    alDistanceModel(AL_INVERSE_DISTANCE);
}

LoopbackSound::~LoopbackSound() {
    if (context_) {
        if (alcGetCurrentContext() == context_) alcMakeContextCurrent(nullptr);
        alcDestroyContext(context_);
    }
    if (device_) alcCloseDevice(device_);
}

std::vector<int16_t> LoopbackSound::capture(int frames) {
    std::vector<int16_t> samples(size_t(std::max(frames, 0)) * 2);
    if (ok() && frames > 0) render_(device_, samples.data(), frames);
    return samples;
}

void LoopbackSound::play(int ms) {
    // In blocks, so that a long stretch needs no large buffer.
    const int block = 1024;
    static int16_t scratch[block * 2];
    // 100 ms is 4410 frames: four blocks of 1024, then 314.
    for (long frames = long(ms) * rate / 1000; ok() && frames > 0; frames -= block)
        render_(device_, scratch, ALCsizei(std::min<long>(frames, block)));
}

bool LoopbackSound::playUntil(const std::function<bool()>& done, int limitMs, int stepMs) {
    // Limits round up to whole steps: 12 ms in steps of 5 plays 15.
    for (int played = 0; !done(); played += stepMs) {
        if (played >= limitMs) return false;
        play(stepMs);
    }
    return true;
}
