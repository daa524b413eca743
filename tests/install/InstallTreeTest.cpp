// `cmake --install` into a prefix of the test's own: the tree a Debian
// desktop finds the program in — the program with its synthesizer and help
// pages, a command on the path, the desktop entry, the song file type and
// the icons.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "ChildProcess.h"
#include "TempDirectory.h"
#include "TestDesktop.h"

namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path)
{
    // A file that cannot be opened gives an empty string, so the searches in the tests then fail
    // as ordinary expectations.
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

bool IsExecutableFile(const fs::path& path)
{
    // The file type is checked as well because a directory can also pass X_OK.
    return fs::is_regular_file(path) && access(path.c_str(), X_OK) == 0;
}

// Installs once for the whole suite, and the tests only read the resulting tree. The static
// members carry the prefix, the outcome and the log from the suite's setup to each test. SetUp()
// stops a test before its body when the install did not finish, and prints the log as the reason.
class InstallTreeTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        sPrefix = new TempDirectory;
        // The log has a directory of its own so that it does not end up in the tree under test.
        sLogs = new TempDirectory;
        ChildProcess install({TBX_CMAKE_COMMAND, "--install", TBX_BINARY_DIR, "--prefix",
                                 sPrefix->Path()},
            *sLogs / "install.log");
        // Allows two minutes, in microseconds. True means that cmake started and ended in that
        // time; what it installed is for the tests to find out.
        sInstalled = install.Started()
            && TestDesktop::WaitUntil([&] { return !install.IsRunning(); }, 120000000);
        // Copied into a static string because `install` is gone when this function returns, while
        // SetUp() still needs the text.
        sLog = install.Log();
    }
    static void TearDownTestSuite()
    {
        delete sPrefix;
        sPrefix = nullptr;
        delete sLogs;
        sLogs = nullptr;
    }
    void SetUp() override { ASSERT_TRUE(sInstalled) << sLog; }

    static fs::path Prefix() { return sPrefix->Path(); }

    static TempDirectory* sPrefix;
    static TempDirectory* sLogs;
    static bool sInstalled;
    static std::string sLog;
};

TempDirectory* InstallTreeTest::sPrefix = nullptr;
TempDirectory* InstallTreeTest::sLogs = nullptr;
bool InstallTreeTest::sInstalled = false;
std::string InstallTreeTest::sLog;

TEST_F(InstallTreeTest, TheProgramItsSynthesizerAndItsHelpPagesLieTogether)
{
    const fs::path program = Prefix() / "lib/tamborix";
    EXPECT_TRUE(IsExecutableFile(program / "Tamborix"));
    // Found by its signature beside the program that launches it.
    EXPECT_TRUE(IsExecutableFile(program / "Klangwerk"));
    for (const char* page : {"index.html", "page2.html", "page3.html", "page4.html"})
        EXPECT_TRUE(fs::is_regular_file(program / "documentation" / page)) << page;
}

TEST_F(InstallTreeTest, TheCommandOnThePathIsTheProgramItself)
{
    const fs::path command = Prefix() / "bin/Tamborix";
    // An assertion rather than an expectation, since fs::canonical() below throws for a path that
    // does not exist. It resolves links, so a separate copy of the program in bin would not
    // compare equal.
    ASSERT_TRUE(fs::exists(command));
    // A link, so that the program still finds what lies beside it.
    EXPECT_EQ(fs::canonical(command), fs::canonical(Prefix() / "lib/tamborix/Tamborix"));
}

TEST_F(InstallTreeTest, TheDesktopEntryOpensSongsAndNamesTheSignature)
{
    const std::string entry = ReadFile(Prefix() / "share/applications/tamborix.desktop");
    EXPECT_NE(entry.find("[Desktop Entry]"), std::string::npos);
    // The leading newline ties the key to the start of a line, so "TryExec=" would not match. %F
    // lets the desktop pass several files at once.
    EXPECT_NE(entry.find("\nExec=Tamborix %F"), std::string::npos);
    // The newline at the end also rules out a longer icon name that merely begins this way.
    EXPECT_NE(entry.find("\nIcon=tamborix\n"), std::string::npos);
    EXPECT_NE(entry.find("MimeType=application/x-tamborix-song;"), std::string::npos);
    EXPECT_NE(entry.find("X-Application-Signature=application/x-vnd.kelvan-tamborix"),
        std::string::npos);
}

TEST_F(InstallTreeTest, TheSongTypeIsKnownByItsContentWithItsIcons)
{
    const std::string package = ReadFile(Prefix() / "share/mime/packages/tamborix.xml");
    EXPECT_NE(package.find("type=\"application/x-tamborix-song\""), std::string::npos);
    EXPECT_NE(package.find("Tamborix Song"), std::string::npos);
    // The magic element is what lets the desktop recognise a file by its bytes instead of its
    // name.
    EXPECT_NE(package.find("<magic"), std::string::npos);
    // Each size needs two icons, one for the program and one for its song files.
    for (const char* size : {"16x16", "32x32", "48x48"}) {
        const fs::path icons = Prefix() / "share/icons/hicolor" / size;
        EXPECT_TRUE(fs::is_regular_file(icons / "apps/tamborix.png")) << size;
        EXPECT_TRUE(fs::is_regular_file(icons / "mimetypes/application-x-tamborix-song.png"))
            << size;
    }
}

}   // namespace
