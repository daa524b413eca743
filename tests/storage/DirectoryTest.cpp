/*
 * Runs BDirectory against real folders prepared with system calls and the fixture's helpers,
 * covering listing, counting, creating and errors. The listing is a cursor inside the object:
 * GetNextRef and GetNextEntry move it on, Rewind sets it back, and CountEntries must leave it
 * where it is. The order of entries is not fixed, so the tests compare collections of names or
 * counts.
 */
#include <Directory.h>
#include <Entry.h>
#include <File.h>
#include <Path.h>

#include <sys/stat.h>
#include <unistd.h>

#include <set>
#include <string>

#include "TempDirectory.h"

namespace {

class DirectoryTest : public TempDirectory {
protected:
    // Reads from the cursor's present place until the first status that is not B_OK, so a second
    // call without Rewind finds nothing. It expects a directory opened on Root(), since each ref
    // is checked against that. The multiset keeps a name that is listed twice visible, where a set
    // would hide it.
    std::multiset<std::string> List(BDirectory& directory)
    {
        std::multiset<std::string> names;
        entry_ref ref;
        while (directory.GetNextRef(&ref) == B_OK) {
            EXPECT_EQ(ref.directory, Root());
            names.insert(ref.name);
        }
        return names;
    }
};

// Names must pass through as plain bytes: there are multi-byte characters, a trailing space, and
// 0xff and 0xfe, which never occur in valid UTF-8.
const std::set<std::string> kNames = {
    "plain.tbx", "Bäm — Groove.tbx", "🥁🥁", "日本語のリズム", "Ελληνικά", "with space ",
    "\xff\xfe not UTF-8",
};

} // namespace

TEST_F(DirectoryTest, ListsEveryNameOnceWithoutDots)
{
    for (const auto& name : kNames)
        WriteText(In(name), name);
    ASSERT_EQ(mkdir(In("folder").c_str(), 0755), 0);
    BDirectory directory(Root().c_str());
    ASSERT_EQ(directory.InitCheck(), B_OK);

    std::multiset<std::string> expected(kNames.begin(), kNames.end());
    expected.insert("folder");
    EXPECT_EQ(List(directory), expected);
    // Seven names and the folder make 8. The cast avoids comparing a signed count with an unsigned
    // size.
    EXPECT_EQ(directory.CountEntries(), int32(expected.size()));

    entry_ref ref;
    // List has already used up the listing, and asking again must give the same end status until
    // Rewind is called.
    EXPECT_EQ(directory.GetNextRef(&ref), B_ENTRY_NOT_FOUND);
    ASSERT_EQ(directory.Rewind(), B_OK);
    EXPECT_EQ(List(directory), expected);
}

TEST_F(DirectoryTest, EntriesOfTheListingOpenTheirFiles)
{
    // Each file contains its own name, so an entry that opens the wrong file is noticed when the
    // content is compared.
    for (const auto& name : kNames)
        WriteText(In(name), name);
    BDirectory directory(Root().c_str());
    BEntry entry;
    size_t seen = 0;
    while (directory.GetNextEntry(&entry) == B_OK) {
        BFile file(&entry, B_READ_ONLY);
        ASSERT_EQ(file.InitCheck(), B_OK) << entry.Name();
        off_t size = 0;
        ASSERT_EQ(file.GetSize(&size), B_OK);
        std::string content(size_t(size), '\0');
        ASSERT_EQ(file.ReadExactly(content.data(), content.size()), B_OK);
        EXPECT_EQ(content, entry.Name());
        seen++;
    }
    // The loop ends on any error, not just at the end of the listing. The count exposes one that
    // broke off early.
    EXPECT_EQ(seen, kNames.size());
}

TEST_F(DirectoryTest, CountingDoesNotDisturbTheListing)
{
    for (int i = 0; i < 5; i++)
        WriteText(In("f" + std::to_string(i)), "");
    BDirectory directory(Root().c_str());
    entry_ref ref;
    ASSERT_EQ(directory.GetNextRef(&ref), B_OK);
    ASSERT_EQ(directory.GetNextRef(&ref), B_OK);
    // Two of the five entries are already consumed, yet the count covers all five. The three left
    // afterwards show that the cursor did not move.
    EXPECT_EQ(directory.CountEntries(), 5);
    int rest = 0;
    while (directory.GetNextRef(&ref) == B_OK)
        rest++;
    EXPECT_EQ(rest, 3);
}

TEST_F(DirectoryTest, WhatCannotBeListedAnswersAnError)
{
    WriteText(In("file"), "");
    EXPECT_EQ(BDirectory(In("file").c_str()).InitCheck(), B_NOT_A_DIRECTORY);
    EXPECT_EQ(BDirectory(In("missing").c_str()).InitCheck(), B_ENTRY_NOT_FOUND);

    // A directory that was never set to a folder must answer each call with an error and not
    // crash.
    BDirectory none;
    entry_ref ref;
    BEntry entry;
    EXPECT_EQ(none.GetNextRef(&ref), B_NO_INIT);
    EXPECT_EQ(none.GetNextEntry(&entry), B_NO_INIT);
    EXPECT_EQ(none.Rewind(), B_NO_INIT);
    // CountEntries has only its number to report an error with, so a failure is a negative count
    // and not 0, which means an empty folder.
    EXPECT_LT(none.CountEntries(), 0);
    EXPECT_EQ(none.CreateFile("x", nullptr), B_NO_INIT);
    EXPECT_FALSE(none.Contains("x"));
}

