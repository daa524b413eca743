/*
 * Replaces files in the fixture's folder through atomic_replace_file and then checks the returned
 * status, the content, the mode and the folder's listing. The listing is how leftovers are caught:
 * a temporary that stays behind shows up as an extra name. Failures come from writers that return
 * an error or throw, from targets that must be refused, and from a run as an ordinary user.
 */
#include <AtomicFile.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "OrdinaryUser.h"
#include "TempDirectory.h"

namespace {

class AtomicFileTest : public TempDirectory {
protected:
    // Sorted, because directory_iterator gives no fixed order and the tests compare the whole
    // list.
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (const auto& item : std::filesystem::directory_iterator(Root()))
            names.push_back(item.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    // The mask drops the file type and keeps the permission, set-ID and sticky bits. A failed stat
    // gives 0, which none of the tests expects as a mode.
    static mode_t ModeOf(const std::string& path)
    {
        struct stat info;
        return ::stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
    }

    static ino_t InodeOf(const std::string& path)
    {
        struct stat info;
        return ::stat(path.c_str(), &info) == 0 ? info.st_ino : 0;
    }
};

// Writes the first half, then fails as a full disk would.
status_t fail_half_way(BPositionIO& output)
{
    // An error of the write itself is passed on first. Otherwise seven bytes are already out when
    // B_DEVICE_FULL is returned, so there is partial content to discard.
    status_t status = output.WriteExactly("new con", 7);
    return status != B_OK ? status : B_DEVICE_FULL;
}

} // namespace

TEST_F(AtomicFileTest, CreatesANewFile)
{
    std::string path = In("Tamborix_prefs");
    ASSERT_EQ(atomic_replace_file(path.c_str(), "prefs", 5), B_OK);
    EXPECT_EQ(ReadText(path), "prefs");
    // There is no old file whose mode could be kept, so the new one is expected to have 0644.
    EXPECT_EQ(ModeOf(path), 0644u);
    EXPECT_EQ(Names(), std::vector<std::string>{"Tamborix_prefs"});
}

TEST_F(AtomicFileTest, ReplacesKeepingTheMode)
{
    std::string path = In("song.tbx");
    WriteText(path, "a much longer old content than the new one");
    ASSERT_EQ(chmod(path.c_str(), 0600), 0);
    // Taken before the replace, as the name leads to another file afterwards. The content alone
    // could not tell a new file from one rewritten in place.
    ino_t oldInode = InodeOf(path);

    ASSERT_EQ(atomic_replace_file(path.c_str(), [](BPositionIO& output) {
        status_t status = output.WriteExactly("short", 5);
        // The writer may seek back to patch what it wrote.
        if (status == B_OK && output.Seek(0, SEEK_FROM_START) == 0)
            status = output.WriteExactly("S", 1);
        // A failed seek leaves the status at B_OK and shows only in the content below, as "short"
        // where "Short" is expected.
        return status;
    }), B_OK);
    EXPECT_EQ(ReadText(path), "Short");   // no tail of the old content
    EXPECT_EQ(ModeOf(path), 0600u);
    EXPECT_NE(InodeOf(path), oldInode);   // a new file took the name
    EXPECT_EQ(Names(), std::vector<std::string>{"song.tbx"});
}

TEST_F(AtomicFileTest, FailingWriterLeavesTheOldFileUntouched)
{
    std::string path = In("song.tbx");
    // The length is given because the text holds a zero byte: 11 + 1 + 10 = 22. Without it the
    // string would end after "old content".
    const std::string old("old content\0with bytes", 22);
    WriteText(path, old);
    EXPECT_EQ(atomic_replace_file(path.c_str(), fail_half_way), B_DEVICE_FULL);
    EXPECT_EQ(ReadText(path), old);
    EXPECT_EQ(Names(), std::vector<std::string>{"song.tbx"});

    // An exception must reach the caller and still leave no temporary behind. The lambda names its
    // return type because it has no return statement to deduce status_t from.
    EXPECT_THROW((void)atomic_replace_file(path.c_str(), [](BPositionIO& output) -> status_t {
        output.WriteExactly("partial", 7);
        throw std::runtime_error("writer failed");
    }), std::runtime_error);
    EXPECT_EQ(ReadText(path), old);
    EXPECT_EQ(Names(), std::vector<std::string>{"song.tbx"});
}

TEST_F(AtomicFileTest, FailingWriterCreatesNothing)
{
    // No target exists beforehand, so an empty folder proves that neither a partial target nor a
    // temporary was left.
    EXPECT_EQ(atomic_replace_file(In("new.tbx").c_str(), fail_half_way), B_DEVICE_FULL);
    EXPECT_TRUE(Names().empty());
}

TEST_F(AtomicFileTest, ReplacesTheTargetOfALink)
{
    ASSERT_EQ(mkdir(In("real").c_str(), 0755), 0);
    WriteText(In("real/prefs"), "old");
    // The link's text is relative and is resolved from the folder the link is in, not from the
    // working directory.
    ASSERT_EQ(symlink("real/prefs", In("link").c_str()), 0);
    ASSERT_EQ(atomic_replace_file(In("link").c_str(), "new", 3), B_OK);
    EXPECT_EQ(ReadText(In("real/prefs")), "new");
    struct stat info;
    // lstat looks at the link itself; stat would follow it and report the regular file. A rename
    // onto the link's own name would fail this check.
    ASSERT_EQ(lstat(In("link").c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
}

TEST_F(AtomicFileTest, RefusedTargets)
{
    ASSERT_EQ(mkdir(In("dir").c_str(), 0755), 0);
    ASSERT_EQ(symlink("nowhere", In("dangling").c_str()), 0);
    struct {
        std::string path;
        status_t status;
    } cases[] = {
        {In("dir"), B_IS_A_DIRECTORY},
        {In("missing dir/file"), B_ENTRY_NOT_FOUND},
        {In("dangling"), B_ENTRY_NOT_FOUND},
        {"", B_BAD_VALUE},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.path);
        EXPECT_EQ(atomic_replace_file(test.path.c_str(), "x", 1), test.status);
    }
    // A writer with nothing to call is refused before "x" comes into being, as the listing below
    // shows.
    EXPECT_EQ(atomic_replace_file(In("x").c_str(), AtomicWriter()), B_BAD_VALUE);
    // The extra parentheses keep the macro from splitting its arguments at the comma inside the
    // braces.
    EXPECT_EQ(Names(), (std::vector<std::string>{"dangling", "dir"}));
}

// Replacing by rename needs only the directory's permission; a file its
// owner made read-only stays as it is, as it would for an open to write.
TEST_F(AtomicFileTest, WriteProtectedFileIsRefused)
{
    std::string path = In("song.tbx");
    WriteText(path, "old");
    ASSERT_EQ(chmod(path.c_str(), 0444), 0);
    // With the folder open to everyone, the refusal can only come from the file's own mode.
    ASSERT_EQ(chmod(Root().c_str(), 0777), 0);   // the directory lets anyone in
    // Starts at a value the test does not accept, so a replace that never ran cannot pass.
    status_t status = B_OK;
    ASSERT_TRUE(run_as_ordinary_user([&] { status = atomic_replace_file(path.c_str(), "new", 3); }))
        << "cannot act as the user nobody";
    EXPECT_EQ(status, B_PERMISSION_DENIED);
    EXPECT_EQ(ReadText(path), "old");
    EXPECT_EQ(Names(), std::vector<std::string>{"song.tbx"});
}

TEST_F(AtomicFileTest, LongNamesStillGetATemporaryFile)
{
    // Linux file systems commonly allow 255 bytes for a name. A leading dot, ".tmp-" and six
    // characters around the whole leaf would make 250 + 12 = 262, so the temporary's name cannot
    // simply contain the full leaf.
    std::string leaf(250, 'L');
    ASSERT_EQ(atomic_replace_file(In(leaf).c_str(), "x", 1), B_OK);
    EXPECT_EQ(ReadText(In(leaf)), "x");
}
