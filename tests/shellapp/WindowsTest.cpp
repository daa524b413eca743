// The window services and the shared menus: showing windows by number,
// the last visible window, keeping windows on screen, workspaces, the
// transport commands, the recent-files submenu, the help pages in the
// browser and the About box.

#include <gtest/gtest.h>

#include "AboutWindow.h"
#include "Bitmap.h"
#include "BoundedWait.h"
#include "BrowserLauncher.h"
#include "Button.h"
#include "Handler.h"
#include "ShellTestSupport.h"
#include "SongFile.h"

using namespace shell_test;

namespace {

// A window that keeps what reaches it.
class RecordingWindow : public BWindow {
public:
    RecordingWindow(BRect frame, const char* title) : BWindow(frame, title, B_TITLED_WINDOW, 0) {}
    void MessageReceived(BMessage* message) override
    {
        // System messages, such as those for activation, come at times a test cannot foresee.
        // Leaving them out lets a test rely on the first entry of the log. The base class still
        // gets every message, so the window behaves as usual.
        if (!is_system_code(message->what))
            log.Add(*message);
        BWindow::MessageReceived(message);
    }
    MessageLog log;
};

// A test application with three plain windows in the program's order and
// its loop in a thread.
struct ThreeWindows {
    // Members are built in this order: the folders and the desktop have to exist before the
    // application, and the application before the windows. The thread comes last and stays empty
    // until the constructor body starts it.
    UserFolders folders;
    TestDesktop desktop;
    App app{App::kNoStartUp};
    RecordingWindow* drumset = new RecordingWindow(BRect(7, 26, 500, 60), "Drumset");
    RecordingWindow* pattern = new RecordingWindow(BRect(7, 100, 650, 165), "Pattern");
    // The title carries a path after "Song:", as with an opened file, so a search for the exact
    // title "Song" would not match it.
    RecordingWindow* song = new RecordingWindow(BRect(665, 100, 952, 221), "Song:  /songs/with a path");
    std::thread loop;

    ThreeWindows()
    {
        for (BWindow* window : {static_cast<BWindow*>(drumset), static_cast<BWindow*>(pattern),
                 static_cast<BWindow*>(song)}) {
            // The windows are adopted in the order Drumset, Pattern, Song and before the loop
            // runs, so the application knows all three when it handles its first message.
            app.AdoptWindow(window);
            window->Show();
        }
        // Run() returns only when the application quits, so it gets a thread of its own and the
        // test can go on in this one.
        loop = std::thread([this] { app.Run(); });
        desktop.WaitIdle();
    }
    ~ThreeWindows()
    {
        // The loop is joined before anything is destroyed, so the application's thread can no
        // longer reach the song or the windows. The three windows are ended here, so a test must
        // not quit them itself; further windows that a test creates are the test's to quit.
        app.PostMessage(B_QUIT_REQUESTED);
        loop.join();
        // As in the program, the song goes after the application's loop.
        if (gSong != nullptr && gSong->Lock()) {
            // The global is cleared before Quit() destroys the song, so it never points to a dead
            // one. The lock taken in the condition is the one Quit() needs. Tests without a song
            // skip this.
            Song* model = gSong;
            gSong = nullptr;
            model->Quit();
        }
        for (BWindow* window : {static_cast<BWindow*>(drumset), static_cast<BWindow*>(pattern),
                 static_cast<BWindow*>(song)}) {
            EXPECT_TRUE(window->Lock());
            window->Quit();
        }
    }
    // Hide() and Show() calls nest in a window, so they are made only when the state really
    // changes; two calls with the same value leave the count as it was. The lock is released
    // before WaitIdle(), so that the window's thread can do its work meanwhile.
    void SetHidden(BWindow* window, bool hidden)
    {
        EXPECT_TRUE(window->Lock());
        if (hidden && !window->IsHidden())
            window->Hide();
        else if (!hidden && window->IsHidden())
            window->Show();
        window->Unlock();
        desktop.WaitIdle();
    }
};

// The recent files hang in a submenu on the "Open..." item itself. The labels are copied under the
// window's lock, since an update of the menu may replace the items afterwards.
std::vector<std::string> RecentLabels(MenuWindow* window)
{
    std::vector<std::string> labels;
    EXPECT_TRUE(window->Lock());
    BMenu* recent = window->Files()->FindItem("Open...")->Submenu();
    for (int32 i = 0; i < recent->CountItems(); i++)
        labels.emplace_back(recent->ItemAt(i)->Label());
    window->Unlock();
    return labels;
}

// Replaces the whole list; the order given is the order in the menu, and an empty vector leaves
// the name absent. Menus that already exist show the change only after UpdateRecentFiles().
void SetRecentFiles(const std::vector<std::string>& paths)
{
    EXPECT_TRUE(gPrefs.Lock());
    gPrefs.RemoveName("recentfiles");
    for (const std::string& path : paths)
        gPrefs.AddString("recentfiles", path.c_str());
    gPrefs.Unlock();
}

}   // namespace

