// The generated pictures, read back with independent BMP and TGA readers.
#include <gtest/gtest.h>

#include <cmath>

#include "assets_readers.h"

using namespace assets_test;

namespace {

Picture bmp(int slot) {
    std::string why;
    auto p = readBmp(basePath("textures/" + slotName("tex", slot, "bmp")), &why);
    EXPECT_TRUE(p.has_value()) << "slot " << slot << ": " << why;
    return p.value_or(Picture{});
}

Picture tga(int index) {
    std::string why;
    auto p = readTga(basePath("textures/" + slotName("tex", index, "tga")), &why);
    EXPECT_TRUE(p.has_value()) << "tga " << index << ": " << why;
    return p.value_or(Picture{});
}

// Mean brightness of a pixel block; x and y from the top left.
double meanLuma(const Picture& p, int x0, int y0, int x1, int y1) {
    double acc = 0;
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x, ++n) acc += p.luma(x, y);
    return n ? acc / n : 0;
}

}  // namespace

// The slot loader is all-or-nothing, and so is the title loader: every file must read.
TEST(AssetTextures, EveryBmpSlotIsA24BitPowerOfTwoBitmap) {
    for (int slot = 0; slot <= 50; ++slot) {
        Picture p = bmp(slot);
        EXPECT_TRUE(isPowerOfTwo(p.width) && isPowerOfTwo(p.height))
            << "slot " << slot << " is " << p.width << " x " << p.height;
    }
}

TEST(AssetTextures, EveryTgaIsUncompressedAndTransparentWhereItMustBe) {
    // Font, icon, particles, markers, map and nitro bar are drawn with alpha.
    const bool needsAlpha[11] = {false, true, false, true, true, true, true, true, true, true, true};
    for (int i = 0; i <= 10; ++i) {
        Picture p = tga(i);
        EXPECT_TRUE(isPowerOfTwo(p.width) && isPowerOfTwo(p.height)) << "tga " << i;
        if (needsAlpha[i]) {
            EXPECT_EQ(p.bitsPerPixel, 32) << "tga " << i;
        }
    }
    EXPECT_EQ(tga(8).width, 512);
    EXPECT_EQ(tga(8).height, 512);
}

TEST(AssetTextures, TitleAndLoadingScreensAreLitAndLeaveRoomForTheLoadingText) {
    for (int slot : {42, 41}) {
        Picture p = bmp(slot);
        ASSERT_EQ(p.width, 1024);
        ASSERT_EQ(p.height, 1024);
        EXPECT_GT(meanLuma(p, 0, 0, p.width, p.height), 12) << "slot " << slot << " is nearly black";
    }
    // "Loading..." is printed in white at (50, 10) of the 800 x 600 space.
    Picture loading = bmp(41);
    EXPECT_LT(meanLuma(loading, 64, 972, 200, 1012), 50);
}

TEST(AssetTextures, FontCellsHoldWhiteGlyphsInBothSets) {
    Picture font = tga(1);
    ASSERT_EQ(font.width, 256);
    ASSERT_EQ(font.height, 256);
    auto cellInk = [&](int cell, int* lowestRow = nullptr, int* widestColumn = nullptr) {
        double ink = 0;
        const int cx = (cell % 16) * 16, cy = (cell / 16) * 16;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                int a = font.at(cx + x, cy + y)[3];
                ink += a;
                if (a > 60 && lowestRow) *lowestRow = std::max(*lowestRow, y);
                if (a > 60 && widestColumn) *widestColumn = std::max(*widestColumn, x);
            }
        return ink;
    };
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            const uint8_t* p = font.at(x, y);
            ASSERT_TRUE(p[0] == 255 && p[1] == 255 && p[2] == 255) << "pixel " << x << "," << y << " is not white";
        }
    double plain = 0, bold = 0;
    for (int c = 33; c < 127; ++c) {
        int widest = 0;
        double a = cellInk(c - 32, nullptr, &widest), b = cellInk(c - 32 + 128);
        EXPECT_GT(a, 255) << "no glyph for '" << char(c) << "' in set 0";
        EXPECT_GT(b, 255) << "no glyph for '" << char(c) << "' in set 1";
        // Both printers advance about 8.4 cell pixels per letter.
        EXPECT_LE(widest, 9) << "'" << char(c) << "' runs into the next letter";
        plain += a;
        bold += b;
    }
    EXPECT_GT(bold, plain * 1.15) << "glyph set 1 is not bolder";
    for (int cell : {0, 95, 128, 223})
        EXPECT_EQ(cellInk(cell), 0) << "cell " << cell << " should be empty";
    for (int cell = 96; cell < 128; ++cell) EXPECT_EQ(cellInk(cell), 0) << "cell " << cell;
    for (int cell = 224; cell < 256; ++cell) EXPECT_EQ(cellInk(cell), 0) << "cell " << cell;
    // Descenders reach below the baseline and still stay inside the cell.
    int xLow = 0, gLow = 0;
    cellInk('x' - 32, &xLow);
    cellInk('g' - 32, &gLow);
    EXPECT_GT(gLow, xLow + 1);
    EXPECT_LT(gLow, 15);
}

