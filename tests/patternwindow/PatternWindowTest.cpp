// The Pattern window: its geometry, rows coming and going with dropped
// instruments and full updates, keys, the toolbar's messages.

#include "PatternWindowSupport.h"

#include <algorithm>

#include "Input.h"
#include "MouseButton.h"
#include "Keys.h"
#include "FileMenu.h"
#include "HelpMenu.h"
#include "MenuBar.h"
#include "MenuItem.h"
#include "WindowsMenu.h"
#include "MessageCodes.h"
#include "PatternNrButton.h"
#include "PatternToolBar.h"
#include "PlayButton.h"
#include "Prefs.h"
#include "Skala.h"

using namespace patternwindow_test;

namespace {

// Bounds start at 0, so this is the bar's height less one. Call it with the window locked.
float menu_bottom(PatternWindow* window)
{
    return window->KeyMenuBar()->Bounds().bottom;
}

}   // namespace

// Checks the layout of a window without rows, relative to the height of the menu bar, which is
// measured and not assumed.
TEST_F(PatternWindowTest, LaysOutMenuToolbarAndMainView)
{
    float mb = 0;
    BRect toolbar, main, bounds;
    Locked(Main(), [&] {
        mb = menu_bottom(window);
        toolbar = window->ToolBar()->Frame();
        main = Main()->Frame();
        bounds = window->Bounds();
    });
    EXPECT_GT(mb, 0);
    // The window grows by the menu bar: with a bottom of 19, its own bottom edge is 65 + 19 = 84.
    EXPECT_EQ(bounds, BRect(0, 0, 643, 65 + mb));
    EXPECT_EQ(toolbar, BRect(0, mb + 1, 643, mb + 28));
    // The main view starts on the toolbar's last pixel row, so the two frames share that row.
    EXPECT_EQ(main, BRect(0, mb + 28, 643, 65 + mb));
    EXPECT_EQ(Find("play")->Frame(), BRect(140, 0, 164, 25));
    EXPECT_EQ(Find("patternnrbutton")->Frame(), BRect(250, 4, 452, 21));
    EXPECT_EQ(Find("patterntrashbutton")->Frame(), BRect(456, 4, 475, 24));
    // Three selectors (the test desktop's mouse), 1, 2, 3 from the left.
    for (int32 entry = 0; entry < 3; entry++) {
        MouseButton* selector = window->ToolBar()->Selector(entry);
        ASSERT_NE(selector, nullptr);
        EXPECT_EQ(selector->Frame().left, 528 + 38 * entry);
        // Each selector is 35 pixels wide at a pitch of 38, which leaves gaps of 3: they cover 528
        // to 562, 566 to 600 and 604 to 638.
        EXPECT_EQ(selector->Frame(), BRect(528 + 38 * entry, 1, 562 + 38 * entry, 25));
    }
    EXPECT_EQ(DropField()->Frame(), BRect(16, 15, 113, 32));
    Locked(Main(), [&] {
        BMenuBar* bar = window->KeyMenuBar();
        // Inside the lambda a failed ASSERT leaves only the lambda. That is still enough to keep
        // the following lines from using missing items.
        ASSERT_EQ(bar->CountItems(), 3);
        EXPECT_STREQ(bar->ItemAt(0)->Label(), "File");
        EXPECT_NE(dynamic_cast<FileMenu*>(bar->ItemAt(0)->Submenu()), nullptr);
        EXPECT_NE(dynamic_cast<WindowsMenu*>(bar->ItemAt(1)->Submenu()), nullptr);
        EXPECT_NE(dynamic_cast<HelpMenu*>(bar->ItemAt(2)->Submenu()), nullptr);
    });
    // The recent files are rebuilt on request; the window goes on.
    Post(kMsgRecentFilesChanged);
    // Without rows there is nothing to play, number or clear, so the controls are disabled and no
    // ruler exists.
    EXPECT_FALSE(ToolBarEnabled());
    EXPECT_EQ(Main()->Ruler(), nullptr);
}

