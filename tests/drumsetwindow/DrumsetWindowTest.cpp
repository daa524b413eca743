// The Drumset window on the test desktop: the palette's sound, its
// arrangements (by height, by zoom, by screen), its menu and its closing.

#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>

#include "Alert.h"
#include "AppDefs.h"
#include "Button.h"
#include "MenuBar.h"
#include "DisplayServer.h"
#include "DrumsetWindowFixture.h"
#include "InterfaceDefs.h"
#include "MessageCodes.h"
#include "OS.h"
#include "Prefs.h"
#include "Screen.h"
#include "View.h"

using namespace drumset_window_test;

namespace {

// The palette holds the 60 keys 27 to 86, so key 39 is the thirteenth button. With six rows it
// heads the third column.
constexpr int32 kHandClap = 39;
// Both modifier sets name the general key and its left-hand twin together, the way a press on the
// left side of the keyboard reports them.
constexpr uint32 kCtrl = B_COMMAND_KEY | B_CONTROL_KEY | B_LEFT_CONTROL_KEY;
constexpr uint32 kShift = B_SHIFT_KEY | B_LEFT_SHIFT_KEY;
constexpr uint32 kKeyH = 0x41;
constexpr uint32 kKeyW = 0x28;
// The menu bar's titles.
constexpr int32 kKlangwerkMenu = 1;
constexpr int32 kWindowsMenu = 2;
constexpr int32 kHelpMenu = 3;

using Bytes = std::vector<uchar>;

// The expected window size for a row count.
float width_for(int32 rows)
{
    // Division rounded up, since a started column takes a full column's width: 7 rows give 60 / 7
    // = 8 with 4 keys over, so 9 columns, while 6 rows give exactly 10.
    int32 columns = 60 / rows + (60 % rows != 0 ? 1 : 0);
    // Six rows: 97 * 10 + 11 = 981. The 11 is there once, however many columns there are.
    return static_cast<float>(97 * columns + 11);
}

}   // namespace

// #pragma mark - Sound

TEST_F(DrumsetWindowTest, PressingAndReleasingHandClapSendsOffOnOff)
{
    // A press gives two events, a note-off and then a note-on for the same key, and the release
    // gives the closing note-off. The waits for 2 and then 3 events tie each gesture to its own
    // share.
    DrumsetWindow* window = OpenWindow();
    ASSERT_EQ(gMidiProducer->Consumer(), synth.get())
        << "the window links the producer to the synthesizer when it is made";
    BView* clap = Button(window, kHandClap);

    // Taken before the first gesture and again after the last event has arrived, so each stamp has
    // to fall between the two.
    bigtime_t before = system_time();
    desktop.MoveTo(clap, BPoint(40, 8));
    desktop.Press();
    ASSERT_TRUE(synth->WaitForEvents(2));
    desktop.Release();
    ASSERT_TRUE(synth->WaitForEvents(3));
    bigtime_t after = system_time();

    std::vector<ReceivedEvent> events = synth->Events();
    // An assertion rather than an expectation, because the lines below index three elements.
    ASSERT_EQ(events.size(), 3u);
    // Channel 10 is 9 on the wire; the master volume plays no part.
    EXPECT_EQ(events[0].bytes, (Bytes{0x89, kHandClap, 100}));
    // Status 0x99 is note-on (0x90) plus channel 9, and 0x89 is note-off on the same channel. The
    // key and the value 100 follow as data bytes.
    EXPECT_EQ(events[1].bytes, (Bytes{0x99, kHandClap, 100}));
    EXPECT_EQ(events[2].bytes, (Bytes{0x89, kHandClap, 100}));
    for (const ReceivedEvent& event : events) {
        EXPECT_GE(event.time, before);
        EXPECT_LE(event.time, after) << "stamped with the time of sending";
    }
}

