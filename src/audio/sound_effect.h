// Sound effects: one OpenAL source with one buffer per WAV file.
#pragma once

struct SoundEffect {
    unsigned int sourceCopy = 0;
    unsigned int bufferCopy = 0;

    void load(const char* file, bool looped);
    void play();
    void stop();
    void setGain(float gain);
    void setPositionVelocity(float px, float py, float pz, float vx, float vy, float vz);
    void release();
};
