// The bitmap reader: every depth and layout the game's files may use comes out
// as tight RGB rows, bottom row first; anything else is refused without a crash.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/dib.h"
#include "platform/platform.h"
#include "test_support.h"

namespace {

// The comparison lets whole pixels be checked with one EXPECT_EQ.
struct Rgb {
    uint8_t r, g, b;
    bool operator==(const Rgb&) const = default;
};

// A recognisable colour for every pixel: rows and columns differ.
Rgb patternColor(int x, int y) { return {uint8_t(10 + 40 * x), uint8_t(200 - 30 * y), uint8_t(7 * (x + y))}; }

// Writes the low 16 bits, low byte first, as BMP headers store them, and drops the rest.
void put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}
// Low half first. A negative number cast to uint32_t goes out in two's complement, which is how
// makeBmp writes a negative height.
void put32(std::vector<uint8_t>& out, uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

// Describes a bitmap for makeBmp. Left alone it is a 2 x 2, 24-bit, uncompressed file with the
// bottom row first. The core header path writes the height without a sign, so topDown must stay
// false with it.
struct BmpLayout {
    int width = 2;
    int height = 2;
    int bits = 24;
    bool topDown = false;
    uint32_t compression = 0;
    std::vector<Rgb> palette;          // for 1, 4, 8 bits
    std::vector<uint32_t> masks;       // for bit fields
    bool coreHeader = false;           // the old 12-byte header
};

// Packs the pixel indices or colours of rows given top row first (y = 0 is the top).
std::vector<uint8_t> makeBmp(const BmpLayout& s, const std::vector<std::vector<uint32_t>>& rowsTopFirst) {
    // BMP rows are padded to a multiple of 4 bytes. Five pixels at 24 bits are 120 bits: (120 +
    // 31) / 32 = 4 words, so 16 bytes with 1 of padding.
    size_t stride = (size_t(s.width) * s.bits + 31) / 32 * 4;
    std::vector<uint8_t> pixels;
    for (int i = 0; i < s.height; ++i) {
        // i counts rows in file order and y counts from the top. A bottom-up file of height 3
        // therefore writes y = 2, 1, 0.
        int y = s.topDown ? i : s.height - 1 - i;
        std::vector<uint8_t> row(stride, 0);
        for (int x = 0; x < s.width; ++x) {
            uint32_t v = rowsTopFirst[y][x];
            if (s.bits < 8) {
                size_t bit = size_t(x) * s.bits;
                // The leftmost pixel takes the highest bits of its byte. At 4 bits, x = 0 is
                // shifted left by 4 and x = 1 by 0; at 1 bit, x = 4 is shifted by 3.
                row[bit / 8] |= uint8_t(v << (8 - s.bits - bit % 8));
            } else {
                // Low byte first, so a colour held as 0xRRGGBB lands in the file as blue, green,
                // red.
                for (int b = 0; b < s.bits / 8; ++b) row[x * (s.bits / 8) + b] = uint8_t(v >> (8 * b));
            }
        }
        pixels.insert(pixels.end(), row.begin(), row.end());
    }
    std::vector<uint8_t> header;
    size_t infoSize = s.coreHeader ? 12 : 40;
    size_t paletteBytes = s.palette.size() * (s.coreHeader ? 3 : 4);
    size_t maskBytes = s.masks.size() * 4;
    // The pixels follow the 14-byte file header, the info header, the masks and the palette, in
    // that order. The writes below must keep to it or this offset is wrong; a plain 24-bit file
    // gives 54.
    size_t offset = 14 + infoSize + maskBytes + paletteBytes;
    header.push_back('B');
    header.push_back('M');
    put32(header, uint32_t(offset + pixels.size()));
    put32(header, 0);
    put32(header, uint32_t(offset));
    if (s.coreHeader) {
        put32(header, 12);
        put16(header, uint32_t(s.width));
        put16(header, uint32_t(s.height));
        put16(header, 1);
        put16(header, uint32_t(s.bits));
    } else {
        put32(header, 40);
        put32(header, uint32_t(s.width));
        // A negative height is the format's mark for rows stored top first.
        put32(header, uint32_t(s.topDown ? -s.height : s.height));
        put16(header, 1);
        put16(header, uint32_t(s.bits));
        put32(header, s.compression);
        put32(header, uint32_t(pixels.size()));
        put32(header, 2835);
        put32(header, 2835);
        put32(header, uint32_t(s.palette.size()));
        put32(header, 0);
    }
    for (uint32_t m : s.masks) put32(header, m);
    for (const Rgb& c : s.palette) {
        header.push_back(c.b);
        header.push_back(c.g);
        header.push_back(c.r);
        // Palette entries have a fourth, unused byte with the 40-byte header but not with the old
        // one, matching paletteBytes above.
        if (!s.coreHeader) header.push_back(0);
    }
    header.insert(header.end(), pixels.begin(), pixels.end());
    return header;
}

std::vector<std::vector<uint32_t>> trueColorRows(int width, int height, int bits) {
    std::vector<std::vector<uint32_t>> rows(height, std::vector<uint32_t>(width));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            Rgb c = patternColor(x, y);
            uint32_t bgr = uint32_t(c.b) | (uint32_t(c.g) << 8) | (uint32_t(c.r) << 16);
            // At 32 bits the top byte is filled with 0xAB, not zero, so a decoder that lets the
            // unused byte leak into a colour is caught.
            rows[y][x] = bits == 32 ? bgr | 0xAB000000u : bgr;
        }
    return rows;
}