TEST(Windows, ShowWindowFindsEachWindowByTheBeginningOfItsTitle)
{
    ThreeWindows three;
    three.SetHidden(three.song, true);
    EXPECT_TRUE(three.song->Lock());
    // Song is now hidden and minimized at once, so a single ShowWindow() has to undo both and
    // activate it. Drumset is hidden as well, to show that just the window asked for comes back.
    three.song->Minimize(true);
    three.song->Unlock();
    three.SetHidden(three.drumset, true);
    three.app.ShowWindow(kSongWindowNumber);
    three.desktop.WaitIdle();
    EXPECT_TRUE(IsShown(three.song));
    EXPECT_TRUE(three.song->Lock());
    EXPECT_FALSE(three.song->IsMinimized());
    EXPECT_TRUE(three.song->IsActive());
    three.song->Unlock();
    EXPECT_FALSE(IsShown(three.drumset));

    // Numbers outside the three do nothing.
    three.app.ShowWindow(3);
    three.app.ShowWindow(-1);
    three.desktop.WaitIdle();
    EXPECT_FALSE(IsShown(three.drumset));
    three.app.ShowWindow(kDrumsetWindowNumber);
    three.desktop.WaitIdle();
    EXPECT_TRUE(IsShown(three.drumset));
    // Showing a shown window once more keeps one Hide() enough to hide it.
    three.app.ShowWindow(kDrumsetWindowNumber);
    three.SetHidden(three.drumset, true);
    EXPECT_FALSE(IsShown(three.drumset));
}

// The answer is true with exactly one window shown: three and two give false, one gives true, and
// none gives false again.
TEST(Windows, IsLastWindowCountsTheShownWindows)
{
    ThreeWindows three;
    EXPECT_FALSE(three.app.IsLastWindow());
    three.SetHidden(three.drumset, true);
    EXPECT_FALSE(three.app.IsLastWindow());
    three.SetHidden(three.song, true);
    EXPECT_TRUE(three.app.IsLastWindow());
    // Asked from the last window's own thread, with its lock held.
    bool answer = false;
    // The question has to be answered although the lock of the one shown window is taken. The
    // answer is kept in a variable and checked after the lock is released.
    EXPECT_TRUE(three.pattern->Lock());
    answer = three.app.IsLastWindow();
    three.pattern->Unlock();
    EXPECT_TRUE(answer);
    three.SetHidden(three.pattern, true);
    EXPECT_FALSE(three.app.IsLastWindow());
}

