/*
 * Turns the bytes of a Windows bitmap into a malloc'd RGB image. readHeader boils either header
 * layout down to one Header record; dibDecode then loads the palette, checks that the rows fit in
 * the buffer, allocates, and converts row by row. The pixel loop reads without bounds tests, so it
 * depends on those checks having run first. dibLoadImage puts a file read in front and shows the
 * reason for a failure.
 */
#include "platform/dib.h"

#include <bit>
#include <cstdlib>
#include <vector>

#include "platform/byte_reader.h"
#include "platform/platform.h"

namespace {

constexpr uint32_t COMPRESSION_RGB = 0;
constexpr uint32_t COMPRESSION_RLE8 = 1;
constexpr uint32_t COMPRESSION_RLE4 = 2;
constexpr uint32_t COMPRESSION_BITFIELDS = 3;
constexpr size_t FILE_HEADER_SIZE = 14;
constexpr size_t CORE_HEADER_SIZE = 12;
constexpr size_t INFO_HEADER_SIZE = 40;
// The result is one allocation of width x height x 3 bytes: keep it well inside
// what a texture can be, whatever the header claims.
constexpr uint64_t MAX_PIXELS = uint64_t(16384) * 16384;

// One colour channel of a 16 or 32-bit pixel, scaled to 0 .. 255 whatever the width of its mask.
struct ChannelMask {
    uint32_t mask = 0;
    int shift = 0;
    uint32_t maximum = 0;   // the channel's largest value after the shift

