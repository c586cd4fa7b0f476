// The small platform services: key translation, the game's random generator,
// data paths and the message-box sink.
#include <gtest/gtest.h>

#include <SDL_keycode.h>

#include "platform/paths.h"
#include "platform/platform.h"
#include "platform/random.h"

namespace {

// Control keys, space and digits keep their numbers, but letters change: SDL gives the lower-case
// code, 97 for a, while the expected code is the upper-case 65. Arrows, shift and F1 have large
// SDL codes and need a mapping of their own.
TEST(KeyTranslation, PlayerKeysMapToVirtualKeyCodes) {
    struct Case { int sdl; int vk; };
    const Case cases[] = {
        {SDLK_ESCAPE, 27}, {SDLK_SPACE, 32}, {SDLK_LEFT, 37}, {SDLK_UP, 38},  {SDLK_RIGHT, 39},
        {SDLK_DOWN, 40},   {SDLK_0, 48},     {SDLK_9, 57},    {SDLK_a, 65},   {SDLK_c, 67},
        {SDLK_f, 70},      {SDLK_z, 90},     {SDLK_RETURN, 13}, {SDLK_LSHIFT, 16}, {SDLK_F1, 112},
    };
    for (const Case& c : cases) EXPECT_EQ(platformVirtualKey(c.sdl), c.vk) << c.sdl;
}

// 0 is the answer for a key without a translation. Merely cutting a code to its low byte would not
// do: 300 would become 44 and pass for a real key.
TEST(KeyTranslation, UnknownKeysAreDroppedNotPassedThrough) {
    // SDL's codes for these are far above 255; they must never reach the key table.
    for (int sdl : {int(SDLK_AUDIOPLAY), int(SDLK_APPLICATION), int(SDLK_MODE), 0x40000000 | 300})
        EXPECT_EQ(platformVirtualKey(sdl), 0) << sdl;
}

TEST(GameRandom, SameSequenceOnEveryPlatform) {
    // The values are spelled out because the C library's own rand() may differ between platforms
    // for the same seed.
    gameSrand(1);
    EXPECT_EQ(gameRand(), 41);
    EXPECT_EQ(gameRand(), 18467);
    EXPECT_EQ(gameRand(), 6334);
    gameSrand(12345);
    for (int i = 0; i < 10000; ++i) {
        int v = gameRand();
        // Both ends of the range are allowed. ASSERT stops at the first bad value instead of
        // reporting up to 10000 of them.
        ASSERT_GE(v, 0);
        ASSERT_LE(v, GAME_RAND_MAX);
    }
}

TEST(GamePath, BackslashesBecomeSlashes) {
    // Only the separators change; the leading dot stays.
    EXPECT_EQ(gamePath(".\\base\\menu.inf"), "./base/menu.inf");
    EXPECT_EQ(gamePath("base/career.inf"), "base/career.inf");
}

TEST(MessageBoxSink, RecordsAndAnswers) {
    MessageBoxRecord seen;
    // The number the sink returns comes back as the answer of platformMessageBox.
    platformSetMessageBoxSink([&](const MessageBoxRecord& r) {
        seen = r;
        return int(AnswerNo);
    });
    EXPECT_EQ(platformMessageBox("text", "caption", MbYesNo | MbIconExclamation), AnswerNo);
    EXPECT_EQ(seen.text, "text");
    EXPECT_EQ(seen.caption, "caption");
    EXPECT_EQ(seen.style, uint32_t(MbYesNo | MbIconExclamation));
    // The sink holds a reference to the local variable seen, so it has to be removed before this
    // test returns.
    platformSetMessageBoxSink(nullptr);
}

}  // namespace
