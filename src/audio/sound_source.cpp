#include "audio/sound_source.h"

SoundSource menuMusic;
SoundSource raceMusic;

// Opens the file and prepares the source (streamed Ogg, whole Ogg or WAV).
bool SoundSource::open(const std::string& path, bool looped, bool streaming) { return false; }
// Starts the source.
void SoundSource::play() {}
// Stops the source; the decoder keeps its place.
void SoundSource::stop() {}
// Stops the source and rewinds it and its decoder.
void SoundSource::stopAndRewind() {}
// Refills the finished stream buffers.
void SoundSource::update() {}
// Frees the source, its buffers and its decoder.
void SoundSource::release() {}
// Sets the source's gain.
void SoundSource::setGain(float gain) {}