    // The trailing zeros give the shift and the run of ones above them the width: 0x03E0 has shift
    // 5 and five ones, so maximum is 31. A mask with gaps keeps just its lowest run. Zero returns
    // early, because shifting by its 32 trailing zeros would be undefined; a full mask of 32 ones
    // is set apart for the same reason.
    explicit ChannelMask(uint32_t m = 0) : mask(m) {
        if (m == 0) return;
        shift = std::countr_zero(m);
        int bits = std::countr_one(m >> shift);
        maximum = bits >= 32 ? 0xFFFFFFFFu : (1u << bits) - 1u;
    }
    uint8_t extract(uint32_t pixel) const {
        if (maximum == 0) return 0;
        // 64 bits, because a channel 32 bits wide times 255 would overflow. The division rounds
        // down: 16 out of 31 gives 4080 / 31 = 131, and 31 gives 255.
        uint64_t value = ((pixel & mask) >> shift) & maximum;
        return uint8_t(value * 255u / maximum);
    }
};

// Returns false so that a check can report its reason and leave in one statement.
bool fail(std::string* error, const char* reason) {
    if (error) *error = reason;
    return false;
}

// What both header layouts come down to. Offsets count from the start of the file, and a
// paletteCount of 0 means that the pixels hold their colours themselves.
struct Header {
    int32_t width = 0;
    int32_t height = 0;   // always positive here
    bool topDown = false;
    int bitCount = 0;
    uint32_t compression = COMPRESSION_RGB;
    size_t paletteOffset = 0;
    size_t paletteEntrySize = 4;
    uint32_t paletteCount = 0;
    ChannelMask red, green, blue;
    uint32_t pixelOffset = 0;
};

// Fields read past the end come back as zero, so in.ok() is tested after a group of reads and
// before the values decide anything final.
bool readHeader(ByteReader& in, Header& h, std::string* error) {
    const uint8_t* magic = in.bytes(2);
    if (!magic || magic[0] != 'B' || magic[1] != 'M') return fail(error, "not a bitmap file");
    in.skip(8);   // file size and two reserved words: not trusted
    h.pixelOffset = in.u32();
    uint32_t headerSize = in.u32();
    if (!in.ok()) return fail(error, "file too short");

    // The short header has unsigned 16-bit sizes and no compression field, so its images stay
    // bottom-up and uncompressed. Its palette starts at byte 14 + 12 = 26.
    if (headerSize == CORE_HEADER_SIZE) {
        h.width = in.u16();
        h.height = in.u16();
        in.skip(2);
        h.bitCount = in.u16();
        h.paletteEntrySize = 3;
        h.paletteOffset = FILE_HEADER_SIZE + CORE_HEADER_SIZE;
        // A depth such as 3 gets a count here as well; the switch below refuses it before the
        // palette is read.
        if (h.bitCount <= 8) h.paletteCount = 1u << h.bitCount;
    } else if (headerSize >= INFO_HEADER_SIZE) {
        h.width = in.i32();
        int32_t height = in.i32();
        in.skip(2);
        h.bitCount = in.u16();
        h.compression = in.u32();
        in.skip(12);   // image size and resolution
        uint32_t colorsUsed = in.u32();
        in.skip(4);
        if (!in.ok()) return fail(error, "file too short");
        // INT32_MIN has no positive counterpart, so negating it below would overflow.
        if (height == INT32_MIN) return fail(error, "bad image size");
        // A negative height marks a file whose top row comes first: -480 becomes topDown with
        // height 480.
        h.topDown = height < 0;
        h.height = height < 0 ? -height : height;
        h.paletteOffset = FILE_HEADER_SIZE + headerSize;
        if (h.compression == COMPRESSION_BITFIELDS) {
            // Masks follow a plain info header; later headers carry them at the same place inside.
            in.seek(FILE_HEADER_SIZE + INFO_HEADER_SIZE);
            h.red = ChannelMask(in.u32());
            h.green = ChannelMask(in.u32());
            h.blue = ChannelMask(in.u32());
            if (headerSize == INFO_HEADER_SIZE) h.paletteOffset += 12;
        }
        if (h.bitCount <= 8) {
            // A count of 0 means a full palette, and a larger one is cut to what an index can
            // reach, 16 for 4 bits. A smaller one is kept, so a pixel may point past it; dibDecode
            // paints such a pixel black.
            uint32_t full = 1u << h.bitCount;
            h.paletteCount = (colorsUsed == 0 || colorsUsed > full) ? full : colorsUsed;
        }
    } else {
        return fail(error, "unknown bitmap header");
    }
    if (!in.ok()) return fail(error, "file too short");

    if (h.compression == COMPRESSION_RLE8 || h.compression == COMPRESSION_RLE4)
        return fail(error, "run-length encoded bitmaps are not supported");
    bool bitfields = h.compression == COMPRESSION_BITFIELDS;
    if (h.compression != COMPRESSION_RGB && !bitfields) return fail(error, "compressed bitmaps are not supported");
    switch (h.bitCount) {
    case 1: case 4: case 8: case 24:
        if (bitfields) return fail(error, "bit-field masks need 16 or 32 bits");
        break;
    case 16:
        if (!bitfields) {
            // Without masks a 16-bit pixel has five bits a channel, and its top bit belongs to
            // none of them.
            h.red = ChannelMask(0x7C00);
            h.green = ChannelMask(0x03E0);
            h.blue = ChannelMask(0x001F);
        }
        break;
    case 32:
        if (!bitfields) {
            // The highest byte of the pixel lies in no mask and is dropped.
            h.red = ChannelMask(0x00FF0000);
            h.green = ChannelMask(0x0000FF00);
            h.blue = ChannelMask(0x000000FF);
        }
        break;
    default:
        return fail(error, "unsupported bit depth");
    }
    // The sign tests come first so that the casts see positive numbers; the product is taken in 64
    // bits, where two 32-bit sizes cannot overflow.
    if (h.width <= 0 || h.height <= 0 || uint64_t(h.width) * uint64_t(h.height) > MAX_PIXELS)
        return fail(error, "bad image size");
    return true;
}

}  // namespace