TEST(AssetTextures, RevDialMarksTheThousandsWhereTheNeedlePointsAtThem) {
    // The needle, drawn pointing up, is turned by 152.5 - 0.035 (rpm - 1000) degrees
    // about the dial's centre, which is the middle of the dial's quad.
    Picture dial = bmp(7);
    ASSERT_EQ(dial.width, 256);
    const double pxPerUnit = 256.0 / 200.0;
    auto brightness = [&](double rpm, double radius) {
        double a = (90 + 152.5 - 0.035 * (rpm - 1000)) * M_PI / 180;
        int x = int(std::lround(128 + radius * pxPerUnit * std::cos(a) - 0.5));
        int y = int(std::lround(128 - radius * pxPerUnit * std::sin(a) - 0.5));
        return dial.luma(x, y);
    };
    for (int k = 1; k <= 8; ++k) {
        EXPECT_GT(brightness(1000.0 * k, 71), 140) << "no mark at " << k * 1000 << " rpm";
        if (k < 8) {
            EXPECT_LT(brightness(1000.0 * k + 500, 71), 80) << "stray mark at " << k * 1000 + 500 << " rpm";
        }
    }
}

TEST(AssetTextures, NeedlePointsUpFromItsPivot) {
    // The needle's quad runs from (-11, -6) to (11, 104) around the pivot.
    Picture needle = bmp(9);
    const double rowsPerUnit = needle.height / 110.0, colsPerUnit = needle.width / 22.0;
    auto rowAt = [&](double unitsAbovePivot) { return int(needle.height - (unitsAbovePivot + 6) * rowsPerUnit); };
    const int centre = int(11 * colsPerUnit);
    EXPECT_GT(needle.luma(centre, rowAt(0)), 100) << "nothing at the pivot";
    for (double up : {20.0, 50.0, 80.0, 95.0}) {
        int row = rowAt(up);
        int best = 0, bestX = 0;
        for (int x = 0; x < needle.width; ++x)
            if (needle.luma(x, row) > best) best = needle.luma(x, row), bestX = x;
        EXPECT_GT(best, 100) << up << " units above the pivot";
        EXPECT_NEAR(bestX, centre, 2) << up << " units above the pivot";
    }
}

TEST(AssetTextures, BendArrowPointsUp) {
    Picture arrow = bmp(27);
    int widestRow = 0, widest = 0, topRow = -1;
    for (int y = 0; y < arrow.height; ++y) {
        int lit = 0;
        for (int x = 0; x < arrow.width; ++x) lit += arrow.luma(x, y) > 128;
        if (lit > 0 && topRow < 0) topRow = y;
        if (lit > widest) widest = lit, widestRow = y;
    }
    EXPECT_LT(widestRow, arrow.height / 2) << "the arrow's head is not at the top";
    ASSERT_GE(topRow, 0);
    int tipX = 0, n = 0;
    for (int x = 0; x < arrow.width; ++x)
        if (arrow.luma(x, topRow) > 128) tipX += x, ++n;
    EXPECT_NEAR(double(tipX) / n, arrow.width / 2.0, 3);
}

TEST(AssetTextures, TwoPassPairsLeaveTheSceneAloneOutsideThePicture) {
    // Multiply images are white and add images black where nothing is drawn.
    // The top panel spans the screen's top edge and darkens it on purpose: only its
    // lower corners must be clear.
    struct Pair {
        int multiply, add;
        bool lowerCornersOnly;
    };
    for (Pair pr : {Pair{6, 7, false}, Pair{8, 9, false}, Pair{12, 17, false}, Pair{21, 22, false},
                    Pair{30, 29, true}, Pair{31, 32, false}}) {
        Picture m = bmp(pr.multiply), a = bmp(pr.add);
        ASSERT_EQ(m.width, a.width);
        ASSERT_EQ(m.height, a.height);
        for (auto [x, y] : {std::pair{0, 0}, {m.width - 1, 0}, {0, m.height - 1}, {m.width - 1, m.height - 1}}) {
            if (pr.lowerCornersOnly && y == 0) continue;
            EXPECT_GE(m.luma(x, y), 245) << "multiply slot " << pr.multiply << " corner " << x << "," << y;
            EXPECT_LE(a.luma(x, y), 12) << "add slot " << pr.add << " corner " << x << "," << y;
        }
    }
}

