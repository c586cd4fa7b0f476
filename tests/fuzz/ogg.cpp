// Ogg Vorbis files through the music stream as the game runs it: open, play
// and refill frame after frame to the end and across the loop, stop and
// rewind, refill again; looped and played once.
#include "audio/sound_source.h"
#include "fuzz_support.h"
#include "sound_fuzz.h"

namespace {

// Frames of the game, each after the source has played out its queue: a
// stopped source counts every queued buffer as finished, so the update
// refills them all, as after a long frame, without mixing hours of sound.
void playFrames(SoundSource& music, int frames) {
    for (int i = 0; i < frames; ++i) {
        alSourceStop(music.source);
        music.update();
        music.play();
    }
}

void playStream(const std::string& path, bool looped) {
    SoundSource music;
    if (music.open(path, looped, true)) {
        music.setGain(1.0f);
        music.play();
        playFrames(music, 1);
        music.stopAndRewind();
        music.play();
        fuzzSound().play(20);
        playFrames(music, 1);
    }
    music.release();
    FUZZ_CHECK(!music.decoder);   // so no leak of the decoder's own hides behind the library's
    forgetCachedBuffers();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FUZZ_CHECK(fuzzSound().ok());
    const std::string path = writeFuzzInput("music.ogg", data, size);
    playStream(path, true);
    playStream(path, false);
    return 0;
}