// Failures up to the size check need no cleanup, since the image memory is allocated after it.
RgbImage* dibDecode(const uint8_t* bytes, size_t size, std::string* error) {
    if (!bytes) {
        fail(error, "no data");
        return nullptr;
    }
    ByteReader in(bytes, size);
    Header h;
    if (!readHeader(in, h, error)) return nullptr;

    // Palette as RGB triples.
    std::vector<uint8_t> palette(size_t(h.paletteCount) * 3, 0);
    if (h.paletteCount > 0) {
        // An offset past the end latches the reader's failure, so the first bytes() call returns
        // null and the loop reports it.
        in.seek(h.paletteOffset);
        for (uint32_t i = 0; i < h.paletteCount; ++i) {
            const uint8_t* entry = in.bytes(h.paletteEntrySize);
            if (!entry) {
                fail(error, "palette cut short");
                return nullptr;
            }
            // The file stores blue, green, red; a fourth byte, where there is one, is ignored.
            palette[i * 3 + 0] = entry[2];
            palette[i * 3 + 1] = entry[1];
            palette[i * 3 + 2] = entry[0];
        }
    }

    // Rows are padded to whole 32-bit words in the file.
    uint64_t stride = (uint64_t(h.width) * uint64_t(h.bitCount) + 31) / 32 * 4;
    // A row of 3 pixels at 24 bits is 72 bits, so stride is (72 + 31) / 32 * 4 = 12 bytes, 9 of
    // them pixels.
    uint64_t pixelBytes = stride * uint64_t(h.height);
    // Comparing with what is left after the offset avoids a sum that could wrap. The first test
    // keeps the subtraction from going below zero. The last row must have its padding too.
    if (h.pixelOffset > size || pixelBytes > size - h.pixelOffset) {
        fail(error, "pixel data cut short");
        return nullptr;
    }

    size_t width = size_t(h.width), height = size_t(h.height);
    auto* image = static_cast<RgbImage*>(std::malloc(sizeof(RgbImage)));
    auto* out = static_cast<uint8_t*>(std::malloc(width * height * 3));
    // free() accepts null, so both pointers can be released whichever allocation failed.
    if (!image || !out) {
        std::free(image);
        std::free(out);
        fail(error, "out of memory");
        return nullptr;
    }
    image->width = h.width;
    image->height = h.height;
    image->data = out;

    for (size_t row = 0; row < height; ++row) {
        // Output rows go bottom to top; a top-down file stores the top row first.
        size_t fileRow = h.topDown ? height - 1 - row : row;
        const uint8_t* src = bytes + h.pixelOffset + fileRow * stride;
        uint8_t* dst = out + row * width * 3;
        for (size_t x = 0; x < width; ++x, dst += 3) {
            switch (h.bitCount) {
            case 1: case 4: case 8: {
                // The leftmost pixel sits in the highest bits of a byte. At 4 bits, x = 3 starts
                // at bit 12: byte 1, shift 8 - 4 - 4 = 0, the low half.
                size_t bitPosition = x * size_t(h.bitCount);
                int shift = 8 - h.bitCount - int(bitPosition % 8);
                uint32_t index = (src[bitPosition / 8] >> shift) & ((1u << h.bitCount) - 1u);
                if (index < h.paletteCount) {
                    dst[0] = palette[index * 3 + 0];
                    dst[1] = palette[index * 3 + 1];
                    dst[2] = palette[index * 3 + 2];
                } else {
                    dst[0] = dst[1] = dst[2] = 0;   // index past a short palette
                }
                break;
            }
            case 24:
                dst[0] = src[x * 3 + 2];
                dst[1] = src[x * 3 + 1];
                dst[2] = src[x * 3 + 0];
                break;
            case 16: {
                uint32_t pixel = uint32_t(src[x * 2]) | (uint32_t(src[x * 2 + 1]) << 8);
                dst[0] = h.red.extract(pixel);
                dst[1] = h.green.extract(pixel);
                dst[2] = h.blue.extract(pixel);
                break;
            }
            case 32: {
                const uint8_t* p = src + x * 4;
                uint32_t pixel = uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
                dst[0] = h.red.extract(pixel);
                dst[1] = h.green.extract(pixel);
                dst[2] = h.blue.extract(pixel);
                break;
            }
            }
        }
    }
    return image;
}

// Each failure ends in the same message box; dibDecode supplies the reason when the file could be
// read but not decoded.
RgbImage* dibLoadImage(const char* path) {
    std::string reason;
    std::vector<uint8_t> contents;
    RgbImage* image = nullptr;
    if (!path) {
        reason = "no file name";
    } else if (!readWholeFile(path, contents)) {
        reason = "cannot read the file";
    } else {
        image = dibDecode(contents.data(), contents.size(), &reason);
    }
    if (!image) {
        std::string text = std::string("Could not load the bitmap ") + (path ? path : "(null)") + ": " + reason;
        platformMessageBox(text.c_str(), "Error", MbOk | MbIconExclamation);
    }
    return image;
}

void dibFreeImage(RgbImage* image) {
    if (!image) return;
    // The pixels go first, because their address is kept in the record.
    std::free(image->data);
    std::free(image);
}