TEST(Windows, VisibleFrameMovesAFrameOntoTheScreenOnEverySide)
{
    const BRect screen(0, 0, 1023, 767);
    struct Case {
        BRect frame;
        BPoint expected;
    };
    // A frame keeps its size and is shifted by what sticks out. Edges are inclusive: 900 to 1199
    // has a width of 299, so its left edge becomes 1023 - 299 = 724, and 700 to 899 has a height
    // of 199, so its top becomes 767 - 199 = 568.
    const Case cases[] = {
        {BRect(100, 100, 399, 299), BPoint(100, 100)},      // inside: unchanged
        {BRect(900, 100, 1199, 299), BPoint(724, 100)},     // off to the right
        {BRect(-250, 100, 49, 299), BPoint(0, 100)},        // off to the left
        {BRect(100, -80, 399, 119), BPoint(100, 0)},        // off the top
        {BRect(100, 700, 399, 899), BPoint(100, 568)},      // off the bottom
        {BRect(2000, 2000, 2299, 2199), BPoint(724, 568)},  // far beyond a corner
        {BRect(-50, 10, 1199, 99), BPoint(0, 10)},          // wider than the screen
        {BRect(10, 300, 99, 1300), BPoint(10, 0)},          // taller than the screen
    };
    for (const Case& c : cases) {
        // When a frame is larger than the screen, the left and top edges win. Aligning the width
        // of 1249 to the right would give 1023 - 1249 = -226, so the left edge is set to 0 and the
        // top left corner stays within reach.
        const BRect moved = App::VisibleFrame(c.frame, screen);
        EXPECT_EQ(moved.LeftTop(), c.expected) << c.frame.left << "," << c.frame.top;
        EXPECT_EQ(moved.Width(), c.frame.Width());
        EXPECT_EQ(moved.Height(), c.frame.Height());
    }
}

TEST(Windows, MakeWindowVisibleBringsAWindowBackFromOffScreen)
{
    ThreeWindows three;
    EXPECT_TRUE(three.pattern->Lock());
    // Off to the left and below the bottom at once. Pattern is 165 - 100 = 65 high, so it has to
    // come back to (0, 702).
    three.pattern->MoveTo(-400, 900);
    three.pattern->Unlock();
    three.app.MakeWindowVisible(three.pattern);
    const BRect frame = FrameOf(three.pattern);
    EXPECT_EQ(frame.LeftTop(), BPoint(0, 767 - frame.Height()));
}

TEST(Windows, MoveAllToThisWorkspaceTakesTheWindowsWorkspaces)
{
    ThreeWindows three;
    // This window is not among the adopted three, so the test itself quits it at the end.
    auto* menus = new MenuWindow;
    menus->Show();
    EXPECT_TRUE(menus->Lock());
    // Workspaces are a bit mask: 1 << 2 is 4, the third workspace alone.
    menus->SetWorkspaces(1u << 2);
    menus->Unlock();
    three.desktop.WaitIdle();
    // What the Windows menu item sends; the window adds its workspaces.
    menus->PostMessage(kMsgMoveToWorkspace);
    // The application moves the windows one after the other in its own thread, so the check starts
    // over until all three have the mask. Each lock is held just for the reading, so that the move
    // is not held up.
    EXPECT_TRUE(WaitFor([&] {
        for (BWindow* window : {static_cast<BWindow*>(three.drumset), static_cast<BWindow*>(three.pattern),
                 static_cast<BWindow*>(three.song)}) {
            EXPECT_TRUE(window->Lock());
            const uint32 workspaces = window->Workspaces();
            window->Unlock();
            if (workspaces != 1u << 2)
                return false;
        }
        return true;
    }));
    // Without the field nothing happens.
    three.app.PostMessage(kMsgMoveToWorkspace);
    three.desktop.WaitIdle();
    EXPECT_TRUE(three.song->Lock());
    // The mask of the earlier move is still there, so a message without workspaces does not reset
    // it.
    EXPECT_EQ(three.song->Workspaces(), 1u << 2);
    three.song->Unlock();
    EXPECT_TRUE(menus->Lock());
    menus->Quit();
}

TEST(Windows, TransportGoesToTheSongFirstThenToEveryWindowInOrder)
{
    ThreeWindows three;
    // Transport commands act on the global song, which the application made with kNoStartUp does
    // not bring along here. The fixture's destructor ends it.
    gSong = new Song;
    for (uint32 what : {kMsgPlayPattern, kMsgStop, kMsgPlaySong, kMsgStop}) {
        three.app.PostMessage(what);
        // Waits for all three windows, since each receives the command in its own thread, some
        // time after the application passed it on.
        ASSERT_TRUE(WaitFor([&] {
            return three.drumset->log.Count(what) >= 1 && three.pattern->log.Count(what) >= 1
                && three.song->log.Count(what) >= 1;
        }));
        for (RecordingWindow* window : {three.drumset, three.pattern, three.song})
            EXPECT_EQ(window->log.Codes().front(), what);
        // The song acts on it in its own thread.
        const auto playing = [] {
            EXPECT_TRUE(gSong->Lock());
            const bool result = gSong->fPlaying;
            gSong->Unlock();
            return result;
        };
        // Playing and stopping are waited for in the song's state; for kMsgPlaySong the delivery
        // to the windows is what is checked.
        if (what == kMsgPlayPattern) {
            EXPECT_TRUE(WaitFor(playing));
        } else if (what == kMsgStop) {
            // Waiting for the stop makes the next command begin with a song at rest, so a later
            // "playing" cannot be left over from this round.
            EXPECT_TRUE(WaitFor([&] { return !playing(); }));
        }
        // kMsgStop comes twice in the list. Without clearing, the entry of the first round would
        // satisfy the wait of the second, and the first code in the log would still be
        // kMsgPlayPattern.
        for (RecordingWindow* window : {three.drumset, three.pattern, three.song})
            window->log.Clear();
    }
}

