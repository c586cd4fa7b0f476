// An integer hash for the generators' noise and scatter: the same value on
// every run and every machine.
#pragma once
#include <cstdint>

namespace gen {

inline uint32_t hash32(uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352du;
    x ^= x >> 15;
    x *= 0x846ca68bu;
    x ^= x >> 16;
    return x;
}

}  // namespace gen