// Pixel (x, y), y from the top, of a decoded image (stored bottom row first).
Rgb pixelAt(const RgbImage* image, int x, int y) {
    // Rows are 3 x width bytes with no padding and the bottom one is first, so the top row, y = 0,
    // is stored last. The coordinates are not checked against the image.
    const uint8_t* p = image->data + (size_t(image->height - 1 - y) * image->width + x) * 3;
    return {p[0], p[1], p[2]};
}

// Compares a whole image with patternColor, so a swapped row, column or channel shows up. A failed
// ASSERT ends this helper but not the test, and the caller goes on to dibFreeImage even with a
// null image.
void expectPattern(const RgbImage* image, int width, int height) {
    ASSERT_NE(image, nullptr);
    ASSERT_EQ(image->width, width);
    ASSERT_EQ(image->height, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) EXPECT_EQ(pixelAt(image, x, y), patternColor(x, y)) << x << "," << y;
}

struct TrueColorCase {
    int width, height, bits;
    bool topDown;
};

// Runs its test once for each layout in the list below.
class DibTrueColor : public ::testing::TestWithParam<TrueColorCase> {};

TEST_P(DibTrueColor, RowsComeOutTightAndBottomFirst) {
    const TrueColorCase& c = GetParam();
    BmpLayout layout;
    layout.width = c.width;
    layout.height = c.height;
    layout.bits = c.bits;
    layout.topDown = c.topDown;
    std::vector<uint8_t> file = makeBmp(layout, trueColorRows(c.width, c.height, c.bits));
    RgbImage* image = dibDecode(file.data(), file.size());
    expectPattern(image, c.width, c.height);
    // The caller owns what dibDecode returns and gives it back through dibFreeImage.
    dibFreeImage(image);
}

// Widths 1, 2, 3 and 5 give row padding of 1, 2, 3 and 1 bytes at 24 bits.
INSTANTIATE_TEST_SUITE_P(Layouts, DibTrueColor,
                         ::testing::Values(TrueColorCase{1, 3, 24, false}, TrueColorCase{2, 3, 24, false},
                                           TrueColorCase{3, 2, 24, false}, TrueColorCase{5, 4, 24, false},
                                           TrueColorCase{3, 3, 24, true}, TrueColorCase{5, 2, 32, false},
                                           TrueColorCase{3, 4, 32, true}));