TEST(Windows, RecentFileLabelsShortenToTheNameInTheCurrentSongsFolder)
{
    ThreeWindows three;
    auto* menus = new MenuWindow;
    menus->Show();
    three.desktop.WaitIdle();
    struct Case {
        const char* current;
        std::vector<std::string> stored;
        std::vector<std::string> labels;
    };
    // With /songs/a open, /songs/b lies in the same folder and shortens to b, while /other/c keeps
    // its full path. Without a current song nothing is shortened. Of seven stored files the first
    // five are shown.
    const std::vector<Case> cases = {
        {"/songs/a", {"/songs/b", "/other/c"}, {"b", "/other/c"}},
        {"", {"/songs/b", "/other/c"}, {"/songs/b", "/other/c"}},
        {"/songs/a", {"/1", "/2", "/3", "/4", "/5", "/6", "/7"}, {"/1", "/2", "/3", "/4", "/5"}},
        {"/songs/a", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.current);
        // Going back to no song first gives every case the same starting point, whatever path the
        // case before it left.
        three.app.UpdateSongPath(BPath());
        three.app.UpdateSongPath(c.current[0] != '\0' ? BPath(c.current) : BPath());
        // Stored after the path is set, so that the list holds exactly the paths of this case when
        // the menu is rebuilt.
        SetRecentFiles(c.stored);
        EXPECT_TRUE(menus->Lock());
        menus->Files()->UpdateRecentFiles();
        menus->Unlock();
        EXPECT_EQ(RecentLabels(menus), c.labels);
    }
    // Each item opens its index, with Shift and its digit.
    EXPECT_TRUE(menus->Lock());
    BMenu* recent = menus->Files()->FindItem("Open...")->Submenu();
    for (int32 i = 0; i < recent->CountItems(); i++) {
        uint32 modifiers = 0;
        EXPECT_EQ(recent->ItemAt(i)->Shortcut(&modifiers), '1' + i);
        EXPECT_EQ(modifiers & B_SHIFT_KEY, static_cast<uint32>(B_SHIFT_KEY));
        EXPECT_EQ(recent->ItemAt(i)->Message()->what, kMsgOpenRecent0 + i);
    }
    menus->Unlock();
    EXPECT_TRUE(menus->Lock());
    menus->Quit();
}

