// The Song window: its layout and pictures, the speed and volume displays
// driving the song, the full update from the song, the Enter key, the
// transport broadcasts, the menu commands it passes on, closing and where
// it places itself.

#include "SongWindowSupport.h"

#include <cmath>

#include "AppDefs.h"
#include "Bitmap.h"
#include "DisplayButton.h"
#include "FileMenu.h"
#include "Knob.h"
#include "MenuBar.h"
#include "MenuItem.h"
#include "MessageCodes.h"
#include "PlayButton.h"
#include "PlayListField.h"
#include "Prefs.h"
#include "SongWindow.h"
#include "Ticker.h"

using namespace songwindow_test;

namespace {

// Key codes of the same kind as B_ENTER_KEY, not characters, since the test desktop presses keys
// rather than typing text.
constexpr uint32 kSpaceKey = 0x5e;
constexpr uint32 kHKey = 0x41;

// Builds the window for each test and offers helpers that take the lock of whatever they read: the
// window, a control or the song.
class SongWindowLayoutTest : public SongWindowTest {
protected:
    void SetUp() override
    {
        SongWindowTest::SetUp();
        MakeWindow();
        EXPECT_TRUE(window->Lock());
        // A rect's bottom is inclusive, so the bar covers rows 0 to menuHeight and the next free
        // row is menuHeight + 1.
        menuHeight = window->KeyMenuBar()->Bounds().bottom;
        window->Unlock();
    }

    // Gives the frame in the parent view's coordinates. An unknown name yields a default, invalid
    // BRect, so the comparison in the test fails instead of a null view being used.
    BRect FrameOf(const char* name)
    {
        BRect frame;
        EXPECT_TRUE(window->Lock());
        if (BView* view = window->FindView(name))
            frame = view->Frame();
        window->Unlock();
        return frame;
    }

    int32 DisplayValue(DisplayButton* display)
    {
        int32 value = -1;
        Locked(display, [&] { value = display->Value(); });
        return value;
    }

    float Volume()
    {
        SongLocker lock(*song);
        return song->fVolume;
    }

    // Drags the display's knob up (dy < 0) or down by dy pixels, at most ten.
    void TurnKnob(DisplayButton* display, float dy)
    {
        BView* knob = display->ChildAt(0);
        desktop.MoveTo(knob, BPoint(9, 9));
        // The move is measured from where the pointer really landed. One pixel is one step: dy =
        // -5 takes the speed from 200 to 205, dy = 3 takes it from 205 to 202.
        BPoint anchor = desktop.PointerPosition();
        desktop.Press();
        // The knob holds the pointer at the press point.
        desktop.MoveTo(anchor + BPoint(0, dy));
        desktop.Release();
    }

