// The TGA reader and writer, without GL.
#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "gfx/tga.h"
#include "test_support.h"

namespace {

// Builds a TGA file in memory: the 12-byte prefix, width and height with the low byte first, depth
// at offset 16, descriptor at 17, then the pixels. Byte b of pixel i is 16 i + b, which stays
// unique for up to 16 pixels; the tests use at most 9.
std::vector<uint8_t> makeTga(int width, int height, int bits, uint8_t descriptor = 0) {
    std::vector<uint8_t> out(TGA_HEADER_PREFIX, TGA_HEADER_PREFIX + 12);
    out.push_back(uint8_t(width));
    out.push_back(uint8_t(width >> 8));
    out.push_back(uint8_t(height));
    out.push_back(uint8_t(height >> 8));
    out.push_back(uint8_t(bits));
    out.push_back(descriptor);
    int bytes = bits / 8;
    for (int i = 0; i < width * height; ++i)
        for (int b = 0; b < bytes; ++b) out.push_back(uint8_t(16 * i + b));   // B, G, R(, A)
    return out;
}

TEST(TgaReader, TwentyFourAndThirtyTwoBitsSwapBlueAndRed) {
    for (int bits : {24, 32}) {
        SCOPED_TRACE(bits);
        std::vector<uint8_t> file = makeTga(3, 2, bits);
        TgaImage image;
        ASSERT_TRUE(decodeTga(file.data(), file.size(), image));
        EXPECT_EQ(image.width, 3);
        EXPECT_EQ(image.height, 2);
        int bytes = bits / 8;
        EXPECT_EQ(image.components, bytes);
        ASSERT_EQ(image.pixels.size(), size_t(6 * bytes));
        for (int i = 0; i < 6; ++i) {
            // For pixel 1 at 24 bits the file holds 16, 17, 18 and the decoder must return 18, 17,
            // 16.
            const uint8_t* p = &image.pixels[size_t(i * bytes)];
            EXPECT_EQ(p[0], 16 * i + 2);   // red came third in the file
            EXPECT_EQ(p[1], 16 * i + 1);
            EXPECT_EQ(p[2], 16 * i + 0);
            if (bytes == 4) {
                EXPECT_EQ(p[3], 16 * i + 3);   // alpha stays in place
            }
        }
    }
}

TEST(TgaReader, RowsStayInFileOrderWhateverTheDescriptor) {
    std::vector<uint8_t> bottomFirst = makeTga(2, 2, 24, 0);
    // Bit 0x20 of the descriptor says that the first row is the top one. The decoder must ignore
    // it, so two files that differ in this byte alone give equal pixels.
    std::vector<uint8_t> topFirst = makeTga(2, 2, 24, 0x20);
    TgaImage a, b;
    ASSERT_TRUE(decodeTga(bottomFirst.data(), bottomFirst.size(), a));
    ASSERT_TRUE(decodeTga(topFirst.data(), topFirst.size(), b));
    EXPECT_EQ(a.pixels, b.pixels);
}

TEST(TgaReader, RefusesForeignHeadersDepthsAndSizes) {
    struct Case {
        const char* what;
        size_t offset;
        uint8_t value;
    };
    const Case cases[] = {
        {"image-id field", 0, 5},      {"colour map", 1, 1},         {"run-length encoded", 2, 10},
        {"grey scale", 2, 3},          {"x origin", 8, 1},           {"y origin", 10, 1},
        {"zero width", 12, 0},         {"zero height", 14, 0},       {"8 bits", 16, 8},
        {"16 bits", 16, 16},           {"15 bits", 16, 15},          {"0 bits", 16, 0},
        {"255 bits", 16, 255},
    };
    for (const Case& c : cases) {
        // Starts from a valid 1 x 1 file and spoils one field, so a refusal can come from that
        // field alone. For depths up to 16 bits the 3 pixel bytes are enough, so a lack of data
        // cannot be the cause.
        std::vector<uint8_t> file = makeTga(1, 1, 24);
        file[c.offset] = c.value;
        if (c.offset == 12 || c.offset == 14) file[c.offset + 1] = 0;
        TgaImage image;
        EXPECT_FALSE(decodeTga(file.data(), file.size(), image)) << c.what;
        EXPECT_TRUE(image.pixels.empty()) << c.what;
    }
}

TEST(TgaReader, EveryTruncationFails) {
    for (int bits : {24, 32}) {
        std::vector<uint8_t> file = makeTga(3, 3, bits);
        // Runs from an empty file to one byte short, 44 of 45 bytes at 24 bits. Each cut is a copy
        // of exactly that length, so reading too far leaves the buffer and a sanitizer can notice.
        for (size_t length = 0; length < file.size(); ++length) {
            std::vector<uint8_t> cut(file.begin(), file.begin() + length);
            TgaImage image;
            EXPECT_FALSE(decodeTga(cut.empty() ? nullptr : cut.data(), cut.size(), image)) << length;
        }
        TgaImage image;
        EXPECT_TRUE(decodeTga(file.data(), file.size(), image));
    }
}

TEST(TgaReader, LargestHeaderSizeWithoutDataFails) {
    std::vector<uint8_t> file = makeTga(1, 1, 32);
    // The announced size is 17179344900 bytes, which does not fit 32 bits. The decoder must
    // compare it with the 4 pixel bytes present without letting the product wrap.
    file[12] = file[13] = file[14] = file[15] = 0xFF;   // 65535 x 65535 x 4 announced
    TgaImage image;
    EXPECT_FALSE(decodeTga(file.data(), file.size(), image));
}

TEST(TgaWriter, WritesAFileTheReaderReadsBackAndLeavesTheBufferBgr) {
    TempDir dir;
    std::string path = dir.file("shot.tga");
    std::vector<uint8_t> rgb = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18};
    // writeTgaFile swaps red and blue inside the caller's buffer, so 1, 2, 3 becomes 3, 2, 1. The
    // copy keeps the RGB order for the comparisons; a caller that still needs RGB must do the
    // same.
    std::vector<uint8_t> original = rgb;
    ASSERT_TRUE(writeTgaFile(path.c_str(), 3, 2, rgb.data()));
    for (size_t i = 0; i < rgb.size(); i += 3) {
        EXPECT_EQ(rgb[i], original[i + 2]);
        EXPECT_EQ(rgb[i + 2], original[i]);
    }
    TgaImage image;
    ASSERT_TRUE(readTgaFile(path.c_str(), image));
    EXPECT_EQ(image.width, 3);
    EXPECT_EQ(image.height, 2);
    EXPECT_EQ(image.components, 3);
    // The reader swaps the channels once more, so the round trip ends in the order the pixels had
    // before writing.
    EXPECT_EQ(image.pixels, original);

    std::FILE* f = std::fopen(path.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    uint8_t header[18];
    ASSERT_EQ(std::fread(header, 1, 18, f), 18u);
    std::fclose(f);
    EXPECT_EQ(header[16], 24);
    EXPECT_EQ(header[17], 0);

    // The writer does not create missing folders; it reports failure.
    EXPECT_FALSE(writeTgaFile(dir.file("missing/folder/x.tga").c_str(), 3, 2, rgb.data()));
    EXPECT_FALSE(readTgaFile(dir.file("nothing.tga").c_str(), image));
    EXPECT_FALSE(readTgaFile(nullptr, image));
}

}  // namespace
