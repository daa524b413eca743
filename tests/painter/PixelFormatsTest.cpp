/*
 * Checks conversions between colour spaces against what each space can hold. The round-trip test
 * builds lists of colours that fit a space, packs a row of them from RGBA32 and unpacks it again,
 * so both row functions must agree. The palette tests go through system_colors() and
 * index_for_color(), and the last two tests pin single pixels, row sizes, whole-image conversion
 * and the errors for unknown spaces.
 */
#include <gtest/gtest.h>

#include <PixelFormats.h>

#include "PixelCanvas.h"

namespace {

struct RoundTripCase {
    color_space space;
    std::vector<rgb_color> exact;   // colours the space holds without loss
};

std::vector<rgb_color> AllPalette()
{
    std::vector<rgb_color> colours;
    for (int i = 0; i < 256; i++)
        colours.push_back(system_colors()->color_list[i]);
    return colours;
}

// Widens five- and six-bit levels to eight bits by copying the top bits into the low ones: level
// 16 gives 128 | 4 = 132, and 31 gives 248 | 7 = 255. A reader that only shifted would return 248
// for full intensity and fail the exact comparison. The steps of 3, 5 and 7 thin out the colours.
std::vector<rgb_color> FiveBitColours(bool sixBitGreen, uint8 alpha)
{
    std::vector<rgb_color> colours;
    auto expand5 = [](int v) { return uint8((v << 3) | (v >> 2)); };
    auto expand6 = [](int v) { return uint8((v << 2) | (v >> 4)); };
    for (int r = 0; r < 32; r += 3)
        for (int g = 0; g < (sixBitGreen ? 64 : 32); g += 5)
            for (int b = 0; b < 32; b += 7)
                colours.push_back({expand5(r), sixBitGreen ? expand6(g) : expand5(g), expand5(b), alpha});
    return colours;
}

std::vector<RoundTripCase> Cases()
{
    // The casts wrap modulo 256, which spreads the values over each channel, alpha included: i = 9
    // gives red 63, green 122, blue 246 and alpha 279 - 256 = 23.
    std::vector<rgb_color> any;
    for (int i = 0; i < 200; i++)
        any.push_back({uint8(i * 7), uint8(i * 13 + 5), uint8(255 - i), uint8(i * 31)});
    std::vector<rgb_color> opaque = any;
    for (rgb_color& c : opaque)
        c.alpha = 255;
    std::vector<rgb_color> greys;
    for (int v = 0; v < 256; v++)
        greys.push_back({uint8(v), uint8(v), uint8(v), 255});
    std::vector<rgb_color> rgba15 = FiveBitColours(false, 255);
    std::vector<rgb_color> clear = FiveBitColours(false, 0);
    rgba15.insert(rgba15.end(), clear.begin(), clear.end());
    return {
        {B_RGBA32, any},
        {B_RGB32, opaque},
        {B_RGB16, FiveBitColours(true, 255)},
        {B_RGB15, FiveBitColours(false, 255)},
        {B_RGBA15, rgba15},
        {B_CMAP8, AllPalette()},
        {B_GRAY8, greys},
    };
}

}   // namespace

TEST(PixelFormatsTest, EverySpaceRoundTripsWhatItCanHold)
{
    for (const RoundTripCase& c : Cases()) {
        SCOPED_TRACE(testing::Message() << "space " << c.space);
        int32 n = int32(c.exact.size());
        // BytesPerRow may include padding, so packed can be longer than n pixels need; the two
        // RGBA32 buffers are tight.
        std::vector<uint8> rgba(n * 4), packed(PixelFormats::BytesPerRow(c.space, n)), back(n * 4);
        for (int32 i = 0; i < n; i++)
            PixelFormats::WritePixel(&rgba[i * 4], B_RGBA32, c.exact[i]);
        ASSERT_EQ(PixelFormats::RowFromRGBA32(rgba.data(), packed.data(), c.space, n), B_OK);
        ASSERT_EQ(PixelFormats::RowToRGBA32(packed.data(), c.space, back.data(), n), B_OK);
        for (int32 i = 0; i < n; i++) {
            rgb_color got = PixelFormats::ReadPixel(&back[i * 4], B_RGBA32);
            rgb_color want = c.exact[i];
            if (want.alpha == 0 && c.space == B_RGBA15)
                EXPECT_EQ(got.alpha, 0) << i;   // one alpha bit: the colour stays, alpha 0
            else
                EXPECT_EQ(got, want) << i;
        }
    }
}

TEST(PixelFormatsTest, PaletteIsCompleteAndItsIndexLookupExact)
{
    const color_map* map = system_colors();
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map, system_colors());   // one palette for the whole program
    EXPECT_EQ(map->color_list[B_TRANSPARENT_MAGIC_CMAP8], B_TRANSPARENT_COLOR);
    // Stops before entry 255, the transparent one, whose alpha is not 255.
    for (int i = 0; i < 255; i++) {
        rgb_color c = map->color_list[i];
        EXPECT_EQ(c.alpha, 255) << i;
        // Compares colours, not indices, so two entries with the same colour would still pass.
        EXPECT_EQ(map->color_list[index_for_color(c)], c) << i;
    }
    EXPECT_EQ(map->color_list[index_for_color(0, 0, 0)], kBlack);
    EXPECT_EQ(map->color_list[index_for_color(255, 255, 255)], kWhite);
    EXPECT_EQ(map->color_list[index_for_color(216, 216, 216)], (rgb_color{216, 216, 216, 255}));
}