    float menuHeight = 0;
};

TEST_F(SongWindowLayoutTest, ViewsSitWhereTheWindowPutsThem)
{
    EXPECT_TRUE(window->Lock());
    EXPECT_STREQ(window->Title(), "Song");
    // The content is 287 by 121 and the window grows downwards by the menu bar: 100 + 121 +
    // menuHeight.
    EXPECT_EQ(window->Frame(), BRect(100, 100, 387, 221 + menuHeight));
    EXPECT_NE(window->Flags() & B_NOT_RESIZABLE, 0u);
    EXPECT_NE(window->Flags() & B_NOT_ZOOMABLE, 0u);
    BMenuBar* bar = window->KeyMenuBar();
    ASSERT_EQ(bar->CountItems(), 3);
    EXPECT_STREQ(bar->ItemAt(0)->Label(), "File");
    EXPECT_STREQ(bar->ItemAt(1)->Label(), "Windows");
    EXPECT_STREQ(bar->ItemAt(2)->Label(), "?");
    EXPECT_FALSE(bar->SubmenuAt(1)->ItemAt(1)->IsEnabled()) << "the Song item of its own Windows menu";
    window->Unlock();
    EXPECT_GT(menuHeight, 10);

    const float m = menuHeight;
    // Toolbar and main view share row m + 28, which leaves 27 rows to the toolbar alone, exactly
    // the height of its background tile.
    EXPECT_EQ(FrameOf("toolbar"), BRect(0, m + 1, 287, m + 28));
    EXPECT_EQ(FrameOf("main"), BRect(0, m + 28, 287, 121 + m));
    EXPECT_EQ(FrameOf("playlistfield"), BRect(4, 4, 283, 89));
    EXPECT_EQ(FrameOf("play"), BRect(10, 0, 34, 25));
    EXPECT_EQ(FrameOf("speed"), BRect(100, 0, 153, 25));
    EXPECT_EQ(FrameOf("volume"), BRect(200, 0, 253, 25));
    // Nothing has been read from the song yet. These are the controls' starting values, which is
    // why later tests post kMsgFullUpdate before they look at speed or volume.
    EXPECT_FALSE(PlayEnabled());
    EXPECT_EQ(DisplayValue(speed), 40);
    EXPECT_EQ(DisplayValue(volume), 0);
}

TEST_F(SongWindowLayoutTest, BackgroundsAreTiledAndThePlaylistSitsInAWhiteWell)
{
    std::unique_ptr<BBitmap> toolbarPicture(App::FetchResourceBitmap("toolbar_hg"));
    TestImage tile = TestDesktop::BitmapPixels(toolbarPicture.get());
    ASSERT_EQ(tile.width, 32);
    ASSERT_EQ(tile.height, 27);
    BView* toolbar = window->FindView("toolbar");
    TestImage strip = desktop.ViewPixels(toolbar, BRect(0, 0, 287, 26));
    // Between the play button and the speed display, and right of the volume.
    for (int32 y = 0; y < 27; y++)
        for (int32 x : {36, 50, 63, 64, 98, 256, 287})
            ASSERT_TRUE(near_rgb(strip.At(x, y), tile.At(x % 32, y % 27)))
                << "toolbar (" << x << ", " << y << "): " << describe(strip.At(x, y));

    TestImage hg = TestDesktop::BitmapPixels(app->Background());
    ASSERT_GT(hg.width, 0);
    BView* main = window->FindView("main");
    TestImage back = desktop.ViewPixels(main, main->Bounds());
    // The playlist field covers rows 4 to 89 of the main view, so these are the rows just above
    // and below it, where the tiles show across the full width.
    for (int32 y : {0, 1, 2, 3, 90, 91, 92, 93})
        for (int32 x = 0; x < 288; x++)
            ASSERT_TRUE(near_rgb(back.At(x, y), hg.At(x % hg.width, y % hg.height)))
                << "main (" << x << ", " << y << "): " << describe(back.At(x, y));

    // The well: black rim with round corners, two grey shades along the
    // top and the left, white inside.
    TestImage well = desktop.ViewPixels(field, field->Bounds());
    const rgb_color black = {0, 0, 0, 255}, white = {255, 255, 255, 255};
    const rgb_color outer = {195, 195, 195, 255}, inner = {225, 225, 225, 255};
    struct Pixel {
        int32 x, y;
        rgb_color color;
    };
    // The field is 280 by 86 pixels, so its rim lies at x 0 and 279 and y 0 and 85. The outer
    // shade runs the whole length inside the rim, down to (1, 84) and across to (278, 1). The
    // inner one stops a pixel earlier, at (2, 83) and (277, 2), with white beyond it.
    const Pixel pixels[] = {{0, 40, black}, {279, 40, black}, {140, 0, black}, {140, 85, black},
        {1, 40, outer}, {140, 1, outer}, {2, 40, inner}, {140, 2, inner}, {3, 40, white},
        {140, 3, white}, {278, 40, white}, {140, 84, white}, {1, 84, outer}, {278, 1, outer},
        {2, 83, inner}, {2, 84, white}, {277, 2, inner}, {278, 2, white}, {3, 83, white}};
    for (const Pixel& p : pixels)
        EXPECT_TRUE(near_rgb(well.At(p.x, p.y), p.color))
            << "field (" << p.x << ", " << p.y << "): " << describe(well.At(p.x, p.y));
    // The corner pixel itself lies outside the rounded rim: the background.
    EXPECT_TRUE(near_rgb(well.At(0, 0), back.At(4, 4))) << describe(well.At(0, 0));

    // Slot 1 is passed as the active one and gets a star. The other star is on slot 4, the first
    // empty one after the last entry.
    SetPlayList({1, 12, 7, 3}, 1);
    EXPECT_EQ(Faces(6), "1 12* 7 3 -* -");
    for (int32 i = 6; i < 64; i++)
        ASSERT_EQ(SlotFace(i), "-") << "slot " << i;
    Screenshot(window, "playlist");
    Screenshot(window, "playlist-zoomed", 4);
}

TEST_F(SongWindowLayoutTest, SpeedDisplayDrivesTheSongAndItsTickerAtTheNextTick)
{
    Post(kMsgFullUpdate);
    EXPECT_EQ(DisplayValue(speed), 200);
    TurnKnob(speed, -5);
    EXPECT_EQ(DisplayValue(speed), 205);
    {
        SongLocker lock(*song);
        EXPECT_EQ(song->fSpeed, 205);
    }
    // Pattern playback of an empty song: the clock runs, nothing sounds.
    app->PostMessage(kMsgPlayPattern);
    // A beat has 16 steps, so a step lasts 60000000 / 16 / speed microseconds: 18292 at speed 205
    // and 18564 at 202. The ticker changes only while it runs, so the test waits instead of
    // comparing at once.
    EXPECT_TRUE(TestDesktop::WaitUntil([&] { return song->fTicker->Delay() == 3750000 / 205; }));
    TurnKnob(speed, 3);
    EXPECT_TRUE(TestDesktop::WaitUntil([&] { return song->fTicker->Delay() == 3750000 / 202; }));
    app->PostMessage(kMsgStop);
    EXPECT_TRUE(desktop.WaitIdle());
}

TEST_F(SongWindowLayoutTest, VolumeDisplayShowsTheSongsStepAndLeavesItExact)
{
    struct Case {
        float volume;
        int32 shown;
    };
    // The display counts in steps of 1/127, so every volume here lies exactly on a step.
    const Case cases[] = {{1.0f, 127}, {64 / 127.0f, 64}, {0.0f, 0}, {1 / 127.0f, 1}};
    for (const Case& c : cases) {
        {
            SongLocker lock(*song);
            song->fVolume = c.volume;
        }
        Post(kMsgFullUpdate);
        EXPECT_EQ(DisplayValue(volume), c.shown) << c.volume;
        // The floats are compared exactly: a step converted back as n / 127.0f must give the same
        // bits, or merely showing a song would change it.
        EXPECT_EQ(Volume(), c.volume) << "the display's report leaves the song's volume";
    }
    // A volume between two steps shows the nearer one and becomes it.
    {
        SongLocker lock(*song);
        // 0.5 * 127 is 63.5, which rounds to step 64, and the song then holds 64 / 127.
        song->fVolume = 0.5f;
    }
    Post(kMsgFullUpdate);
    EXPECT_EQ(DisplayValue(volume), 64);
    EXPECT_EQ(Volume(), 64 / 127.0f);

    TurnKnob(volume, 3);
    EXPECT_EQ(DisplayValue(volume), 61);
    EXPECT_EQ(Volume(), 61 / 127.0f);
}

TEST_F(SongWindowLayoutTest, FullUpdateFillsPlaylistAndPlayButtonFromTheSong)
{
    {
        SongLocker lock(*song);
        song->SetSpeed(333);
        // Entries are stored from zero and shown from one, so 4 and 0 appear as 5 and 1.
        // fLastEntry is the index of the last used slot, not a count.
        song->SetPlayListEntry(0, 4);
        song->SetPlayListEntry(1, 0);
        song->fLastEntry = 1;
        song->fActiveNr = 1;
    }
    Post(kMsgFullUpdate);
    EXPECT_EQ(DisplayValue(speed), 333);
    EXPECT_EQ(Faces(3), "5 1* -*");
    EXPECT_TRUE(PlayEnabled());

    // In stop mode when the next song comes, and that one is empty.
    Post(kMsgPlaySong);
    EXPECT_TRUE(PlayInStopMode());
    {
        SongLocker lock(*song);
        song->Init();
    }
    Post(kMsgFullUpdate);
    EXPECT_EQ(Faces(2), "-* -");
    EXPECT_FALSE(PlayEnabled());
    EXPECT_FALSE(PlayInStopMode());
}

// Adds an active window to the layout fixture, because key presses go to the active window.
class SongWindowKeysTest : public SongWindowLayoutTest {
protected:
    void SetUp() override
    {
        SongWindowLayoutTest::SetUp();
        EXPECT_TRUE(window->Lock());
        window->Activate();
        window->Unlock();
        // Activation passes through the window's own thread, so it must have settled before the
        // first key is pressed.
        EXPECT_TRUE(desktop.WaitIdle());
    }
};

TEST_F(SongWindowKeysTest, EnterPressesThePlayButtonOnceAndReleasingReleasesIt)
{
    for (uint32 key : {uint32(B_ENTER_KEY), uint32(B_KEYPAD_ENTER_KEY)}) {
        SCOPED_TRACE(key);
        app->log.Clear();
        // Filling the list first makes the button go from enabled to disabled, so the silence
        // below comes from emptying the list.
        SetPlayList({2});
        // Disabled while the playlist is empty: nothing at all.
        SetPlayList({});
        desktop.HoldKey(key, 3);
        EXPECT_TRUE(app->log.Messages().empty());

        SetPlayList({2});
        desktop.KeyDown(key);
        EXPECT_EQ(app->log.Codes(), std::vector<uint32>{kMsgPlaySong});
        EXPECT_TRUE(PlayInStopMode()) << "the application's broadcast came back";
        Locked(play, [&] { EXPECT_EQ(play->Value(), 1) << "held down"; });
        desktop.KeyUp(key);
        Locked(play, [&] { EXPECT_EQ(play->Value(), 0) << "released"; });

        // Held with auto-repeats: one press, one command.
        app->log.Clear();
        // The button is in stop mode now, so the same key sends kMsgStop. That also puts it back
        // to play mode, where the round for the second key has to begin.
        desktop.HoldKey(key, 4);
        EXPECT_EQ(app->log.Codes(), std::vector<uint32>{kMsgStop});
        Locked(play, [&] { EXPECT_EQ(play->Value(), 0); });
        EXPECT_FALSE(PlayInStopMode());
    }
    app->log.Clear();
    // The playlist still holds an entry and the button is enabled, so only the choice of key can
    // explain the silence.
    desktop.PressKey(kSpaceKey);
    EXPECT_TRUE(app->log.Messages().empty()) << "other keys do nothing";
}

TEST_F(SongWindowLayoutTest, TransportBroadcastsTurnTheButtonAndTheTimer)
{
    SetPlayList({1, 2, 3});
    Post(kMsgPlaySong);
    EXPECT_TRUE(PlayInStopMode());
    // The timer shows what playback does to the active entry.
    {
        SongLocker lock(*song);
        // The field is changed without any message to the window, so only the running timer can
        // bring the star to the new slot.
        song->fActiveNr = 2;
    }
    EXPECT_TRUE(TestDesktop::WaitUntil([&] { return SlotFace(2) == "3*"; }));
    // Pattern playback turns the button back but leaves the timer.
    Post(kMsgPlayPattern);
    EXPECT_FALSE(PlayInStopMode());
    {
        SongLocker lock(*song);
        song->fActiveNr = 0;
    }
    EXPECT_TRUE(TestDesktop::WaitUntil([&] { return SlotFace(0) == "1*"; }));
    EXPECT_EQ(SlotFace(2), "3");

    Post(kMsgPlaySong);
    Post(kMsgStop);
    EXPECT_FALSE(PlayInStopMode());
    {
        SongLocker lock(*song);
        // Playback has been stopped, so this change becomes visible only through the redraw that
        // the next kMsgStop makes.
        song->fActiveNr = 1;
    }
    Post(kMsgStop);   // stopping redraws once more
    EXPECT_EQ(Faces(3), "1 2* 3");
    {
        SongLocker lock(*song);
        song->fActiveNr = 2;
    }
    // No timer now: the picture stays as it was.
    EXPECT_TRUE(desktop.WaitIdle());
    // A timer left running would have 150 ms to move the star to slot 2. The second WaitIdle lets
    // such a redraw finish before the faces are read.
    snooze(150000);
    EXPECT_TRUE(desktop.WaitIdle());
    EXPECT_EQ(Faces(3), "1 2* 3");
}

TEST_F(SongWindowLayoutTest, MenuCommandsGoToTheApplicationWithTheWindowsData)
{
    EXPECT_TRUE(window->Lock());
    // The Command-H shortcut reaches this window's menu only while the window is active.
    window->Activate();
    window->Unlock();
    EXPECT_TRUE(desktop.WaitIdle());
    desktop.PressKey(kHKey, B_COMMAND_KEY);   // Help
    std::vector<BMessage> help = AppMessages(kMsgHelp);
    ASSERT_EQ(help.size(), 1u);
    EXPECT_EQ(help[0].GetInt32("helppage", -1), 3);

    Post(kMsgMoveToWorkspace);
    std::vector<BMessage> work = AppMessages(kMsgMoveToWorkspace);
    ASSERT_EQ(work.size(), 1u);
    EXPECT_TRUE(window->Lock());
    // The message carries the workspace mask as a signed int32, while Workspaces() is unsigned,
    // hence the cast.
    EXPECT_EQ(uint32(work[0].GetInt32("workspaces", 0)), window->Workspaces());
    window->Unlock();

    EXPECT_TRUE(gPrefs.Lock());
    // Old entries go first, so that the submenu rebuilt after kMsgRecentFilesChanged holds exactly
    // the two added here.
    gPrefs.RemoveName("recentfiles");
    gPrefs.AddString("recentfiles", "/tmp/one.tbx");
    gPrefs.AddString("recentfiles", "/tmp/two.tbx");
    gPrefs.Unlock();
    Post(kMsgRecentFilesChanged);
    EXPECT_TRUE(window->Lock());
    BMenu* file = window->KeyMenuBar()->SubmenuAt(0);
    BMenuItem* open = file != nullptr ? file->FindItem("Open...") : nullptr;
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(open->Submenu()->CountItems(), 2);
    window->Unlock();
    EXPECT_TRUE(gPrefs.Lock());
    gPrefs.RemoveName("recentfiles");
    gPrefs.Unlock();
}

TEST_F(SongWindowLayoutTest, ClosingHidesUnlessItIsTheLastWindowOrShiftIsHeld)
{
    // With a second window visible, closing this one only hides it and the application is not
    // asked to quit.
    ShowNumberWindow();
    auto hidden = [](BWindow* w) {
        EXPECT_TRUE(w->Lock());
        bool h = w->IsHidden();
        w->Unlock();
        return h;
    };
    desktop.CloseBox(window);
    EXPECT_TRUE(hidden(window));
    EXPECT_EQ(app->quitRequests.load(), 0);

    EXPECT_TRUE(window->Lock());
    window->Show();
    window->Unlock();
    EXPECT_TRUE(numbers->Lock());
    // The number window still exists but is hidden, which is enough to make the song window the
    // last one.
    numbers->Hide();
    numbers->Unlock();
    EXPECT_TRUE(desktop.WaitIdle());
    desktop.CloseBox(window);
    // The request is handled in the application's thread, so the counter may rise only after
    // CloseBox returns.
    EXPECT_TRUE(TestDesktop::WaitUntil([&] { return app->quitRequests.load() == 1; }));
    EXPECT_FALSE(hidden(window)) << "the application said no";

    EXPECT_TRUE(numbers->Lock());
    // With the other window visible again, only the Shift key can cause the second quit request.
    numbers->Show();
    numbers->Unlock();
    EXPECT_TRUE(desktop.WaitIdle());
    desktop.SetModifiers(B_SHIFT_KEY);
    desktop.CloseBox(window);
    desktop.SetModifiers(0);
    EXPECT_TRUE(TestDesktop::WaitUntil([&] { return app->quitRequests.load() == 2; }));
    EXPECT_FALSE(hidden(window));
}

TEST_F(SongWindowLayoutTest, StoredFrameMovesButDoesNotResizeAndIsWrittenBack)
{
    EXPECT_TRUE(gPrefs.Lock());
    // The stored rect is 400 by 400, but only its corner is used: the window keeps 287 by 121 plus
    // the menu bar, ending at 587 and 321 + menuHeight.
    gPrefs.AddRect("songwindow_frame", BRect(300, 200, 700, 600));
    gPrefs.Unlock();
    auto* moved = new SongWindow(BRect(10, 10, 297, 131));
    EXPECT_EQ(moved->Frame(), BRect(300, 200, 587, 321 + menuHeight));
    moved->MoveTo(320, 240);
    EXPECT_TRUE(moved->Lock());
    // Quit needs the window locked and destroys it, so moved must not be used afterwards. The
    // frame has to be in gPrefs by the time it returns.
    moved->Quit();
    EXPECT_TRUE(gPrefs.Lock());
    BRect stored;
    EXPECT_EQ(gPrefs.FindRect("songwindow_frame", &stored), B_OK);
    EXPECT_EQ(gPrefs.FindRect("songwindow_frame", 1, &stored), B_BAD_INDEX) << "replaced, not added";
    // The failed lookup was given the same variable, so the rect is fetched once more.
    gPrefs.FindRect("songwindow_frame", &stored);
    gPrefs.Unlock();
    EXPECT_EQ(stored, BRect(320, 240, 607, 361 + menuHeight));
}

TEST_F(SongWindowLayoutTest, WindowNearTheScreensBottomMovesUpByTheMenuBar)
{
    // The screen's bottom row is 767; the grown window may end at 757.
    const float m = menuHeight;
    struct Case {
        float top;
        float expectedTop;
    };
    // The first window ends exactly at 757 and stays. One pixel lower it moves up by the bar's
    // height. The third shows that this is a fixed shift and not a clamp: from 700 it still moves
    // by m only and ends at 821, below the screen.
    const Case cases[] = {{757 - 121 - m, 757 - 121 - m}, {758 - 121 - m, 758 - 121 - 2 * m},
        {700, 700 - m}};
    for (const Case& c : cases) {
        auto* placed = new SongWindow(BRect(50, c.top, 337, c.top + 121));
        EXPECT_EQ(placed->Frame().top, c.expectedTop) << "built at " << c.top;
        EXPECT_EQ(placed->Frame().Height(), 121 + m);
        EXPECT_TRUE(placed->Lock());
        placed->Quit();
        // It stored its frame, which the next one would take.
        EXPECT_TRUE(gPrefs.Lock());
        gPrefs.RemoveName("songwindow_frame");
        gPrefs.Unlock();
    }
}

}   // namespace
