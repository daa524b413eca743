// The desktop learns of the program and its songs for the user who runs
// it: desktop entry, MIME package recognising songs by their content,
// icons and the default application, each only where nothing stands yet.

#include <gtest/gtest.h>

#include <unistd.h>

#include "ChildProcess.h"
#include "RealDisplay.h"
#include "Roster.h"
#include "DesktopIntegration.h"
#include "ShellTestSupport.h"
#include "SongFile.h"

using namespace shell_test;

namespace {

// Runs the tool to its end and answers what its log file then holds. A failed start and a wait
// that runs out both give "(did not end)", which is never empty, so a caller that compares the
// answer with "" fails in those cases too.
std::string ToolOutput(const std::vector<std::string>& argv, const std::string& log)
{
    ChildProcess tool(argv, log);
    if (!tool.Started() || !WaitFor([&] { return !tool.IsRunning(); }))
        return "(did not end)";
    return ReadFile(log);
}

}   // namespace

TEST(Desktop, FirstStartInstallsEntryTypeIconsAndDefaultForTheUser)
{
    UserFolders folders;
    // The space in the folder name makes quotes necessary: Exec is expected as "…/bin
    // dir/Tamborix" %F, while the path without a space further down is written bare.
    const std::string executable = folders / "bin dir/Tamborix";
    std::filesystem::create_directories(folders / "bin dir");
    WriteFile(executable, "#!/bin/sh\n");
    chmod(executable.c_str(), 0755);

    // True means that something was written. The same four calls answer false in the second round
    // below, when everything is in place.
    EXPECT_TRUE(DesktopIntegration::InstallDesktopEntry(executable));
    EXPECT_TRUE(DesktopIntegration::InstallMimePackage());
    EXPECT_TRUE(DesktopIntegration::InstallIcons());
    EXPECT_TRUE(DesktopIntegration::SetDefaultApplication());

    const std::string entry = ReadFile(folders / "data/applications/tamborix.desktop");
    EXPECT_NE(entry.find("Exec=\"" + executable + "\" %F\n"), std::string::npos) << entry;
    EXPECT_NE(entry.find("MimeType=application/x-tamborix-song;"), std::string::npos);
    EXPECT_NE(entry.find("X-Application-Signature=application/x-vnd.kelvan-tamborix"), std::string::npos);
    if (ToolInstalled("desktop-file-validate")) {
        // The validator prints nothing for a correct entry, so empty output is the pass.
        EXPECT_EQ(ToolOutput({"desktop-file-validate", folders / "data/applications/tamborix.desktop"},
                      folders / "validate.log"), "");
    }
    EXPECT_NE(ReadFile(folders / "data/mime/packages/tamborix.xml").find("<comment>Tamborix Song</comment>"),
        std::string::npos);
    for (const char* icon : {"16x16/apps/tamborix.png", "256x256/apps/tamborix.png",
             "48x48/mimetypes/application-x-tamborix-song.png"}) {
        // A missing file makes file_size() throw, which fails the test as well. The bound of 100
        // bytes only rules out empty or stub images.
        EXPECT_GT(std::filesystem::file_size(folders / (std::string("data/icons/hicolor/") + icon)), 100u) << icon;
    }
    // The whole file is compared: with no earlier list of the user, just the section header and
    // the one line may be written.
    EXPECT_EQ(ReadFile(folders / "config/mimeapps.list"),
        "[Default Applications]\napplication/x-tamborix-song=tamborix.desktop\n");

    // The next start finds everything in place.
    EXPECT_FALSE(DesktopIntegration::InstallDesktopEntry(executable));
    EXPECT_FALSE(DesktopIntegration::InstallMimePackage());
    EXPECT_FALSE(DesktopIntegration::InstallIcons());
    EXPECT_FALSE(DesktopIntegration::SetDefaultApplication());

    // An entry whose program went away (a moved build tree) is renewed.
    std::filesystem::remove(executable);
    // Nothing is created at the new path. The entry is written again because the program it names,
    // in "bin dir", no longer exists.
    const std::string moved = folders / "Tamborix";
    EXPECT_TRUE(DesktopIntegration::InstallDesktopEntry(moved));
    EXPECT_NE(ReadFile(folders / "data/applications/tamborix.desktop").find("Exec=" + moved + " %F"),
        std::string::npos);
    // Whatever the path holds, the roster reads back the same program.
    const std::string odd = folders / "odd \"$name\" 100% back\\slash/Tamborix";
    // Everything before the last slash is the folder, here odd "$name" 100% back\slash. It holds
    // quotes, a dollar sign, a percent sign and a backslash, each of which has a meaning of its
    // own in an Exec line.
    std::filesystem::create_directories(odd.substr(0, odd.rfind('/')));
    WriteFile(odd, "#!/bin/sh\n");
    chmod(odd.c_str(), 0755);
    // With no entry left, the install has to write one, whatever the old entry named.
    std::filesystem::remove(folders / "data/applications/tamborix.desktop");
    ASSERT_TRUE(DesktopIntegration::InstallDesktopEntry(odd));
    std::vector<std::string> command;
    ASSERT_EQ(be_roster->FindApp(kAppSignature, &command), B_OK);
    // Comparing the whole list shows that the path comes back as one argument despite its spaces,
    // with quoting and escapes undone, and that %F leaves no argument behind.
    EXPECT_EQ(command, std::vector<std::string>{odd});
    if (ToolInstalled("desktop-file-validate")) {
        EXPECT_EQ(ToolOutput({"desktop-file-validate", folders / "data/applications/tamborix.desktop"},
                      folders / "validate.log"), "");
    }
}

