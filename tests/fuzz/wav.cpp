// WAV files through the game's loader: a sound effect and the music's WAV
// path; a file the loader takes or refuses leaves OpenAL without an error.
#include "audio/sound_effect.h"
#include "audio/sound_source.h"
#include "fuzz_support.h"
#include "sound_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FUZZ_CHECK(fuzzSound().ok());
    const std::string path = writeFuzzInput("sound.wav", data, size);
    SoundEffect effect{};
    effect.load(path.c_str(), false);
    FUZZ_CHECK(effect.size >= 0);
    ALint stored = -1;
    alGetBufferi(effect.buffer, AL_SIZE, &stored);
    FUZZ_CHECK(stored == effect.size);
    effect.play();
    fuzzSound().play(5);
    effect.release();
    FUZZ_CHECK(alGetError() == AL_NO_ERROR);

    SoundSource music;
    FUZZ_CHECK(music.open(path, false, false));
    music.play();
    fuzzSound().play(5);
    music.release();
    forgetCachedBuffers();
    return 0;
}