TEST(Windows, CommandShiftTwoOpensTheSecondRecentFileAndCommandTwoShowsTheDrumset)
{
    ThreeWindows three;
    gSong = new Song;
    const std::string second = three.folders / "second.tbx";
    {
        auto* song = new Song;
        EXPECT_TRUE(song->Lock());
        song->SetSpeed(321);
        song->Unlock();
        ASSERT_EQ(WriteSongFile(*song, second.c_str()), B_OK);
        EXPECT_TRUE(song->Lock());
        song->Quit();
    }
    // The second path has index 1 and the digit 2. No file is written for the first path, so
    // opening the wrong entry could not give the speed of 321. The list is stored before the menu
    // window is created.
    SetRecentFiles({three.folders / "first.tbx", second});
    three.SetHidden(three.drumset, true);
    auto* menus = new MenuWindow;
    menus->Show();
    three.desktop.WaitIdle();

    three.desktop.PressKey(kKey2, B_COMMAND_KEY);
    EXPECT_TRUE(WaitFor([&] { return IsShown(three.drumset); }));
    EXPECT_TRUE(gSong->Lock());
    // Command-2 without Shift has shown Drumset and must not have opened the recent file too: both
    // menus use the same digit, and Shift alone tells them apart.
    EXPECT_NE(gSong->fSpeed, 321);
    gSong->Unlock();

    EXPECT_TRUE(menus->Lock());
    // Showing Drumset has made it the active window. Keys go to the active window and the
    // recording windows have no menus, so the menu window has to be brought back before the next
    // shortcut.
    menus->Activate(true);
    menus->Unlock();
    three.desktop.WaitIdle();
    three.desktop.PressKey(kKey2, B_COMMAND_KEY | B_SHIFT_KEY);
    EXPECT_TRUE(WaitFor([&] {
        EXPECT_TRUE(gSong->Lock());
        const bool loaded = gSong->fSpeed == 321;
        gSong->Unlock();
        return loaded;
    }));
    EXPECT_EQ(TitleOf(three.song), "Song:  " + second);
    EXPECT_TRUE(menus->Lock());
    menus->Quit();
}

TEST(Windows, WindowsMenuDisablesTheItemOfItsOwnWindow)
{
    for (long which : {kPatternWindowNumber, kSongWindowNumber, kDrumsetWindowNumber}) {
        WindowsMenu menu(which);
        const char* labels[] = {"Pattern", "Song", "Drumset"};
        for (long i = 0; i < 3; i++) {
            BMenuItem* item = menu.ItemAt(static_cast<int32>(i));
            EXPECT_STREQ(item->Label(), labels[i]);
            // The item's index is also its window number and its shortcut digit: Drumset, at index
            // 2, has Command-2. This order differs from the one in which the program creates its
            // windows.
            EXPECT_EQ(item->IsEnabled(), i != which) << which << " " << i;
            EXPECT_EQ(item->Shortcut(), '0' + i);
        }
        EXPECT_STREQ(menu.ItemAt(4)->Label(), "Move all to this workspace");
    }
}

TEST(Windows, HelpOpensThePageOfEachWindowInTheDesktopsBrowser)
{
    ThreeWindows three;
    three.folders.HelpPages();
    const std::string record = three.folders.StandInBrowser();
    const std::string pages = three.folders / "documentation/";
    struct Case {
        int32 page;
        const char* file;
    };
    // Page n opens page(n+1).html for 1 to 3. Page 0 and numbers without a page of their own, such
    // as 9, fall back to index.html.
    const Case cases[] = {{1, "page2.html"}, {2, "page3.html"}, {3, "page4.html"}, {0, "index.html"}, {9, "index.html"}};
    std::string expected;
    for (const Case& c : cases) {
        BMessage help(kMsgHelp);
        help.AddInt32("helppage", c.page);
        three.app.PostMessage(&help);
        expected += "file://" + pages + c.file + "\n";
        EXPECT_TRUE(WaitFor([&] { return ReadFile(record) == expected; })) << ReadFile(record);
    }
    // Without a page number nothing opens.
    three.app.PostMessage(kMsgHelp);
    // Nothing is compared here, but an unwanted page would add a line to the record and make the
    // exact comparisons below fail.
    three.desktop.WaitIdle();

    // From the menus: Help (the window adds its page) and Documentation.
    auto* menus = new MenuWindow(kSongWindowNumber, kDocumentationSong);
    menus->Show();
    three.desktop.WaitIdle();
    three.desktop.PressKey(kKeyH, B_COMMAND_KEY);
    expected += "file://" + pages + "page4.html\n";
    EXPECT_TRUE(WaitFor([&] { return ReadFile(record) == expected; })) << ReadFile(record);
    three.desktop.PressKey(kKeyD, B_COMMAND_KEY);
    expected += "file://" + pages + "index.html\n";
    EXPECT_TRUE(WaitFor([&] { return ReadFile(record) == expected; })) << ReadFile(record);
    EXPECT_TRUE(menus->Lock());
    menus->Quit();
}

