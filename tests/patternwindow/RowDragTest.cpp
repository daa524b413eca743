// Reordering and deleting rows by dragging them by their side grips.

#include "PatternWindowSupport.h"

#include "Button.h"
#include "Looper.h"
#include "MessageCodes.h"
#include "RowDragWindow.h"
#include "SideGrip.h"
#include "Skala.h"

using namespace patternwindow_test;

namespace {

// Drives a simulated pointer over the pattern window and compares the song's rows with the rows on
// screen while a drag is still under way and after it ends. Each test starts from a loaded set of
// rows, grabs one by its grip, moves it in main view coordinates and then releases it. The order
// changes during the move, not at the release, so most expectations stand before the button goes
// up. Pointer, window and song are shared through the base fixture, and the window's own state is
// read under its lock.
class RowDragTest : public PatternWindowTest {
protected:
    void SetUp() override
    {
        PatternWindowTest::SetUp();
        // Three rows with steps in several patterns, telling them apart.
        LoadRows({MakeRowRecord(35, 101, {{0, 1}, {11 * 256 + 4, 2}}),
            MakeRowRecord(38, 102, {{4, 1}, {5 * 256 + 8, 1}}),
            MakeRowRecord(42, 103, {{8, 1}, {7, 9}})});
        // Loading comes first, so that a modified flag seen later can only stem from the drag.
        ClearModified();
    }

    // Presses the side grip of a row and waits until the drag is under way.
    void GrabRow(int32 index)
    {
        desktop.MoveTo(Row(index)->Grip(), BPoint(6, 9));
        desktop.Press();
        // The press is handled in the window's thread, so the state is polled under its lock. A
        // failed ASSERT here leaves only this helper, not the test that called it.
        ASSERT_TRUE(TestDesktop::WaitUntil([&] {
            bool dragging = false;
            Locked(Main(), [&] { dragging = Main()->IsDragging(); });
            return dragging;
        }));
        ASSERT_TRUE(desktop.WaitIdle());
    }
    // Moves in the main view's coordinates, a few steps at a time.
    void MoveInMain(BPoint where, int32 steps = 3)
    {
        desktop.MoveSmoothly(TestDesktop::ToScreen(Main(), where), steps);
    }
    // A messenger to the floating window of the drag under way.
    BMessenger DragWindow()
    {
        // Without a drag this stays a default messenger, which is not valid. A messenger can still
        // be asked after its window is deleted, which a bare pointer could not.
        BMessenger messenger;
        Locked(Main(), [&] {
            if (Main()->DragWindow() != nullptr)
                messenger = BMessenger(Main()->DragWindow());
        });
        return messenger;
    }
    static bool Gone(const BMessenger& window)
    {
        return TestDesktop::WaitUntil([&] { return !window.IsValid(); });
    }
    void ReleaseAndWaitForTheGlide()
    {
        // The messenger has to be taken before the release, because the window it points to goes
        // away afterwards and its end is what is waited for.
        BMessenger floating = DragWindow();
        EXPECT_TRUE(floating.IsValid());
        desktop.Release();
        EXPECT_TRUE(Gone(floating));
        EXPECT_TRUE(desktop.WaitIdle());
    }
    std::vector<int8> ModelKeys()
    {
        std::vector<int8> keys;
        for (int32 i = 0; i < ModelRowCount(); i++)
            keys.push_back(ModelKey(i));
        return keys;
    }
    std::vector<int8> ViewKeys()
    {
        std::vector<int8> keys;
        Locked(Main(), [&] {
            // Reads the key each row's button shows, so a comparison with ModelKeys() finds a view
            // that did not follow the model.
            for (int32 i = 0; i < Main()->CountRows(); i++)
                keys.push_back(Main()->RowAt(i)->InstrumentButton()->Key());
        });
        return keys;
    }
    std::vector<float> RowTops()
    {
        std::vector<float> tops;
        for (int32 i = 0; i < RowCount(); i++)
            tops.push_back(RowFrame(i).top);
        return tops;
    }
};

}   // namespace