// Follows one drop through the model, the row's view, the window's height and the toolbar, then
// repeats it to see that a second row goes below the first.
TEST_F(PatternWindowTest, DroppedInstrumentBecomesARow)
{
    const BRect before = WindowBounds();
    DropInstrument(42);
    ASSERT_EQ(ModelRowCount(), 1);
    EXPECT_EQ(ModelKey(0), 42);
    EXPECT_EQ(ModelVelocity(0), 100);
    EXPECT_TRUE(ModelModified());
    std::vector<int8> steps = ModelSteps(0, 0);
    // A new row has all 256 steps of its first pattern empty.
    EXPECT_EQ(std::count(steps.begin(), steps.end(), 0), 256);
    ASSERT_EQ(RowCount(), 1);
    EXPECT_EQ(RowFrame(0), BRect(2, 14, 638, 33));
    // A row is 20 pixels high but shares its edge with the next, so each one adds 19.
    EXPECT_EQ(WindowBounds().Height(), before.Height() + 19);
    EXPECT_TRUE(ToolBarEnabled());
    EXPECT_NE(Main()->Ruler(), nullptr);
    Locked(Main(), [&] {
        EXPECT_EQ(Main()->RowAt(0)->InstrumentButton()->Key(), 42);
        EXPECT_EQ(Main()->RowAt(0)->VelocityKnob()->Value(), 100);
        EXPECT_EQ(Main()->RowAt(0)->StepGrid()->Frame(), BRect(135, 0, 636, 19));
    });
    // The grid is drawn over its whole width, not only the width it was
    // made with.
    EXPECT_EQ(desktop.PixelAt(Row(0)->StepGrid(), BPoint(490, 10)), make_color(255, 255, 255));
    // The grid runs from 135 to 636 in the row, so its last column is 501, which is the black
    // edge; 490 is still inside.
    EXPECT_EQ(desktop.PixelAt(Row(0)->StepGrid(), BPoint(501, 10)), make_color(0, 0, 0));
    // The drop field and the ghost row move down with the window.
    EXPECT_EQ(DropField()->Frame(), BRect(16, 34, 113, 51));

    DropInstrument(36);
    ASSERT_EQ(RowCount(), 2);
    EXPECT_EQ(ModelKey(1), 36);
    // The second row starts at 33, the bottom edge of the first.
    EXPECT_EQ(RowFrame(1), BRect(2, 33, 638, 52));
    EXPECT_EQ(WindowBounds().Height(), before.Height() + 38);
}

TEST_F(PatternWindowTest, DropOnAFullPatternAddsNothing)
{
    {
        SongLocker lock(*song);
        const BMessage record = MakeRowRecord(36, 100);
        // The model is filled directly and no update is posted, so the window still shows no rows.
        // Any row view found later could only come from the drop.
        while (song->fPattern->CountItems() < kMaxPatternRows)
            song->fPattern->AddPatternRow(record, -1);
    }
    const float height = WindowBounds().Height();
    DropInstrument(42);
    EXPECT_EQ(ModelRowCount(), kMaxPatternRows);
    EXPECT_EQ(RowCount(), 0);
    EXPECT_EQ(WindowBounds().Height(), height);
    // A drop message without a key is ignored too.
    Post(BMessage(kMsgDropInstrument));
    EXPECT_EQ(RowCount(), 0);
}

// Full updates must rebuild the views from the model, whatever was shown before, for more rows,
// fewer rows and none.
TEST_F(PatternWindowTest, FullUpdateBuildsOneRowPerModelRow)
{
    {
        SongLocker lock(*song);
        // Set to something other than 0, so the check below can tell that the update really went
        // back to the first pattern.
        song->fPattern->fActivePart = 3;
    }
    std::vector<BMessage> records;
    // Step 0 is in the first pattern, the other two in the fourth. This tells apart which pattern
    // the grids show after the update.
    for (int8 key : {35, 36, 38, 42, 46})
        records.push_back(MakeRowRecord(key, 90, {{0, 1}, {3 * 256 + 8, 1}, {3 * 256 + 12, 2}}));
    LoadRows(records);
    ASSERT_EQ(RowCount(), 5);
    // The tops are 14, 33, 52, 71 and 90.
    for (int32 i = 0; i < 5; i++)
        EXPECT_EQ(RowFrame(i).top, 14 + 19 * i) << i;
    // The pattern numbers went to 1 with the update, and the rows show
    // pattern 1 with them (also when the numbers were disabled before).
    EXPECT_EQ(static_cast<BControl*>(Find("patternnrbutton"))->Value(), 1);
    {
        SongLocker lock(*song);
        EXPECT_EQ(song->fPattern->fActivePart, 0);
    }
    EXPECT_EQ(GridNote(4, 0), 1);
    // Step 8 is set only in the fourth pattern (3 * 256 + 8 = 776), so a 0 here means the grid has
    // left it.
    EXPECT_EQ(GridNote(4, 8), 0);
    EXPECT_TRUE(ToolBarEnabled());

    // Another full update with fewer rows shrinks the window again.
    const float tall = WindowBounds().Height();
    LoadRows({MakeRowRecord(40, 80)});
    EXPECT_EQ(RowCount(), 1);
    // Going from five rows to one takes 4 * 19 = 76 pixels off.
    EXPECT_EQ(WindowBounds().Height(), tall - 4 * 19);
    LoadRows({});
    EXPECT_EQ(RowCount(), 0);
    EXPECT_FALSE(ToolBarEnabled());
    EXPECT_EQ(Main()->Ruler(), nullptr);
}

