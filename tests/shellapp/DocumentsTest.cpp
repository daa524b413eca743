// Song documents through the program's own gestures: the unsaved-changes
// question before New, Open, a recent file and Quit; saving and opening
// through the one panel; every alert with its text; the recent files.

#include <gtest/gtest.h>

#include <sys/xattr.h>

#include "Button.h"
#include "DirectoryListView.h"
#include "ShellTestSupport.h"
#include "SongFile.h"
#include "TextControl.h"

using namespace shell_test;

namespace {

// Makes a song file without touching gSong. The lock is held for the change of speed and again for
// Quit(), which deletes the song, but not while the file is written.
void WriteSong(const std::string& path, int32 speed)
{
    auto* song = new Song;
    EXPECT_TRUE(song->Lock());
    song->SetSpeed(speed);
    song->Unlock();
    // A failed ASSERT leaves only this function; the calling test goes on.
    ASSERT_EQ(WriteSongFile(*song, path.c_str()), B_OK);
    EXPECT_TRUE(song->Lock());
    song->Quit();
}

// Replaces the stored list, the first path getting index 0. This changes the preferences only: a
// test that goes through the menu must call UpdateRecentFiles() afterwards, while one that posts
// kMsgOpenRecent0 and its like need not.
void SetRecentFiles(const std::vector<std::string>& paths)
{
    EXPECT_TRUE(gPrefs.Lock());
    gPrefs.RemoveName("recentfiles");
    for (const std::string& path : paths)
        gPrefs.AddString("recentfiles", path.c_str());
    gPrefs.Unlock();
}

// Reads indices from 0 until the first one that is not found, so a missing field gives an empty
// list.
std::vector<std::string> RecentFiles()
{
    std::vector<std::string> paths;
    EXPECT_TRUE(gPrefs.Lock());
    const char* path = nullptr;
    // The pointer found belongs to the preferences, so each path is copied into a string before
    // the lock is released.
    for (int32 i = 0; gPrefs.FindString("recentfiles", i, &path) == B_OK; i++)
        paths.emplace_back(path);
    gPrefs.Unlock();
    return paths;
}

// An edit: the song gets another speed and unsaved changes.
void EditSong(int32 speed)
{
    EXPECT_TRUE(gSong->Lock());
    gSong->SetSpeed(speed);
    // The flag is set by hand. Tests that call only SetSpeed() count on the song staying
    // unmodified, so that no question comes up.
    gSong->fModified = true;
    gSong->Unlock();
}

// The default button tells which mode the one panel is in: "Save" or "Open".
std::string PanelButton(FilePanelWindow* panel)
{
    EXPECT_TRUE(panel->Lock());
    const std::string label = panel->DefaultButton()->Label();
    panel->Unlock();
    return label;
}

std::string PanelFolder(FilePanelWindow* panel)
{
    EXPECT_TRUE(panel->Lock());
    const std::string path = panel->DirectoryPath();
    panel->Unlock();
    return path;
}

void GoTo(FilePanelWindow* panel, const std::string& folder)
{
    EXPECT_TRUE(panel->Lock());
    panel->GoTo(folder);
    panel->Unlock();
}

// Looks once, without waiting, so it suits checks that no panel came up. A panel that exists but
// is hidden counts as not shown.
bool PanelShown()
{
    FilePanelWindow* panel = FindLooper<FilePanelWindow>();
    return panel != nullptr && IsShown(panel);
}

// Each byte is sent as a key press of its own with the same raw key code; the character comes from
// the byte string. This works for ASCII text only, as a longer UTF-8 character would be torn
// apart.
void TypeText(TestDesktop& desktop, const std::string& text)
{
    for (char c : text) {
        const char bytes[2] = {c, 0};
        desktop.PressKey(kAnyLetterKey, 0, bytes);
    }
}

// The running program with a window that carries the menus, active.
struct Session {
    // The order of the members matters. The private folders and the report recorder are in place
    // before the program starts, and since members are destroyed in reverse, the program is
    // stopped before the desktop, the recorder and the folders go away.
    UserFolders folders;
    RecordedReports reports;
    TestDesktop desktop;
    RunningProgram program;
    MenuWindow* menus = nullptr;

