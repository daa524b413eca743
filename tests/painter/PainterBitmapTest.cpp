/*
 * Draws small bitmaps onto a 20 x 20 white canvas through Painter and compares the resulting
 * pixels, covering colour-space conversion, drawing modes, scaling, clipping, rejected arguments,
 * and the copying and inverting of areas already on the target. Source pixels pass through the
 * pixel-format functions both when written and when read back, so expectations are plain RGBA
 * colours whatever the space. Painter settings such as mode, clipping and origin stay in force
 * within a test until it sets them again, so the order of its steps matters.
 */
#include <gtest/gtest.h>

#include <PixelFormats.h>

#include "PixelCanvas.h"

namespace {

// A bitmap in any colour space, filled from RGBA32 colours.
struct Bitmap {
    int32 width, height;
    color_space space;
    // Members are initialised in the order they are declared, so this must stay above bits, whose
    // size is computed from it.
    int32 bytesPerRow;
    std::vector<uint8> bits;

    Bitmap(int32 w, int32 h, color_space s)
        : width(w), height(h), space(s), bytesPerRow(PixelFormats::BytesPerRow(s, w)),
          bits(static_cast<size_t>(bytesPerRow) * h)
    {
    }
    // Steps down by bytesPerRow rather than by width, since a row may be longer than its pixels.
    // The position is not checked and must lie inside the bitmap.
    void Put(int32 x, int32 y, rgb_color c)
    {
        PixelFormats::WritePixel(bits.data() + y * bytesPerRow + x * PixelFormats::BytesPerPixel(space), space, c);
    }
    // Gives the colour as the space really stored it, which in a space with fewer bits may differ
    // from the one passed to Put.
    rgb_color Get(int32 x, int32 y) const
    {
        return PixelFormats::ReadPixel(bits.data() + y * bytesPerRow + x * PixelFormats::BytesPerPixel(space), space);
    }
    // BRect edges are inclusive, hence the - 1: a 3 x 2 bitmap has the bounds (0, 0, 2, 1).
    BRect Bounds() const { return BRect(0, 0, width - 1, height - 1); }
};

void Draw(Painter& painter, const Bitmap& b, BPoint where)
{
    painter.DrawBitmap(b.bits.data(), b.bytesPerRow, b.space, b.Bounds(), where);
}

class PainterBitmapTest : public ::testing::Test {
protected:
    // Must be declared before painter, which is built from this canvas's target.
    PixelCanvas canvas{20, 20, kWhite};
    Painter painter{canvas.Target()};
};

TEST_F(PainterBitmapTest, DrawsAtAPointFromEverySpace)
{
    // Colours each space holds exactly, so the pixels must come back as
    // they are.
    const rgb_color colours[] = {{0, 0, 0, 255}, {255, 255, 255, 255}, {255, 0, 0, 255}, {0, 255, 0, 255},
        {0, 0, 255, 255}, {255, 255, 0, 255}};
    for (color_space space : {B_RGB32, B_RGBA32, B_RGB16, B_RGB15, B_RGBA15, B_CMAP8, B_GRAY8}) {
        SCOPED_TRACE(testing::Message() << "space " << space);
        Bitmap bitmap(3, 2, space);
        for (int32 i = 0; i < 6; i++) {
            rgb_color c = colours[i];
            // Grey holds no hue, so this space gets black and white in turn instead of the table's
            // colours.
            if (space == B_GRAY8)
                c = i % 2 ? kWhite : kBlack;
            // The six colours fill three columns and two rows: i = 4 goes to (1, 1).
            bitmap.Put(i % 3, i / 3, c);
        }
        canvas.Reset();
        Draw(painter, bitmap, BPoint(4, 5));
        for (int32 i = 0; i < 6; i++)
            EXPECT_EQ(canvas.At(4 + i % 3, 5 + i / 3), bitmap.Get(i % 3, i / 3)) << i;
        // The bitmap covers columns 4 to 6 and rows 5 to 6, so the pixels just left, right and
        // below must still be white.
        EXPECT_EQ(canvas.At(3, 5), kWhite);
        EXPECT_EQ(canvas.At(7, 5), kWhite);
        EXPECT_EQ(canvas.At(4, 7), kWhite);
    }
}

TEST_F(PainterBitmapTest, CopyWritesTransparencyAndOverSkipsIt)
{
    Bitmap rgba(4, 1, B_RGBA32);
    rgba.Put(0, 0, {10, 20, 30, 255});
    rgba.Put(1, 0, {40, 50, 60, 0});
    rgba.Put(2, 0, {70, 80, 90, 128});
    rgba.Put(3, 0, {1, 2, 3, 1});
    // No mode has been set yet, so this relies on the painter's starting mode, which must write
    // alpha 0 and 128 unblended.
    Draw(painter, rgba, BPoint(0, 0));
    EXPECT_EQ(canvas.At(1, 0), (rgb_color{40, 50, 60, 0}));
    EXPECT_EQ(canvas.At(2, 0), (rgb_color{70, 80, 90, 128}));

    canvas.Reset();
    // This mode tests for full transparency and does not blend: alpha 128 and even alpha 1 are
    // written as they are, while alpha 0 leaves the white.
    painter.SetDrawingMode(B_OP_OVER);
    Draw(painter, rgba, BPoint(0, 0));
    EXPECT_EQ(canvas.At(0, 0), (rgb_color{10, 20, 30, 255}));
    EXPECT_EQ(canvas.At(1, 0), kWhite);
    EXPECT_EQ(canvas.At(2, 0), (rgb_color{70, 80, 90, 128}));
    EXPECT_EQ(canvas.At(3, 0), (rgb_color{1, 2, 3, 1}));

    // The transparent colour of RGB32, index 255 of CMAP8 and the cleared
    // alpha bit of RGBA15 are skipped too.
    Bitmap rgb(2, 1, B_RGB32), cmap(2, 1, B_CMAP8), rgba15(2, 1, B_RGBA15);
    for (Bitmap* b : {&rgb, &cmap, &rgba15}) {
        b->Put(0, 0, kBlack);
        b->Put(1, 0, B_TRANSPARENT_COLOR);
    }
    // Pixels take four bytes here, so byte 7 is the last one of pixel 1. It is changed after the
    // loop because Put writes that pixel.
    rgb.bits[7] = 0xff;   // its alpha byte means nothing: still transparent
    // Row 0 still holds the previous drawing, so the three bitmaps go to rows 1, 2 and 3.
    int32 row = 1;
    for (Bitmap* b : {&rgb, &cmap, &rgba15}) {
        Draw(painter, *b, BPoint(0, row));
        EXPECT_EQ(canvas.At(0, row), kBlack) << row;
        EXPECT_EQ(canvas.At(1, row), kWhite) << row;
        row++;
    }
}

TEST_F(PainterBitmapTest, AlphaModeBlendsBitmapPixels)
{
    Bitmap b(2, 1, B_RGBA32);
    b.Put(0, 0, {0, 0, 0, 128});
    b.Put(1, 0, {0, 0, 0, 255});
    painter.SetDrawingMode(B_OP_ALPHA);
    painter.SetBlendingMode(B_PIXEL_ALPHA, B_ALPHA_OVERLAY);
    Draw(painter, b, BPoint(0, 0));
    // Black at alpha 128 over white leaves 255 * (1 - 128/255) = 127.
    EXPECT_NEAR(canvas.At(0, 0).red, 127, 1);
    EXPECT_EQ(canvas.At(1, 0), kBlack);

    canvas.Reset();
    // With constant alpha the high colour's 64 replaces the bitmap's own 128 and 255, so both
    // pixels become 255 - 64 = 191.
    painter.SetHighColor({0, 0, 0, 64});
    painter.SetBlendingMode(B_CONSTANT_ALPHA, B_ALPHA_OVERLAY);
    Draw(painter, b, BPoint(0, 0));
    EXPECT_NEAR(canvas.At(0, 0).red, 191, 1);
    EXPECT_NEAR(canvas.At(1, 0).red, 191, 1);
}

TEST_F(PainterBitmapTest, ScalesByNearestNeighbour)
{
    Bitmap b(2, 2, B_RGBA32);
    const rgb_color c[4] = {kRed, kBlue, kBlack, {0, 255, 0, 255}};
    for (int i = 0; i < 4; i++)
        b.Put(i % 2, i / 2, c[i]);
    painter.DrawBitmap(b.bits.data(), b.bytesPerRow, b.space, b.Bounds(), b.Bounds(), BRect(2, 2, 5, 5));
    // Each source pixel becomes a 2 x 2 block: target column 3 takes source column 3 / 2 = 1.
    for (int32 y = 0; y < 4; y++)
        for (int32 x = 0; x < 4; x++)
            EXPECT_EQ(canvas.At(2 + x, 2 + y), c[(y / 2) * 2 + x / 2]) << x << "," << y;
    EXPECT_EQ(canvas.CountChanged(), 16);

    // Shrinking 4 x 4 to 2 x 2 samples source pixels 1 and 3 of each axis.
    Bitmap big(4, 4, B_RGBA32);
    // Red encodes the column and green the row, so a drawn colour tells which source pixel it came
    // from: 60 means 1 and 180 means 3.
    for (int32 y = 0; y < 4; y++)
        for (int32 x = 0; x < 4; x++)
            big.Put(x, y, {uint8(x * 60), uint8(y * 60), 0, 255});
    canvas.Reset();
    painter.DrawBitmap(big.bits.data(), big.bytesPerRow, big.space, big.Bounds(), big.Bounds(), BRect(0, 0, 1, 1));
    EXPECT_EQ(canvas.At(0, 0), (rgb_color{60, 60, 0, 255}));
    EXPECT_EQ(canvas.At(1, 1), (rgb_color{180, 180, 0, 255}));
    EXPECT_EQ(canvas.CountChanged(), 4);

    // A part of the source, and a source partly outside the bitmap.
    canvas.Reset();
    painter.DrawBitmap(big.bits.data(), big.bytesPerRow, big.space, big.Bounds(), BRect(2, 1, 3, 1), BRect(0, 0, 1, 0));
    EXPECT_EQ(canvas.At(0, 0), (rgb_color{120, 60, 0, 255}));
    EXPECT_EQ(canvas.At(1, 0), (rgb_color{180, 60, 0, 255}));
    canvas.Reset();
    // Source columns and rows 4 and 5 do not exist. Their share of the target is left alone
    // instead of the remaining 2 x 2 pixels being stretched over it.
    painter.DrawBitmap(big.bits.data(), big.bytesPerRow, big.space, big.Bounds(), BRect(2, 2, 5, 5), BRect(0, 0, 3, 3));
    EXPECT_EQ(canvas.CountChanged(), 4);
    EXPECT_EQ(canvas.At(1, 1), (rgb_color{180, 180, 0, 255}));
}

TEST_F(PainterBitmapTest, BitmapBoundsNeedNotStartAtZero)
{
    Bitmap b(2, 1, B_RGBA32);
    b.Put(0, 0, kRed);
    b.Put(1, 0, kBlue);
    // The source rectangle is given in the coordinates of these bounds, so (11, 10) means the
    // second pixel in memory, the blue one.
    BRect bounds(10, 10, 11, 10);
    painter.DrawBitmap(b.bits.data(), b.bytesPerRow, b.space, bounds, BRect(11, 10, 11, 10), BRect(3, 3, 3, 3));
    EXPECT_EQ(canvas.At(3, 3), kBlue);
    EXPECT_EQ(canvas.CountChanged(), 1);
}

TEST_F(PainterBitmapTest, ClippedOriginAndBadArgumentsAreSafe)
{
    Bitmap b(16, 15, B_RGBA32);
    for (int32 y = 0; y < 15; y++)
        for (int32 x = 0; x < 16; x++)
            b.Put(x, y, kRed);
    // Set before the origin moves, yet the frame below ends at 9, so the origin shifts the drawing
    // and not the clip.
    BRegion clip(BRect(0, 0, 9, 9));
    painter.SetClipping(&clip);
    painter.SetOrigin(BPoint(2, 2));
    Draw(painter, b, BPoint(0, 0));
    EXPECT_EQ(canvas.ChangedFrame(), BRect(2, 2, 9, 9));

    canvas.Reset();
    painter.SetClipping(nullptr);
    painter.SetOrigin(B_ORIGIN);
    // Source columns 10 to 15 land on 0 to 5, and the rows from 12 on are cut at the canvas's last
    // row, 19.
    Draw(painter, b, BPoint(-10, 12));   // mostly outside
    EXPECT_EQ(canvas.ChangedFrame(), BRect(0, 12, 5, 19));

    canvas.Reset();
    // Each of the four calls breaks one condition: null bits, 8 bytes per row where 16 pixels need
    // 64, no colour space, and an empty bounds rectangle.
    painter.DrawBitmap(nullptr, 64, B_RGBA32, b.Bounds(), BPoint(0, 0));
    painter.DrawBitmap(b.bits.data(), 8, B_RGBA32, b.Bounds(), BPoint(0, 0));   // rows too short
    painter.DrawBitmap(b.bits.data(), b.bytesPerRow, B_NO_COLOR_SPACE, b.Bounds(), BPoint(0, 0));
    painter.DrawBitmap(b.bits.data(), b.bytesPerRow, B_RGBA32, BRect(), BPoint(0, 0));
    EXPECT_EQ(canvas.CountChanged(), 0);
}

TEST_F(PainterBitmapTest, CopyBitsHandlesOverlap)
{
    for (int32 x = 0; x < 20; x++)
        canvas.Put(x, 0, {uint8(x * 10), 0, 0, 255});
    // Columns 2 to 9 are both source and target. Copied pixel by pixel from the left, they would
    // be overwritten before being read; column 11 must still get the old column 9, red 90.
    painter.CopyBits(BRect(0, 0, 9, 0), BRect(2, 0, 11, 0));   // to the right, overlapping
    for (int32 x = 2; x <= 11; x++)
        EXPECT_EQ(canvas.At(x, 0).red, (x - 2) * 10) << x;
    EXPECT_EQ(canvas.At(12, 0).red, 120);

    for (int32 x = 0; x < 20; x++)
        canvas.Put(x, 1, {uint8(x * 10), 0, 0, 255});
    // The other direction needs the opposite order: column 3 takes column 5, red 50.
    painter.CopyBits(BRect(5, 1, 14, 1), BRect(3, 1, 12, 1));   // to the left, overlapping
    for (int32 x = 3; x <= 12; x++)
        EXPECT_EQ(canvas.At(x, 1).red, (x + 2) * 10) << x;

    // Vertical overlap of a block.
    for (int32 y = 4; y < 20; y++)
        for (int32 x = 0; x < 4; x++)
            canvas.Put(x, y, {0, uint8(y * 10), 0, 255});
    // Rows move down by two, so row 15 must hold row 13's green, 130.
    painter.CopyBits(BRect(0, 4, 3, 13), BRect(0, 6, 3, 15));
    for (int32 y = 6; y <= 15; y++)
        EXPECT_EQ(canvas.At(1, y).green, (y - 2) * 10) << y;
}

TEST_F(PainterBitmapTest, CopyBitsIsClippedAndSkipsSourceOutsideTheTarget)
{
    canvas.Put(0, 0, kRed);
    canvas.Put(1, 0, kBlue);
    BRegion clip(BRect(10, 10, 10, 10));
    painter.SetClipping(&clip);
    // The second pixel would land on (11, 10), outside the one-pixel clip.
    painter.CopyBits(BRect(0, 0, 1, 0), BRect(10, 10, 11, 10));
    EXPECT_EQ(canvas.At(10, 10), kRed);
    EXPECT_EQ(canvas.At(11, 10), kWhite);

    painter.SetClipping(nullptr);
    // Source columns -2 and -1 lie off the target, so columns 4 and 5 keep their colour while 0
    // and 1 still land on 6 and 7.
    painter.CopyBits(BRect(-2, 0, 1, 0), BRect(4, 4, 7, 4));
    EXPECT_EQ(canvas.At(4, 4), kWhite);
    EXPECT_EQ(canvas.At(5, 4), kWhite);
    EXPECT_EQ(canvas.At(6, 4), kRed);
    EXPECT_EQ(canvas.At(7, 4), kBlue);
}

TEST_F(PainterBitmapTest, InvertRectTwiceRestoresAndKeepsAlpha)
{
    canvas.Put(3, 3, {10, 20, 30, 77});
    // Each colour channel becomes 255 minus itself, 10 giving 245, while alpha 77 stays.
    painter.InvertRect(BRect(2, 2, 4, 4));
    EXPECT_EQ(canvas.At(3, 3), (rgb_color{245, 235, 225, 77}));
    EXPECT_EQ(canvas.At(2, 2), (rgb_color{0, 0, 0, 255}));
    EXPECT_EQ(canvas.CountChanged(), 9);
    painter.InvertRect(BRect(2, 2, 4, 4));
    EXPECT_EQ(canvas.At(3, 3), (rgb_color{10, 20, 30, 77}));
    // The one pixel left is the colour put at (3, 3) before the first inversion.
    EXPECT_EQ(canvas.CountChanged(), 1);
}

TEST(PainterTargetTest, UnusableTargetsDrawNothing)
{
    // Starts all zero, so even opaque black would show through its alpha byte of 255.
    std::vector<uint8> bytes(16 * 16 * 4, 0);
    // In turn: null bits, 32 bytes per row where 16 pixels need 64, a width of 0, and an 8-bit
    // colour space.
    const PixelTarget bad[] = {{nullptr, 16, 16, 64, B_RGBA32}, {bytes.data(), 16, 16, 32, B_RGBA32},
        {bytes.data(), 0, 16, 64, B_RGBA32}, {bytes.data(), 16, 16, 64, B_CMAP8}};
    for (const PixelTarget& t : bad) {
        Painter painter(t);
        painter.FillRect(BRect(0, 0, 15, 15));
        painter.DrawString("x", 1, BPoint(2, 10));
        painter.CopyBits(BRect(0, 0, 3, 3), BRect(4, 4, 7, 7));
    }
    for (uint8 b : bytes)
        ASSERT_EQ(b, 0);
}

}   // namespace