TEST(PixelFormatsTest, NearestPaletteColourIsClose)
{
    // The colour cube has steps of 51, so the nearest entry is never
    // further than the corner of a cube cell (half a step on each axis),
    // and the transparent entry is never chosen.
    int worst = 0;
    for (int r = 0; r < 256; r += 5)
        for (int g = 0; g < 256; g += 7)
            for (int b = 0; b < 256; b += 11) {
                uint8 index = index_for_color(uint8(r), uint8(g), uint8(b));
                ASSERT_NE(index, B_TRANSPARENT_MAGIC_CMAP8);
                rgb_color c = system_colors()->color_list[index];
                // Squared distance over the three channels; 26 is half of 51 rounded up, so the
                // limit below is 3 * 676 = 2028.
                int d = (c.red - r) * (c.red - r) + (c.green - g) * (c.green - g) + (c.blue - b) * (c.blue - b);
                worst = std::max(worst, d);
            }
    EXPECT_LE(worst, 3 * 26 * 26);
}

TEST(PixelFormatsTest, TransparencyAndGreyRules)
{
    uint8 index = 0;
    PixelFormats::WritePixel(&index, B_CMAP8, {10, 20, 30, 0});
    EXPECT_EQ(index, B_TRANSPARENT_MAGIC_CMAP8);
    EXPECT_EQ(PixelFormats::ReadPixel(&index, B_CMAP8).alpha, 0);
    PixelFormats::WritePixel(&index, B_CMAP8, {10, 20, 30, 200});
    EXPECT_NE(index, B_TRANSPARENT_MAGIC_CMAP8);

    uint8 rgb32[4] = {1, 2, 3, 0};
    EXPECT_EQ(PixelFormats::ReadPixel(rgb32, B_RGB32), (rgb_color{3, 2, 1, 255}));   // no alpha in RGB32

    uint8 grey = 0;
    // Pure red gives 76 and pure green 150, where a plain average would give 85 for both, so the
    // channels carry different weights.
    PixelFormats::WritePixel(&grey, B_GRAY8, kRed);
    EXPECT_EQ(grey, 76);
    PixelFormats::WritePixel(&grey, B_GRAY8, {0, 255, 0, 255});
    EXPECT_EQ(grey, 150);
    PixelFormats::WritePixel(&grey, B_GRAY8, kWhite);
    EXPECT_EQ(grey, 255);

    uint8 rgba15[2];
    PixelFormats::WritePixel(rgba15, B_RGBA15, {255, 255, 255, 127});
    EXPECT_EQ(PixelFormats::ReadPixel(rgba15, B_RGBA15).alpha, 0);
    PixelFormats::WritePixel(rgba15, B_RGBA15, {255, 255, 255, 128});
    EXPECT_EQ(PixelFormats::ReadPixel(rgba15, B_RGBA15).alpha, 255);
}

TEST(PixelFormatsTest, LayoutAndWholeImageConversion)
{
    // Rows are rounded up to a multiple of four bytes: 5 one-byte pixels take 8, 3 two-byte pixels
    // need 6 and take 8, and 12 stays 12.
    EXPECT_EQ(PixelFormats::BytesPerRow(B_CMAP8, 5), 8);
    EXPECT_EQ(PixelFormats::BytesPerRow(B_RGB16, 3), 8);
    EXPECT_EQ(PixelFormats::BytesPerRow(B_RGB32, 3), 12);
    EXPECT_EQ(PixelFormats::BytesPerPixel(B_NO_COLOR_SPACE), 0);
    EXPECT_FALSE(PixelFormats::IsSupported(B_NO_COLOR_SPACE));

    // RGB16 to CMAP8 through the whole-image path, rows padded.
    const int32 w = 3, h = 2;
    std::vector<uint8> rgb16(PixelFormats::BytesPerRow(B_RGB16, w) * h, 0);
    std::vector<uint8> cmap(PixelFormats::BytesPerRow(B_CMAP8, w) * h, 0);
    PixelFormats::WritePixel(&rgb16[0], B_RGB16, kRed);
    // Row 1 starts at byte 8 and a pixel takes two bytes, so + 4 is pixel 2; in the palette image
    // the same pixel is at byte 4 + 2.
    PixelFormats::WritePixel(&rgb16[PixelFormats::BytesPerRow(B_RGB16, w) + 4], B_RGB16, kBlue);
    ASSERT_EQ(PixelFormats::Convert(rgb16.data(), PixelFormats::BytesPerRow(B_RGB16, w), B_RGB16, cmap.data(),
                  PixelFormats::BytesPerRow(B_CMAP8, w), B_CMAP8, w, h),
        B_OK);
    EXPECT_EQ(PixelFormats::ReadPixel(&cmap[0], B_CMAP8), kRed);
    EXPECT_EQ(PixelFormats::ReadPixel(&cmap[PixelFormats::BytesPerRow(B_CMAP8, w) + 2], B_CMAP8), kBlue);
    // This pixel was left at zero, which is black in RGB16, and the conversion must find the black
    // palette entry for it.
    EXPECT_EQ(PixelFormats::ReadPixel(&cmap[1], B_CMAP8), kBlack);

    uint8 buffer[16];
    EXPECT_EQ(PixelFormats::RowToRGBA32(buffer, B_NO_COLOR_SPACE, buffer, 1), B_BAD_VALUE);
    EXPECT_EQ(PixelFormats::RowFromRGBA32(buffer, buffer, color_space(99), 1), B_BAD_VALUE);
    EXPECT_EQ(PixelFormats::Convert(buffer, 4, B_RGB32, buffer, 4, B_NO_COLOR_SPACE, 1, 1), B_BAD_VALUE);
}
