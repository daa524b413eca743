/*
 * Drives the pattern of a test song through its edits: adding, deleting and moving rows, copying
 * and clearing parts, and saving the active part. Each edit works on the pattern and reports to
 * the song through fModified, so the tests clear that flag after their setup and then look at both
 * the rows and the flag. The song stays locked from SetUp() to TearDown(). Some calls mark the
 * song even when they change nothing, and the tests pin down which.
 */
#include <gtest/gtest.h>

#include "Pattern.h"
#include "TestSong.h"

namespace {

class PatternTest : public ::testing::Test {
protected:
    // The lock is taken before the test body touches the song and released in TearDown(), while
    // the song still exists.
    void SetUp() override { fLock = std::make_unique<SongLocker>(*fSong); }
    void TearDown() override { fLock.reset(); }

    // Looked up afresh on each call, because a test may replace the song's pattern and a stored
    // reference would then dangle.
    Pattern& pattern() { return *fSong->fPattern; }
    // Empty rows with the keys 1..count; the song is then unmodified.
    void AddRows(int32 count)
    {
        // Distinct keys in rising order let Keys() show where each row went. The count must stay
        // within int8, so at most 127.
        for (int32 k = 1; k <= count; k++) {
            BMessage record = MakeRowRecord(int8(k), 100);
            pattern().AddPatternRow(record, -1);
        }
        fSong->fModified = false;
    }
    std::vector<int8> Keys()
    {
        std::vector<int8> keys;
        for (int32 i = 0; i < pattern().CountItems(); i++)
            keys.push_back(pattern().ItemAt(i)->fKey);
        return keys;
    }

