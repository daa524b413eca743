// The song document as the program writes it: code, field names, types,
// counts and order, and the values.

#include <cmath>

#include <DataIO.h>
#include <gtest/gtest.h>

#include "SongDocuments.h"
#include "SongState.h"
#include "TestSong.h"

namespace {

class SongWriterTest : public ::testing::Test {
protected:
    void SetUp() override { fLock = std::make_unique<SongLocker>(*fSong); }
    void TearDown() override { fLock.reset(); }

    // Starts from a message that already has a field, so the tests that list the fields also prove
    // that old content is gone.
    BMessage Save()
    {
        BMessage document;
        document.AddInt32("leftover", 1);   // the writer starts afresh
        fSong->SaveToMessage(document);
        return document;
    }

    TestSong fSong;
    std::unique_ptr<SongLocker> fLock;
};

TEST_F(SongWriterTest, EmptySongWritesTheHeadAndTwelveEmptyParts)
{
    const BMessage document = Save();
    EXPECT_EQ(document.what, kMsgSongFile);
    // There is no playlist field here: fLastEntry is -1, so no entries go out, while 2 gives three
    // of them in the next test.
    EXPECT_EQ(Fields(document), (std::vector<FieldInfo>{{"signature", B_STRING_TYPE, 1},
                                    {"version", B_FLOAT_TYPE, 1}, {"speed", B_INT32_TYPE, 1},
                                    {"velocity", B_INT32_TYPE, 1}, {"part", B_MESSAGE_TYPE, 12}}));
    EXPECT_STREQ(document.GetString("signature", ""), "tamborix");
    EXPECT_EQ(document.GetFloat("version", 0), 1.0f);
    EXPECT_EQ(document.GetInt32("speed", 0), 200);
    EXPECT_EQ(document.GetInt32("velocity", 0), 127);
    for (int32 p = 0; p < kPartCount; p++) {
        BMessage part;
        ASSERT_EQ(document.FindMessage("part", p, &part), B_OK);
        EXPECT_EQ(part.what, kMsgSongPart);
        EXPECT_TRUE(part.IsEmpty()) << p;
    }
}

TEST_F(SongWriterTest, RowsAppearInEveryPartWithKeyAndVelocityOnlyInPartZero)
{
    // -100 tests the sign of a key, and velocity 0 a value that is easily taken for a missing one.
    const int8 keys[] = {36, 38, -100};
    const int8 velocities[] = {100, 0, 127};
    for (int32 r = 0; r < 3; r++) {
        // A note's index is part * 256 + step. Row 2 gets notes at 2 (part 0), 1535 (the last step
        // of part 5) and 2825 (step 9 of part 11).
        BMessage record = MakeRowRecord(keys[r], velocities[r],
            {{0 * 256 + r, 1}, {5 * 256 + 255, 2}, {11 * 256 + r + 7, 1}});
        fSong->fPattern->AddPatternRow(record, -1);
    }
    fSong->SetPlayListEntry(0, 2);
    fSong->SetPlayListEntry(1, 5);
    fSong->SetPlayListEntry(2, 0);
    // Set by hand because SetPlayListEntry doesn't move it. It is the index of the last entry, so
    // 2 means three entries are written.
    fSong->fLastEntry = 2;
    fSong->SetSpeed(480);

    const BMessage document = Save();
    EXPECT_EQ(Fields(document), (std::vector<FieldInfo>{{"signature", B_STRING_TYPE, 1},
                                    {"version", B_FLOAT_TYPE, 1}, {"speed", B_INT32_TYPE, 1},
                                    {"velocity", B_INT32_TYPE, 1}, {"playlist", B_INT32_TYPE, 3},
                                    {"part", B_MESSAGE_TYPE, 12}}));
    EXPECT_EQ(document.GetInt32("speed", 0), 480);
    // The default of -99 is no playlist value, so a missing entry can't pass for a stored one.
    for (int32 i = 0; i < 3; i++)
        EXPECT_EQ(document.GetInt32("playlist", i, -99), fSong->fPlayList[i]);

    for (int32 p = 0; p < kPartCount; p++) {
        BMessage part;
        ASSERT_EQ(document.FindMessage("part", p, &part), B_OK);
        ASSERT_EQ(Fields(part), (std::vector<FieldInfo>{{"row", B_MESSAGE_TYPE, 3}})) << p;
        for (int32 r = 0; r < 3; r++) {
            BMessage row;
            ASSERT_EQ(part.FindMessage("row", r, &row), B_OK);
            EXPECT_EQ(row.what, kMsgSongRow);
            // Key and velocity belong to the row as a whole, so they are written once, with part
            // 0. The rows keep the same order in each part.
            if (p == 0) {
                EXPECT_EQ(Fields(row), (std::vector<FieldInfo>{{"key", B_INT16_TYPE, 1},
                                           {"velocity", B_INT32_TYPE, 1},
                                           {"note", B_INT8_TYPE, 256}}));
                // If the byte were widened as unsigned, -100 would arrive as 156.
                EXPECT_EQ(row.GetInt16("key", 0), keys[r]);   // sign-extended
                EXPECT_EQ(row.GetInt32("velocity", -1), velocities[r]);
            } else {
                EXPECT_EQ(Fields(row), (std::vector<FieldInfo>{{"note", B_INT8_TYPE, 256}}));
            }
            const PatternRow& source = *fSong->fPattern->ItemAt(r);
            // Part p owns the 256 notes from p * 256 on in the row's flat array; part 11 ends at
            // 3071.
            for (int32 s = 0; s < kStepsPerPart; s++)
                ASSERT_EQ(row.GetInt8("note", s, -1), source.fNotes[p * 256 + s]) << p << "/" << r << "/" << s;
        }
    }
}

TEST_F(SongWriterTest, VolumeGoesOutOnTheUserScaleAndComesBack)
{
    // Tries each step of the scale and compares the floats exactly, so loading has to arrive at
    // the very value of v / 127.0f. The product with 127 may land just below v, where cutting off
    // the fraction would lose a step.
    for (int32 v = 0; v <= 127; v++) {
        fSong->fVolume = v / 127.0f;
        const BMessage document = Save();
        ASSERT_EQ(document.GetInt32("velocity", -1), v);
        ASSERT_EQ(fSong->LoadFromMessage(document), B_OK);
        ASSERT_EQ(fSong->fVolume, v / 127.0f) << v;
    }
}

TEST_F(SongWriterTest, VolumeOutsideItsRangeIsWrittenInRange)
{
    const struct {
        float volume;
        int32 written;
    } cases[] = {{2.0f, 127}, {-1.0f, 0}, {NAN, 127}, {0.5f, 64}};
    // NAN has a case of its own because ordering comparisons with it are false, so a plain range
    // check can let it through. 0.5 * 127 is 63.5, which is rounded up to 64.
    for (const auto& c : cases) {
        fSong->fVolume = c.volume;
        EXPECT_EQ(Save().GetInt32("velocity", -1), c.written) << c.volume;
    }
}

TEST_F(SongWriterTest, FlattenedDocumentReadsBackAsTheSameSong)
{
    for (int32 r = 0; r < 5; r++) {
        // Row 4 gets notes at 4, 1124 and 3067, so the first, middle and last parts all take part
        // in the round trip.
        BMessage record = MakeRowRecord(int8(35 + r), int8(20 * r),
            {{r, 1}, {256 * r + 100, 2}, {3071 - r, 1}});
        fSong->fPattern->AddPatternRow(record, -1);
    }
    for (int32 i = 0; i < kPlayListSize; i++)
        fSong->SetPlayListEntry(i, i % kPartCount);
    fSong->fLastEntry = kPlayListSize - 1;
    fSong->SetSpeed(77);
    // A whole step of the written scale, so it survives exactly; 0.5 would come back as 64 / 127.
    fSong->fVolume = 90 / 127.0f;
    const SongState written = CaptureSong(*fSong);

    BMallocIO bytes;
    ASSERT_EQ(Save().Flatten(&bytes), B_OK);
    BMessage read;
    ASSERT_EQ(read.Unflatten(static_cast<const char*>(bytes.Buffer()), bytes.BufferLength()), B_OK);

    // Init empties the song but keeps the speed, so that is moved away from 77 separately. What
    // matches below can then only come from the document.
    fSong->Init();
    fSong->SetSpeed(200);
    ASSERT_EQ(fSong->LoadFromMessage(read), B_OK);
    const SongState loaded = CaptureSong(*fSong);
    // The fields are compared one by one, since SongState's == includes the pattern's address and
    // Init has made a new pattern.
    EXPECT_TRUE(loaded.rows == written.rows);
    EXPECT_EQ(loaded.playList, written.playList);
    EXPECT_EQ(loaded.lastEntry, written.lastEntry);
    EXPECT_EQ(loaded.speed, 77);
    EXPECT_EQ(loaded.volume, written.volume);
}

}  // namespace
