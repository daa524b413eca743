/*
 * Runs BFile through opening, reading, writing, seeking and resizing on real files in a temporary
 * directory. Opening is driven by a table whose rows give the state of the path beforehand, the
 * open mode, the expected status and the content afterwards. The other tests follow one file
 * through a sequence of calls, where the position and size left by one step are what the next step
 * builds on. Results are often read back with ReadText, independently of the BFile under test.
 */
#include <Directory.h>
#include <Entry.h>
#include <File.h>

#include <sys/stat.h>

#include <cstring>
#include <string>

#include "TempDirectory.h"

namespace {

class FileTest : public TempDirectory {};

// What stands at the path before the file is opened.
enum class Setup { Missing, File, Directory, Fifo };

// One row of the open test. A row that expects opening to fail must leave write null, because the
// loop asserts the status and then goes on to write.
struct OpenCase {
    const char* label;
    Setup setup;
    uint32 mode;
    status_t status;
    const char* write;          // written after opening, if not null
    const char* contentAfter;   // the file afterwards, if not null
};

// Rows that start with a file find "hello" in it. Writing "J" in place changes the first byte and
// gives "Jello", erasing first leaves just "J", and opening at the end turns "!" into "hello!".
// B_CREATE_FILE alone does not empty a file that exists.
const OpenCase kOpenCases[] = {
    {"missing, read", Setup::Missing, B_READ_ONLY, B_ENTRY_NOT_FOUND, nullptr, nullptr},
    {"missing, write", Setup::Missing, B_WRITE_ONLY, B_ENTRY_NOT_FOUND, nullptr, nullptr},
    {"missing, create", Setup::Missing, B_WRITE_ONLY | B_CREATE_FILE, B_OK, "new", "new"},
    {"exists, fail if exists", Setup::File, B_WRITE_ONLY | B_CREATE_FILE | B_FAIL_IF_EXISTS,
        B_FILE_EXISTS, nullptr, "hello"},
    {"missing, fail if exists", Setup::Missing,
        B_WRITE_ONLY | B_CREATE_FILE | B_FAIL_IF_EXISTS, B_OK, "x", "x"},
    {"exists, overwrite in place", Setup::File, B_WRITE_ONLY, B_OK, "J", "Jello"},
    {"exists, erase", Setup::File, B_WRITE_ONLY | B_ERASE_FILE, B_OK, "J", "J"},
    {"exists, create keeps content", Setup::File, B_READ_WRITE | B_CREATE_FILE, B_OK,
        nullptr, "hello"},
    {"exists, at end", Setup::File, B_READ_WRITE | B_OPEN_AT_END, B_OK, "!", "hello!"},
    {"directory, read", Setup::Directory, B_READ_ONLY, B_IS_A_DIRECTORY, nullptr, nullptr},
    {"directory, write", Setup::Directory, B_WRITE_ONLY, B_IS_A_DIRECTORY, nullptr, nullptr},
    {"fifo, read", Setup::Fifo, B_READ_ONLY, B_NOT_ALLOWED, nullptr, nullptr},
};

} // namespace

TEST_F(FileTest, OpenModes)
{
    for (const OpenCase& test : kOpenCases) {
        SCOPED_TRACE(test.label);
        // The label becomes part of the file name, so labels must differ and hold no slash.
        // Otherwise one row would find what another left behind, or its path would lead into a
        // directory that does not exist.
        std::string path = In(std::string("case ") + test.label);
        if (test.setup == Setup::File)
            WriteText(path, "hello");
        if (test.setup == Setup::Directory) {
            ASSERT_EQ(mkdir(path.c_str(), 0755), 0);
        }
        if (test.setup == Setup::Fifo) {
            // A plain blocking open of a fifo for reading waits for a writer, and there is none
            // here. The row thus also shows that BFile refuses a fifo without hanging.
            ASSERT_EQ(mkfifo(path.c_str(), 0644), 0);
        }
        BFile file(path.c_str(), test.mode);
        ASSERT_EQ(file.InitCheck(), test.status) << strerror_status(file.InitCheck());
        if (test.write != nullptr) {
            ASSERT_EQ(file.WriteExactly(test.write, std::strlen(test.write)), B_OK);
        }
        // Closes the file before its content is read back through a separate open.
        file.Unset();
        if (test.contentAfter != nullptr) {
            EXPECT_EQ(ReadText(path), test.contentAfter);
        }
    }
}

TEST_F(FileTest, PathsThatCannotHoldAFile)
{
    WriteText(In("plain"), "x");
    EXPECT_EQ(BFile(In("plain/inside").c_str(), B_READ_ONLY).InitCheck(), B_NOT_A_DIRECTORY);
    // B_CREATE_FILE makes the file itself, not the directories leading to it.
    EXPECT_EQ(BFile(In("no dir/file").c_str(), B_WRITE_ONLY | B_CREATE_FILE).InitCheck(),
        B_ENTRY_NOT_FOUND);
    // The cast picks the path constructor among those that take a pointer.
    EXPECT_EQ(BFile(static_cast<const char*>(nullptr), B_READ_ONLY).InitCheck(), B_BAD_VALUE);
    EXPECT_EQ(BFile("", B_READ_ONLY).InitCheck(), B_BAD_VALUE);
}