TEST(Windows, MissingHelpPageOrBrowserIsTold)
{
    ThreeWindows three;
    // The browser is available, so the missing pages are the one reason for the alert, and the
    // empty record below shows that it was not started with a page that is not there.
    const std::string record = three.folders.StandInBrowser();
    // No pages at all.
    three.app.PostMessage(kMsgDocumentation);
    BAlert* alert = WaitForAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(AlertText(alert), "I cannot open the help file.");
    EXPECT_EQ(AlertButtons(alert), std::vector<std::string>{"Oh..."});
    EXPECT_EQ(alert->AlertType(), B_INFO_ALERT);
    three.desktop.PressKey(B_ENTER_KEY);
    // The first alert has to be gone before the next request, or WaitForAlert() could find it
    // again and take it for the second.
    ASSERT_TRUE(AlertGone());
    EXPECT_EQ(ReadFile(record), "");

    // Pages, but no browser the desktop knows and no xdg-open.
    three.folders.HelpPages();
    std::filesystem::remove(three.folders / "config/mimeapps.list");
    // The folder does not exist, so a search through PATH finds no program, xdg-open included.
    ScopedEnvironment path("PATH", three.folders / "nothing");
    three.app.PostMessage(kMsgDocumentation);
    alert = WaitForAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(AlertText(alert), "I cannot open the help file.");
    three.desktop.PressKey(B_ENTER_KEY);
    ASSERT_TRUE(AlertGone());
}