TEST(DibReader, PalettesOfEveryDepthAreExpanded) {
    for (int bits : {1, 4, 8}) {
        SCOPED_TRACE(bits);
        BmpLayout layout;
        layout.width = 5;   // odd, so rows end inside a byte and need padding
        layout.height = 3;
        layout.bits = bits;
        int colors = 1 << bits;
        // Red wraps from entry 86 on, but green, 255 - i, differs for every entry, so no two
        // indices share a colour.
        for (int i = 0; i < colors; ++i) layout.palette.push_back({uint8_t(i * 3), uint8_t(255 - i), uint8_t(i ^ 0x55)});
        std::vector<std::vector<uint32_t>> rows(3, std::vector<uint32_t>(5));
        // The indices run from 0 to 14, reduced to the palette size: at 1 bit they alternate
        // between 0 and 1, at 4 and 8 bits all 15 pixels differ.
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 5; ++x) rows[y][x] = uint32_t(x + 5 * y) % uint32_t(colors);
        // The rows given to makeBmp are the same both times, so the decoded picture must be too,
        // whichever row the file starts with.
        for (bool topDown : {false, true}) {
            layout.topDown = topDown;
            std::vector<uint8_t> file = makeBmp(layout, rows);
            RgbImage* image = dibDecode(file.data(), file.size());
            ASSERT_NE(image, nullptr);
            for (int y = 0; y < 3; ++y)
                for (int x = 0; x < 5; ++x) EXPECT_EQ(pixelAt(image, x, y), layout.palette[rows[y][x]]);
            dibFreeImage(image);
        }
    }
}

TEST(DibReader, OldCoreHeaderWithThreeBytePalette) {
    BmpLayout layout;
    layout.coreHeader = true;
    layout.bits = 8;
    layout.width = 3;
    layout.height = 2;
    // The old header has no field for the number of colours, so an 8-bit file carries all 256
    // entries. Entry i is (i, i / 2, 9).
    for (int i = 0; i < 256; ++i) layout.palette.push_back({uint8_t(i), uint8_t(i / 2), 9});
    std::vector<uint8_t> file = makeBmp(layout, {{1, 2, 3}, {200, 201, 202}});
    RgbImage* image = dibDecode(file.data(), file.size());
    ASSERT_NE(image, nullptr);
    // The last pixel of the top row has index 3, and 3 / 2 is 1 in whole numbers.
    EXPECT_EQ(pixelAt(image, 2, 0), (Rgb{3, 1, 9}));
    EXPECT_EQ(pixelAt(image, 0, 1), (Rgb{200, 100, 9}));
    dibFreeImage(image);
}

