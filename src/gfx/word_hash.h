// A hash of a fixed run of 32-bit words (FNV-1a), for map keys made of the
// bits of floats, such as a vertex or a position.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

template <size_t N>
struct WordsHash {
    size_t operator()(const std::array<uint32_t, N>& words) const {
        uint64_t h = 1469598103934665603ull;
        for (uint32_t word : words) h = (h ^ word) * 1099511628211ull;
        return size_t(h);
    }
};