TEST_F(RowDragTest, DraggingDownMakesRoom)
{
    // Kept to show below that the same view object moved to index 2 and was not replaced by a new
    // one.
    BView* first = Row(0);
    GrabRow(0);
    // The rows are 19 pixels apart with tops at 14, 33 and 52, so y = 60 lies in the third slot
    // and row 0 becomes row 2.
    MoveInMain(BPoint(300, 60));
    EXPECT_EQ(ModelKeys(), (std::vector<int8>{38, 42, 35}));
    EXPECT_EQ(ViewKeys(), ModelKeys());
    EXPECT_EQ(RowTops(), (std::vector<float>{14, 33, 52}));
    EXPECT_EQ(Row(2), first);
    EXPECT_TRUE(ModelModified());
    // The picture floats with the pointer, lined up with the rows.
    BRect floating;
    BPoint rowsLeft;
    Locked(Main(), [&] {
        floating = Main()->DragWindow()->Frame();
        // The picture is centred on the pointer vertically: half of 19 is 9.5, so its top is at
        // 50.5. The half pixel is why the check of the top allows a difference of 1. The left edge
        // stays at 2 although the pointer is at x = 300.
        rowsLeft = Main()->ConvertToScreen(BPoint(2, 60 - 9.5f));
    });
    EXPECT_EQ(floating.left, rowsLeft.x);
    EXPECT_NEAR(floating.top, rowsLeft.y, 1);
    ReleaseAndWaitForTheGlide();
    EXPECT_EQ(RowTops(), (std::vector<float>{14, 33, 52}));
}

TEST_F(RowDragTest, DraggingUpMakesRoom)
{
    GrabRow(2);
    // y = 16 is in the first slot, 14 to 32, so the last row becomes the first and the other two
    // move down by one.
    MoveInMain(BPoint(300, 16));
    EXPECT_EQ(ModelKeys(), (std::vector<int8>{42, 35, 38}));
    EXPECT_EQ(ViewKeys(), ModelKeys());
    EXPECT_EQ(RowTops(), (std::vector<float>{14, 33, 52}));
    ReleaseAndWaitForTheGlide();
    // The steps went with their rows, in every pattern.
    EXPECT_EQ(ModelSteps(0, 0)[7], 9);
    // Key 38 is now row 2, and its step came from 5 * 256 + 8, which is step 8 of pattern 5.
    EXPECT_EQ(ModelSteps(2, 5)[8], 1);
    EXPECT_EQ(GridNote(0, 8), 1);
}

TEST_F(RowDragTest, ReleasedOnItsOwnSlotNothingMoves)
{
    GrabRow(1);
    // y = 40 is still in the row's own slot, 33 to 51, so the song must not count as modified.
    MoveInMain(BPoint(300, 40));
    ReleaseAndWaitForTheGlide();
    EXPECT_EQ(ModelKeys(), (std::vector<int8>{35, 38, 42}));
    EXPECT_FALSE(ModelModified());
}

TEST_F(RowDragTest, OutAndBackIn)
{
    // Taken before the drag, as the window shrinks by one row, 19 pixels, while the row is
    // outside.
    const float height = WindowBounds().Height();
    GrabRow(1);
    MoveInMain(BPoint(-40, 40));
    // The row leaves the song as soon as the pointer is outside, before any release.
    EXPECT_EQ(ModelKeys(), (std::vector<int8>{35, 42}));
    EXPECT_EQ(ViewKeys(), ModelKeys());
    EXPECT_EQ(WindowBounds().Height(), height - 19);
    EXPECT_TRUE(ModelModified());
    // Back in above the first row: it comes in at index 0.
    MoveInMain(BPoint(300, 5));
    EXPECT_EQ(ModelKeys(), (std::vector<int8>{38, 35, 42}));
    EXPECT_EQ(ViewKeys(), ModelKeys());
    EXPECT_EQ(WindowBounds().Height(), height);
    EXPECT_EQ(ModelSteps(0, 5)[8], 1);
    // Out again and back in below the last row: it is appended.
    MoveInMain(BPoint(-40, 40));
    // The two remaining rows end at 52, so 60 is below them. A single step avoids stops over the
    // other rows on the way in.
    MoveInMain(BPoint(300, 60), 1);
    EXPECT_EQ(ModelKeys(), (std::vector<int8>{35, 42, 38}));
    EXPECT_EQ(ViewKeys(), ModelKeys());
    ReleaseAndWaitForTheGlide();
    EXPECT_EQ(RowTops(), (std::vector<float>{14, 33, 52}));
}