TEST(Desktop, WhatTheSystemOrTheUserSetStaysAsItIs)
{
    UserFolders folders;
    // A system-wide installation.
    std::filesystem::create_directories(folders / "system/applications");
    // UserFolders points XDG_DATA_DIRS at the "system" folder, so files placed here count as
    // installed for all users.
    std::filesystem::create_directories(folders / "system/mime/packages");
    std::filesystem::create_directories(folders / "system/icons/hicolor/48x48/apps");
    WriteFile(folders / "system/applications/tamborix.desktop", "[Desktop Entry]\nExec=Tamborix %F\n");
    WriteFile(folders / "system/mime/packages/tamborix.xml", "<mime-info/>");
    WriteFile(folders / "system/icons/hicolor/48x48/apps/tamborix.png", "png");
    // The user's own choice of program for songs.
    WriteFile(folders / "config/mimeapps.list",
        "# mine\n[Default Applications]\napplication/x-tamborix-song=other.desktop\n");

    // The program passed in differs from the one in the system's entry, and still no entry of the
    // user's own may be written.
    EXPECT_FALSE(DesktopIntegration::InstallDesktopEntry("/usr/bin/true"));
    EXPECT_FALSE(DesktopIntegration::InstallMimePackage());
    EXPECT_FALSE(DesktopIntegration::SetDefaultApplication());
    // The answer is not checked because icons are decided one by one: the 48x48 icon exists
    // system-wide and is left out, the 16x16 one does not and is installed.
    DesktopIntegration::InstallIcons();
    EXPECT_FALSE(std::filesystem::exists(folders / "data/applications/tamborix.desktop"));
    EXPECT_FALSE(std::filesystem::exists(folders / "data/icons/hicolor/48x48/apps/tamborix.png"));
    EXPECT_TRUE(std::filesystem::exists(folders / "data/icons/hicolor/16x16/apps/tamborix.png"));
    EXPECT_EQ(ReadFile(folders / "config/mimeapps.list"),
        "# mine\n[Default Applications]\napplication/x-tamborix-song=other.desktop\n");

    // Other defaults of the user are kept when ours is added.
    WriteFile(folders / "config/mimeapps.list", "# mine\n[Default Applications]\ntext/html=firefox.desktop\n");
    // True this time, since the new list has no line for the song type.
    EXPECT_TRUE(DesktopIntegration::SetDefaultApplication());
    const std::string list = ReadFile(folders / "config/mimeapps.list");
    // Searching for the three pieces, not comparing the whole file, leaves open where the new line
    // is put.
    EXPECT_NE(list.find("# mine"), std::string::npos);
    EXPECT_NE(list.find("text/html=firefox.desktop"), std::string::npos);
    EXPECT_NE(list.find("application/x-tamborix-song=tamborix.desktop"), std::string::npos);
}

TEST(Desktop, SongFilesAreRecognisedByTheirContent)
{
    if (!ToolInstalled("update-mime-database") || !ToolInstalled("gio"))
        GTEST_SKIP() << "shared-mime-info or GIO's tool is missing";
    UserFolders folders;
    ASSERT_TRUE(DesktopIntegration::InstallMimePackage());
    // update-mime-database writes mime.cache, so its presence shows that the package was also
    // compiled into the database that gio reads.
    ASSERT_TRUE(std::filesystem::exists(folders / "data/mime/mime.cache"));

    // The name has no extension, so only the content can give the type away.
    const std::string song = folders / "groove";
    auto* model = new Song;
    ASSERT_EQ(WriteSongFile(*model, song.c_str()), B_OK);
    // Quit() wants the looper locked and deletes it, which is why the song is made with new and
    // has no delete.
    EXPECT_TRUE(model->Lock());
    model->Quit();
    const std::string prefs = folders / "settings";
    {
        // A well-formed flattened message with other contents: the message format alone must not
        // be enough to pass for a song.
        BMessage other(0);
        other.AddString("currentsong", "");
        const ssize_t size = other.FlattenedSize();
        std::string bytes(static_cast<size_t>(size), '\0');
        ASSERT_EQ(other.Flatten(bytes.data(), size), B_OK);
        WriteFile(prefs, bytes);
    }
    // Adds the system's shared MIME data for gio. Doing this after InstallMimePackage() keeps a
    // package of the same name under /usr/share from stopping the install.
    ScopedEnvironment dirs("XDG_DATA_DIRS", folders / "system:/usr/share");
    const auto typeOf = [&](const std::string& path) {
        const std::string info = ToolOutput({"gio", "info", "-a", "standard::content-type", path}, folders / "gio.log");
        const size_t at = info.find("standard::content-type: ");
        // The searched text is 24 characters long. For "  standard::content-type: text/plain" it
        // starts at 2, so the type is taken from 26 up to the line's end. Without the attribute
        // the whole output is answered and shows up in the failure.
        return at == std::string::npos ? info : info.substr(at + 24, info.find('\n', at) - at - 24);
    };
    EXPECT_EQ(typeOf(song), "application/x-tamborix-song");
    // Another flattened message is no song.
    EXPECT_NE(typeOf(prefs), "application/x-tamborix-song");
}
