/*
 * Writes songs to files in a temporary directory, reads them back, and feeds the reader files it
 * must refuse. A capture of the song taken beforehand is compared with the song after the read, so
 * a refused file must leave no trace. The status tells a file that cannot be opened from unusable
 * bytes and from a readable message that is no song. The song is locked during each test.
 */
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "MessageFile.h"
#include "SongFile.h"
#include "SongState.h"
#include "TempDirectory.h"
#include "TestSong.h"

namespace {

class SongFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Without a usable directory no test here means anything, so a failure ends the setup at
        // once.
        ASSERT_TRUE(fDirectory.IsValid());
        fLock = std::make_unique<SongLocker>(*fSong);
        BMessage record = MakeRowRecord(36, 100, {{0, 1}, {4, 2}});
        fSong->fPattern->AddPatternRow(record, -1);
        fSong->SetPlayListEntry(0, 3);
        fSong->fLastEntry = 0;
    }
    void TearDown() override { fLock.reset(); }

    void WriteBytes(const std::string& path, const std::string& bytes)
    {
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before it is read.
        std::ofstream(path, std::ios::binary) << bytes;
    }

    TempDirectory fDirectory;
    TestSong fSong;
    std::unique_ptr<SongLocker> fLock;
};

TEST_F(SongFileTest, WrittenSongReadsBack)
{
    const std::string path = fDirectory / "beat.tbx";
    const SongState written = CaptureSong(*fSong);
    ASSERT_EQ(WriteSongFile(*fSong, path.c_str()), B_OK);
    // Emptying the song first ensures that the content compared below came from the file.
    fSong->Init();
    ASSERT_EQ(ReadSongFile(*fSong, path.c_str()), B_OK);
    EXPECT_TRUE(CaptureSong(*fSong).rows == written.rows);
    EXPECT_EQ(fSong->fPlayList, written.playList);
}

TEST_F(SongFileTest, FilesThatAreNoSongLeaveTheSongAlone)
{
    // This one is a properly flattened message, so it gets past the decoding and is turned down as
    // a song, hence B_ERROR and not B_BAD_DATA.
    BMessage other('othr');
    other.AddString("signature", "tamborix");
    BMallocIO otherBytes;
    ASSERT_EQ(other.Flatten(&otherBytes), B_OK);
    const std::string otherMessage(static_cast<const char*>(otherBytes.Buffer()), otherBytes.BufferLength());

    const struct {
        const char* name;
        std::string bytes;
        status_t expected;
    } cases[] = {
        {"text", "tamborix 1.0\n", B_BAD_DATA},
        {"empty", "", B_BAD_DATA},
        {"another kind of message", otherMessage, B_ERROR},
        {"larger than any song", std::string(kMaxSongFileSize + 1, 'x'), B_BAD_DATA},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = fDirectory / "damaged.tbx";
        WriteBytes(path, c.bytes);
        const SongState before = CaptureSong(*fSong);
        EXPECT_EQ(ReadSongFile(*fSong, path.c_str()), c.expected);
        EXPECT_TRUE(CaptureSong(*fSong) == before);
    }
}

TEST_F(SongFileTest, AMissingFileReportsWhyItCannotBeOpened)
{
    const SongState before = CaptureSong(*fSong);
    EXPECT_EQ(ReadSongFile(*fSong, (fDirectory / "missing.tbx").c_str()), B_ENTRY_NOT_FOUND);
    EXPECT_TRUE(CaptureSong(*fSong) == before);
}

TEST_F(SongFileTest, TheLargestSongTheProgramMakesFitsTheReadLimit)
{
    BMessage record = MakeRowRecord(36, 127);
    // The condition does the work: it appends rows until a full pattern answers -1.
    while (fSong->fPattern->AddPatternRow(record, -1) >= 0) {
    }
    // All play list entries are filled with 11, the highest part number.
    for (int32 i = 0; i < kPlayListSize; i++)
        fSong->SetPlayListEntry(i, 11);
    fSong->fLastEntry = kPlayListSize - 1;
    const std::string path = fDirectory / "huge.tbx";
    ASSERT_EQ(WriteSongFile(*fSong, path.c_str()), B_OK);
    EXPECT_LT(std::filesystem::file_size(path), uintmax_t(kMaxSongFileSize));
    fSong->Init();
    ASSERT_EQ(ReadSongFile(*fSong, path.c_str()), B_OK);
    EXPECT_EQ(fSong->fPattern->CountItems(), kMaxPatternRows);
}

}  // namespace
