/*
 * Checks that preferences survive a save and a load, that unusable files or directories lead to an
 * empty set and an error status, and that locking keeps a reader from seeing half an update. Each
 * test works in a temporary directory that XDG_CONFIG_HOME points to, so the user's own settings
 * stay untouched. A second Prefs object usually plays the next run of the program: it shares
 * nothing with the first but the file.
 */
#include <atomic>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "Prefs.h"
#include "TempDirectory.h"

namespace {

class PrefsTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(fDirectory.IsValid()); }

    std::string FilePath() const { return fDirectory / "Tamborix_prefs"; }
    void WriteFile(const std::string& bytes) const
    {
        // The temporary stream closes at the end of the statement, so the bytes are in the file
        // before a test loads it.
        std::ofstream(FilePath(), std::ios::binary) << bytes;
    }

    // A full set of the program's keys.
    static void Fill(Prefs& prefs)
    {
        prefs.AddString("currentsong", "/home/user/beats/funk.tbx");
        for (const char* path : {"/a.tbx", "/b.tbx", "/c.tbx"})
            prefs.AddString("recentfiles", path);
        prefs.AddRect("drumsetwindow_frame", BRect(7, 26, 800, 120));
        prefs.AddRect("patternwindow_frame", BRect(7, 150, 650, 215));
        prefs.AddRect("songwindow_frame", BRect(665, 150, 952, 271));
    }

    // Must stay before fConfigHome, which takes its path; members are destroyed in reverse order,
    // so the directory goes last.
    TempDirectory fDirectory;
    ScopedEnvironment fConfigHome{"XDG_CONFIG_HOME", fDirectory.Path()};
};

TEST_F(PrefsTest, TheFileLivesInTheSettingsDirectory)
{
    BPath path;
    ASSERT_EQ(Prefs::PrefsPath(&path), B_OK);
    EXPECT_STREQ(path.Path(), FilePath().c_str());
}

TEST_F(PrefsTest, WithoutFileThePrefsStartEmptyAndSaveCreatesIt)
{
    Prefs prefs;
    prefs.Load();
    EXPECT_TRUE(prefs.IsEmpty());
    Fill(prefs);
    ASSERT_EQ(prefs.Save(), B_OK);

    Prefs next;
    next.Load();   // as the next run finds them
    EXPECT_STREQ(next.GetString("currentsong", ""), "/home/user/beats/funk.tbx");
    const char* expected[] = {"/a.tbx", "/b.tbx", "/c.tbx"};
    for (int32 i = 0; i < 3; i++) {
        const char* value = nullptr;
        ASSERT_EQ(next.FindString("recentfiles", i, &value), B_OK);
        EXPECT_STREQ(value, expected[i]);
    }
    EXPECT_EQ(next.GetRect("patternwindow_frame", BRect()), BRect(7, 150, 650, 215));
    EXPECT_EQ(next.GetRect("songwindow_frame", BRect()), BRect(665, 150, 952, 271));
    // The three recent files are values of one name, so the names are one song, one list and three
    // frames.
    EXPECT_EQ(next.CountNames(B_ANY_TYPE), 5);
}

TEST_F(PrefsTest, UnreadableFilesCountAsNoPreferencesAndAreOverwritten)
{
    Prefs valid;
    Fill(valid);
    ASSERT_EQ(valid.Save(), B_OK);
    std::string flattened;
    {
        std::ifstream in(FilePath(), std::ios::binary);
        flattened.assign(std::istreambuf_iterator<char>(in), {});
    }
    // Two cases derive from a valid file: half of it, and all of it plus one byte. Even that
    // single extra byte must make the whole file count as unreadable.
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"text", "window=7,26,800,120\n"},
        {"empty", ""},
        {"cut short", flattened.substr(0, flattened.size() / 2)},
        {"trailing bytes", flattened + "x"},
        {"far too large", std::string(3 * 1024 * 1024, '\0')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile(c.bytes);
        Prefs prefs;
        prefs.AddString("stale", "value");   // Load replaces, never merges
        prefs.Load();
        EXPECT_TRUE(prefs.IsEmpty());
        prefs.AddString("currentsong", "");
        ASSERT_EQ(prefs.Save(), B_OK);
        Prefs next;
        next.Load();
        // The broken bytes gave an empty set, so a key found here can only come from the Save()
        // above.
        EXPECT_TRUE(next.HasString("currentsong"));
    }
}

TEST_F(PrefsTest, ASettingsPathThatIsADirectoryCountsAsMissing)
{
    std::filesystem::create_directory(FilePath());
    Prefs prefs;
    prefs.Load();
    EXPECT_TRUE(prefs.IsEmpty());
    EXPECT_NE(prefs.Save(), B_OK);   // reported to the caller, nothing thrown
}

TEST_F(PrefsTest, AnUnusableSettingsDirectoryIsReportedNotFatal)
{
    WriteFile("x");
    // FilePath() is built from fDirectory and not from the environment, so it names the file just
    // written. No directory can be made below a regular file, so Save() has to fail.
    ScopedEnvironment blocked("XDG_CONFIG_HOME", FilePath());   // a file, not a directory
    Prefs prefs;
    prefs.Load();
    EXPECT_TRUE(prefs.IsEmpty());
    prefs.AddString("currentsong", "/x");
    EXPECT_NE(prefs.Save(), B_OK);
}

TEST_F(PrefsTest, ReadersNeverSeeAListHalfRewritten)
{
    // The application rewrites "recentfiles" (remove, then add) while a
    // window reads it; both follow the locking contract.
    Prefs prefs;
    for (int32 i = 0; i < 6; i++)
        prefs.AddString("recentfiles", "0");
    std::atomic<bool> done{false};
    std::atomic<int32> torn{0};
    std::thread reader([&] {
        while (!done.load()) {
            // The lock spans the count and all the lookups; let go in between, the writer could
            // change the list halfway through the check.
            EXPECT_TRUE(prefs.Lock());
            int32 count = 0;
            type_code type = 0;
            prefs.GetInfo("recentfiles", &type, &count);
            std::string first = prefs.GetString("recentfiles", "");
            for (int32 i = 0; i < count; i++) {
                const char* value = nullptr;
                prefs.FindString("recentfiles", i, &value);
                // All six values of a generation are equal, so a differing or missing one means a
                // mix of two states. A list caught after the removal and two adds would show a
                // count of 2 instead of 6.
                if (value == nullptr || first != value)
                    torn++;
            }
            if (count != 6)
                torn++;
            prefs.Unlock();
        }
    });
    for (int32 generation = 1; generation <= 2000; generation++) {
        EXPECT_TRUE(prefs.Lock());
        prefs.RemoveName("recentfiles");
        for (int32 i = 0; i < 6; i++)
            prefs.AddString("recentfiles", std::to_string(generation));
        prefs.Unlock();
    }
    done = true;
    // The reader uses prefs and torn by reference, so it must end before torn is judged and both
    // go out of scope.
    reader.join();
    EXPECT_EQ(torn.load(), 0);
}

}  // namespace