// Inserting or removing a row view must move all rows below it and resize the window by one row.
TEST_F(PatternWindowTest, RowsInsertedAndRemovedInTheMiddle)
{
    LoadRows({MakeRowRecord(35, 100), MakeRowRecord(36, 100), MakeRowRecord(38, 100)});
    const float height = WindowBounds().Height();
    Locked(Main(), [&] {
        BMessage record = MakeRowRecord(42, 70);
        // Adding takes two steps, first the song and then the view at the index the song returned.
        // Both happen under one window lock, so the window handles no message in between.
        const int32 index = Main()->AddPatternRowToSong(record, 0);
        EXPECT_EQ(index, 0);
        Main()->AddPatternRowView(index);
    });
    ASSERT_EQ(RowCount(), 4);
    EXPECT_EQ(RowFrame(0).top, 14);
    // The three old rows have moved down to 33, 52 and 71.
    for (int32 i = 1; i < 4; i++)
        EXPECT_EQ(RowFrame(i).top, 14 + 19 * i);
    EXPECT_EQ(WindowBounds().Height(), height + 19);

    Locked(Main(), [&] {
        // The pointer is fetched before the removal, since index 2 names another row or none
        // afterwards. Removing does not delete the view; that is left to the caller.
        PatternRowView* row = Main()->RowAt(2);
        Main()->RemovePatternRowView(2);
        delete row;
        Main()->RemovePatternRowView(7);   // past the end: nothing
    });
    ASSERT_EQ(RowCount(), 3);
    // The former last row has moved up from 71 to 52.
    EXPECT_EQ(RowFrame(2).top, 52);
    EXPECT_EQ(WindowBounds().Height(), height);
}

// Function key n shows number n, which the model keeps as part n - 1.
TEST_F(PatternWindowTest, FunctionKeysChooseThePattern)
{
    // Without rows the numbers are disabled and F3 changes nothing.
    desktop.PressKey(B_F3_KEY);
    {
        SongLocker lock(*song);
        EXPECT_EQ(song->fPattern->fActivePart, 0);
    }
    // Each row has one step in the third pattern, at 2 * 256 + 4 = 516 and 2 * 256 + 8 = 520, so
    // the grids prove which pattern they show.
    LoadRows({MakeRowRecord(36, 100, {{2 * 256 + 4, 1}}), MakeRowRecord(38, 100, {{2 * 256 + 8, 2}})});
    desktop.PressKey(B_F3_KEY);
    EXPECT_EQ(static_cast<BControl*>(Find("patternnrbutton"))->Value(), 3);
    {
        SongLocker lock(*song);
        EXPECT_EQ(song->fPattern->fActivePart, 2);
    }
    EXPECT_EQ(GridNote(0, 4), 1);
    EXPECT_EQ(GridNote(1, 8), 2);

    // An auto-repeat of F5 changes nothing; F12 goes to 12.
    desktop.KeyDown(B_F5_KEY);
    desktop.PressKey(B_F3_KEY);
    desktop.HoldKey(B_F5_KEY, 3);
    EXPECT_EQ(static_cast<BControl*>(Find("patternnrbutton"))->Value(), 5);
    desktop.PressKey(B_F12_KEY);
    EXPECT_EQ(static_cast<BControl*>(Find("patternnrbutton"))->Value(), 12);
}