TEST_F(DrumsetWindowTest, TheLinkCheckFindsASynthesizerThatComesLater)
{
    // With the consumer withdrawn and the producer disconnected, the window finds nothing to link
    // to when it is made. Any later link must therefore come from the repeated check.
    synth->Unregister();
    gMidiProducer->Disconnect();
    OpenWindow();
    EXPECT_EQ(gMidiProducer->Consumer(), nullptr);
    // It takes the name of the fixture's consumer but is registered only after the window is open.
    EndpointRef<RecordingConsumer> later(new RecordingConsumer("Klangwerk"));
    ASSERT_EQ(later->Register(), B_OK);
    EXPECT_TRUE(TestDesktop::WaitUntil([&] { return gMidiProducer->Consumer() == later.get(); }))
        << "the check runs every tenth of a second";
    // The producer is global while this consumer is local to the test, so the link is cut before
    // the consumer goes.
    gMidiProducer->Disconnect();
    later->Unregister();
}

// #pragma mark - Arrangement

TEST_F(DrumsetWindowTest, DefaultFrameOnA1024By768ScreenGivesSixRowsOfTen)
{
    // The default frame is only 4 high, far below one row, so the screen's width decides. Ten
    // columns need 981 pixels and fit into 1024, but twelve columns, for five rows, would need
    // 1175. Six rows is thus the lowest arrangement.
    DrumsetWindow* window = OpenWindow();
    EXPECT_EQ(Rows(window), 6);
    EXPECT_EQ(Columns(window), 10);
    BRect frame = Frame(window);
    EXPECT_EQ(frame.Width(), 981);
    EXPECT_EQ(frame.Height(), 17 * 6 + window->VerticalExtra());
    EXPECT_EQ(frame.LeftTop(), kDefaultFrame.LeftTop());
    // Keys run down the columns: 27..32 in the first, 33.. in the second.
    EXPECT_EQ(ButtonPosition(window, 27), BPoint(5, 5));
    // Key 32 is number 5 counted from 0: column 0, row 5, so y is 5 + 85 = 90.
    EXPECT_EQ(ButtonPosition(window, 32), BPoint(5, 5 + 17 * 5));
    EXPECT_EQ(ButtonPosition(window, 33), BPoint(5 + 97, 5));
    // Key 86 is number 59: 59 / 6 = 9 with 5 over, so column 9 and row 5, at (878, 90).
    EXPECT_EQ(ButtonPosition(window, 86), BPoint(5 + 97 * 9, 5 + 17 * 5));
    // Views belong to the window's thread, so their frames are read under its lock and compared
    // after it is released.
    EXPECT_TRUE(window->Lock());
    float menuBottom = window->KeyMenuBar()->Frame().bottom;
    BRect mainFrame = window->FindView("main")->Frame();
    window->Unlock();
    EXPECT_EQ(window->VerticalExtra(), static_cast<int32>(menuBottom) + 11);
    EXPECT_EQ(mainFrame.top, menuBottom + 1) << "the palette lies below the menu bar";
}

TEST_F(DrumsetWindowTest, ZoomCyclesThroughFullColumnsAndWraps)
{
    DrumsetWindow* window = OpenWindow();
    // The cycle below starts from this arrangement. A different one here would make each later
    // step look wrong, so the test stops.
    ASSERT_EQ(Rows(window), 6);
    // 60 rows do not fit 768 pixels: the cycle starts over with the
    // smallest arrangement that fits in width.
    const int32 cycle[] = {10, 12, 15, 20, 30, 6, 10};
    // The steps are the row counts that divide 60 evenly, so 7, 8 and 9 are passed over. 30 rows
    // take 510 pixels plus the extra height and still fit, whereas 60 rows would take 1020. The
    // second 10 shows that the cycle goes on after wrapping.
    for (int32 rows : cycle) {
        desktop.ZoomBox(window);
        EXPECT_EQ(Rows(window), rows);
        BRect frame = Frame(window);
        EXPECT_EQ(frame.Width(), width_for(rows)) << rows << " rows";
        EXPECT_EQ(frame.Height(), 17 * rows + window->VerticalExtra()) << rows << " rows";
    }
    // The cycle ended on 10 rows, where key 86 (number 59) falls into column 5, row 9, at (490,
    // 158).
    EXPECT_EQ(ButtonPosition(window, 86), BPoint(5 + 97 * 5, 5 + 17 * 9))
        << "10 rows: the last key ends the sixth column";
}