TEST(Windows, BrowserCommandTakesThePageWhereItsExecLineAsks)
{
    struct Case {
        const char* exec;
        std::vector<std::string> command;
    };
    // %u and %U take the address and %f the plain path, which stays one argument despite its
    // space. A line without a field gets the address at its end. Quotes keep a program path with a
    // space together, %i and %c are dropped, and %% becomes a single percent sign.
    const Case cases[] = {
        {"firefox %u", {"firefox", "file:///a%20b.html"}},
        {"browser --new-window %U", {"browser", "--new-window", "file:///a%20b.html"}},
        {"viewer %f", {"viewer", "/a b.html"}},
        {"plain", {"plain", "file:///a%20b.html"}},
        {"'/opt/my browser/run' %i %c %u", {"/opt/my browser/run", "file:///a%20b.html"}},
        {"echo 100%% %u", {"echo", "100%", "file:///a%20b.html"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BrowserLauncher::CommandFor(c.exec, "/a b.html", "file:///a%20b.html"), c.command) << c.exec;
}

TEST(Windows, AboutBoxIsOneFloatingWindowThatYeahHides)
{
    ThreeWindows three;
    three.folders.HelpPages();
    const std::string record = three.folders.StandInBrowser();
    three.app.PostMessage(B_ABOUT_REQUESTED);
    BWindow* about = nullptr;
    // The application creates the box in its own thread, so the search is repeated until it is
    // found and shown. The pointer stays usable for the rest of the test, because the box is
    // hidden and not destroyed.
    ASSERT_TRUE(WaitFor([&] {
        about = FindWindow(kAboutTitle);
        return IsShown(about);
    }));
    three.desktop.WaitIdle();
    const BRect frame = FrameOf(about);
    // A width of 299 means 300 columns of pixels, since both edges belong to the frame.
    EXPECT_EQ(frame.Width(), 299);
    EXPECT_EQ(frame.Height(), 189);
    EXPECT_TRUE(about->Lock());
    EXPECT_EQ(about->Look(), B_FLOATING_WINDOW_LOOK);
    BButton* yeah = dynamic_cast<BButton*>(about->FindView("yeah"));
    BView* view = about->FindView("about");
    // Unlocked before the ASSERT lines: they leave the test when they fail, and the box would stay
    // locked while the fixture shuts down.
    about->Unlock();
    ASSERT_NE(yeah, nullptr);
    ASSERT_NE(view, nullptr);
    EXPECT_STREQ(yeah->Label(), "Yeah!");
    // The picture is written for a person to look at; no check depends on it.
    TestDesktop::WritePng(three.desktop.WindowPixels(about), std::string(TBX_BINARY_DIR) + "/about-box.png");

    // A link opens its page like a help page.
    three.desktop.Click(view, AboutWindow::LinkFrame(0).LeftTop() + BPoint(4, 6));
    EXPECT_TRUE(WaitFor([&] {
        return ReadFile(record) == "file://" + three.folders / "documentation/index.html\n";
    })) << ReadFile(record);

    three.desktop.Click(yeah, BPoint(10, 10));
    EXPECT_TRUE(WaitFor([&] { return !IsShown(about); }));
    // Asked again: the same window comes back.
    three.app.PostMessage(B_ABOUT_REQUESTED);
    EXPECT_TRUE(WaitFor([&] { return IsShown(about); }));
    // The same pointer shows that the button hid the box; a second box would have another address.
    EXPECT_EQ(FindWindow(kAboutTitle), about);
    // Its close box only hides it.
    three.desktop.CloseBox(about);
    EXPECT_TRUE(WaitFor([&] { return !IsShown(about); }));
    EXPECT_EQ(FindWindow(kAboutTitle), about);
}

namespace {

// Runs a piece of work in the application's thread, inside its loop.
class CallHandler : public BHandler {
public:
    explicit CallHandler(std::function<void()> work) : BHandler("call"), fWork(std::move(work)) {}
    // The message itself is ignored, so whatever is sent to this handler runs the work. It runs in
    // the thread of the looper the handler was added to, with that looper's lock held.
    void MessageReceived(BMessage*) override { fWork(); }

private:
    std::function<void()> fWork;
};

// A window whose handler fetches a picture once the test lets it.
class FetchingWindow : public BWindow {
public:
    FetchingWindow() : BWindow(BRect(100, 300, 299, 399), "Fetching", B_TITLED_WINDOW, 0) {}
    void MessageReceived(BMessage* message) override
    {
        if (message->what != 'ftch') {
            BWindow::MessageReceived(message);
            return;
        }
        // A window handles messages with its lock held, so from here until the handler returns no
        // other thread can lock it. The flag tells the application's thread that this state is
        // reached.
        inHandler = true;
        // Bounded, so that a failed test does not leave the window stuck.
        wait_until([&] { return go.load(); });
        // The caller owns the bitmap, so it is deleted on leaving the handler; just the success is
        // kept.
        std::unique_ptr<BBitmap> bitmap(App::FetchResourceBitmap("knob"));
        fetched = bitmap != nullptr;
    }
    // Atomic, because the flags are set and read in different threads without a common lock.
    std::atomic<bool> inHandler{false};
    std::atomic<bool> go{false};
    std::atomic<bool> fetched{false};
};

}   // namespace

// The application thread locks windows (to show them, to set the Song
// window's title) while windows fetch their pictures: neither may wait for
// the other.
TEST(Windows, AWindowFetchesItsPicturesWhileTheApplicationWaitsForItsLock)
{
    ThreeWindows three;
    auto* window = new FetchingWindow;
    window->Show();
    three.desktop.WaitIdle();
    status_t locked = B_ERROR;
    CallHandler handler([&] {
        // The order forces the overlap: the window is in its handler and holds its lock before it
        // may fetch, and the application's thread then waits for that lock. If fetching needed the
        // application's lock, each would wait for the other.
        window->PostMessage('ftch');
        EXPECT_TRUE(wait_until([&] { return window->inHandler.load(); }));
        window->go = true;
        // The window's thread holds its lock and fetches now.
        locked = window->LockWithTimeout(5000000);
        if (locked == B_OK)
            window->Unlock();
    });
    EXPECT_TRUE(three.app.Lock());
    // A looper's handlers may be changed only under its lock, and a message can be sent to a
    // handler only once it belongs to the looper.
    three.app.AddHandler(&handler);
    three.app.Unlock();
    three.app.PostMessage('call', &handler);
    EXPECT_TRUE(WaitFor([&] { return window->fetched.load(); }));
    EXPECT_TRUE(WaitFor([&] { return locked == B_OK; }));
    three.desktop.WaitIdle();
    EXPECT_TRUE(three.app.Lock());
    // The handler lives on this test's stack, so it has to leave the application before the test
    // returns. The application's lock is free only after the work has ended, so the handler is not
    // removed while it runs.
    three.app.RemoveHandler(&handler);
    three.app.Unlock();
    EXPECT_TRUE(window->Lock());
    window->Quit();
}
