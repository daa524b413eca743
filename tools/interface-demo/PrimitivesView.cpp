/*
 * Paints a fixed sheet of samples at hard-coded view coordinates, in four groups that Draw runs in
 * turn. Colours, pen size, font and drawing mode stay set in the view between calls, so each group
 * begins by choosing its own drawing mode. The checker bitmap is filled once in the constructor
 * and only read afterwards.
 */
#include "PrimitivesView.h"

#include "Region.h"

namespace {

constexpr rgb_color kInk = {30, 40, 60, 255};
constexpr rgb_color kAccent = {200, 60, 40, 255};
constexpr rgb_color kCalm = {40, 120, 200, 255};

}   // namespace

PrimitivesView::PrimitivesView(BRect frame)
    : BView(frame, "primitives", B_FOLLOW_ALL, B_WILL_DRAW),
      fChecker(std::make_unique<BBitmap>(BRect(0, 0, 7, 7), B_RGB32))
{
    SetViewColor(245, 243, 236);
    uint32* pixels = static_cast<uint32*>(fChecker->Bits());
    // The row length in bytes becomes a step in 32-bit pixels, so any padding at the end of a row
    // is skipped.
    int32 stride = fChecker->BytesPerRow() / 4;
    // Halving x and y gives squares of 2 x 2 pixels: (2, 0) sums to 1 and takes the second colour,
    // (2, 2) sums to 2 and takes the first.
    for (int32 y = 0; y < 8; y++)
        for (int32 x = 0; x < 8; x++)
            pixels[y * stride + x] = ((x / 2 + y / 2) % 2 == 0) ? 0xff2060a0 : 0xfff0c040;
}

void PrimitivesView::Draw(BRect)
{
    DrawShapes();
    DrawBitmaps();
    DrawText();
    DrawBlending();
}

void PrimitivesView::DrawShapes()
{
    SetDrawingMode(B_OP_COPY);
    SetHighColor(kInk);
    SetPenSize(1);
    // This line leaves the pen at (110, 10), where the next call starts; a drawing call between
    // them could move it.
    StrokeLine(BPoint(10, 10), BPoint(110, 10));
    StrokeLine(BPoint(110, 40));   // on from the pen
    SetPenSize(3);
    StrokeLine(BPoint(10, 20), BPoint(90, 40));
    SetPenSize(1);

    StrokeRect(BRect(130, 10, 169, 40));
    SetHighColor(kAccent);
    FillRect(BRect(180, 10, 219, 40));
    SetHighColor(kInk);
    StrokeRoundRect(BRect(230, 10, 279, 40), 6, 6);
    SetHighColor(kCalm);
    FillRoundRect(BRect(290, 10, 339, 40), 6, 6);

    SetHighColor(kInk);
    StrokeEllipse(BRect(10, 55, 59, 94));
    SetHighColor(kAccent);
    FillEllipse(BRect(70, 55, 109, 94));
    SetHighColor(kInk);
    // The second angle is a span, not an end: from 45 degrees the arc runs 270 and stops at 315.
    StrokeArc(BRect(120, 55, 159, 94), 45, 270);
    SetHighColor(kCalm);
    FillArc(BRect(170, 55, 209, 94), 90, 180);

    SetHighColor(kInk);
    StrokeTriangle(BPoint(220, 94), BPoint(245, 55), BPoint(270, 94));
    SetHighColor(kAccent);
    FillTriangle(BPoint(280, 94), BPoint(305, 55), BPoint(330, 94));

    BPoint star[] = {BPoint(360, 10), BPoint(368, 32), BPoint(392, 32), BPoint(373, 46),
        BPoint(380, 70), BPoint(360, 55), BPoint(340, 70), BPoint(347, 46), BPoint(328, 32),
        BPoint(352, 32)};
    SetHighColor(kCalm);
    FillPolygon(star, 10);
    SetHighColor(kInk);
    StrokePolygon(star, 10, true);

    BRegion region(BRect(400, 10, 429, 39));
    region.Include(BRect(415, 25, 449, 59));
    region.Exclude(BRect(420, 30, 429, 39));
    SetHighColor(kAccent);
    // The pattern mixes high and low colour; with the low colour equal to the background, the
    // region looks half see-through.
    SetLowColor(245, 243, 236);
    FillRegion(&region, B_MIXED_COLORS);
}

void PrimitivesView::DrawBitmaps()
{
    SetDrawingMode(B_OP_COPY);
    DrawBitmap(fChecker.get(), BPoint(10, 110));
    // The 8 x 8 source fills 64 x 32 pixels, so each 2 x 2 square becomes 16 x 8.
    DrawBitmap(fChecker.get(), fChecker->Bounds(), BRect(30, 110, 93, 141));
}

void PrimitivesView::DrawText()
{
    SetDrawingMode(B_OP_OVER);
    SetHighColor(kInk);
    SetLowColor(ViewColor());
    BFont font(be_plain_font);
    font.SetFamilyAndStyle("Swis721 BT", "Roman");
    font.SetSize(12);
    SetFont(&font);
    DrawString("Swis721 BT Roman 12: the quick brown fox", BPoint(110, 122));
    BFont bold(be_bold_font);
    bold.SetSize(14);
    SetFont(&bold);
    SetHighColor(kAccent);
    DrawString("Bold 14: Tamborix", BPoint(110, 142));
}

void PrimitivesView::DrawBlending()
{
    SetDrawingMode(B_OP_ALPHA);
    // Opacity comes from the high colour's alpha, 120 of 255, so both colours show where the
    // ellipses overlap.
    SetBlendingMode(B_PIXEL_ALPHA, B_ALPHA_OVERLAY);
    SetHighColor(200, 60, 40, 120);
    FillEllipse(BRect(360, 90, 419, 139));
    SetHighColor(40, 120, 200, 120);
    FillEllipse(BRect(390, 100, 449, 149));
    SetDrawingMode(B_OP_COPY);
    InvertRect(BRect(10, 150, 99, 159));
}