    Session()
    {
        // Without a running program menus stays null, so tests assert Started() before they use
        // it.
        if (!program.Started())
            return;
        menus = new MenuWindow;
        menus->Show();
        // Waits until the window has come up, as the shortcuts sent by Command() are meant for its
        // menus.
        desktop.WaitIdle();
    }
    ~Session()
    {
        // A destructor's body runs before the members are destroyed, so this comes before the
        // program is stopped. Quit() is called directly because MenuWindow answers false to every
        // QuitRequested().
        if (menus != nullptr && menus->Lock())
            menus->Quit();
    }
    void Command(uint32 key, uint32 modifiers = 0)
    {
        desktop.PressKey(key, B_COMMAND_KEY | modifiers);
    }
};

}   // namespace

// Goes through all twelve pairs of command and answer, each with a newly started program and a
// song that has unsaved changes but no file.
TEST(Documents, UnsavedChangesAreAskedAboutBeforeEachWayOfGivingUpTheSong)
{
    enum Command { kNew, kOpen, kRecent, kQuit };
    enum Answer { kCancel, kDontSave, kSave };
    struct Case {
        Command command;
        Answer answer;
        // What follows: the speed of the song, the song's modified flag,
        // a panel shown (its default button), the program still running.
        int32 speed;
        bool modified;
        // An empty text means that no panel may be shown.
        const char* panel;
        bool running;
    };
    // New keeps the speed, so only the cleared flag shows that it took place. Open after "Don't
    // save" leaves the song modified, since nothing is given up until a file is chosen. "Save"
    // leads to the save panel because the song has no file yet. The speed 0 for a program that
    // quits is never compared.
    const Case cases[] = {
        {kNew, kCancel, 150, true, "", true},
        {kNew, kDontSave, 150, false, "", true},
        {kNew, kSave, 150, true, "Save", true},
        {kOpen, kCancel, 150, true, "", true},
        {kOpen, kDontSave, 150, true, "Open", true},
        {kOpen, kSave, 150, true, "Save", true},
        {kRecent, kCancel, 150, true, "", true},
        {kRecent, kDontSave, 99, false, "", true},
        {kRecent, kSave, 150, true, "Save", true},
        {kQuit, kCancel, 150, true, "", true},
        {kQuit, kDontSave, 0, false, "", false},
        {kQuit, kSave, 150, true, "Save", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("command " + std::to_string(c.command) + ", answer " + std::to_string(c.answer));
        // Made inside the loop, so the program is stopped and its folders are dropped after each
        // case, and no answer or setting reaches the next one.
        Session session;
        ASSERT_TRUE(session.program.Started());
        const std::string recent = session.folders / "recent.tbx";
        WriteSong(recent, 99);
        SetRecentFiles({recent});
        // The list was changed behind the menu's back; the menu has to read it again before
        // Shift-Command-1 can open the file.
        EXPECT_TRUE(session.menus->Lock());
        session.menus->Files()->UpdateRecentFiles();
        session.menus->Unlock();
        // The recent file holds speed 99, so 150 or 99 later tells whether the edited song was
        // kept or replaced.
        EditSong(150);

        switch (c.command) {
            case kNew: session.Command(kKeyN); break;
            case kOpen: session.Command(kKeyO); break;
            case kRecent: session.Command(kKey1, B_SHIFT_KEY); break;
            case kQuit: session.Command(kKeyQ); break;
        }
        BAlert* question = WaitForAlert();
        ASSERT_NE(question, nullptr);
        EXPECT_EQ(AlertText(question), "Save changes to the current song?");
        EXPECT_EQ(AlertButtons(question), (std::vector<std::string>{"Cancel", "Don't save", "Save"}));
        EXPECT_EQ(question->AlertType(), B_INFO_ALERT);
        // Each answer is given in a different way: Escape for Cancel, a mouse click on the second
        // button (index 1) for "Don't save", and the letter s for "Save".
        switch (c.answer) {
            case kCancel: session.desktop.PressKey(B_ESCAPE_KEY); break;
            case kDontSave: session.desktop.Click(question->ButtonAt(1), BPoint(5, 5)); break;
            case kSave: session.desktop.PressKey(kKeyS, 0, "s"); break;
        }
        ASSERT_TRUE(AlertGone());
        // SongSpeed() and SongModified() need a living gSong, so a case that ends the program must
        // not reach the checks below.
        if (!c.running) {
            EXPECT_TRUE(WaitFor([&] { return session.program.Ended(); }));
            continue;
        }
        // The program goes on from the answer in its own time.
        WaitFor([&] { return SongSpeed() == c.speed && SongModified() == c.modified; });
        session.desktop.WaitIdle();
        EXPECT_FALSE(session.program.Ended());
        EXPECT_EQ(SongSpeed(), c.speed);
        EXPECT_EQ(SongModified(), c.modified);
        if (c.panel[0] != '\0') {
            FilePanelWindow* panel = WaitForPanel();
            ASSERT_NE(panel, nullptr);
            EXPECT_EQ(PanelButton(panel), c.panel);
            session.desktop.PressKey(B_ESCAPE_KEY);
        } else {
            EXPECT_FALSE(PanelShown());
        }
    }
}

// The counterpart to the "Save" cases above: this song has a file, so the answer writes to it
// without a panel and New then goes ahead.
TEST(Documents, SaveWithAFileWritesItBeforeGivingUpTheSong)
{
    Session session;
    ASSERT_TRUE(session.program.Started());
    const std::string path = session.folders / "kept.tbx";
    WriteSong(path, 99);
    // The file is handed over as the desktop does it, with a B_REFS_RECEIVED message to the
    // application.
    BMessage refs(B_REFS_RECEIVED);
    entry_ref ref(session.folders.Path().c_str(), "kept.tbx");
    refs.AddRef("refs", &ref);
    be_app->PostMessage(&refs);
    ASSERT_TRUE(WaitFor([&] { return TitleOf(FindWindow("Song")) == "Song:  " + path; }));
    session.desktop.WaitIdle();
    // Only after the title shows the path is the file loaded; an edit made earlier could be
    // overwritten by the load.
    EditSong(140);
    session.Command(kKeyN);
    ASSERT_NE(WaitForAlert(), nullptr);
    session.desktop.PressKey(kKeyS, 0, "s");
    ASSERT_TRUE(AlertGone());
    session.desktop.WaitIdle();
    // A title without a path shows that the new song is no longer tied to the file. FindWindow()
    // compares only the beginning, so it finds the window under both titles.
    EXPECT_TRUE(WaitFor([] { return TitleOf(FindWindow("Song")) == "Song"; }));
    EXPECT_FALSE(SongModified());
    // The file holds the edit.
    auto* song = new Song;
    // Read into a song of its own, so the value 140 can come only from the disk, where 99 stood
    // before.
    EXPECT_EQ(ReadSongFile(*song, path.c_str()), B_OK);
    EXPECT_TRUE(song->Lock());
    EXPECT_EQ(song->fSpeed, 140);
    song->Quit();
}

// Follows one song through save, new, open and "save as", checking at each step that the panel
// changes its mode but stays in the folder chosen first.
TEST(Documents, SaveAndOpenThroughTheOnePanelThatKeepsItsFolder)
{
    Session session;
    ASSERT_TRUE(session.program.Started());
    const std::string folder = session.folders / "songs";
    std::filesystem::create_directories(folder);
    EditSong(111);

    // Save of a song without file asks for a name.
    session.Command(kKeyS);
    FilePanelWindow* panel = WaitForPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(PanelButton(panel), "Save");
    GoTo(panel, folder);
    // Lets the panel finish changing folders before keys are sent to it.
    session.desktop.WaitIdle();
    TypeText(session.desktop, "groove");
    session.desktop.PressKey(B_ENTER_KEY);
    const std::string path = folder + "/groove";
    ASSERT_TRUE(WaitFor([&] { return std::filesystem::exists(path); }));
    // The file exists as soon as it is created, possibly before the program is done with saving,
    // so the title is waited for separately.
    EXPECT_TRUE(WaitFor([&] { return TitleOf(FindWindow("Song")) == "Song:  " + path; }));
    EXPECT_FALSE(SongModified());
    EXPECT_EQ(RecentFiles(), std::vector<std::string>{path});
    char type[256] = {};
    // getxattr() adds no terminating zero. The buffer is zeroed and one byte is held back, so the
    // text is always terminated; a missing attribute gives -1 and fails here.
    ASSERT_GT(getxattr(path.c_str(), "user.mime_type", type, sizeof(type) - 1), 0);
    EXPECT_STREQ(type, "application/x-tamborix-song");

    // New, then Open: the open panel starts where the save panel was.
    session.Command(kKeyN);
    // The song is saved and still at 111, so this can hold before New has been carried out. The
    // title losing its path is what shows that it was.
    EXPECT_TRUE(WaitFor([] { return SongSpeed() == 111 && !SongModified(); }));
    EXPECT_TRUE(WaitFor([] { return TitleOf(FindWindow("Song")) == "Song"; }));
    EXPECT_TRUE(gSong->Lock());
    // Another speed makes the load visible, as 111 can then return only from the file. The
    // modified flag stays false, so Open asks no question.
    gSong->SetSpeed(60);
    gSong->Unlock();
    session.Command(kKeyO);
    // The panel is the same one that served for saving, so waiting for just any shown panel is not
    // enough: the button must read "Open" as well.
    ASSERT_TRUE(WaitFor([] {
        FilePanelWindow* shown = FindLooper<FilePanelWindow>();
        return shown != nullptr && IsShown(shown) && PanelButton(shown) == "Open";
    }));
    panel = WaitForPanel();
    EXPECT_EQ(PanelFolder(panel), folder);
    session.desktop.WaitIdle();
    EXPECT_TRUE(panel->Lock());
    DirectoryListView* list = panel->List();
    const int32 row = list->IndexOf("groove");
    const BRect frame = list->RowFrame(row);
    panel->Unlock();
    // Checked only after Unlock(), because a failed ASSERT returns from the test and would leave
    // the panel locked for good.
    ASSERT_GE(row, 0);
    const BPoint where(frame.left + 40, (frame.top + frame.bottom) / 2);
    // Two clicks on the same spot make the double click that opens the file.
    session.desktop.Click(list, where);
    session.desktop.Click(list, where);
    EXPECT_TRUE(WaitFor([] { return SongSpeed() == 111; }));
    EXPECT_TRUE(WaitFor([&] { return TitleOf(FindWindow("Song")) == "Song:  " + path; }));

    // Save as after Open: the save panel again, in the same folder.
    session.Command(kKeyS, B_SHIFT_KEY);
    ASSERT_TRUE(WaitFor([] {
        FilePanelWindow* shown = FindLooper<FilePanelWindow>();
        return shown != nullptr && IsShown(shown) && PanelButton(shown) == "Save";
    }));
    EXPECT_EQ(PanelFolder(WaitForPanel()), folder);
    session.desktop.PressKey(B_ESCAPE_KEY);
}

// Provokes three failures of opening and two of saving in one running program, and checks after
// each that title and stored state are as before.
TEST(Documents, EveryFailureIsToldWithItsOwnTextAndChangesNothing)
{
    Session session;
    ASSERT_TRUE(session.program.Started());
    const std::string text = session.folders / "notes.txt";
    WriteFile(text, "Just some words, not a song.");
    const std::string other = session.folders / "other.msg";
    {
        // A valid flattened message that is no song. It gets past the reading of the data and
        // fails on the structure, unlike the plain text, which fails earlier.
        BMessage message('abcd');
        message.AddString("signature", "tamborix");
        const ssize_t size = message.FlattenedSize();
        std::string bytes(static_cast<size_t>(size), '\0');
        ASSERT_EQ(message.Flatten(bytes.data(), size), B_OK);
        WriteFile(other, bytes);
    }
    // Never created, so the alert ends with the system's text for a missing file.
    const std::string gone = session.folders / "vanished.tbx";

    struct Case {
        std::string path;
        std::string alert;
    };
    const std::vector<Case> opens = {
        {text, "An error occured while reading the data."},
        {other, "There is an error in the file structure."},
        {gone, "I'm sorry, I can't open the file '" + gone + "':\nNo such file or directory"},
    };
    for (const Case& c : opens) {
        SCOPED_TRACE(c.path);
        SetRecentFiles({c.path});
        EXPECT_TRUE(session.menus->Lock());
        session.menus->Files()->UpdateRecentFiles();
        session.menus->Unlock();
        session.Command(kKey1, B_SHIFT_KEY);
        BAlert* alert = WaitForAlert();
        ASSERT_NE(alert, nullptr);
        EXPECT_EQ(AlertText(alert), c.alert);
        EXPECT_EQ(AlertButtons(alert), std::vector<std::string>{"Oh..."});
        EXPECT_EQ(alert->AlertType(), B_STOP_ALERT);
        session.desktop.PressKey(B_ENTER_KEY);
        ASSERT_TRUE(AlertGone());
        EXPECT_EQ(TitleOf(FindWindow("Song")), "Song");
        // A file that cannot be opened keeps its place in the list, even when it no longer exists.
        EXPECT_EQ(RecentFiles(), std::vector<std::string>{c.path});
        // A null path means that the program has no current file.
        EXPECT_STREQ(App::Get()->FilePath().Path(), nullptr);
    }

    // Saving where no file can be made.
    struct SaveCase {
        std::string folder;
        std::string alert;
        bool needsUser;
    };
    const std::string locked = session.folders / "locked";
    std::filesystem::create_directories(locked);
    // Read and search permission only, so no file can be created inside.
    chmod(locked.c_str(), 0555);
    const std::vector<SaveCase> saves = {
        {session.folders / "no such folder", "An error occured while opening the file:\nNo such file or directory", false},
        {locked, "An error occured while opening the file:\nPermission denied", true},
    };
    for (const SaveCase& c : saves) {
        SCOPED_TRACE(c.folder);
        if (c.needsUser && geteuid() == 0)
            continue;   // root writes anywhere
        // Sets the unsaved changes anew for each case, so that the flag found after the alert
        // shows that a failed save does not clear it.
        EditSong(123);
        BMessage save(kMsgSaveFile);
        // entry_ref wants the parent folder and the last name apart: ".../locked" becomes "..."
        // and "locked".
        const size_t slash = c.folder.rfind('/');
        entry_ref directory(c.folder.substr(0, slash).c_str(), c.folder.substr(slash + 1).c_str());
        save.AddRef("directory", &directory);
        save.AddString("name", "song");
        // Sent straight to the application without a panel, which allows a target folder that does
        // not exist.
        be_app->PostMessage(&save);
        BAlert* alert = WaitForAlert();
        ASSERT_NE(alert, nullptr);
        EXPECT_EQ(AlertText(alert), c.alert);
        EXPECT_EQ(AlertButtons(alert), std::vector<std::string>{"Oh..."});
        session.desktop.PressKey(B_ENTER_KEY);
        ASSERT_TRUE(AlertGone());
        EXPECT_TRUE(SongModified());
        EXPECT_EQ(TitleOf(FindWindow("Song")), "Song");
    }
    chmod(locked.c_str(), 0755);
    EditSong(100);
    EXPECT_TRUE(gSong->Lock());
    gSong->fModified = false;
    gSong->Unlock();
}

TEST(Documents, RecentFilesKeepTheNewestFirstEachOnce)
{
    Session session;
    ASSERT_TRUE(session.program.Started());
    std::vector<std::string> paths;
    for (const char* name : {"A", "B", "C", "D", "E", "F"}) {
        paths.push_back(session.folders / name);
        WriteSong(paths.back(), 100);
    }
    SetRecentFiles(paths);
    // Posted directly, so the menu does not have to know the list.
    App::Get()->PostMessage(kMsgOpenRecent1);
    // Opening B moves it to the front of A B C D E F. It is not listed twice, and as the list
    // holds five names, F drops out: B A C D E.
    const std::vector<std::string> expected = {paths[1], paths[0], paths[2], paths[3], paths[4]};
    EXPECT_TRUE(WaitFor([&] { return RecentFiles() == expected; }));
    EXPECT_EQ(RecentFiles(), expected);
    EXPECT_EQ(TitleOf(FindWindow("Song")), "Song:  " + paths[1]);
    session.desktop.WaitIdle();

    // Opening the current file again reloads it and changes nothing else.
    EXPECT_TRUE(gSong->Lock());
    gSong->SetSpeed(300);
    gSong->Unlock();
    // Index 0 is now B, the file already open. The speed going from 300 back to 100 proves that it
    // was read from the disk again.
    App::Get()->PostMessage(kMsgOpenRecent0);
    EXPECT_TRUE(WaitFor([] { return SongSpeed() == 100; }));
    session.desktop.WaitIdle();
    EXPECT_EQ(RecentFiles(), expected);

    // An index without a stored file does nothing.
    SetRecentFiles({paths[0]});
    // One path is stored, so index 4 finds none. WaitIdle() gives an alert or a load the time to
    // appear before their absence is checked.
    App::Get()->PostMessage(kMsgOpenRecent4);
    session.desktop.WaitIdle();
    EXPECT_EQ(FindLooper<BAlert>(), nullptr);
    EXPECT_EQ(TitleOf(FindWindow("Song")), "Song:  " + paths[1]);
}

// The title must fit a limited width and still show where the path begins and what the file is
// called.
TEST(Documents, LongPathsAreShortenedInTheMiddleOfTheTitle)
{
    Session session;
    ASSERT_TRUE(session.program.Started());
    // Eight parts of 26 characters add 208 to the path, more than the title has room for.
    std::string folder = session.folders.Path();
    for (int i = 0; i < 8; i++)
        folder += "/a-rather-long-folder-name";
    std::filesystem::create_directories(folder);
    const std::string path = folder + "/the-song-at-the-end.tbx";
    WriteSong(path, 100);
    SetRecentFiles({path});
    App::Get()->PostMessage(kMsgOpenRecent0);
    // The exact title depends on the font, so any change from the bare "Song" is taken as the sign
    // that the file was opened.
    ASSERT_TRUE(WaitFor([] { return TitleOf(FindWindow("Song")) != "Song"; }));
    const std::string title = TitleOf(FindWindow("Song"));
    ASSERT_EQ(title.rfind("Song:  ", 0), 0u);
    // "Song:" and the two spaces are 7 characters; the rest is the shortened path.
    const std::string shown = title.substr(7);
    EXPECT_NE(shown, path);
    EXPECT_NE(shown.find("…"), std::string::npos) << shown;
    // The first 5 bytes and the last 8, "-end.tbx", must be unchanged, so the cut lies between
    // them.
    EXPECT_EQ(shown.substr(0, 5), path.substr(0, 5));
    EXPECT_EQ(shown.substr(shown.size() - 8), path.substr(path.size() - 8));
    // The limit is a width in the bold font, not a number of characters, and covers the path
    // without the "Song:" in front.
    EXPECT_LE(be_bold_font->StringWidth(shown.c_str()), 247);
}
