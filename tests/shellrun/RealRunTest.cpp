// The real program on a real X server (a private Xvfb, the SDL backend):
// it starts with its three windows, opens the song named on its command
// line, hands a second start over to itself, quits when asked and writes
// its preferences.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "App.h"
#include "AppDefs.h"
#include "ChildProcess.h"
#include "Message.h"
#include "MessageFile.h"
#include "OS.h"
#include "PrivateXvfb.h"
#include "RealDisplay.h"
#include "Roster.h"
#include "SignatureMessenger.h"
#include "Song.h"
#include "SongFile.h"
#include "TempDirectory.h"
#include "TestDesktop.h"
#include "XwdImage.h"

namespace {

constexpr bigtime_t kPatience = 30000000;
const std::string kProgram = std::string(TBX_BINARY_DIR) + "/Tamborix";

std::string ReadFile(const std::string& path)
{
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// Runs a tool to its end; its output is answered.
std::string ToolOutput(const std::vector<std::string>& argv, const std::string& log)
{
    ChildProcess tool(argv, log);
    if (!tool.Started() || !TestDesktop::WaitUntil([&] { return !tool.IsRunning(); }, kPatience))
        return std::string();
    return ReadFile(log);
}

std::string MakeFolder(const TempDirectory& temp, const std::string& name)
{
    const std::string path = temp / name;
    mkdir(path.c_str(), 0700);
    return path;
}

}   // namespace

TEST(RealRun, ProgramStartsOpensItsSongHandsOverASecondStartAndQuits)
{
    if (!PrivateXvfb::IsInstalled() || !ToolInstalled("xwd") || !ToolInstalled("xdotool"))
        GTEST_SKIP() << "Xvfb, xwd or xdotool is missing";
    if (access(kProgram.c_str(), X_OK) != 0)
        GTEST_SKIP() << "the program is not built";
    PrivateXvfb xvfb;
    ASSERT_TRUE(xvfb.IsReady()) << xvfb.Log();
    TempDirectory temp;
    ScopedEnvironment display("DISPLAY", xvfb.Display());
    ScopedEnvironment driver("SDL_VIDEODRIVER", "x11");
    ScopedEnvironment config("XDG_CONFIG_HOME", MakeFolder(temp, "config"));
    ScopedEnvironment data("XDG_DATA_HOME", MakeFolder(temp, "data"));
    ScopedEnvironment dataDirs("XDG_DATA_DIRS", MakeFolder(temp, "system"));
    ScopedEnvironment runtime("XDG_RUNTIME_DIR", MakeFolder(temp, "runtime"));
    // A stand-in synthesizer, so that no alert holds up the start.
    std::filesystem::create_directories(temp / "data/applications");
    std::ofstream(temp / "data/applications/klangwerk.desktop")
        << "[Desktop Entry]\nType=Application\nName=Klangwerk\nExec=/bin/true\n"
        << "X-Application-Signature=" << kSynthesizerSignature << "\n";

    const std::string song = temp / "my beat.tbx";
    {
        auto* model = new Song;
        EXPECT_TRUE(model->Lock());
        model->SetSpeed(142);
        model->Unlock();
        ASSERT_EQ(WriteSongFile(*model, song.c_str()), B_OK);
        EXPECT_TRUE(model->Lock());
        model->Quit();
    }

    ChildProcess program({kProgram, song}, temp / "program.log");
    ASSERT_TRUE(program.Started());
    ASSERT_TRUE(TestDesktop::WaitUntil([] { return be_roster->IsRunning(kAppSignature); }, kPatience))
        << program.Log();
    // The three windows on the X screen, the song's path in the Song
    // window's title.
    for (const std::string& title : std::vector<std::string>{"Drumset", "Pattern", "Song:  " + song}) {
        EXPECT_TRUE(TestDesktop::WaitUntil([&] {
            return !ToolOutput({"xdotool", "search", "--onlyvisible", "--name", "^" + title + "$"},
                       temp / "search.log").empty();
        }, kPatience)) << title;
    }
    TestImage screen;
    ASSERT_FALSE(ToolOutput({"xwd", "-root", "-silent", "-display", xvfb.Display(), "-out", temp / "root.xwd"},
                     temp / "xwd.log")
                     .empty() && !std::filesystem::exists(temp / "root.xwd"));
    if (ReadXwdImage(temp / "root.xwd", &screen))
        TestDesktop::WritePng(screen, std::string(TBX_BINARY_DIR) + "/tamborix-real-run.png");

    // A second start without documents hands over and ends at once.
    ChildProcess second({kProgram}, temp / "second.log");
    EXPECT_TRUE(TestDesktop::WaitUntil([&] { return !second.IsRunning(); }, kPatience));
    EXPECT_TRUE(program.IsRunning());

    // One with a document (named relative to its own folder) hands it over;
    // the running program opens it.
    const std::string other = temp / "other beat.tbx";
    std::filesystem::copy_file(song, other);
    ChildProcess third({"/bin/sh", "-c", "cd \"$0\" && exec \"$1\" \"other beat.tbx\"", temp.Path(), kProgram},
        temp / "third.log");
    EXPECT_TRUE(TestDesktop::WaitUntil([&] { return !third.IsRunning(); }, kPatience));
    EXPECT_TRUE(TestDesktop::WaitUntil([&] {
        return !ToolOutput({"xdotool", "search", "--onlyvisible", "--name", "^Song:  " + other + "$"},
                   temp / "search.log").empty();
    }, kPatience)) << "the handed-over song was not opened";
    EXPECT_TRUE(program.IsRunning());

    // What the Quit item sends to the application.
    ASSERT_EQ(SignatureMessenger(kAppSignature).SendMessage(B_QUIT_REQUESTED, 5000000), B_OK);
    ASSERT_TRUE(TestDesktop::WaitUntil([&] { return !program.IsRunning(); }, kPatience)) << program.Log();
    EXPECT_FALSE(be_roster->IsRunning(kAppSignature));

    BMessage prefs;
    ASSERT_EQ(ReadMessageFile((temp / "config/Tamborix_prefs").c_str(), &prefs, 1 << 20), B_OK);
    EXPECT_STREQ(prefs.GetString("currentsong", ""), other.c_str());
    const char* recent = nullptr;
    EXPECT_EQ(prefs.FindString("recentfiles", 0, &recent), B_OK);
    EXPECT_STREQ(recent, other.c_str());
    EXPECT_EQ(prefs.FindString("recentfiles", 1, &recent), B_OK);
    EXPECT_STREQ(recent, song.c_str());
    // The desktop knows the program now: its entry, its song type, its icon.
    EXPECT_TRUE(std::filesystem::exists(temp / "data/applications/tamborix.desktop"));
    EXPECT_TRUE(std::filesystem::exists(temp / "data/mime/packages/tamborix.xml"));
    EXPECT_TRUE(std::filesystem::exists(temp / "data/icons/hicolor/48x48/apps/tamborix.png"));
    EXPECT_NE(ReadFile(temp / "config/mimeapps.list").find("application/x-tamborix-song=tamborix.desktop"),
        std::string::npos);
}
