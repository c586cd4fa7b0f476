// The game's own random generator: a linear congruential generator whose
// values run from 0 to 32767 on every platform (the C library's range differs
// on Linux). All game code draws from it.
#pragma once
#include <cstdint>

constexpr int GAME_RAND_MAX = 32767;

void gameSrand(uint32_t seed);
int gameRand();   // 0 .. 32767