// The play command goes from the window to the application, which passes it to the song and back
// to the windows. The button changes only after that trip, so the test waits for each stage.
TEST_F(PatternWindowTest, EnterWorksThePlayButton)
{
    LoadRows({MakeRowRecord(36, 100, {{0, 1}})});
    app->log.Clear();
    // Held with auto-repeats: one 'plyp', on the press.
    desktop.HoldKey(B_ENTER_KEY, 3);
    ASSERT_TRUE(TestDesktop::WaitUntil([&] { return app->log.Count(kMsgPlayPattern) == 1; }));
    // The first count may be reached before the repeats are handled. Counting again once all is
    // idle would reveal a second command.
    ASSERT_TRUE(desktop.WaitIdle());
    EXPECT_EQ(app->log.Count(kMsgPlayPattern), 1);
    EXPECT_EQ(app->log.Count(kMsgStop), 0);
    // Button and main view are read under one lock, so both values belong to the same moment.
    ASSERT_TRUE(TestDesktop::WaitUntil([&] {
        bool stop = false;
        Locked(Main(), [&] {
            stop = !static_cast<PlayButton*>(window->FindView("play"))->IsPlayMode()
                && Main()->IsShowingPlayback();
        });
        return stop;
    }));
    // Enter on the keypad, in stop mode, stops.
    desktop.PressKey(B_KEYPAD_ENTER_KEY);
    ASSERT_TRUE(TestDesktop::WaitUntil([&] { return app->log.Count(kMsgStop) == 1; }));
    ASSERT_TRUE(TestDesktop::WaitUntil([&] {
        bool stopped = false;
        Locked(Main(), [&] {
            stopped = static_cast<PlayButton*>(window->FindView("play"))->IsPlayMode()
                && !Main()->IsShowingPlayback();
        });
        return stopped;
    }));
}

TEST_F(PatternWindowTest, CopyPatternOnlyBetweenValidNumbers)
{
    // Two steps with different values, at 516 and 517, show that the copy keeps the values and not
    // just which steps are set.
    LoadRows({MakeRowRecord(36, 100, {{2 * 256 + 4, 1}, {2 * 256 + 5, 7}}), MakeRowRecord(38, 100)});
    struct Case {
        int32 source;
        int32 destination;
        bool copied;
    };
    // Numbers run from 1 to 12, so 0 and 13 are refused, as is copying a pattern onto itself. The
    // valid case comes last because it fills the pattern that the others must leave empty.
    for (Case c : {Case{3, 0, false}, Case{3, 3, false}, Case{0, 5, false}, Case{3, 13, false},
             Case{3, 5, true}}) {
        BMessage copy(kMsgDragPattern);
        copy.AddInt32("source", c.source);
        copy.AddInt32("destination", c.destination);
        Post(copy);
        // Number 5 is part 4, steps 1024 to 1279 of the row.
        std::vector<int8> steps = ModelSteps(0, 4);
        EXPECT_EQ(steps[4] == 1 && steps[5] == 7, c.copied) << c.source << " -> " << c.destination;
    }
    // A successful copy also switches the window to the destination.
    EXPECT_EQ(static_cast<BControl*>(Find("patternnrbutton"))->Value(), 5);
    {
        SongLocker lock(*song);
        EXPECT_EQ(song->fPattern->fActivePart, 4);
    }
    EXPECT_EQ(GridNote(0, 4), 1);
    BMessage missing(kMsgDragPattern);
    // Without a destination the message changes nothing, so number 5 stays shown.
    missing.AddInt32("source", 1);
    Post(missing);
    EXPECT_EQ(static_cast<BControl*>(Find("patternnrbutton"))->Value(), 5);
}

// The same step is set in the first two patterns; only the shown one may lose it, in the model as
// well as in the grid's own copy.
TEST_F(PatternWindowTest, TrashClearsTheShownPattern)
{
    LoadRows({MakeRowRecord(36, 100, {{4, 1}, {256 + 4, 1}})});
    Post(kMsgTrashPattern);
    EXPECT_EQ(ModelSteps(0, 0)[4], 0);
    EXPECT_EQ(ModelSteps(0, 1)[4], 1);
    EXPECT_EQ(GridNote(0, 4), 0);
}

