// Music: a streamed Ogg Vorbis source (and the cached whole-file path).
#pragma once
#include <string>

class SoundSource {
public:
    virtual ~SoundSource() = default;
    bool open(const std::string& path, bool looped, bool streaming);
    void play();
    void stop();
    void stopAndRewind();
    void update();
    void release();
    void setGain(float gain);
};

extern SoundSource menuMusic;
extern SoundSource raceMusic;