TEST_F(DrumsetWindowTest, ResizingByHandMovesInWholeRows)
{
    DrumsetWindow* window = OpenWindow();
    // Read once, because this part of the height is the same for each arrangement tested here.
    const int32 extra = window->VerticalExtra();
    // With rows of 17 pixels, 3 pixels too many for 8 rows fall back to 8. Four pixels short of 12
    // rows is 11 rows and 13 pixels, which goes up to 12.
    struct Case {
        float height;
        int32 rows;
    };
    // Heights between rows snap to the nearest whole row.
    const Case cases[] = {
        {17.0f * 7 + extra, 7},
        {17.0f * 8 + extra + 3, 8},
        {17.0f * 12 + extra - 4, 12},
    };
    for (const Case& c : cases) {
        // The width is passed on as it was, so the new width checked below has to come from the
        // window itself.
        desktop.UserResize(window, Frame(window).Width(), c.height);
        EXPECT_EQ(Rows(window), c.rows) << "height " << c.height;
        BRect frame = Frame(window);
        EXPECT_EQ(frame.Height(), 17 * c.rows + extra) << "height " << c.height;
        EXPECT_EQ(frame.Width(), width_for(c.rows)) << "height " << c.height;
    }
    desktop.UserResize(window, Frame(window).Width(), 17.0f * 7 + extra);
    EXPECT_EQ(Columns(window), 9) << "7 rows need 9 columns";
    // Key 86 is number 59: 59 / 7 = 8 with 3 over, so column 8 and row 3, at (781, 56).
    EXPECT_EQ(ButtonPosition(window, 86), BPoint(5 + 97 * 8, 5 + 17 * 3))
        << "the last column holds 4 buttons";
    // Too low for the columns the screen can take: the minimum height.
    desktop.UserResize(window, Frame(window).Width(), 17.0f * 2 + extra);
    // Two rows would need 30 columns, or 2921 pixels. The screen takes ten columns at most, which
    // leads back to six rows.
    EXPECT_EQ(Rows(window), 6);
}

TEST_F(DrumsetWindowTest, TheFrameComesBackAfterARestart)
{
    DrumsetWindow* window = OpenWindow();
    desktop.UserResize(window, Frame(window).Width(), 17.0f * 12 + window->VerticalExtra());
    desktop.UserMove(window, BPoint(300, 150));
    // Read after both the resize and the move, so size and position are compared together later.
    BRect kept = Frame(window);
    ASSERT_EQ(Rows(window), 12);
    // The window goes before the preferences are saved, so that what it leaves in them by its end
    // reaches the file.
    QuitWindow(window);
    EXPECT_TRUE(gPrefs.Lock());
    EXPECT_EQ(gPrefs.Save(), B_OK);
    // Emptying the preferences in memory first means that the values after Load can only come from
    // the file. The lock is held across saving, emptying and loading, which keeps the empty state
    // from other threads that take it.
    gPrefs.MakeEmpty();
    gPrefs.Load();
    gPrefs.Unlock();

    // The default frame alone would give six rows at (60, 60). Twelve rows at the moved position
    // show that the stored frame wins over the one passed in.
    DrumsetWindow* again = OpenWindow(kDefaultFrame);
    EXPECT_EQ(Frame(again), kept);
    EXPECT_EQ(Rows(again), 12);
    EXPECT_EQ(Columns(again), 5);
}

// #pragma mark - Screens

class SmallScreenTest : public DrumsetWindowTest {
protected:
    // Both edges of a BRect count, so this screen is 300 by 200 pixels.
    SmallScreenTest() : DrumsetWindowTest(BRect(0, 0, 299, 199)) {}
};

TEST_F(SmallScreenTest, AScreenThatHoldsNoArrangementEndsTheSearch)
{
    // 300 pixels take two columns, which need 30 rows: far too high for 200.
    DrumsetWindow* window = OpenWindow();
    // Two columns take 97 * 2 + 11 = 205 pixels and three would take 302, just too wide. The
    // height of 30 rows, 510 pixels and more, is accepted although it exceeds the screen.
    EXPECT_EQ(Rows(window), 30);
    EXPECT_EQ(Frame(window).Width(), 97 * 2 + 11);
    desktop.ZoomBox(window);
    EXPECT_EQ(Rows(window), 30) << "zoom finds nothing better and stops as well";
    // Even a single column needs 108 pixels and does not fit into 100, so the column count stops
    // at one instead of reaching zero.
    desktop.SetScreens({BRect(0, 0, 99, 99)});
    EXPECT_EQ(Rows(window), 60) << "narrower than one column: one column";
}