TEST_F(FileTest, ReadWriteSeekAndSize)
{
    BFile file(In("data").c_str(), B_READ_WRITE | B_CREATE_FILE);
    ASSERT_EQ(file.InitCheck(), B_OK);
    EXPECT_TRUE(file.IsReadable());
    EXPECT_TRUE(file.IsWritable());
    ASSERT_EQ(file.Write("0123456789", 10), 10);
    EXPECT_EQ(file.Position(), 10);

    // Zeroed and larger than the four bytes read, so that the text in it is terminated for the
    // string comparison.
    char buffer[16] = {};
    EXPECT_EQ(file.ReadAt(3, buffer, 4), 4);
    EXPECT_STREQ(buffer, "3456");
    EXPECT_EQ(file.Position(), 10);   // ReadAt leaves the position alone

    // Two before the end of ten bytes is position 8. The next read asks for 16 bytes and gets the
    // two that are left, and the one after it gets 0, which means end of file and is no error.
    EXPECT_EQ(file.Seek(-2, SEEK_FROM_END), 8);
    std::memset(buffer, 0, sizeof(buffer));
    EXPECT_EQ(file.Read(buffer, sizeof(buffer)), 2);
    EXPECT_STREQ(buffer, "89");
    EXPECT_EQ(file.Read(buffer, sizeof(buffer)), 0);
    // ReadExactly treats a short read as a failure, so at the end of the file even one byte is an
    // I/O error.
    EXPECT_EQ(file.ReadExactly(buffer, 1), B_IO_ERROR);
    // From position 10 this would lead to -90, and a position before the start is refused.
    EXPECT_EQ(file.Seek(-100, SEEK_FROM_CURRENT), B_BAD_VALUE);

    // Writes beyond the end at 10. Bytes 10 and 11 become a gap that reads as zeros, and the size
    // grows to 12 + 1 = 13.
    EXPECT_EQ(file.WriteAt(12, "X", 1), 1);
    off_t size = 0;
    ASSERT_EQ(file.GetSize(&size), B_OK);
    EXPECT_EQ(size, 13);
    // The length is passed along because the expected text contains zero bytes, at which a plain C
    // string would end.
    EXPECT_EQ(ReadText(In("data")), std::string("0123456789\0\0X", 13));

    ASSERT_EQ(file.SetSize(4), B_OK);
    ASSERT_EQ(file.GetSize(&size), B_OK);
    EXPECT_EQ(size, 4);
    EXPECT_EQ(file.SetSize(-1), B_BAD_VALUE);
    EXPECT_EQ(file.ReadAt(-1, buffer, 1), B_BAD_VALUE);
}

TEST_F(FileTest, AccessModeIsEnforced)
{
    WriteText(In("data"), "abc");
    BFile reader(In("data").c_str(), B_READ_ONLY);
    ASSERT_EQ(reader.InitCheck(), B_OK);
    EXPECT_FALSE(reader.IsWritable());
    // Just the sign is checked: a refused transfer must be negative, so that it cannot pass for a
    // byte count.
    EXPECT_LT(reader.Write("x", 1), 0);
    BFile writer(In("data").c_str(), B_WRITE_ONLY);
    char c;
    EXPECT_FALSE(writer.IsReadable());
    EXPECT_LT(writer.Read(&c, 1), 0);
    EXPECT_EQ(ReadText(In("data")), "abc");
}

TEST_F(FileTest, UninitialisedFileAnswersNoInit)
{
    BFile file;
    char buffer[4];
    off_t size;
    EXPECT_EQ(file.InitCheck(), B_NO_INIT);
    EXPECT_EQ(file.Read(buffer, 4), B_NO_INIT);
    EXPECT_EQ(file.Write(buffer, 4), B_NO_INIT);
    EXPECT_EQ(file.ReadAt(0, buffer, 4), B_NO_INIT);
    EXPECT_EQ(file.WriteAt(0, buffer, 4), B_NO_INIT);
    EXPECT_EQ(file.Seek(0, SEEK_FROM_START), B_NO_INIT);
    // Calls that return a count or a position report errors through the same value, so an unset
    // file answers with the status itself.
    EXPECT_EQ(file.Position(), B_NO_INIT);
    EXPECT_EQ(file.GetSize(&size), B_NO_INIT);
    EXPECT_EQ(file.SetSize(0), B_NO_INIT);
    EXPECT_EQ(file.Sync(), B_NO_INIT);
    EXPECT_FALSE(file.IsReadable());

    // A failed SetTo leaves a file that was open closed, not half open.
    WriteText(In("data"), "abc");
    ASSERT_EQ(file.SetTo(In("data").c_str(), B_READ_ONLY), B_OK);
    EXPECT_EQ(file.SetTo(In("missing").c_str(), B_READ_ONLY), B_ENTRY_NOT_FOUND);
    // The failed SetTo has returned the reason once. Reads after it answer as for a file that was
    // never opened, and the "abc" opened before is out of reach.
    EXPECT_EQ(file.Read(buffer, 4), B_NO_INIT);
}

TEST_F(FileTest, OpensFromRefEntryAndDirectory)
{
    WriteText(In("song.tbx"), "beat");
    entry_ref ref(Root().c_str(), "song.tbx");
    BEntry entry(In("song.tbx").c_str());
    BDirectory directory(Root().c_str());
    // Three separate opens of the same file, each with a position of its own. That is why all of
    // them can read "beat" from the start.
    BFile fromRef(&ref, B_READ_ONLY);
    BFile fromEntry(&entry, B_READ_ONLY);
    BFile fromDirectory(&directory, "song.tbx", B_READ_ONLY);
    for (BFile* file : {&fromRef, &fromEntry, &fromDirectory}) {
        ASSERT_EQ(file->InitCheck(), B_OK);
        char buffer[5] = {};
        EXPECT_EQ(file->ReadExactly(buffer, 4), B_OK);
        EXPECT_STREQ(buffer, "beat");
    }
    // A ref without directory and name is a bad argument, not a missing file.
    entry_ref unset;
    EXPECT_EQ(BFile(&unset, B_READ_ONLY).InitCheck(), B_BAD_VALUE);
}
