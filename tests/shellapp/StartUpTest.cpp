// The program's start-up and shut-down: the order of the windows and their
// default frames, the remembered song, the synthesizer, the preferences
// written at the end, and second starts reaching the running program.

#include <gtest/gtest.h>

#include "MIDIProducer.h"
#include "Roster.h"
#include "ShellTestSupport.h"
#include "SignatureMessenger.h"
#include "SongFile.h"

using namespace shell_test;

namespace {

// Song is a looper, so its speed is set under its lock and it is ended by Quit() with the lock
// held, never by delete. ASSERT_EQ needs a function returning void, and when it fails it ends just
// this helper: the calling test goes on.
void WriteSong(const std::string& path, int32 speed)
{
    auto* song = new Song;
    EXPECT_TRUE(song->Lock());
    song->SetSpeed(speed);
    song->Unlock();
    ASSERT_EQ(WriteSongFile(*song, path.c_str()), B_OK);
    EXPECT_TRUE(song->Lock());
    song->Quit();
}

// AddString() appends to what a name already holds, so the name is removed first and the key ends
// up with exactly one value. An empty string still counts as a value, which is not the same as a
// key that is absent.
void Remember(const char* key, const std::string& value)
{
    EXPECT_TRUE(gPrefs.Lock());
    gPrefs.RemoveName(key);
    gPrefs.AddString(key, value.c_str());
    gPrefs.Unlock();
}

// Gives "(none)" when the key has no value at that index, so a missing entry can be told from a
// stored empty string. The text is copied into the result before Unlock(), because the pointer
// from FindString() refers to memory of the preferences.
std::string Remembered(const char* key, int32 index = 0)
{
    EXPECT_TRUE(gPrefs.Lock());
    const char* value = nullptr;
    std::string result = gPrefs.FindString(key, index, &value) == B_OK ? value : "(none)";
    gPrefs.Unlock();
    return result;
}

constexpr char kNoSynthesizer[] =
    "FATAL ERROR: I wasn't able to find and start Klangwerk. Is it not installed? [Ooops...]";

}   // namespace

TEST(StartUp, FirstStartShowsTheWindowsInOrderAtTheirDefaultFramesAndQuitsCleanly)
{
    UserFolders folders;
    RecordedReports reports;
    TestDesktop desktop;
    {
        // The inner scope ends the program before the checks on what is left behind. The folders,
        // reports and desktop are declared outside it because the program uses them until it has
        // quit.
        RunningProgram program;
        ASSERT_TRUE(program.Started());
        BWindow* drumset = FindWindow("Drumset");
        BWindow* pattern = FindWindow("Pattern");
        BWindow* song = FindWindow("Song");
        // Creation order is the order of the program's loopers.
        const BRect drumsetFrame = FrameOf(drumset);
        EXPECT_EQ(drumsetFrame.LeftTop(), BPoint(7, 26));
        EXPECT_EQ(FrameOf(pattern).LeftTop(), BPoint(drumsetFrame.left, drumsetFrame.bottom + 32));
        // Measured from the Drumset window: with its left edge at 7, Song starts at 7 + 643 + 15 =
        // 665, on the same line as Pattern.
        EXPECT_EQ(FrameOf(song).LeftTop(), BPoint(drumsetFrame.left + 643 + 15, drumsetFrame.bottom + 32));
        EXPECT_EQ(TitleOf(song), "Song");

        EXPECT_EQ(reports.Texts(), std::vector<std::string>{kNoSynthesizer});
        EXPECT_TRUE(gSong->Lock());
        EXPECT_EQ(gSong->fSpeed, 200);
        EXPECT_FLOAT_EQ(gSong->fVolume, 1.0f);
        EXPECT_FALSE(gSong->fModified);
        gSong->Unlock();
        EXPECT_NE(gMidiProducer, nullptr);
        EXPECT_TRUE(App::Get()->IsListed());

        ASSERT_TRUE(program.Quit());
    }
    EXPECT_EQ(gSong, nullptr);
    EXPECT_EQ(gMidiProducer, nullptr);
    EXPECT_EQ(FindWindow("Drumset"), nullptr);
    EXPECT_EQ(FindWindow("Song"), nullptr);
    // A song without a file is remembered as an empty string, not by leaving the key out, which
    // would give "(none)" here.
    EXPECT_EQ(Remembered("currentsong"), "");
    EXPECT_FALSE(be_roster->IsRunning(kAppSignature));
    // Saving and loading again shows that the empty entry also survives the way through the
    // settings file.
    ASSERT_EQ(gPrefs.Save(), B_OK);
    gPrefs.Load();
    EXPECT_EQ(Remembered("currentsong"), "");
}

TEST(StartUp, SongWindowGoesToTheBottomLeftOfANarrowScreen)
{
    UserFolders folders;
    RecordedReports reports;
    // Edges are inclusive, so this screen is 800 by 600. The usual left edge of 665 would leave
    // Song just 134 pixels up to the right edge at 799.
    TestDesktop desktop(BRect(0, 0, 799, 599));
    RunningProgram program;
    ASSERT_TRUE(program.Started());
    // Placed 7 pixels above the bottom, then moved up by its menu bar,
    // which would have brought its bottom within 10 pixels of the edge.
    const BRect song = FrameOf(FindWindow("Song"));
    // The frame is 121 high plus the menu bar, whose height depends on the font and is therefore
    // derived. With a bar of 20 the height is 141, the top 599 - 121 - 7 - 20 = 451 and the bottom
    // 592, again 7 above the edge.
    const float menuBar = song.Height() - 121;
    EXPECT_EQ(song.LeftTop(), BPoint(7, 599 - 121 - 7 - menuBar));
    // The palette sizes itself to whole columns of 97 pixels on the screen.
    const BRect drumset = FrameOf(FindWindow("Drumset"));
    EXPECT_EQ(drumset.left, 7);
    // Eight columns give a width of 8 * 97 + 11 = 787 and a right edge of 794; a ninth would end
    // at 891, beyond 799.
    EXPECT_EQ(static_cast<int>(drumset.Width() - 11) % 97, 0);
    EXPECT_LE(drumset.right, 799);
}