TEST_F(DirectoryTest, UnreadableDirectoryIsRefused)
{
    // Root passes permission checks, so the open below would succeed and the expectation fail.
    if (geteuid() == 0)
        GTEST_SKIP() << "running as root: permissions do not keep root out";
    ASSERT_EQ(mkdir(In("locked").c_str(), 0), 0);
    EXPECT_EQ(BDirectory(In("locked").c_str()).InitCheck(), B_PERMISSION_DENIED);
}

TEST_F(DirectoryTest, DirectoryRemovedWhileOpenEndsTheListing)
{
    ASSERT_EQ(mkdir(In("brief").c_str(), 0755), 0);
    BDirectory directory(In("brief").c_str());
    ASSERT_EQ(directory.InitCheck(), B_OK);
    // The folder is empty, so rmdir succeeds while the object still has it open.
    ASSERT_EQ(rmdir(In("brief").c_str()), 0);
    entry_ref ref;
    // Only success is ruled out, not which error comes. The count may likewise be 0 or a negative
    // error.
    EXPECT_NE(directory.GetNextRef(&ref), B_OK);
    EXPECT_LE(directory.CountEntries(), 0);
}

TEST_F(DirectoryTest, CreatesFilesAndDirectories)
{
    BDirectory directory(Root().c_str());
    BFile file;
    ASSERT_EQ(directory.CreateFile("new.tbx", &file), B_OK);
    EXPECT_TRUE(file.IsWritable());
    ASSERT_EQ(file.WriteExactly("data", 4), B_OK);
    // Lets go of the file before the folder and the content are examined by name.
    file.Unset();
    EXPECT_TRUE(directory.Contains("new.tbx"));
    // With true as the last argument an existing file is an error and keeps its content. Without
    // it, the call below empties the same file. Both pass null because no open file is wanted
    // back.
    EXPECT_EQ(directory.CreateFile("new.tbx", nullptr, true), B_FILE_EXISTS);
    EXPECT_EQ(ReadText(In("new.tbx")), "data");
    ASSERT_EQ(directory.CreateFile("new.tbx", nullptr), B_OK);   // truncates
    EXPECT_EQ(ReadText(In("new.tbx")), "");

    BDirectory sub;
    ASSERT_EQ(directory.CreateDirectory("Ordner ä", &sub), B_OK);
    // The new directory is handed back ready for use, so it can be counted and filled without
    // opening it by path.
    EXPECT_EQ(sub.CountEntries(), 0);
    ASSERT_EQ(sub.CreateFile("inner", nullptr), B_OK);
    EXPECT_TRUE(BEntry(In("Ordner ä/inner").c_str()).IsFile());
    EXPECT_EQ(directory.CreateDirectory("Ordner ä", nullptr), B_FILE_EXISTS);
    // The parent "a" does not exist, and CreateDirectory makes one level only.
    EXPECT_EQ(directory.CreateDirectory("a/b", nullptr), B_ENTRY_NOT_FOUND);
}

TEST_F(DirectoryTest, CreateDirectoryWithParents)
{
    std::string deep = In("one/two/three");
    // Unlike the member function, this one also makes the missing parents "one" and "one/two".
    ASSERT_EQ(create_directory(deep.c_str(), 0755), B_OK);
    EXPECT_TRUE(BEntry(deep.c_str()).IsDirectory());
    EXPECT_EQ(create_directory(deep.c_str(), 0755), B_OK);   // exists already
    WriteText(In("file"), "");
    // A file in the way is refused both as the last part of the path and, below, as a parent. Only
    // an existing directory counts as success.
    EXPECT_EQ(create_directory(In("file").c_str(), 0755), B_NOT_A_DIRECTORY);
    EXPECT_EQ(create_directory(In("file/below").c_str(), 0755), B_NOT_A_DIRECTORY);
}

TEST_F(DirectoryTest, PathsAndEntriesOfADirectory)
{
    ASSERT_EQ(mkdir(In("sub").c_str(), 0755), 0);
    BDirectory parent(Root().c_str());
    // The same folder is opened three ways in this test: by parent and name, through a BEntry, and
    // through an entry_ref.
    BDirectory sub(&parent, "sub");
    ASSERT_EQ(sub.InitCheck(), B_OK);
    BPath path;
    ASSERT_EQ(sub.GetPath(&path), B_OK);
    EXPECT_EQ(std::string(path.Path()), In("sub"));
    // No such file exists; the path is put together from the directory's own path and the leaf.
    BPath inside(&sub, "file.tbx");
    EXPECT_EQ(std::string(inside.Path()), In("sub/file.tbx"));
    BEntry entry;
    ASSERT_EQ(sub.GetEntry(&entry), B_OK);
    EXPECT_TRUE(entry.IsDirectory());
    BDirectory viaEntry(&entry);
    EXPECT_EQ(viaEntry.InitCheck(), B_OK);
    entry_ref ref(Root().c_str(), "sub");
    EXPECT_EQ(BDirectory(&ref).InitCheck(), B_OK);
}
