/*
 * Checks BEntry against real files, directories and symbolic links that the tests create below the
 * temporary directory behind In() and Root(). Entries are built from a path, an entry_ref or a
 * directory plus a relative path, and the answers are compared as status codes, names and file
 * contents. Where later checks depend on a directory or link, its creation is asserted, so a
 * broken setup ends the test early. The last test needs no files and therefore does without the
 * fixture.
 */
#include <Directory.h>
#include <Entry.h>
#include <Path.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "TempDirectory.h"

namespace {

class EntryTest : public TempDirectory {};

} // namespace

TEST_F(EntryTest, NamesEntriesThatDoNotExistYet)
{
    // The last name of a path may be missing, but the directory holding it may not. So
    // "unsaved.tbx" gives a valid entry, while "no such dir/x" fails as not found and "plain/x"
    // fails because a file stands where a directory is needed.
    BEntry entry(In("unsaved.tbx").c_str());
    ASSERT_EQ(entry.InitCheck(), B_OK);
    EXPECT_FALSE(entry.Exists());
    EXPECT_STREQ(entry.Name(), "unsaved.tbx");
    EXPECT_EQ(BEntry(In("no such dir/x").c_str()).InitCheck(), B_ENTRY_NOT_FOUND);
    WriteText(In("plain"), "");
    EXPECT_EQ(BEntry(In("plain/x").c_str()).InitCheck(), B_NOT_A_DIRECTORY);
}

TEST_F(EntryTest, RefAndPathRoundTrip)
{
    WriteText(In("Bäm 🥁.tbx"), "x");
    BEntry entry(In("Bäm 🥁.tbx").c_str());
    entry_ref ref;
    ASSERT_EQ(entry.GetRef(&ref), B_OK);
    // The ref splits the path into its directory and its last name, and the non-ASCII name must
    // come back byte for byte.
    EXPECT_EQ(ref.directory, Root());
    EXPECT_EQ(ref.name, "Bäm 🥁.tbx");

    BEntry again(&ref);
    EXPECT_TRUE(again == entry);
    BPath path;
    ASSERT_EQ(again.GetPath(&path), B_OK);
    EXPECT_EQ(std::string(path.Path()), In("Bäm 🥁.tbx"));
    EXPECT_TRUE(again.IsFile());

    BDirectory directory(Root().c_str());
    // No directory "sub" is created here, so this path can match only if "sub/.." is cancelled as
    // text. Looking it up in the file system would fail.
    BEntry relative(&directory, "./sub/../Bäm 🥁.tbx");
    EXPECT_TRUE(relative == entry);
}