TEST_F(DrumsetWindowTest, AnotherScreenSizeRearrangesTheButtons)
{
    DrumsetWindow* window = OpenWindow();
    ASSERT_EQ(Rows(window), 6);
    // Six columns take 593 pixels and seven would take 690. The window has to rearrange by itself,
    // as nobody resizes it here.
    desktop.SetScreens({BRect(0, 0, 639, 479)});
    // 640 pixels hold 6 columns: 10 rows.
    EXPECT_EQ(Rows(window), 10);
    EXPECT_LE(Frame(window).Width(), 639);
}

// #pragma mark - Menu

TEST_F(DrumsetWindowTest, HelpWorkspacesAndAboutGoToTheApplication)
{
    DrumsetWindow* window = OpenWindow();
    desktop.PressKey(kKeyH, kCtrl, "h");
    ChooseFromMenu(window, kWindowsMenu, 3);   // Pattern, Song, Move all ...
    ChooseFromMenu(window, kHelpMenu, 3);      // Help, Documentation, About...
    // About is chosen last, so the test waits for it before looking at the two earlier messages.
    ASSERT_TRUE(TestDesktop::WaitUntil([&] { return app->log.Count(B_ABOUT_REQUESTED) == 1; }));

    BMessage help = app->log.Last(kMsgHelp);
    EXPECT_EQ(help.what, kMsgHelp);
    // The fallback of -1 differs from the expected page, so a message without the field fails
    // here.
    EXPECT_EQ(help.GetInt32("helppage", -1), 1);
    BMessage work = app->log.Last(kMsgMoveToWorkspace);
    EXPECT_EQ(work.what, kMsgMoveToWorkspace);
    // The window's workspace mask is read under its lock. The message must carry the same mask,
    // which tells the application where to move the other windows.
    EXPECT_TRUE(window->Lock());
    int32 workspaces = static_cast<int32>(window->Workspaces());
    window->Unlock();
    EXPECT_EQ(work.GetInt32("workspaces", -1), workspaces);
    // Ctrl+H accounts for the single help message. Choosing About must not add another.
    EXPECT_EQ(app->log.Count(kMsgHelp), 1);
}

TEST_F(DrumsetWindowTest, SettingsWithoutTheSynthesizerDoNothing)
{
    DrumsetWindow* window = OpenWindow();
    ChooseFromMenu(window, kKlangwerkMenu, 1);
    EXPECT_EQ(TestDesktop::ShownAlert(), nullptr);
    EXPECT_FALSE(IsHidden(window));
}

TEST_F(DrumsetWindowTest, StartLaunchesTheSynthesizerBySignature)
{
    // A desktop entry names the program for the signature; here it leaves
    // a mark instead of making sound.
    std::string mark = home / "launched";
    std::filesystem::create_directories(home / ".local/share/applications");
    // The stream is a temporary and closes at the end of this statement, so the entry is complete
    // on disk before the menu item is chosen.
    std::ofstream(home / ".local/share/applications/klangwerk.desktop")
        << "[Desktop Entry]\nType=Application\nName=Klangwerk\n"
        << "Exec=/usr/bin/touch " << mark << "\n"
        << "X-Application-Signature=application/x-vnd.kelvan-klangwerk\n";
    DrumsetWindow* window = OpenWindow();
    ChooseFromMenu(window, kKlangwerkMenu, 2);
    // The launched program runs as a process of its own, hence the wait for its mark.
    EXPECT_TRUE(TestDesktop::WaitUntil([&] { return std::filesystem::exists(mark); }));
    EXPECT_EQ(TestDesktop::ShownAlert(), nullptr);
}

