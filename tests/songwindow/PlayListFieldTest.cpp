// The playlist field with real gestures: clicks, pattern numbers dragged in
// from the Pattern window's number row, entries dragged within and out.

#include "SongWindowSupport.h"

#include "Bitmap.h"
#include "MessageCodes.h"
#include "PlayButton.h"
#include "PlayListField.h"
#include "SongWindow.h"

using namespace songwindow_test;

namespace {

// A point in the field outside every slot: the bottom margin of the well.
const BPoint kBelowGrid(100, 84);

// Sets up the Song window with the playlist field beside the Pattern window's number row, and adds
// the gestures that the tests share. A test sets a playlist, moves the pointer step by step and
// compares texts. SongState() gives the pattern numbers counted from 1 and, after the @, the
// active slot counted from 0. Many tests check the state while the button is still down, because a
// drag changes the playlist as it moves and not only when it is dropped.
class PlayListFieldTest : public SongWindowTest {
protected:
    void SetUp() override
    {
        SongWindowTest::SetUp();
        MakeWindow();
        ShowNumberWindow();
        // Done last, so that the Song window is the active one when the gestures begin.
        ActivateSongWindow();
    }

    void ActivateSongWindow()
    {
        EXPECT_TRUE(window->Lock());
        window->Activate();
        // The lock must be given back before waiting, as the window needs it to handle its
        // messages.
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
        // Without the release the drag stays alive, so the caller can carry the entry out of the
        // field.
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
    // A star marks the active slot and also the first free one. In an empty list both are slot 0,
    // so there is a single star.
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
    // The pointer enters at slot 10, but a playlist has no gaps, so the number lands in the first
    // free slot.
    DragNumberInto(5, {SlotCenter(10)});
    EXPECT_EQ(SongState(), "5 @0");
    EXPECT_TRUE(PlayEnabled()) << "the playlist has an entry to play";
    EXPECT_EQ(Faces(3), "5* -* -");

    // Moving inside cannot go past the last entry.
    desktop.MoveTo(field, SlotCenter(20));
    // Slots 20 and 1 both lie past the only entry, so the place stays 0.
    desktop.MoveTo(field, SlotCenter(1));
    EXPECT_EQ(SongState(), "5 @0");

    MoveOutOfField();
    // Leaving the field takes the number out again at once, before the button is released.
    EXPECT_EQ(SongState(), "@0");
    EXPECT_FALSE(PlayEnabled());
    EXPECT_EQ(AppMessages(kMsgStop).size(), 1u) << "nothing is left to play";
    EXPECT_EQ(Faces(2), "-* -");
    desktop.Release();
    // The entry had already gone, so the release outside has nothing left to do.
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

    // A click on the entry that is already active changes nothing and sends nothing.
    desktop.Click(field, SlotCenter(2));
    EXPECT_EQ(SongState(), "4 5 6 @2");
    EXPECT_TRUE(app->log.Messages().empty());
}

TEST_F(PlayListFieldTest, EntryDraggedWithinTheFieldMoves)
{
    SetPlayList({1, 2, 3, 4}, 1);
    // Slot by slot, as a hand moves.
    DragEntry(3, {SlotCenter(3) + BPoint(-6, 0), SlotCenter(2), SlotCenter(1), SlotCenter(0)});
    // The 4 passes over three entries and each moves one slot back, so the active 2 goes from
    // index 1 to index 2.
    EXPECT_EQ(SongState(), "4 1 2 3 @2") << "the active entry (2) stays the active one";
    EXPECT_EQ(Faces(5), "4 1 2* 3 -*");

    // One jump over several slots.
    DragEntry(0, {SlotCenter(0) + BPoint(1, 0), SlotCenter(3)});
    // The jump takes the 4 from slot 0 to slot 3 in one step; the others close up and the active 2
    // returns to index 1.
    EXPECT_EQ(SongState(), "1 2 3 4 @1");
}

TEST_F(PlayListFieldTest, EntryDraggedOutIsRemovedAndComesBackWhenBroughtIn)
{
    SetPlayList({1, 2, 3}, 0);
    DragEntry(1, {SlotCenter(1) + BPoint(2, 0)}, false);
    MoveOutOfField();
    EXPECT_EQ(SongState(), "1 3 @0");
    desktop.MoveTo(field, SlotCenter(0));
    // Brought back in, the entry takes the slot under the pointer, not its old one. Slot 0 lies
    // before the active entry, which moves to index 1.
    EXPECT_EQ(SongState(), "2 1 3 @1");
    MoveOutOfField();
    desktop.Release();
    EXPECT_EQ(SongState(), "1 3 @0");
    EXPECT_EQ(Faces(3), "1* 3 -*");
}


// Repeats the gestures during playback, where removing an entry may also have to stop the song.
class PlayingFieldTest : public PlayListFieldTest {
protected:
    // Song playback as the play button starts it, slow enough that the
    // playlist does not play out during the test.
    void StartPlaying()
    {
        {
            // The inner block gives the song back before the message is posted; holding it while
            // waiting could block the very handler that starts playback.
            SongLocker lock(*song);
            song->SetSpeed(kMinSpeed);
        }
        app->PostMessage(kMsgPlaySong);
        EXPECT_TRUE(desktop.WaitIdle());
        EXPECT_TRUE(Playing());
        EXPECT_TRUE(PlayInStopMode());
    }
    bool Playing()
    {
        // fPlaying is shared with other threads, so it is read under the song's lock.
        SongLocker lock(*song);
        return song->fPlaying;
    }
    void TearDown() override
    {
        // Playback is stopped while the windows still exist, before the base class takes them
        // down.
        app->PostMessage(kMsgStop);
        EXPECT_TRUE(desktop.WaitIdle());
        PlayListFieldTest::TearDown();
    }
};

TEST_F(PlayingFieldTest, RemovingAnEntryStopsPlaybackOnlyWhenThePlayingOneGoes)
{
    struct Case {
        int32 active;
        int32 dragged;
        const char* after;
        bool stops;
    };
    // Removing an entry before the active one lowers its index, as from 2 to 1 in the first case.
    // Removing the active entry itself goes back to slot 0, as the last case shows: from index 2
    // to 0 and not to the neighbour at 1.
    const Case cases[] = {
        {2, 1, "1 3 @1", false},   // C plays on while B goes
        {1, 1, "1 3 @0", true},    // the playing entry goes
        {0, 2, "1 2 @0", false},   // the last entry goes, A plays on
        {2, 2, "1 2 @0", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.after);
        SetPlayList({1, 2, 3}, c.active);
        StartPlaying();
        // Drops what was logged during the start and the round before, so that only a stop caused
        // by this drag is counted.
        app->log.Clear();
        DragEntry(c.dragged, {SlotCenter(c.dragged) + BPoint(1, 1)}, false);
        MoveOutOfField();
        desktop.Release();
        EXPECT_EQ(SongState(), c.after);
        EXPECT_EQ(AppMessages(kMsgStop).size(), c.stops ? 1u : 0u);
        EXPECT_EQ(Playing(), !c.stops);
        EXPECT_EQ(PlayInStopMode(), !c.stops);
        // Two entries remain in each case, so the play button stays usable even when playback
        // stopped.
        EXPECT_TRUE(PlayEnabled());
        // Ends playback where the drag did not, so that the next round sets its playlist on a
        // stopped song.
        app->PostMessage(kMsgStop);
        EXPECT_TRUE(desktop.WaitIdle());
    }
}

TEST_F(PlayingFieldTest, InsertingAndMovingWhilePlayingKeepThePlayingEntryPlaying)
{
    SetPlayList({1, 2, 3}, 2);
    StartPlaying();
    DragNumberInto(9, {SlotCenter(0)});
    // The insertion at slot 0 moves the playing 3 from index 2 to index 3.
    EXPECT_EQ(SongState(), "9 1 2 3 @3");
    desktop.MoveTo(field, SlotCenter(3));
    EXPECT_EQ(SongState(), "1 2 3 9 @2") << "moved over the playing entry, which shifts back";
    desktop.Release();
    {
        SongLocker lock(*song);
        // The pattern sits above the low eight bits of the cursor and counts from 0, so 2 is the
        // pattern shown as 3.
        EXPECT_EQ(song->fCursor >> 8, 2) << "the cursor stays in the playing entry's pattern";
    }
    EXPECT_TRUE(Playing());
    EXPECT_TRUE(AppMessages(kMsgStop).empty());
}

TEST_F(PlayListFieldTest, FullPlayListRefusesInsertionButItsEntriesStillMoveAndLeave)
{
    std::vector<int32> full;
    // Fills all 64 slots with the numbers 1 to 12 over and over.
    for (int32 i = 0; i < kPlayListSize; i++)
        full.push_back(i % 12 + 1);
    SetPlayList(full, 5);
    const std::string before = SongState();
    // Beeps add up over the life of the desktop, so the checks count from here.
    const int32 beeps = desktop.Beeps();
    DragNumberInto(8, {SlotCenter(3)});
    EXPECT_EQ(desktop.Beeps(), beeps + 1);
    desktop.MoveTo(field, SlotCenter(40));
    EXPECT_EQ(desktop.Beeps(), beeps + 2) << "each new place is refused again";
    MoveOutOfField();
    desktop.Release();
    // The refused number never became an entry, so carrying it out must not remove one either.
    EXPECT_EQ(SongState(), before) << "nothing was inserted, moved or removed";

    ActivateSongWindow();   // the press on the number row activated the Pattern window

    DragEntry(10, {SlotCenter(10) + BPoint(1, 0), SlotCenter(11)});
    // Entries 10 and 11, which show 11 and 12, have changed places; moving needs no free slot.
    EXPECT_EQ(SongState().rfind("1 2 3 4 5 6 7 8 9 10 12 11 1 2 ", 0), 0u) << SongState();
    DragEntry(63, {SlotCenter(63) + BPoint(1, 0)}, false);
    MoveOutOfField();
    desktop.Release();
    {
        SongLocker lock(*song);
        // fLastEntry is an index, so 62 means 63 entries and a free slot 63, where an insertion is
        // possible again.
        EXPECT_EQ(song->fLastEntry, 62);
        EXPECT_EQ(song->fPlayList[63], kEmptyEntry);
    }
    EXPECT_EQ(SlotFace(63), "-*");
    DragNumberInto(8, {SlotCenter(0)});
    desktop.Release();
    {
        SongLocker lock(*song);
        EXPECT_EQ(song->fLastEntry, 63);
        // The playlist stores patterns from 0, so the number 8 is kept as 7.
        EXPECT_EQ(song->fPlayList[0], 7);
        EXPECT_EQ(song->fActiveNr, 6) << "the active entry moved on with its entry";
    }
}

TEST_F(PlayListFieldTest, ClicksHitTheSlotsOwnBands)
{
    std::vector<int32> twenty;
    for (int32 i = 0; i < 20; i++)
        twenty.push_back(i % 12 + 1);
    struct Case {
        BPoint where;
        int32 active;   // afterwards; 19 where the click hits nothing
    };
    // The grid starts at (4, 4) with 17 pixels to a column, 20 to a row and sixteen columns. So x
    // = 71 gives (71 - 4) / 17 = 3, and (10, 29) falls in row 1, column 0, which is slot 16. Of
    // the 20 pixel rows in a band the last one takes no click. The columns end at 4 + 16 * 17 =
    // 276, so 277 lies outside.
    const Case cases[] = {
        {{1, 10}, 0},                   // the margin left of column 0
        {{10, 1}, 0},                   // the margin above row 0
        {{4 + 17 * 3 + 16, 10}, 3},     // the gap after an image counts to it
        {{10, 4 + 19}, 19},             // the last pixel row of the band
        {{10, 4 + 18}, 0},              // the row below the image still counts
        {{10, 4 + 20 + 5}, 16},
        {{4 + 17 * 3 + 8, 4 + 20 + 19}, 19},
        {{4 + 17 * 5, 4 + 20 + 8}, 19}, // slot 21, past the last entry
        {{277, 10}, 19},                // right of the sixteenth column
    };
    for (const Case& c : cases) {
        // Set again for each click, with the last entry active, so that a hit on an earlier slot
        // shows as a change.
        SetPlayList(twenty, 19);
        desktop.Click(field, c.where);
        EXPECT_EQ(ActiveNr(), c.active) << "click at (" << c.where.x << ", " << c.where.y << ")";
    }
}

TEST_F(PlayListFieldTest, AFastFirstMovementStillDragsThePressedEntry)
{
    SetPlayList({1, 2, 3}, 2);
    desktop.MoveTo(field, SlotCenter(1));
    desktop.Press();
    // The first movement after the press is already outside the field, so the field must remember
    // which entry was pressed.
    MoveOutOfField();
    desktop.MoveTo(window->FindView("toolbar"), BPoint(70, 12));
    EXPECT_TRUE(desktop.IsDragging());
    // The dragged 2 is out, and the active 3 has closed up from index 2 to index 1.
    EXPECT_EQ(SongState(), "1 3 @1");
    desktop.MoveTo(field, SlotCenter(2));
    // Slot 2 is now the first free slot, so the entry returns at the end and the active index
    // stays.
    EXPECT_EQ(SongState(), "1 3 2 @1");
    desktop.Release();
    EXPECT_EQ(Faces(4), "1 3* 2 -*");
}

// A drag source of the desktop that offers pattern-number drags the Pattern
// window would never make.
class ForeignSource : public BView {
public:
    ForeignSource(BRect frame, const BMessage& drag)
        : BView(frame, "foreign", B_FOLLOW_NONE, B_WILL_DRAW), fDrag(drag)
    {
        SetViewColor(make_color(200, 60, 60));
    }
    void MouseDown(BPoint) override { fPressed = true; }
    void MouseUp(BPoint) override { fPressed = false; }
    void MouseMoved(BPoint, uint32, const BMessage* drag) override
    {
        // A drag starts on the first movement after a press, and only when nothing is being
        // dragged already. Clearing fPressed first keeps later movements from starting another.
        if (fPressed && drag == nullptr) {
            fPressed = false;
            DragMessage(&fDrag, BRect(0, 0, 9, 9));
        }
    }

private:
    BMessage fDrag;
    bool fPressed = false;
};

TEST_F(PlayListFieldTest, DragsWithoutAPatternNumberChangeNothing)
{
    SetPlayList({1, 2}, 0);
    struct Case {
        const char* name;
        std::function<void(BMessage&)> fill;
        const char* after;
    };
    // 0 and 13 lie just outside the valid 1 to 12; the next two have the wrong type and a missing
    // field. The last case is the counterpart: a valid 12 goes in at slot 0 and moves the active
    // entry to index 1, so the gesture itself does work.
    const Case cases[] = {
        {"no source", [](BMessage&) {}, "1 2 @0"},
        {"source 0", [](BMessage& m) { m.AddInt32("source", 0); }, "1 2 @0"},
        {"source 13", [](BMessage& m) { m.AddInt32("source", 13); }, "1 2 @0"},
        {"source as text", [](BMessage& m) { m.AddString("source", "5"); }, "1 2 @0"},
        {"entry without nr", [](BMessage& m) { m.what = kMsgDragPlaylistEntry; }, "1 2 @0"},
        {"source 12", [](BMessage& m) { m.AddInt32("source", 12); }, "12 1 2 @1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetPlayList({1, 2}, 0);
        BMessage drag(kMsgDragPattern);
        c.fill(drag);
        auto* source = new ForeignSource(BRect(250, 2, 280, 26), drag);
        // The window belongs to another thread, so its views may only be added or removed under
        // its lock.
        EXPECT_TRUE(numbers->Lock());
        numbers->FindView("toolbar")->AddChild(source);
        numbers->Unlock();
        EXPECT_TRUE(desktop.WaitIdle());
        desktop.MoveTo(source, BPoint(5, 5));
        desktop.Press();
        // This movement within the source starts the drag; the next ones carry it into the field
        // and move it there.
        desktop.MoveTo(source, BPoint(8, 8));
        desktop.MoveTo(field, SlotCenter(0));
        desktop.MoveTo(field, SlotCenter(0) + BPoint(1, 0));
        desktop.Release();
        EXPECT_EQ(SongState(), c.after);
        EXPECT_TRUE(numbers->Lock());
        // A view must be detached before it is deleted. RemoveSelf makes it the test's own again.
        source->RemoveSelf();
        delete source;
        numbers->Unlock();
    }
}


TEST_F(PlayListFieldTest, DraggedEntryIsShownTranslucentOnePixelAboveAndLeftOfItsSlot)
{
    SetPlayList({1, 6, 2}, 0);
    const BPoint press = SlotCenter(1);
    // One pixel of movement is enough to start the drag, and the image keeps its position relative
    // to this point.
    const BPoint first = press + BPoint(1, 0);
    desktop.MoveTo(field, press);
    desktop.Press();
    desktop.MoveTo(field, first);
    ASSERT_TRUE(desktop.IsDragging());
    // Over the toolbar right of the volume display, where the screen
    // beneath is known.
    BView* toolbar = window->FindView("toolbar");
    const BPoint over(270, 14);
    desktop.MoveTo(toolbar, over);
    // The distance from the pointer to the image's top left corner, which lies one pixel above and
    // to the left of the slot. Taking it from any later pointer position tells where the image
    // must be.
    const BPoint offset = first - (PlayListField::SlotPosition(1) - BPoint(1, 1));
    const BPoint imageInToolbar = over - offset;
    // The toolbar's own content, without the dragged image; the screen pixels below include it.
    // The two together allow the expected mixture to be computed.
    TestImage beneath = desktop.ViewPixels(toolbar, toolbar->Bounds());
    BPoint imageOnScreen = TestDesktop::ToScreen(toolbar, imageInToolbar);
    // BRect includes both edges, so this covers 17 by 20 pixels: the number's image and its
    // shadow.
    TestImage screen = desktop.ScreenPixels(BRect(imageOnScreen, imageOnScreen + BPoint(16, 19)));
    std::unique_ptr<BBitmap> six(App::FetchResourceBitmap("6_normal"));
    TestImage number = TestDesktop::BitmapPixels(six.get());
    int32 compared = 0;
    // Stays inside the number and away from its round corners and the shadow, which are checked
    // one by one further down.
    for (int32 y = 3; y < 15; y++)
        for (int32 x = 3; x < 13; x++) {
            rgb_color p = number.At(x, y);
            // Pixels that are partly clear would mix in a second opacity, so only the solid ones
            // are compared.
            if (p.alpha != 255)
                continue;
            rgb_color under = beneath.At(int32(imageInToolbar.x) + x, int32(imageInToolbar.y) + y);
            // 180 of 255 lets the number through at about 70 percent.
            rgb_color expected = blend(under, p, 180);
            EXPECT_TRUE(near_rgb(screen.At(x, y), expected, 3))
                << "(" << x << ", " << y << "): " << describe(screen.At(x, y)) << " instead of "
                << describe(expected);
            compared++;
        }
    // Guards against a loop that skipped nearly everything; at most 12 rows of 10 pixels, 120 in
    // all, can be compared.
    EXPECT_GT(compared, 60);
    auto under = [&](int32 x, int32 y) {
        return beneath.At(int32(imageInToolbar.x) + x, int32(imageInToolbar.y) + y);
    };
    EXPECT_TRUE(near_rgb(screen.At(0, 0), under(0, 0))) << "a round corner is clear";
    EXPECT_TRUE(near_rgb(screen.At(16, 19), under(16, 19)));
    const rgb_color black = {0, 0, 0, 255};
    EXPECT_TRUE(near_rgb(screen.At(15, 10), blend(under(15, 10), black, 30), 2))
        << "the shadow on the right: " << describe(screen.At(15, 10));
    EXPECT_TRUE(near_rgb(screen.At(8, 19), blend(under(8, 19), black, 10), 2))
        << "the outer shadow below: " << describe(screen.At(8, 19));
    desktop.Release();
    // Released over the toolbar, so the entry 6 is gone.
    EXPECT_EQ(SongState(), "1 2 @0");
}

TEST_F(PlayListFieldTest, ALoadedSongShowsOnlyItsPatternNumbers)
{
    BMessage document;
    {
        SongLocker lock(*song);
        song->SaveToMessage(document);
    }
    // The names must go first, as AddInt32 appends to the values already there.
    document.RemoveName("playlist");
    // Stored patterns count from 0, so 2, 5 and 11 become 3, 6 and 12. 40, -3 and 12 lie outside 0
    // to 11 and are dropped, and the rest close up without gaps.
    for (int32 value : {2, 40, -3, 5, 11, 12})
        document.AddInt32("playlist", value);
    {
        SongLocker lock(*song);
        ASSERT_EQ(song->LoadFromMessage(document), B_OK);
    }
    // The song was changed directly and not through the window, which is told here to show it
    // anew.
    Post(kMsgFullUpdate);
    EXPECT_EQ(SongState(), "3 6 12 @0");
    EXPECT_EQ(Faces(5), "3* 6 12 -* -");
    EXPECT_TRUE(PlayEnabled());
}

}   // namespace
