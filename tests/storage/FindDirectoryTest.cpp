/*
 * Checks which path find_directory gives for each kind of directory when the XDG variables and
 * HOME are set, cleared or unusable. ScopedVariable changes the environment for one test, found()
 * turns the answer into text, and the paths point into a temporary directory so that created
 * directories stay out of the real home. The environment belongs to the whole process, so these
 * tests must not run beside other threads that use it.
 */
#include <Entry.h>
#include <FindDirectory.h>
#include <Path.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "TempDirectory.h"

namespace {

// Sets or clears an environment variable for one test and restores it.
class ScopedVariable {
public:
    // A null value clears the variable, which is not the same as setting it to an empty one.
    ScopedVariable(const char* name, const char* value) : fName(name)
    {
        // Copied at once, since the setenv or unsetenv below may invalidate the pointer that
        // getenv returned.
        if (const char* old = std::getenv(name))
            fOld = old;
        if (value != nullptr)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedVariable()
    {
        if (fOld)
            setenv(fName.c_str(), fOld->c_str(), 1);
        else
            unsetenv(fName.c_str());
    }

private:
    std::string fName;
    // Empty when the variable did not exist, so that the destructor removes it again instead of
    // leaving it behind with an empty value.
    std::optional<std::string> fOld;
};

class FindDirectoryTest : public TempDirectory {};

// Gives the path, or the error text on failure, so that a failed comparison shows the reason.
std::string found(directory_which which, bool create = false)
{
    BPath path;
    status_t status = find_directory(which, &path, create);
    return status == B_OK ? path.Path() : strerror_status(status);
}

} // namespace

TEST_F(FindDirectoryTest, SettingsFollowXdgConfigHomeAndAreCreated)
{
    // Neither "config" nor "nested" exists yet. The settings directory is made with all its
    // parents even though create is false.
    ScopedVariable config("XDG_CONFIG_HOME", In("config/nested").c_str());
    EXPECT_EQ(found(B_USER_SETTINGS_DIRECTORY), In("config/nested"));
    EXPECT_TRUE(BEntry(In("config/nested").c_str()).IsDirectory());
}

TEST_F(FindDirectoryTest, HomeBasedFallbacks)
{
    ScopedVariable home("HOME", Root().c_str());
    // Relative and empty values count as not set, just like the cleared cache variable, so all
    // three lookups fall back to paths below HOME.
    ScopedVariable relative("XDG_CONFIG_HOME", "relative/is/ignored");
    ScopedVariable empty("XDG_DATA_HOME", "");
    ScopedVariable cache("XDG_CACHE_HOME", nullptr);

    EXPECT_EQ(found(B_USER_DIRECTORY), Root());
    EXPECT_EQ(found(B_USER_SETTINGS_DIRECTORY), In(".config"));
    EXPECT_TRUE(BEntry(In(".config").c_str()).IsDirectory());
    EXPECT_EQ(found(B_USER_DATA_DIRECTORY), In(".local/share"));
    EXPECT_FALSE(BEntry(In(".local/share").c_str()).Exists());   // found, not made
    EXPECT_EQ(found(B_USER_DATA_DIRECTORY, true), In(".local/share"));
    EXPECT_TRUE(BEntry(In(".local/share").c_str()).IsDirectory());
    EXPECT_EQ(found(B_USER_CACHE_DIRECTORY), In(".cache"));
    EXPECT_EQ(found(B_SYSTEM_TEMP_DIRECTORY), "/tmp");
}

TEST_F(FindDirectoryTest, DataDirectoryFollowsXdgDataHome)
{
    ScopedVariable data("XDG_DATA_HOME", In("data").c_str());
    EXPECT_EQ(found(B_USER_DATA_DIRECTORY), In("data"));
}

TEST_F(FindDirectoryTest, FailuresAreReported)
{
    WriteText(In("file"), "");
    // The path runs through a plain file, so the directory cannot be created. The stale value in
    // path shows that a failure clears the result.
    ScopedVariable config("XDG_CONFIG_HOME", In("file/below").c_str());
    BPath path("/stale");
    EXPECT_EQ(find_directory(B_USER_SETTINGS_DIRECTORY, &path), B_NOT_A_DIRECTORY);
    EXPECT_EQ(path.Path(), nullptr);
    EXPECT_EQ(find_directory(static_cast<directory_which>(999), &path), B_BAD_VALUE);
    EXPECT_EQ(find_directory(B_USER_DIRECTORY, nullptr), B_BAD_VALUE);
}