TEST_F(EntryTest, KindsOfEntries)
{
    WriteText(In("file"), "");
    ASSERT_EQ(mkdir(In("dir").c_str(), 0755), 0);
    // A relative link target is resolved from the directory of the link, so "file" means the one
    // just written, whatever the working directory is.
    ASSERT_EQ(symlink("file", In("link").c_str()), 0);
    ASSERT_EQ(symlink("nowhere", In("dangling").c_str()), 0);

    struct {
        const char* leaf;
        bool traverse;
        bool file, directory, link;
        // The name the entry should report. It differs from the leaf in the traversed row:
        // following "link" makes the entry stand for its target, "file".
        const char* name;
    } cases[] = {
        {"file", false, true, false, false, "file"},
        {"dir", false, false, true, false, "dir"},
        {"link", false, false, false, true, "link"},
        {"link", true, true, false, false, "file"},
        {"dangling", false, false, false, true, "dangling"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(std::string(test.leaf) + (test.traverse ? " traversed" : ""));
        BEntry entry(In(test.leaf).c_str(), test.traverse);
        ASSERT_EQ(entry.InitCheck(), B_OK);
        // Holds for the dangling link as well, since without traversal the link itself is the
        // entry and its target does not matter.
        EXPECT_TRUE(entry.Exists());
        EXPECT_EQ(entry.IsFile(), test.file);
        EXPECT_EQ(entry.IsDirectory(), test.directory);
        EXPECT_EQ(entry.IsSymLink(), test.link);
        EXPECT_STREQ(entry.Name(), test.name);
    }
    // Kept out of the table because the loop asserts a successful InitCheck, while following a
    // link to nowhere already fails on construction.
    EXPECT_EQ(BEntry(In("dangling").c_str(), true).InitCheck(), B_ENTRY_NOT_FOUND);
}

TEST_F(EntryTest, ParentsLeadToTheRoot)
{
    BEntry entry(In("x").c_str());
    int steps = 0;
    BEntry parent;
    // Climbs one directory per round until the root has no parent to give. From /tmp/abc/x that
    // takes three steps: /tmp/abc, /tmp and /. The limit of 100 ends the loop should GetParent
    // keep succeeding at the root.
    while (entry.GetParent(&parent) == B_OK && steps < 100) {
        entry = parent;
        steps++;
    }
    // The root has a path but no last name. Its name is therefore empty rather than null, and no
    // ref can be made, as a ref needs a name within a directory.
    EXPECT_STREQ(entry.Name(), "");
    BPath root;
    ASSERT_EQ(entry.GetPath(&root), B_OK);
    EXPECT_STREQ(root.Path(), "/");
    EXPECT_EQ(entry.GetParent(&parent), B_ENTRY_NOT_FOUND);
    entry_ref ref;
    EXPECT_EQ(entry.GetRef(&ref), B_ENTRY_NOT_FOUND);

    BDirectory directory;
    ASSERT_EQ(BEntry(In("x").c_str()).GetParent(&directory), B_OK);
    BPath path;
    ASSERT_EQ(directory.GetPath(&path), B_OK);
    EXPECT_EQ(std::string(path.Path()), Root());
}

TEST_F(EntryTest, RemoveFilesAndEmptyDirectories)
{
    WriteText(In("file"), "");
    ASSERT_EQ(mkdir(In("full").c_str(), 0755), 0);
    WriteText(In("full/inside"), "");
    ASSERT_EQ(mkdir(In("empty").c_str(), 0755), 0);

    BEntry file(In("file").c_str());
    EXPECT_EQ(file.Remove(), B_OK);
    EXPECT_FALSE(file.Exists());
    // The object still names the same place after the removal, so a second try reports a missing
    // file, not an uninitialised entry.
    EXPECT_EQ(file.Remove(), B_ENTRY_NOT_FOUND);
    // Removal does not descend into directories: one with a file inside is refused, and the empty
    // one goes.
    EXPECT_EQ(BEntry(In("full").c_str()).Remove(), B_DIRECTORY_NOT_EMPTY);
    EXPECT_EQ(BEntry(In("empty").c_str()).Remove(), B_OK);
    EXPECT_EQ(BEntry().Remove(), B_NO_INIT);
}

TEST_F(EntryTest, RenameWithAndWithoutClobber)
{
    WriteText(In("a"), "A");
    WriteText(In("b"), "B");
    ASSERT_EQ(mkdir(In("sub").c_str(), 0755), 0);

    BEntry entry(In("a").c_str());
    // Without the clobber argument an existing target is refused, and both files must keep their
    // content.
    EXPECT_EQ(entry.Rename("b"), B_FILE_EXISTS);
    EXPECT_EQ(ReadText(In("a")), "A");
    EXPECT_EQ(ReadText(In("b")), "B");

    ASSERT_EQ(entry.Rename("sub/moved"), B_OK);   // relative to the entry's directory
    EXPECT_EQ(std::string(entry.Name()), "moved");
    EXPECT_EQ(ReadText(In("sub/moved")), "A");

    // The entry now lives in "sub", so a plain "b" would mean "sub/b"; the full path leads back to
    // the first "b". With clobber set, its "B" is replaced by "A" and the entry follows the file.
    ASSERT_EQ(entry.Rename(In("b").c_str(), true), B_OK);
    EXPECT_EQ(ReadText(In("b")), "A");
    EXPECT_TRUE(entry == BEntry(In("b").c_str()));
    EXPECT_EQ(entry.Rename("no dir/x"), B_ENTRY_NOT_FOUND);
}

TEST_F(EntryTest, SizeAndTime)
{
    WriteText(In("five"), "12345");
    BEntry entry(In("five").c_str());
    off_t size = 0;
    time_t time = 0;
    ASSERT_EQ(entry.GetSize(&size), B_OK);
    EXPECT_EQ(size, 5);
    ASSERT_EQ(entry.GetModificationTime(&time), B_OK);
    EXPECT_GT(time, 0);
    // An entry for a missing file is valid, yet its size has to come from the file system, which
    // is where this fails.
    EXPECT_EQ(BEntry(In("gone").c_str()).GetSize(&size), B_ENTRY_NOT_FOUND);
}

TEST(Entry, UninitialisedEntryIsHarmless)
{
    BEntry entry;
    entry_ref ref;
    // Starts with a value so that the check below can show that a failed GetPath clears it.
    BPath path("/x");
    EXPECT_EQ(entry.InitCheck(), B_NO_INIT);
    EXPECT_FALSE(entry.Exists());
    EXPECT_EQ(entry.Name(), nullptr);
    EXPECT_EQ(entry.GetRef(&ref), B_NO_INIT);
    EXPECT_EQ(entry.GetPath(&path), B_NO_INIT);
    EXPECT_EQ(path.Path(), nullptr);
    EXPECT_EQ(entry.Rename("y"), B_NO_INIT);
    // The cast selects the entry_ref constructor. A null argument counts as a bad value, unlike an
    // entry that was never set.
    EXPECT_EQ(BEntry(static_cast<const entry_ref*>(nullptr)).InitCheck(), B_BAD_VALUE);
}