TEST(DibReader, SixteenBitsAndBitFieldMasks) {
    BmpLayout layout;
    layout.width = 3;
    layout.height = 1;
    layout.bits = 16;
    // 5-5-5: full red, full green, full blue.
    std::vector<uint8_t> file = makeBmp(layout, {{0x7C00, 0x03E0, 0x001F}});
    RgbImage* image = dibDecode(file.data(), file.size());
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(pixelAt(image, 0, 0), (Rgb{255, 0, 0}));
    EXPECT_EQ(pixelAt(image, 1, 0), (Rgb{0, 255, 0}));
    EXPECT_EQ(pixelAt(image, 2, 0), (Rgb{0, 0, 255}));
    dibFreeImage(image);

    // 5-6-5 through masks.
    layout.compression = 3;
    layout.masks = {0xF800, 0x07E0, 0x001F};
    // The last pixel is half-bright blue, 16 of 31. The test expects 16 x 255 / 31 cut down to
    // 131; rounding, or repeating the top bits, would give 132.
    file = makeBmp(layout, {{0xF800, 0x07E0, 0x0010}});
    image = dibDecode(file.data(), file.size());
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(pixelAt(image, 0, 0), (Rgb{255, 0, 0}));
    EXPECT_EQ(pixelAt(image, 1, 0), (Rgb{0, 255, 0}));
    EXPECT_EQ(pixelAt(image, 2, 0), (Rgb{0, 0, 131}));
    dibFreeImage(image);

    // 32 bits with the channels in unusual places.
    layout.bits = 32;
    // Red is the lowest byte here and blue the third, the reverse of the usual order. The value
    // 0x00112233 thus reads as red 0x33, green 0x22 and blue 0x11.
    layout.masks = {0x000000FF, 0x0000FF00, 0x00FF0000};
    file = makeBmp(layout, {{0x00112233, 0x00FF0000, 0x000000FF}});
    image = dibDecode(file.data(), file.size());
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(pixelAt(image, 0, 0), (Rgb{0x33, 0x22, 0x11}));
    EXPECT_EQ(pixelAt(image, 1, 0), (Rgb{0, 0, 255}));
    EXPECT_EQ(pixelAt(image, 2, 0), (Rgb{255, 0, 0}));
    dibFreeImage(image);
}

TEST(DibReader, PaletteIndexPastAShortPaletteIsBlack) {
    BmpLayout layout;
    layout.bits = 8;
    layout.width = 2;
    layout.height = 1;
    // The header announces 2 colours for an 8-bit image. Index 250 must give black, not whatever
    // bytes lie past the palette.
    layout.palette = {{1, 2, 3}, {4, 5, 6}};
    std::vector<uint8_t> file = makeBmp(layout, {{1, 250}});
    RgbImage* image = dibDecode(file.data(), file.size());
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(pixelAt(image, 0, 0), (Rgb{4, 5, 6}));
    EXPECT_EQ(pixelAt(image, 1, 0), (Rgb{0, 0, 0}));
    dibFreeImage(image);
}

TEST(DibReader, RefusesWhatItCannotRead) {
    BmpLayout base;
    base.width = 3;
    base.height = 2;
    // A valid file of 78 bytes: 54 of headers and two rows of 12. Every case below changes a field
    // of it.
    std::vector<uint8_t> good = makeBmp(base, trueColorRows(3, 2, 24));

    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    std::vector<Case> cases;
    // Copies the good file before overwriting the bytes from offset on, so the cases do not add
    // up. The offsets used are 0 magic, 10 pixel offset, 14 header size, 18 width, 22 height, 28
    // bits and 30 compression.
    auto patched = [&](size_t offset, std::vector<uint8_t> value) {
        std::vector<uint8_t> b = good;
        for (size_t i = 0; i < value.size(); ++i) b[offset + i] = value[i];
        return b;
    };
    cases.push_back({"wrong magic", patched(0, {'B', 'N'})});
    cases.push_back({"RLE8", patched(30, {1, 0, 0, 0})});
    cases.push_back({"RLE4", patched(30, {2, 0, 0, 0})});
    cases.push_back({"JPEG inside", patched(30, {4, 0, 0, 0})});
    cases.push_back({"zero width", patched(18, {0, 0, 0, 0})});
    cases.push_back({"negative width", patched(18, {0xFF, 0xFF, 0xFF, 0xFF})});
    cases.push_back({"zero height", patched(22, {0, 0, 0, 0})});
    // The bytes are 0x80000000. As a 32-bit integer this height has no positive counterpart, so a
    // reader that simply negates a top-down height would overflow.
    cases.push_back({"most negative height", patched(22, {0, 0, 0, 0x80})});
    cases.push_back({"huge size, little data", patched(18, {0xFF, 0xFF, 0, 0})});
    // A width of 0x40000000 at 24 bits is more than 25 billion bits a row, so a stride worked out
    // in 32 bits would wrap to a small value.
    cases.push_back({"giant size", patched(18, {0, 0, 0, 0x40})});
    cases.push_back({"unknown header size", patched(14, {20, 0, 0, 0})});
    cases.push_back({"12 bits", patched(28, {12, 0})});
    cases.push_back({"masks on 24 bits", patched(30, {3, 0, 0, 0})});
    cases.push_back({"pixel offset past the end", patched(10, {0xFF, 0xFF, 0, 0})});
    // Adding the data size to this offset would wrap in 32 bits and could then look as if it lay
    // inside the file.
    cases.push_back({"pixel offset at 4 GB", patched(10, {0xFF, 0xFF, 0xFF, 0xFF})});
    for (const Case& c : cases) {
        std::string reason;
        RgbImage* image = dibDecode(c.bytes.data(), c.bytes.size(), &reason);
        EXPECT_EQ(image, nullptr) << c.what;
        // A refusal must also say why, as a caller that passes a string has nothing else to
        // report.
        EXPECT_FALSE(reason.empty()) << c.what;
        dibFreeImage(image);
    }
}