TEST_F(PatternWindowTest, HelpAndWorkspacesGoToTheApplication)
{
    app->log.Clear();
    Post(kMsgHelp);
    Post(kMsgMoveToWorkspace);
    // The window handles its messages in order, so once the second has arrived the help request is
    // in the log too.
    ASSERT_TRUE(TestDesktop::WaitUntil([&] { return app->log.Count(kMsgMoveToWorkspace) == 1; }));
    EXPECT_EQ(app->log.Count(kMsgHelp), 1);
    // The default of -1 makes a missing field fail the comparison.
    EXPECT_EQ(app->log.Last(kMsgHelp).GetInt32("helppage", -1), 2);
    EXPECT_TRUE(app->log.Last(kMsgMoveToWorkspace).HasInt32("workspaces"));
}

TEST_F(PatternWindowTest, ClosingHidesOrQuits)
{
    // With another window shown (the palette stand-in, adopted as a
    // window of the program) the close box hides the window.
    app->AdoptWindow(paletteWindow);
    desktop.CloseBox(window);
    // The window hides on its own thread, so the state is polled, each time under the lock.
    ASSERT_TRUE(TestDesktop::WaitUntil([&] {
        bool hidden = false;
        Locked(Main(), [&] { hidden = window->IsHidden(); });
        return hidden;
    }));
}

TEST_F(PatternWindowTest, ClosingTheLastWindowOrWithShiftAsksToQuit)
{
    // The only window of the program: the application is asked.
    desktop.CloseBox(window);
    // TestApp counts the request and refuses it, so the window must still be there and visible
    // afterwards.
    ASSERT_TRUE(TestDesktop::WaitUntil([&] { return app->quitRequests == 1; }));
    // Starts as true, so the check fails unless the window's real state has been read.
    bool hidden = true;
    Locked(Main(), [&] { hidden = window->IsHidden(); });
    EXPECT_FALSE(hidden);
    // With Shift held it asks also while another window is shown.
    app->AdoptWindow(paletteWindow);
    // The palette now counts as another shown window, which without Shift would make the close box
    // hide this one.
    desktop.SetModifiers(B_SHIFT_KEY);
    desktop.CloseBox(window);
    desktop.SetModifiers(0);
    ASSERT_TRUE(TestDesktop::WaitUntil([&] { return app->quitRequests == 2; }));
    Locked(Main(), [&] { hidden = window->IsHidden(); });
    EXPECT_FALSE(hidden);
}

// A stored frame must win over the frame given to the constructor, but for position and width
// alone.
TEST_F(PatternWindowTest, StoredFrameGivesPositionAndWidth)
{
    EXPECT_TRUE(gPrefs.Lock());
    gPrefs.RemoveName("patternwindow_frame");
    gPrefs.AddRect("patternwindow_frame", BRect(10, 20, 810, 320));
    gPrefs.Unlock();
    auto* wide = new PatternWindow(BRect(0, 0, 643, 65));
    EXPECT_TRUE(gPrefs.Lock());
    // Removed as soon as the window exists, so a frame found at the end must have been stored by
    // the window itself.
    gPrefs.RemoveName("patternwindow_frame");
    gPrefs.Unlock();
    wide->Show();
    ASSERT_TRUE(desktop.WaitIdle());
    EXPECT_TRUE(wide->Lock());
    const float mb = wide->KeyMenuBar()->Bounds().bottom;
    EXPECT_EQ(wide->Frame().LeftTop(), BPoint(10, 20));
    // The width is 810 - 10 = 800. The stored height of 300 is not used: without rows the height
    // stays 65 plus the menu bar.
    EXPECT_EQ(wide->Bounds(), BRect(0, 0, 800, 65 + mb));
    EXPECT_EQ(wide->MainView()->Bounds().right, 800);
    // Quit needs the lock taken above and destroys the window, so the pointer must not be used
    // after this.
    wide->Quit();
    // The window stored its frame on the way out.
    EXPECT_TRUE(gPrefs.Lock());
    BRect stored;
    EXPECT_EQ(gPrefs.FindRect("patternwindow_frame", &stored), B_OK);
    gPrefs.RemoveName("patternwindow_frame");
    gPrefs.Unlock();
    EXPECT_EQ(stored.LeftTop(), BPoint(10, 20));
    EXPECT_EQ(stored.Width(), 800);
}
