// Bounds-checked little-endian reads over a byte buffer. A read past the end
// returns zero and latches the reader's failure, so a parser can read a whole
// record and test ok() once.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

class ByteReader {
public:
    ByteReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}

    bool ok() const { return ok_; }
    size_t position() const { return position_; }
    size_t remaining() const { return ok_ ? size_ - position_ : 0; }
    bool has(size_t count) const { return ok_ && size_ - position_ >= count; }

    // Moves to an absolute offset; past the end fails.
    void seek(size_t offset) {
        if (offset > size_) ok_ = false;
        else position_ = offset;
    }
    void skip(size_t count) {
        if (!has(count)) ok_ = false;
        else position_ += count;
    }
    // The next count bytes, or null (and failure) when they are not there.
    const uint8_t* bytes(size_t count) {
        if (!has(count)) {
            ok_ = false;
            return nullptr;
        }
        const uint8_t* p = data_ + position_;
        position_ += count;
        return p;
    }

    uint8_t u8() {
        const uint8_t* p = bytes(1);
        return p ? p[0] : 0;
    }
    int8_t i8() { return int8_t(u8()); }
    uint16_t u16() {
        const uint8_t* p = bytes(2);
        return p ? uint16_t(p[0] | (p[1] << 8)) : 0;
    }
    int16_t i16() { return int16_t(u16()); }
    uint32_t u32() {
        const uint8_t* p = bytes(4);
        return p ? uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24) : 0;
    }
    int32_t i32() { return int32_t(u32()); }
    float f32() {
        uint32_t bits = u32();
        float value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }

private:
    const uint8_t* data_;
    size_t size_;
    size_t position_ = 0;
    bool ok_ = true;
};

// Reads a whole file into memory (one read); false when it cannot be opened or read.
bool readWholeFile(const char* path, std::vector<uint8_t>& contents);
