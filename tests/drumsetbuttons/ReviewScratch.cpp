/*
 * Carries one palette instrument over the drop field and a row button, and checks that each
 * returns to its resting look when the pointer leaves it in a single move. The drag is held from
 * the first press to the final release, so each step starts where the last one ended.
 */
#include "Bitmap.h"
#include "DrumsetDropField.h"
#include "DrumsetTestSupport.h"

using namespace drumset_test;

namespace {

class Scratch : public DrumsetFixture {};

TEST_F(Scratch, JumpsOutOfTheWindow)
{
    BRect frame = kDrumsetButtonBounds;
    frame.OffsetTo(16, row->Bounds().bottom - 22);
    auto* field = AddView(row, new DrumsetDropField(frame, "dropfield",
        new BMessage(kMsgDropInstrument), B_FOLLOW_BOTTOM, B_WILL_DRAW));
    DrumsetButton* target = AddRowButton(42);
    // Both resting looks are taken before the drag begins.
    TestImage fieldNormal = ViewPixels(field, kDrumsetButtonBounds);
    TestImage rowNormal = ViewPixels(target, kDrumsetButtonBounds);
    DrumsetButton* source = AddPaletteButton(36);

    desktop.MoveTo(source, BPoint(40, 8));
    desktop.Press();
    desktop.MoveTo(source, BPoint(40, 30));
    ASSERT_TRUE(desktop.IsDragging());
    desktop.MoveSmoothly(TestDesktop::ToScreen(field, BPoint(50, 9)), 3);
    EXPECT_NE(ViewPixels(field, kDrumsetButtonBounds).pixels, fieldNormal.pixels);
    // This point lies outside both windows, as the pattern window ends at (499, 439).
    desktop.MoveTo(BPoint(900, 700));
    EXPECT_EQ(ViewPixels(field, kDrumsetButtonBounds).pixels, fieldNormal.pixels) << "field after jump out";
    desktop.MoveSmoothly(TestDesktop::ToScreen(target, BPoint(50, 9)), 3);
    EXPECT_NE(ViewPixels(target, kDrumsetButtonBounds).pixels, rowNormal.pixels);
    desktop.MoveTo(BPoint(900, 700));
    EXPECT_EQ(ViewPixels(target, kDrumsetButtonBounds).pixels, rowNormal.pixels) << "row after jump out";
    desktop.MoveSmoothly(TestDesktop::ToScreen(target, BPoint(50, 9)), 3);
    // Straight from the button to the field: one goes dark-free again and the other lights up
    // within the same window.
    desktop.MoveTo(field, BPoint(50, 9));
    EXPECT_EQ(ViewPixels(target, kDrumsetButtonBounds).pixels, rowNormal.pixels) << "row after jump to field";
    EXPECT_NE(ViewPixels(field, kDrumsetButtonBounds).pixels, fieldNormal.pixels);
    // Into the palette window, which must also put the field back to normal.
    desktop.MoveTo(source, BPoint(40, 8));
    EXPECT_EQ(ViewPixels(field, kDrumsetButtonBounds).pixels, fieldNormal.pixels) << "field after jump to other window";
    desktop.Release();
}

}   // namespace
