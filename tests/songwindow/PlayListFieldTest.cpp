// The playlist field with real gestures: clicks, pattern numbers dragged in
// from the Pattern window's number row, entries dragged within and out.

#include "SongWindowSupport.h"

#include "MessageCodes.h"
#include "PlayButton.h"
#include "PlayListField.h"
#include "SongWindow.h"

using namespace songwindow_test;

namespace {

// A point in the field outside every slot: the bottom margin of the well.
const BPoint kBelowGrid(100, 84);

class PlayListFieldTest : public SongWindowTest {
protected:
    void SetUp() override
    {
        SongWindowTest::SetUp();
        MakeWindow();
        ShowNumberWindow();
        ActivateSongWindow();
    }

    void ActivateSongWindow()
    {
        window->Lock();
        window->Activate();
        window->Unlock();
        EXPECT_TRUE(desktop.WaitIdle());
    }

    // Presses on entry `index`, moves by `moves`, one after another, within
    // the field and releases at the last point.
    void DragEntry(int32 index, const std::vector<BPoint>& fieldPoints, bool release = true)
    {
        desktop.MoveTo(field, SlotCenter(index));
        desktop.Press();
        for (BPoint p : fieldPoints)
            desktop.MoveTo(field, p);
        if (release)
            desktop.Release();
    }

    // A point outside the field: the toolbar of the Song window.
    void MoveOutOfField()
    {
        desktop.MoveTo(window->FindView("toolbar"), BPoint(60, 10));
    }
};

TEST_F(PlayListFieldTest, EmptyPlayListMarksSlotZeroAndIgnoresClicks)
{
    EXPECT_EQ(Faces(4), "-* - - -");
    EXPECT_EQ(SlotFace(63), "-");
    EXPECT_FALSE(PlayEnabled());
    for (int32 index : {0, 5, 63}) {
        desktop.Click(field, SlotCenter(index));
        EXPECT_EQ(SongState(), "@0");
    }
    EXPECT_TRUE(app->log.Messages().empty());
    Screenshot(window, "empty");
}

TEST_F(PlayListFieldTest, NumberOverAnEmptyListLandsAtSlotZeroStaysThereAndLeavesAgain)
{
    DragNumberInto(5, {SlotCenter(10)});
    EXPECT_EQ(SongState(), "5 @0");
    EXPECT_TRUE(PlayEnabled()) << "the playlist has an entry to play";
    EXPECT_EQ(Faces(3), "5* -* -");

    // Moving inside cannot go past the last entry.
    desktop.MoveTo(field, SlotCenter(20));
    desktop.MoveTo(field, SlotCenter(1));
    EXPECT_EQ(SongState(), "5 @0");

    MoveOutOfField();
    EXPECT_EQ(SongState(), "@0");
    EXPECT_FALSE(PlayEnabled());
    EXPECT_EQ(AppMessages(kMsgStop).size(), 1u) << "nothing is left to play";
    EXPECT_EQ(Faces(2), "-* -");
    desktop.Release();
    EXPECT_EQ(SongState(), "@0");
}

TEST_F(PlayListFieldTest, NumberDroppedInTheFieldStaysWhereItLanded)
{
    SetPlayList({1, 2, 3}, 2);
    EXPECT_EQ(Faces(5), "1 2 3* -* -");
    DragNumberInto(7, {SlotCenter(30), SlotCenter(1)});
    // Entering past the end appends; moving to slot 1 moves it there.
    EXPECT_EQ(SongState(), "1 7 2 3 @3");
    desktop.Release();
    EXPECT_EQ(SongState(), "1 7 2 3 @3");
    EXPECT_EQ(Faces(6), "1 7 2 3* -* -");
    EXPECT_TRUE(AppMessages(kMsgStop).empty());
}

TEST_F(PlayListFieldTest, InsertingAtOneKeepsTheActiveEntry)
{
    SetPlayList({1, 2, 3}, 2);
    DragNumberInto(9, {SlotCenter(1)});
    EXPECT_EQ(SongState(), "1 9 2 3 @3");
    desktop.Release();
    EXPECT_EQ(Faces(5), "1 9 2 3* -*");
}

TEST_F(PlayListFieldTest, AClickActivatesButTheSlightestMovementDoesNot)
{
    SetPlayList({4, 5, 6});
    desktop.Click(field, SlotCenter(2));
    EXPECT_EQ(SongState(), "4 5 6 @2");
    EXPECT_EQ(Faces(4), "4 5 6* -*");

    // Press on entry 1 at its right edge, move one pixel, release.
    BPoint edge = PlayListField::SlotPosition(1) + BPoint(14, 9);
    desktop.MoveTo(field, edge);
    desktop.Press();
    desktop.MoveTo(field, edge + BPoint(1, 0));
    desktop.MoveTo(field, edge + BPoint(1, 1));
    desktop.Release();
    EXPECT_EQ(SongState(), "4 5 6 @2") << "a click with movement neither activates nor moves";

    desktop.Click(field, SlotCenter(2));
    EXPECT_EQ(SongState(), "4 5 6 @2");
    EXPECT_TRUE(app->log.Messages().empty());
}

TEST_F(PlayListFieldTest, EntryDraggedWithinTheFieldMoves)
{
    SetPlayList({1, 2, 3, 4}, 1);
    // Slot by slot, as a hand moves.
    DragEntry(3, {SlotCenter(3) + BPoint(-6, 0), SlotCenter(2), SlotCenter(1), SlotCenter(0)});
    EXPECT_EQ(SongState(), "4 1 2 3 @2") << "the active entry (2) stays the active one";
    EXPECT_EQ(Faces(5), "4 1 2* 3 -*");

    // One jump over several slots.
    DragEntry(0, {SlotCenter(0) + BPoint(1, 0), SlotCenter(3)});
    EXPECT_EQ(SongState(), "1 2 3 4 @1");
}

TEST_F(PlayListFieldTest, EntryDraggedOutIsRemovedAndComesBackWhenBroughtIn)
{
    SetPlayList({1, 2, 3}, 0);
    DragEntry(1, {SlotCenter(1) + BPoint(2, 0)}, false);
    MoveOutOfField();
    EXPECT_EQ(SongState(), "1 3 @0");
    desktop.MoveTo(field, SlotCenter(0));
    EXPECT_EQ(SongState(), "2 1 3 @1");
    MoveOutOfField();
    desktop.Release();
    EXPECT_EQ(SongState(), "1 3 @0");
    EXPECT_EQ(Faces(3), "1* 3 -*");
}

}   // namespace
