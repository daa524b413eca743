/*
 * Builds pattern rows from BMessage records and checks which steps, key and velocity arrive, then
 * writes one part back out. Loading starts from zero, takes int8 fields only and stops at the end
 * of the step array, so short, mistyped and overlong records all give a defined row. Steps are
 * addressed as part * 256 + step.
 */
#include <gtest/gtest.h>

#include "PatternRow.h"
#include "TestSong.h"

namespace {

TEST(PatternRow, StartsZeroedWithoutRecord)
{
    // A null record is allowed and means an empty row.
    PatternRow row(nullptr);
    EXPECT_EQ(row.fKey, 0);
    EXPECT_EQ(row.fVelocity, 0);
    for (int8 value : row.fNotes)
        ASSERT_EQ(value, 0);
}

TEST(PatternRow, FullRecordRoundTrip)
{
    // Step 767 is 2 * 256 + 255, the end of part 2, and 3071 is 11 * 256 + 255, the last step of
    // part 11.
    const BMessage record = MakeRowRecord(38, 99, {{0, 1}, {767, 2}, {3071, 1}});
    PatternRow row(&record);
    EXPECT_EQ(row.fKey, 38);
    EXPECT_EQ(row.fVelocity, 99);
    EXPECT_EQ(row.fNotes[0], 1);
    EXPECT_EQ(row.fNotes[767], 2);
    EXPECT_EQ(row.fNotes[3071], 1);
    EXPECT_EQ(row.fNotes[1], 0);

    type_code type = 0;
    int32 count = 0;
    ASSERT_EQ(record.GetInfo("note", &type, &count), B_OK);
    EXPECT_EQ(type, B_INT8_TYPE);
    EXPECT_EQ(count, kNotesPerRow);
}

TEST(PatternRow, ShortRecordFillsFromTheStartAndLeavesTheRestEmpty)
{
    BMessage record(kMsgNewRow);
    record.AddInt8("key", 42);
    for (int8 i = 0; i < 5; i++)
        record.AddInt8("note", 1);
    PatternRow row(&record);
    row.fNotes[10] = 2;   // a reload must start from zero again
    row.LoadFromMessage(record);
    EXPECT_EQ(row.fKey, 42);
    EXPECT_EQ(row.fVelocity, 0);
    for (int32 i = 0; i < kNotesPerRow; i++)
        ASSERT_EQ(row.fNotes[i], i < 5 ? 1 : 0) << i;
}

TEST(PatternRow, MistypedAndOverlongFieldsAreHarmless)
{
    BMessage record(kMsgNewRow);
    record.AddInt32("key", 40);        // not int8: treated as missing
    record.AddInt16("velocity", 80);   // not int8: treated as missing
    // A hundred surplus values follow; loading must end at the last array element, which is
    // checked below.
    for (int32 i = 0; i < kNotesPerRow + 100; i++)
        record.AddInt8("note", 2);
    PatternRow row(&record);
    EXPECT_EQ(row.fKey, 0);
    EXPECT_EQ(row.fVelocity, 0);
    EXPECT_EQ(row.fNotes[kNotesPerRow - 1], 2);
}

TEST(PatternRow, PartRecordCarriesTheGivenPart)
{
    // Both parts hold a value at step 3, so reading back 1 and not 2 proves that part 5 was saved.
    const BMessage full = MakeRowRecord(36, 100, {{5 * 256 + 3, 1}, {4 * 256 + 3, 2}});
    PatternRow row(&full);
    BMessage record;
    row.SavePartToMessage(record, 5);
    EXPECT_EQ(record.GetInt8("key", 0), 36);
    EXPECT_EQ(record.GetInt8("velocity", 0), 100);
    type_code type = 0;
    int32 count = 0;
    ASSERT_EQ(record.GetInfo("note", &type, &count), B_OK);
    EXPECT_EQ(count, kStepsPerPart);
    // Positions are relative to the part: array index 1283 becomes note 3. The default of -1 tells
    // a missing note from a stored 0.
    EXPECT_EQ(record.GetInt8("note", 3, -1), 1);
    EXPECT_EQ(record.GetInt8("note", 2, -1), 0);
}

}  // namespace