TEST_F(RowDragTest, ReleasedOutsideAsksFirst)
{
    struct Case {
        // Index of the alert button to press, followed by the keys expected afterwards.
        int32 button;
        std::vector<int8> keys;
    };
    // "Ooops!" brings the row back where it was, "Sure." deletes it.
    for (Case c : {Case{1, {35, 38, 42}}, Case{0, {35, 42}}}) {
        // The case that restores the row runs first, so the deleting case finds three rows again
        // and row 1 is key 38 both times.
        GrabRow(1);
        MoveInMain(BPoint(-40, 40));
        BMessenger floating = DragWindow();
        desktop.Release();
        BAlert* alert = WaitForAlert();
        ASSERT_NE(alert, nullptr);
        EXPECT_STREQ(alert->ButtonAt(0)->Label(), "Sure.");
        EXPECT_STREQ(alert->ButtonAt(1)->Label(), "Ooops!");
        Answer(alert, c.button);
        EXPECT_TRUE(Gone(floating));
        EXPECT_EQ(ModelKeys(), c.keys);
        EXPECT_EQ(ViewKeys(), c.keys);
    }
    // The restored row kept its steps in all twelve patterns.
    LoadRows({MakeRowRecord(35, 101, {{0, 1}, {11 * 256 + 4, 2}}), MakeRowRecord(42, 103)});
    GrabRow(0);
    MoveInMain(BPoint(-40, 40));
    desktop.Release();
    Answer(WaitForAlert(), 1);
    EXPECT_EQ(ModelKeys(), (std::vector<int8>{35, 42}));
    // The step was loaded as 11 * 256 + 4, so it belongs to pattern 11, the last of the twelve.
    EXPECT_EQ(ModelSteps(0, 11)[4], 2);
    EXPECT_EQ(ModelVelocity(0), 101);
}

TEST_F(RowDragTest, TheOnlyRowTakesTheToolbarAlong)
{
    LoadRows({MakeRowRecord(36, 100)});
    GrabRow(0);
    // Within the one row nothing moves, above it or below.
    MoveInMain(BPoint(300, 16));
    MoveInMain(BPoint(300, 30));
    EXPECT_EQ(RowTops(), (std::vector<float>{14}));
    MoveInMain(BPoint(-40, 20));
    // With the last row outside, the window is in its empty state: no ruler and a disabled
    // toolbar. Both come back with the row.
    EXPECT_EQ(RowCount(), 0);
    EXPECT_FALSE(ToolBarEnabled());
    EXPECT_EQ(Main()->Ruler(), nullptr);
    MoveInMain(BPoint(300, 20));
    EXPECT_EQ(RowCount(), 1);
    EXPECT_TRUE(ToolBarEnabled());
    EXPECT_NE(Main()->Ruler(), nullptr);
    ReleaseAndWaitForTheGlide();
}

TEST_F(RowDragTest, TheFloatingCopyIsDisabledAndLooksLifted)
{
    GrabRow(0);
    MoveInMain(BPoint(300, 24));
    RowDragWindow* floating = nullptr;
    Locked(Main(), [&] { floating = Main()->DragWindow(); });
    ASSERT_NE(floating, nullptr);
    PatternRowView* copy = nullptr;
    {
        BMessenger messenger(floating);
        // The floating window has its own lock, separate from the main window's, and its views are
        // read only while it is held.
        ASSERT_TRUE(messenger.LockTarget());
        EXPECT_STREQ(floating->Title(), "Dragged Row");
        EXPECT_EQ(floating->Look(), B_NO_BORDER_WINDOW_LOOK);
        copy = dynamic_cast<PatternRowView*>(floating->ChildAt(0));
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->Bounds(), BRect(0, 0, 636, 19));
        EXPECT_FALSE(copy->StepGrid()->IsEnabled());
        EXPECT_FALSE(copy->VelocityKnob()->IsEnabled());
        EXPECT_FALSE(copy->InstrumentButton()->IsEnabled());
        EXPECT_FALSE(copy->Grip()->IsEnabled());
        EXPECT_EQ(copy->InstrumentButton()->Key(), 35);
        EXPECT_EQ(copy->VelocityKnob()->Value(), 101);
        EXPECT_EQ(copy->StepGrid()->Note(0), 1);
        floating->Unlock();
    }
    TestDesktop::WritePng(desktop.WindowPixels(floating), ScreenshotPath("floating-row"));
    // The dark bottom edge of the lifted look.
    rgb_color bottom = desktop.PixelAt(floating, BPoint(120, 19));
    EXPECT_LT(bottom.red + bottom.green + bottom.blue, 200);
    ReleaseAndWaitForTheGlide();
}