TEST(DibReader, EveryTruncationIsRefused) {
    BmpLayout layout;
    layout.width = 3;
    layout.height = 2;
    layout.bits = 8;
    for (int i = 0; i < 4; ++i) layout.palette.push_back({uint8_t(i), 0, 0});
    for (const std::vector<uint8_t>& file :
         {makeBmp(layout, {{0, 1, 2}, {3, 2, 1}}), makeBmp(BmpLayout{}, trueColorRows(2, 2, 24))}) {
        // The last row's padding counts as data: both files end in padding, so a cut of one byte
        // removes no pixel and must still be refused.
        for (size_t length = 0; length < file.size(); ++length) {
            // A copy of exactly this length, so a sanitizer sees any over-read.
            std::vector<uint8_t> cut(file.begin(), file.begin() + length);
            RgbImage* image = dibDecode(cut.empty() ? nullptr : cut.data(), cut.size());
            EXPECT_EQ(image, nullptr) << length;
            dibFreeImage(image);
        }
        RgbImage* whole = dibDecode(file.data(), file.size());
        EXPECT_NE(whole, nullptr);
        dibFreeImage(whole);
    }
}

TEST(DibReader, FileFailuresShowOneMessageCaptionedError) {
    TempDir dir;
    std::vector<MessageBoxRecord> shown;
    // Records each message in place of showing it, and answers as if OK had been chosen, so the
    // test does not wait for a user.
    platformSetMessageBoxSink([&](const MessageBoxRecord& r) {
        shown.push_back(r);
        return int(AnswerOk);
    });
    std::string bad = dir.file("bad.bmp");
    std::FILE* f = std::fopen(bad.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("not a bitmap at all", f);
    std::fclose(f);

    EXPECT_EQ(dibLoadImage(bad.c_str()), nullptr);
    EXPECT_EQ(dibLoadImage(dir.path().c_str()), nullptr);   // a folder is no file
    // The sink refers to the local vector shown, so it must be taken out before the test ends.
    platformSetMessageBoxSink({});
    // Two failed loads, one message each: neither the unreadable file nor the folder may be
    // reported twice or passed over in silence.
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].caption, "Error");
    // The message has to name the file, so that the user can tell which one failed.
    EXPECT_NE(shown[0].text.find("bad.bmp"), std::string::npos);

    BmpLayout layout;
    std::vector<uint8_t> file = makeBmp(layout, trueColorRows(2, 2, 24));
    std::string good = dir.file("good.bmp");
    f = std::fopen(good.c_str(), "wb");
    std::fwrite(file.data(), 1, file.size(), f);
    std::fclose(f);
    // The same bytes that dibDecode accepts from memory must also load from disk, through the path
    // that reports errors in a message box.
    RgbImage* image = dibLoadImage(good.c_str());
    expectPattern(image, 2, 2);
    dibFreeImage(image);
}

}  // namespace