TEST(StartUp, RememberedSongIsOpenedAgainAndRememberedAtQuit)
{
    UserFolders folders;
    RecordedReports reports;
    TestDesktop desktop;
    const std::string path = folders / "beat.tbx";
    // The file and the preference have to exist before RunningProgram starts. A speed of 123
    // differs from the start value of 200, so it can only come from the file.
    WriteSong(path, 123);
    Remember("currentsong", path);
    RunningProgram program;
    ASSERT_TRUE(program.Started());
    EXPECT_EQ(SongSpeed(), 123);
    EXPECT_EQ(TitleOf(FindWindow("Song")), "Song:  " + path);
    EXPECT_STREQ(App::Get()->FilePath().Path(), path.c_str());
    EXPECT_EQ(Remembered("recentfiles"), path);
    ASSERT_TRUE(program.Quit());
    EXPECT_EQ(Remembered("currentsong"), path);
}

// Whatever the preferences hold, the program starts with a song it can
// play: a remembered song it cannot read leaves the start values.
TEST(StartUp, UnusablePreferencesGiveTheEmptySongAtItsStartValues)
{
    struct Case {
        const char* name;
        std::function<void(UserFolders&)> prepare;
    };
    const std::vector<Case> cases = {
        {"damaged settings file", [](UserFolders& folders) {
             // Load() has to follow the write, since the program reads gPrefs in memory and not
             // the file itself.
             WriteFile(folders / "config/Tamborix_prefs", "this is not a message");
             gPrefs.Load();
         }},
        {"empty remembered song", [](UserFolders&) { Remember("currentsong", ""); }},
        {"remembered song gone", [](UserFolders& folders) { Remember("currentsong", folders / "gone.tbx"); }},
        {"remembered song damaged", [](UserFolders& folders) {
             WriteFile(folders / "text.tbx", "hello");
             Remember("currentsong", folders / "text.tbx");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UserFolders folders;
        RecordedReports reports;
        TestDesktop desktop;
        // Runs after the case has its own folders and before the program starts, the one moment at
        // which the preparation takes effect.
        c.prepare(folders);
        RunningProgram program;
        ASSERT_TRUE(program.Started());
        EXPECT_EQ(SongSpeed(), 200);
        EXPECT_EQ(TitleOf(FindWindow("Song")), "Song");
        EXPECT_EQ(FindLooper<BAlert>(), nullptr) << "the remembered song is opened silently";
        // One report, as in a first start without a synthesizer: the unreadable song adds none.
        EXPECT_EQ(reports.Texts().size(), 1u);
        ASSERT_TRUE(program.Quit());
        // Quitting replaces the unusable path, so the next start does not try it again.
        EXPECT_EQ(Remembered("currentsong"), "");
    }
}

TEST(StartUp, SynthesizerIsStartedBySignatureWhenItIsNotRunning)
{
    UserFolders folders;
    RecordedReports reports;
    TestDesktop desktop;
    const std::string record = folders.StandInSynthesizer();
    RunningProgram program;
    ASSERT_TRUE(program.Started());
    EXPECT_TRUE(reports.Texts().empty());
    EXPECT_TRUE(WaitFor([&] { return ReadFile(record) == "started\n"; }));
}

TEST(StartUp, SecondStartShowsAllWindowsOrOpensItsFirstDocument)
{
    UserFolders folders;
    RecordedReports reports;
    TestDesktop desktop;
    const std::string first = folders / "first.tbx";
    const std::string second = folders / "second.tbx";
    // The two speeds tell later which of the documents was opened.
    WriteSong(first, 77);
    WriteSong(second, 88);
    RunningProgram program;
    ASSERT_TRUE(program.Started());
    for (const char* name : {"Pattern", "Song"}) {
        BWindow* window = FindWindow(name);
        EXPECT_TRUE(window->Lock());
        window->Hide();
        window->Unlock();
    }
    // Hiding has to be finished before the second start, or the wait below could succeed on
    // windows that were never hidden.
    desktop.WaitIdle();
    ASSERT_FALSE(IsShown(FindWindow("Song")));
    ASSERT_EQ(SignatureMessenger(kAppSignature).SendMessage(B_SILENT_RELAUNCH, 5000000), B_OK);
    EXPECT_TRUE(WaitFor([] {
        return IsShown(FindWindow("Drumset")) && IsShown(FindWindow("Pattern")) && IsShown(FindWindow("Song"));
    }));

    BMessage refs(B_REFS_RECEIVED);
    entry_ref a(folders.Path().c_str(), "first.tbx");
    entry_ref b(folders.Path().c_str(), "second.tbx");
    // The order of the refs matters: the first one is opened and the second is ignored.
    refs.AddRef("refs", &a);
    refs.AddRef("refs", &b);
    ASSERT_EQ(SignatureMessenger(kAppSignature).SendMessage(&refs, 5000000), B_OK);
    EXPECT_TRUE(WaitFor([] { return SongSpeed() == 77; }));
    // Waited for separately, because the song's speed and the window's title belong to different
    // loopers and need not change at the same moment.
    EXPECT_TRUE(WaitFor([&] { return TitleOf(FindWindow("Song")) == "Song:  " + first; }));
}