TEST_F(DrumsetWindowTest, AFailedStartShowsTheStopAlert)
{
    // No program is known for the synthesizer's signature here.
    DrumsetWindow* window = OpenWindow();
    ChooseFromMenu(window, kKlangwerkMenu, 2);
    BAlert* alert = nullptr;
    // The condition also stores the alert it finds, and the rest of the test works with that
    // pointer.
    ASSERT_TRUE(TestDesktop::WaitUntil([&] { return (alert = TestDesktop::ShownAlert()) != nullptr; }));
    // Clicked only once it is on screen and in front.
    ASSERT_TRUE(TestDesktop::WaitUntil([&] {
        // A failed lock counts as not ready yet, and the wait tries again.
        if (!alert->Lock())
            return false;
        bool ready = !alert->IsHidden() && alert->IsActive();
        alert->Unlock();
        return ready;
    }));
    desktop.WaitIdle();
    EXPECT_STREQ(alert->Text(),
        "FATAL ERROR: I wasn't able to find and start Klangwerk. Is it not installed?");
    BButton* button = alert->ButtonAt(0);
    ASSERT_NE(button, nullptr);
    EXPECT_STREQ(button->Label(), "Ooops...");
    // No second button: the alert only informs and offers no choice.
    EXPECT_EQ(alert->ButtonAt(1), nullptr);
    desktop.Click(button, BPoint(5, 5));
    EXPECT_TRUE(TestDesktop::WaitUntil([] { return TestDesktop::ShownAlert() == nullptr; }));
    EXPECT_FALSE(AppEnded()) << "the program goes on";
}

// #pragma mark - Closing

TEST_F(DrumsetWindowTest, PlainCloseHidesWhileAnotherWindowIsShown)
{
    DrumsetWindow* window = OpenWindow();
    OpenOtherWindow();
    desktop.CloseBox(window);
    EXPECT_TRUE(IsHidden(window));
    // Hiding is the window's own affair. The application is asked only when the program might end.
    EXPECT_EQ(app->quitChecks.load(), 0);
    EXPECT_FALSE(AppEnded());
}

TEST_F(DrumsetWindowTest, ShiftCloseQuitsTheProgram)
{
    DrumsetWindow* window = OpenWindow();
    OpenOtherWindow();
    // Shift has to be down before the close box is clicked, and is let go afterwards so that it
    // does not colour later input.
    desktop.SetModifiers(kShift);
    desktop.CloseBox(window);
    desktop.SetModifiers(0);
    EXPECT_TRUE(TestDesktop::WaitUntil([this] { return AppEnded(); }));
    EXPECT_EQ(app->quitChecks.load(), 1) << "the application was asked to quit";
    EXPECT_FALSE(IsHidden(window)) << "the window itself stays until the program ends";
}

TEST_F(DrumsetWindowTest, ClosingTheLastWindowAsksTheApplication)
{
    DrumsetWindow* window = OpenWindow();
    // The refusal is set before the key press, because the answer is needed as soon as the window
    // asks.
    app->agreesToQuit = false;
    desktop.PressKey(kKeyW, kCtrl, "w");
    EXPECT_EQ(app->quitChecks.load(), 1);
    EXPECT_FALSE(IsHidden(window)) << "the application said no: the window stays";
    EXPECT_FALSE(AppEnded());

    app->agreesToQuit = true;
    desktop.CloseBox(window);
    // The count goes on from the refused attempt, so 2 means that each of the two gestures asked
    // exactly once.
    EXPECT_EQ(app->quitChecks.load(), 2);
    EXPECT_TRUE(TestDesktop::WaitUntil([this] { return AppEnded(); }));
}

TEST_F(DrumsetWindowTest, TheWindowIsNotHeldWhileTheApplicationAsksAboutQuitting)
{
    // The question may be an alert that stays up for minutes; a window that
    // held its lock meanwhile would freeze, and would deadlock an
    // application thread that walks the windows.
    DrumsetWindow* window = OpenWindow();
    app->agreesToQuit = false;
    // Set before the close box is clicked, as the application tries this window's lock during the
    // quit check itself.
    app->freeWhileAsked = window;
    desktop.CloseBox(window);
    ASSERT_TRUE(TestDesktop::WaitUntil([this] { return app->quitChecks.load() == 1; }));
    EXPECT_FALSE(app->windowWasHeld.load());
    // Cleared before the application agrees to quit, so that a later quit check no longer reaches
    // for this window's lock.
    app->freeWhileAsked = nullptr;
    app->agreesToQuit = true;
}

TEST_F(DrumsetWindowTest, Screenshot)
{
    DrumsetWindow* window = OpenWindow();
    std::string path = std::string(TBX_BINARY_DIR) + "/drumset-window.png";
    // The picture is written for people to look at. Only the writing is checked, not the pixels.
    EXPECT_TRUE(TestDesktop::WritePng(desktop.WindowPixels(window), path)) << path;
}
