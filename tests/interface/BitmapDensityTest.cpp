// A bitmap carries the same picture at higher densities: only of exactly
// the scaled size and its colour space, copied with it, and chosen for a
// scale by the best one not above it.

#include <gtest/gtest.h>

#include <memory>

#include "Bitmap.h"

namespace {

// BRect edges are inclusive, hence the - 1: Picture(10, 8) spans (0, 0) to (9, 7), and its double
// must be 20 x 16.
std::unique_ptr<BBitmap> Picture(int32 width, int32 height, color_space space = B_RGBA32)
{
    return std::make_unique<BBitmap>(BRect(0, 0, width - 1, height - 1), space);
}

TEST(BitmapDensityTest, AcceptsOnlyTheScaledSizeInTheSameSpace)
{
    struct Case {
        const char* what;
        int32 scale;
        int32 width;
        int32 height;
        color_space space;
        status_t result;
    };
    const Case cases[] = {
        {"twice", 2, 20, 16, B_RGBA32, B_OK},
        {"three times", 3, 30, 24, B_RGBA32, B_OK},
        {"one pixel short", 2, 19, 16, B_RGBA32, B_BAD_VALUE},
        {"too high", 2, 20, 17, B_RGBA32, B_BAD_VALUE},
        {"other space", 2, 20, 16, B_RGB16, B_BAD_VALUE},
        {"scale 1", 1, 10, 8, B_RGBA32, B_BAD_VALUE},
        {"scale 0", 0, 10, 8, B_RGBA32, B_BAD_VALUE},
        {"scale 4", 4, 40, 32, B_RGBA32, B_BAD_VALUE},
        {"negative", -2, 20, 16, B_RGBA32, B_BAD_VALUE},
    };
    // A fresh bitmap for each row keeps a density accepted in one from answering for the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<BBitmap> bitmap = Picture(10, 8);
        EXPECT_EQ(bitmap->AddDensity(c.scale, Picture(c.width, c.height, c.space)), c.result);
        // Scale 1 is the bitmap itself: HasDensity(1) is true although AddDensity(1) has just been
        // refused.
        EXPECT_EQ(bitmap->HasDensity(c.scale), c.result == B_OK || c.scale == 1);
        // The picture itself never changes.
        EXPECT_EQ(bitmap->Bounds(), BRect(0, 0, 9, 7));
        EXPECT_EQ(bitmap->ColorSpace(), B_RGBA32);
    }
}

TEST(BitmapDensityTest, RefusesWhatCannotCarryOne)
{
    std::unique_ptr<BBitmap> bitmap = Picture(10, 8);
    EXPECT_EQ(bitmap->AddDensity(2, nullptr), B_BAD_VALUE);
    // With right and bottom at -1 the rectangle holds no pixel, so this argument is an unusable
    // bitmap rather than a missing one.
    EXPECT_EQ(bitmap->AddDensity(2, std::make_unique<BBitmap>(BRect(0, 0, -1, -1), B_RGBA32)),
        B_BAD_VALUE);
    BBitmap invalid(BRect(0, 0, -1, -1), B_RGBA32);
    EXPECT_EQ(invalid.AddDensity(2, Picture(20, 16)), B_NOT_ALLOWED);
    // The third argument makes a bitmap that takes views. It refuses a density of fitting size
    // with B_NOT_ALLOWED, as the receiver is the obstacle and not the argument.
    BBitmap offscreen(BRect(0, 0, 9, 7), B_RGBA32, true);
    EXPECT_EQ(offscreen.AddDensity(2, Picture(20, 16)), B_NOT_ALLOWED);
}

TEST(BitmapDensityTest, PicksTheBestDensityNotAboveTheScale)
{
    std::unique_ptr<BBitmap> bitmap = Picture(10, 8);
    EXPECT_EQ(bitmap->BestDensity(2), bitmap.get());
    ASSERT_EQ(bitmap->AddDensity(2, Picture(20, 16)), B_OK);
    // Density() looks up the exact scale and gives null for a gap, while BestDensity() falls back
    // to a lower one and at worst to the bitmap itself.
    const BBitmap* twice = bitmap->Density(2);
    ASSERT_NE(twice, nullptr);
    EXPECT_EQ(bitmap->Density(3), nullptr);
    EXPECT_EQ(bitmap->BestDensity(1), bitmap.get());
    EXPECT_EQ(bitmap->BestDensity(2), twice);
    EXPECT_EQ(bitmap->BestDensity(3), twice);
    EXPECT_EQ(bitmap->BestDensity(8), twice);
    EXPECT_EQ(bitmap->BestDensity(0), bitmap.get());
    ASSERT_EQ(bitmap->AddDensity(3, Picture(30, 24)), B_OK);
    EXPECT_EQ(bitmap->BestDensity(3), bitmap->Density(3));
    EXPECT_EQ(bitmap->BestDensity(2), twice);
}

TEST(BitmapDensityTest, ACopyCarriesCopiesOfTheDensities)
{
    std::unique_ptr<BBitmap> bitmap = Picture(10, 8);
    std::unique_ptr<BBitmap> twice = Picture(20, 16);
    // The marker is written before the move, since twice is null once it has been handed over.
    static_cast<uint8*>(twice->Bits())[5] = 0x5a;
    ASSERT_EQ(bitmap->AddDensity(2, std::move(twice)), B_OK);
    BBitmap copy(bitmap.get());
    ASSERT_NE(copy.Density(2), nullptr);
    // A different address with the same marker byte shows that the pixels were copied and not
    // shared.
    EXPECT_NE(copy.Density(2), bitmap->Density(2));
    EXPECT_EQ(static_cast<const uint8*>(copy.Density(2)->Bits())[5], 0x5a);
    // The archive holds the picture itself only.
    BMessage archive;
    ASSERT_EQ(bitmap->Archive(&archive), B_OK);
    BBitmap restored(&archive);
    EXPECT_EQ(restored.Bounds(), BRect(0, 0, 9, 7));
    EXPECT_EQ(restored.Density(2), nullptr);
}

}   // namespace