    TestSong fSong;
    std::unique_ptr<SongLocker> fLock;
};

TEST_F(PatternTest, EmptyPatternHoldsNothingAndItsEditsChangeNothing)
{
    EXPECT_EQ(pattern().CountItems(), 0);
    EXPECT_EQ(pattern().fActivePart, 0);
    EXPECT_EQ(pattern().ItemAt(0), nullptr);
    // The loop runs from -1 to kPartCount, so it also asks for the numbers just outside both ends.
    for (int32 part = -1; part <= kPartCount; part++)
        EXPECT_FALSE(pattern().PartContainsData(part)) << part;
    pattern().CopyPart(1, 2);
    pattern().ClearActivePart();
    EXPECT_FALSE(fSong->fModified);
}

TEST_F(PatternTest, PartContainsDataLooksOnlyAtThatPart)
{
    // Step 255 of part 3 has index 1023, right before part 4, so a range one step too long would
    // show up in part 4.
    BMessage record = MakeRowRecord(36, 100, {{3 * 256 + 255, 2}});
    pattern().AddPatternRow(record, -1);
    EXPECT_TRUE(pattern().PartContainsData(3));
    EXPECT_FALSE(pattern().PartContainsData(2));
    EXPECT_FALSE(pattern().PartContainsData(4));
    EXPECT_FALSE(pattern().PartContainsData(12));
    EXPECT_FALSE(pattern().PartContainsData(-1));
}

TEST_F(PatternTest, CopyPartCopiesEveryRowAndMarksTheSong)
{
    // Row a already has a note at step 9 of the target part, where the source has none. It must be
    // gone after the copy.
    BMessage a = MakeRowRecord(36, 100, {{1 * 256 + 0, 1}, {1 * 256 + 17, 2}, {7 * 256 + 9, 1}});
    BMessage b = MakeRowRecord(38, 100, {{1 * 256 + 255, 1}});
    pattern().AddPatternRow(a, -1);
    pattern().AddPatternRow(b, -1);
    fSong->fModified = false;

    pattern().CopyPart(1, 7);
    EXPECT_TRUE(fSong->fModified);
    for (int32 r = 0; r < 2; r++) {
        const PatternRow& row = *pattern().ItemAt(r);
        for (int32 s = 0; s < kStepsPerPart; s++)
            ASSERT_EQ(row.fNotes[7 * 256 + s], row.fNotes[1 * 256 + s]) << r << " " << s;
    }
    EXPECT_EQ(pattern().ItemAt(0)->fNotes[7 * 256 + 9], 0);   // overwritten, not merged
}

TEST_F(PatternTest, CopyPartOntoItselfKeepsTheStepsButMarksTheSong)
{
    BMessage a = MakeRowRecord(36, 100, {{3 * 256 + 4, 1}});
    pattern().AddPatternRow(a, -1);
    fSong->fModified = false;
    pattern().CopyPart(3, 3);
    EXPECT_TRUE(fSong->fModified);
    EXPECT_EQ(pattern().ItemAt(0)->fNotes[3 * 256 + 4], 1);
}

TEST_F(PatternTest, CopyPartWithPartNumbersOutsideTheSongChangesNothing)
{
    AddRows(1);
    pattern().CopyPart(-1, 0);
    // Here the source is valid and only the target is outside; the call before has it the other
    // way round.
    pattern().CopyPart(0, 12);
    EXPECT_FALSE(fSong->fModified);
}

TEST_F(PatternTest, ClearActivePartEmptiesOnlyThatPart)
{
    // Indexes 512 and 767 are the first and last steps of part 2, and 768 is the first of part 3,
    // which must survive.
    BMessage a = MakeRowRecord(36, 100, {{2 * 256 + 0, 1}, {2 * 256 + 255, 2}, {3 * 256, 1}});
    pattern().AddPatternRow(a, -1);
    fSong->fModified = false;
    pattern().fActivePart = 2;
    pattern().ClearActivePart();
    EXPECT_TRUE(fSong->fModified);
    EXPECT_FALSE(pattern().PartContainsData(2));
    EXPECT_TRUE(pattern().PartContainsData(3));
}

TEST_F(PatternTest, AddPatternRowAppendsOrInserts)
{
    AddRows(4);
    BMessage record = MakeRowRecord(50, 90);
    // The return value is the index the row ended up at: four rows occupy 0 to 3, so the appended
    // one gets 4.
    EXPECT_EQ(pattern().AddPatternRow(record, -1), 4);
    EXPECT_TRUE(fSong->fModified);
    BMessage first = MakeRowRecord(60, 90);
    EXPECT_EQ(pattern().AddPatternRow(first, 0), 0);
    EXPECT_EQ(Keys(), (std::vector<int8>{60, 1, 2, 3, 4, 50}));
}

TEST_F(PatternTest, AddPatternRowPastTheEndAppends)
{
    AddRows(2);
    BMessage record = MakeRowRecord(50, 90);
    EXPECT_EQ(pattern().AddPatternRow(record, 7), 2);
    // Negative positions other than -1 append as well.
    EXPECT_EQ(pattern().AddPatternRow(record, -5), 3);
}

TEST_F(PatternTest, AddPatternRowRefusesBeyondTheLimit)
{
    BMessage record = MakeRowRecord(50, 90);
    for (int32 i = 0; i < kMaxPatternRows; i++)
        ASSERT_EQ(pattern().AddPatternRow(record, -1), i);
    fSong->fModified = false;
    // A full pattern refuses an insertion too, answers -1 and leaves the song unmarked.
    EXPECT_EQ(pattern().AddPatternRow(record, 0), -1);
    EXPECT_EQ(pattern().CountItems(), kMaxPatternRows);
    EXPECT_FALSE(fSong->fModified);
}

TEST_F(PatternTest, DeletePatternRowMarksTheSongEvenWithoutRow)
{
    AddRows(3);
    pattern().DeletePatternRow(99);
    EXPECT_EQ(pattern().CountItems(), 3);
    EXPECT_TRUE(fSong->fModified);
    // Index 1 holds key 2, so keys 1 and 3 remain.
    pattern().DeletePatternRow(1);
    EXPECT_EQ(Keys(), (std::vector<int8>{1, 3}));
    pattern().DeletePatternRow(-1);
    EXPECT_EQ(pattern().CountItems(), 2);
}

TEST_F(PatternTest, MovePatternRowReordersAndMarks)
{
    struct Case {
        int32 from, to;
        std::vector<int8> keys;
    };
    // The target is the row's index in the finished list. For 1 to 2, key 2 is taken out, leaving
    // 1, 3, 4, and goes back in at index 2, giving 1, 3, 2, 4.
    const Case cases[] = {
        {0, 3, {2, 3, 4, 1}},
        {3, 0, {4, 1, 2, 3}},
        {1, 2, {1, 3, 2, 4}},
        {2, 2, {1, 2, 3, 4}},
        {0, 9, {1, 2, 3, 4}},   // no such place: nothing moves
    };
    for (const Case& c : cases) {
        // Each case starts from a fresh pattern, since the moves of the case before would
        // otherwise carry over.
        fSong->SetPattern(std::make_unique<Pattern>());
        AddRows(4);
        pattern().MovePatternRow(c.from, c.to);
        EXPECT_EQ(Keys(), c.keys) << c.from << "->" << c.to;
        // AddRows() cleared the flag, so the call itself set it, even in the cases where the order
        // stays the same.
        EXPECT_TRUE(fSong->fModified);
    }
}

TEST_F(PatternTest, SaveActivePartToMessageGivesOneRowMessagePerRow)
{
    BMessage a = MakeRowRecord(36, 100, {{4 * 256 + 1, 1}});
    BMessage b = MakeRowRecord(38, 100, {{4 * 256 + 2, 2}});
    pattern().AddPatternRow(a, -1);
    pattern().AddPatternRow(b, -1);
    pattern().fActivePart = 4;
    BMessage message;
    pattern().SaveActivePartToMessage(message);
    BMessage row;
    ASSERT_EQ(message.FindMessage("row", 1, &row), B_OK);
    // The row messages carry code 0, unlike the row records that tests build with kMsgNewRow.
    EXPECT_EQ(row.what, 0u);
    EXPECT_EQ(row.GetInt8("note", 2, -1), 2);
    EXPECT_FALSE(message.HasMessage("row", 2));
}

}  // namespace
