/*
 * Checks the streams of DataIO.h: the exact transfers over a stream that returns short counts, the
 * memory stream that grows, and the one bound to a caller's block. Within a test the position and
 * content carry over from step to step, so the expected values depend on the order of the calls.
 */
#include <DataIO.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Built from pointer and length, so zero bytes inside the buffer take part in the comparisons.
std::string contents(const BMallocIO& io)
{
    return std::string(static_cast<const char*>(io.Buffer()), io.BufferLength());
}

// A stream that moves at most `chunk` bytes per call, as pipes and sockets do.
class TrickleIO : public BDataIO {
public:
    explicit TrickleIO(std::string data, size_t chunk) : fData(std::move(data)), fChunk(chunk) {}
    ssize_t Read(void* buffer, size_t size) override
    {
        // fRead never passes the end, so the subtraction cannot wrap. At the end the count is 0,
        // which is how this stream reports the end of its data.
        size_t count = std::min({size, fChunk, fData.size() - fRead});
        std::memcpy(buffer, fData.data() + fRead, count);
        fRead += count;
        return static_cast<ssize_t>(count);
    }
    ssize_t Write(const void* buffer, size_t size) override
    {
        if (fFailWrites)
            return B_DEVICE_FULL;
        size_t count = std::min(size, fChunk);
        // Written bytes go to a string of their own, so writing changes neither the data still to
        // be read nor fRead.
        fWritten.append(static_cast<const char*>(buffer), count);
        return static_cast<ssize_t>(count);
    }
    std::string fData;
    std::string fWritten;
    size_t fChunk;
    size_t fRead = 0;
    bool fFailWrites = false;
};

} // namespace

TEST(DataIO, ExactTransfersGatherShortCounts)
{
    // Ten bytes at three per call arrive as 3, 3, 3 and 1, so one exact transfer needs four calls.
    // The eleventh byte of the buffer stays zero and ends the string for the comparison.
    TrickleIO io("abcdefghij", 3);
    char buffer[11] = {};
    ASSERT_EQ(io.ReadExactly(buffer, 10), B_OK);
    EXPECT_STREQ(buffer, "abcdefghij");
    EXPECT_EQ(io.ReadExactly(buffer, 1), B_IO_ERROR);   // end of data

    ASSERT_EQ(io.WriteExactly("0123456789", 10), B_OK);
    EXPECT_EQ(io.fWritten, "0123456789");
    io.fFailWrites = true;
    EXPECT_EQ(io.WriteExactly("x", 1), B_DEVICE_FULL);
}

TEST(MallocIO, GrowsZeroFillsAndSeeks)
{
    BMallocIO io;
    EXPECT_EQ(io.BufferLength(), 0u);
    ASSERT_EQ(io.Write("abc", 3), 3);
    EXPECT_EQ(io.Position(), 3);
    // Writing at 6 when the length is 3 must fill bytes 3 to 5 with zeros and make the length 7.
    ASSERT_EQ(io.WriteAt(6, "Z", 1), 1);
    EXPECT_EQ(contents(io), std::string("abc\0\0\0Z", 7));

    EXPECT_EQ(io.Seek(1, SEEK_FROM_START), 1);
    char buffer[8] = {};
    EXPECT_EQ(io.Read(buffer, 2), 2);
    EXPECT_STREQ(buffer, "bc");
    EXPECT_EQ(io.Seek(-1, SEEK_FROM_END), 6);
    // From 6 this would lead to -4, before the start of the stream.
    EXPECT_EQ(io.Seek(-10, SEEK_FROM_CURRENT), B_BAD_VALUE);
    EXPECT_EQ(io.Position(), 6);   // a refused seek does not move
    // An offset beyond the end is no error, just nothing to read; a negative one is refused.
    EXPECT_EQ(io.ReadAt(100, buffer, 4), 0);
    EXPECT_EQ(io.ReadAt(-1, buffer, 4), B_BAD_VALUE);

    off_t size = 0;
    ASSERT_EQ(io.GetSize(&size), B_OK);
    EXPECT_EQ(size, 7);
    EXPECT_EQ(io.Position(), 6);   // measuring does not move either
    ASSERT_EQ(io.SetSize(2), B_OK);
    EXPECT_EQ(contents(io), "ab");
    // Before the cut, byte 2 held "c". Growing again must show zeros there, not what the buffer
    // held earlier.
    ASSERT_EQ(io.SetSize(4), B_OK);
    EXPECT_EQ(contents(io), std::string("ab\0\0", 4));   // no stale bytes reappear
}

TEST(MallocIO, HoldsLargeContent)
{
    BMallocIO io;
    std::vector<char> block(100000);
    // As 7 is odd, the values repeat only every 256 bytes, so content shifted by a few bytes would
    // not match.
    for (size_t i = 0; i < block.size(); i++)
        block[i] = static_cast<char>(i * 7);
    for (int round = 0; round < 10; round++)
        ASSERT_EQ(io.WriteExactly(block.data(), block.size()), B_OK);
    ASSERT_EQ(io.BufferLength(), block.size() * 10);
    // Compares the tenth block, at offset 900000; the earlier ones are covered by the length
    // alone.
    EXPECT_EQ(std::memcmp(static_cast<const char*>(io.Buffer()) + block.size() * 9,
                  block.data(), block.size()), 0);
}

TEST(MemoryIO, StaysWithinItsBlock)
{
    char block[8] = "abcdefg";
    // The stream gets only the first four bytes. "efg" and the closing zero lie behind it and
    // reveal a write past its end.
    BMemoryIO io(block, 4);
    char buffer[8] = {};
    EXPECT_EQ(io.Read(buffer, 8), 4);
    EXPECT_STREQ(buffer, "abcd");
    EXPECT_EQ(io.WriteAt(2, "XYZ", 3), 2);   // what fits
    EXPECT_EQ(std::string(block, 8), std::string("abXYefg\0", 8));
    EXPECT_EQ(io.WriteExactly("Q", 1), B_IO_ERROR);   // position 4 is the end of the block
    EXPECT_EQ(io.SetSize(5), B_NO_MEMORY);
    ASSERT_EQ(io.SetSize(2), B_OK);
    EXPECT_EQ(io.ReadAt(0, buffer, 8), 2);
    // The size is 2 here, so a write at 3 brings it to 4 with a gap at byte 2. Only the count is
    // checked below, not what the gap holds.
    EXPECT_EQ(io.WriteAt(3, "W", 1), 1);   // the stream grows again, up to the block
    EXPECT_EQ(io.ReadAt(0, buffer, 8), 4);
}

TEST(MemoryIO, ReadOnlyBlockRefusesWrites)
{
    const char block[] = "const";
    BMemoryIO io(static_cast<const void*>(block), 5);
    EXPECT_EQ(io.Write("x", 1), B_NOT_ALLOWED);
    EXPECT_EQ(io.WriteAt(0, "x", 1), B_NOT_ALLOWED);
    EXPECT_EQ(io.SetSize(1), B_NOT_ALLOWED);
    char buffer[6] = {};
    // Reading all five bytes from the start also shows that the refused writes did not move the
    // position.
    EXPECT_EQ(io.ReadExactly(buffer, 5), B_OK);
    EXPECT_STREQ(buffer, "const");
}
