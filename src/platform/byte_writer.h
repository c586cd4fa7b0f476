// Little-endian appends to a byte buffer, the writing side of ByteReader.
#pragma once
#include <cstdint>
#include <cstring>
#include <vector>

inline void appendU32(std::vector<uint8_t>& out, uint32_t value) {
    for (int k = 0; k < 4; ++k) out.push_back(uint8_t(value >> (8 * k)));
}

inline void appendI32(std::vector<uint8_t>& out, int32_t value) { appendU32(out, uint32_t(value)); }

inline void appendF32(std::vector<uint8_t>& out, float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    appendU32(out, bits);
}