TEST(AssetTextures, AdditiveSpritesFadeToBlackAtTheirEdges) {
    // Drawn as quads with additive blending: any light at the border shows the quad.
    for (int slot : {23, 28, 43, 44, 45, 46, 27}) {
        Picture p = bmp(slot);
        double edge = 0;
        int n = 0;
        for (int i = 0; i < p.width; ++i, n += 2) edge += p.luma(i, 0) + p.luma(i, p.height - 1);
        for (int j = 0; j < p.height; ++j, n += 2) edge += p.luma(0, j) + p.luma(p.width - 1, j);
        EXPECT_LT(edge / n, 4) << "slot " << slot;
    }
    Picture marker = bmp(23);
    // Radially symmetric: a quarter turn gives the same picture.
    double diff = 0;
    for (int y = 0; y < marker.height; ++y)
        for (int x = 0; x < marker.width; ++x)
            diff += std::abs(marker.luma(x, y) - marker.luma(marker.height - 1 - y, x));
    EXPECT_LT(diff / (marker.width * marker.height), 3);
    EXPECT_GT(bmp(28).luma(32, 32), 200) << "the street-light glow has no bright centre";
}

TEST(AssetTextures, SkyBoxFacesMeetWithoutSeams) {
    // Faces as the sky box places them: slot 1 at z = z0 with s along +x, slot 2 at
    // z = z1 with s along -x, slot 4 at x = x0 with s along -z, slot 5 at x = x1
    // with s along +z; t runs upwards on all four, and slot 3 is the top.
    Picture f1 = bmp(1), f2 = bmp(2), f3 = bmp(3), f4 = bmp(4), f5 = bmp(5);
    const int n = f1.width;
    auto seam = [&](const Picture& a, int colA, const Picture& b, int colB) {
        double d = 0;
        for (int y = 0; y < n; ++y) d += std::abs(a.luma(colA, y) - b.luma(colB, y));
        return d / n;
    };
    auto inner = [&](const Picture& a) {
        double d = 0;
        for (int y = 0; y < n; ++y) d += std::abs(a.luma(n / 2, y) - a.luma(n / 2 + 1, y));
        return d / n;
    };
    const double tolerance = 2 * std::max({inner(f1), inner(f2), inner(f4), inner(f5)}) + 3;
    EXPECT_LT(seam(f1, 0, f4, n - 1), tolerance);       // corner x0, z0
    EXPECT_LT(seam(f1, n - 1, f5, 0), tolerance);       // corner x1, z0
    EXPECT_LT(seam(f5, n - 1, f2, 0), tolerance);       // corner x1, z1
    EXPECT_LT(seam(f2, n - 1, f4, 0), tolerance);       // corner x0, z1
    double top = 0;   // the top face's edge at z1 (t = 0, its bottom row) meets slot 2's top row
    for (int x = 0; x < n; ++x) top += std::abs(f3.luma(x, n - 1) - f2.luma(x, 0));
    EXPECT_LT(top / n, tolerance);
}

TEST(AssetTextures, CloudsTileInBothDirections) {
    Picture c = bmp(36);
    const int w = c.width, h = c.height;
    double wrapX = 0, wrapY = 0, inner = 0;
    for (int y = 0; y < h; ++y) {
        wrapX += std::abs(c.luma(0, y) - c.luma(w - 1, y));
        inner += std::abs(c.luma(w / 2, y) - c.luma(w / 2 + 1, y));
    }
    for (int x = 0; x < w; ++x) wrapY += std::abs(c.luma(x, 0) - c.luma(x, h - 1));
    EXPECT_LT(wrapX / h, 2 * inner / h + 2);
    EXPECT_LT(wrapY / w, 2 * inner / h + 2);
    EXPECT_GT(meanLuma(c, 0, 0, w, h), 15) << "no clouds";
}

TEST(AssetTextures, ParticleImagesAreSoftAndFaintWhereTheyShouldBe) {
    Picture smoke = tga(4), flame = tga(5);
    int smokePeak = 0;
    for (int y = 0; y < smoke.height; ++y)
        for (int x = 0; x < smoke.width; ++x) smokePeak = std::max<int>(smokePeak, smoke.at(x, y)[3]);
    EXPECT_GT(smokePeak, 30);
    EXPECT_LT(smokePeak, 140) << "smoke drawn at full life would be a solid blob";
    for (const Picture* p : {&smoke, &flame}) {
        EXPECT_EQ(p->at(0, 0)[3], 0);
        EXPECT_EQ(p->at(p->width - 1, p->height / 2)[3], 0);
    }
    const uint8_t* core = flame.at(flame.width / 2, flame.height / 2);
    EXPECT_GT(core[3], 200);
    EXPECT_GT(core[0], core[2]) << "the flame should be warm";
}
