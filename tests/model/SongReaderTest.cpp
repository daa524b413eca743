// The reader of song documents: what it accepts, how it maps fields back,
// and that damaged or foreign documents never reach outside the song's
// arrays and, when refused, leave the song exactly as it was.

#include <functional>

#include <gtest/gtest.h>

#include "SongDocuments.h"
#include "SongState.h"
#include "TestSong.h"

namespace {

// Each test starts from a song that differs from ValidDocument() in rows, speed, volume and play
// list, so both an unwanted change and a missed one are visible.
class SongReaderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        fLock = std::make_unique<SongLocker>(*fSong);
        // A song with content of every kind, so that any change shows.
        for (int32 r = 0; r < 3; r++) {
            // Row r gets key 40 + r and two notes: one in part 0 at step r, one in part 2, since
            // 700 is 2 * 256 + 188.
            BMessage record = MakeRowRecord(int8(40 + r), 90, {{r, 1}, {700 + r, 2}});
            fSong->fPattern->AddPatternRow(record, -1);
        }
        fSong->fPattern->fActivePart = 3;
        fSong->SetPlayListEntry(0, 7);
        fSong->SetPlayListEntry(1, 8);
        fSong->fLastEntry = 1;
        fSong->fActiveNr = 1;
        fSong->SetSpeed(123);
        fSong->fVolume = 0.5f;
        fSong->fCursor = 5;
        // Set last, after the calls that edit the song, so the starting state of the flag is known
        // whatever they did to it.
        fSong->fModified = true;
    }
    void TearDown() override { fLock.reset(); }

    // A valid document of a different song.
    static BMessage ValidDocument()
    {
        BMessage document = DocHead();
        document.AddInt32("speed", 300);
        document.AddInt32("velocity", 64);
        document.AddInt32("playlist", 1);
        // The pattern {1, 0} repeats over 256 steps, so even steps hold 1 and odd steps 0.
        AddParts(document, {DocPart({DocRow(36, 100, 256, {1, 0})})});
        return document;
    }

    TestSong fSong;
    std::unique_ptr<SongLocker> fLock;
};

// A single kind of damage done to an otherwise valid document, so a refusal can be put down to it.
struct RefusedCase {
    const char* name;
    std::function<void(BMessage&)> damage;
};

TEST_F(SongReaderTest, RefusedDocumentsLeaveTheSongExactlyAsItWas)
{
    // The signature must match exactly, including case and length, and the version must be a float
    // equal to 1.0. The last two cases exceed the row limit.
    const RefusedCase cases[] = {
        {"other code", [](BMessage& d) { d.what = kMsgSongPart; }},
        {"code 0", [](BMessage& d) { d.what = 0; }},
        {"no signature", [](BMessage& d) { d.RemoveName("signature"); }},
        {"other signature", [](BMessage& d) { d.ReplaceString("signature", "Tamborix"); }},
        {"longer signature", [](BMessage& d) { d.ReplaceString("signature", "tamborix2"); }},
        {"empty signature", [](BMessage& d) { d.ReplaceString("signature", ""); }},
        {"signature as int32",
            [](BMessage& d) {
                // A field name in a BMessage holds values of one type, so the string has to go
                // before an int32 can take its name.
                d.RemoveName("signature");
                d.AddInt32("signature", 7);
            }},
        {"no version", [](BMessage& d) { d.RemoveName("version"); }},
        {"version 1.01", [](BMessage& d) { d.ReplaceFloat("version", 1.01f); }},
        {"version 0.99", [](BMessage& d) { d.ReplaceFloat("version", 0.99f); }},
        {"version as double",
            [](BMessage& d) {
                d.RemoveName("version");
                d.AddDouble("version", 1.0);
            }},
        {"version as int32",
            [](BMessage& d) {
                d.RemoveName("version");
                d.AddInt32("version", 1);
            }},
        {"more rows than a pattern holds",
            [](BMessage& d) {
                // The rows carry no steps at all: their number alone is enough to refuse the
                // document.
                std::vector<BMessage> rows(kMaxPatternRows + 1, DocRow(36, 100, 0));
                BMessage part = DocPart(rows);
                d.ReplaceMessage("part", 0, &part);
            }},
        {"too many rows in a later part",
            [](BMessage& d) {
                // Four empty parts push the oversized one to index 5. The reader has accepted the
                // signature, the version and several parts by then, yet the song must be
                // untouched, so nothing may be put into it before the whole document has been
                // checked.
                BMessage empty = DocPart({});
                for (int32 p = 1; p < 5; p++)
                    d.AddMessage("part", &empty);
                std::vector<BMessage> rows(kMaxPatternRows + 1, DocRow(std::nullopt, std::nullopt, 1));
                BMessage part = DocPart(rows);
                d.AddMessage("part", &part);
            }},
    };
    for (const RefusedCase& c : cases) {
        BMessage document = ValidDocument();
        c.damage(document);
        // Captured anew for each case, so a failure in one case does not spill over into the next.
        const SongState before = CaptureSong(*fSong);
        EXPECT_EQ(fSong->LoadFromMessage(document), B_ERROR) << c.name;
        EXPECT_TRUE(CaptureSong(*fSong) == before) << c.name;
    }
}

TEST_F(SongReaderTest, AcceptedDocumentReplacesTheWholeSong)
{
    // Only the address is compared later; the old pattern may be gone by then and must not be
    // dereferenced. The comparison counts on the new pattern being built while the old one still
    // exists, as a freed address could be handed out again.
    const Pattern* old = fSong->fPattern.get();
    ASSERT_EQ(fSong->LoadFromMessage(ValidDocument()), B_OK);
    EXPECT_NE(fSong->fPattern.get(), old);
    EXPECT_EQ(fSong->fPattern->fActivePart, 0);
    ASSERT_EQ(fSong->fPattern->CountItems(), 1);
    const PatternRow& row = *fSong->fPattern->ItemAt(0);
    EXPECT_EQ(row.fKey, 36);
    EXPECT_EQ(row.fVelocity, 100);
    EXPECT_EQ(row.fNotes[0], 1);
    EXPECT_EQ(row.fNotes[1], 0);
    EXPECT_EQ(row.fNotes[2], 1);
    // Index 256 is the first step of part 1, which the document does not have.
    EXPECT_EQ(row.fNotes[256], 0);
    EXPECT_EQ(fSong->fSpeed, 300);
    // The ticker must follow the new speed: 3750000 / 300 = 12500.
    EXPECT_EQ(fSong->fTicker->PendingDelay(), 3750000 / 300);
    EXPECT_FLOAT_EQ(fSong->fVolume, 64 / 127.0f);
    // fLastEntry is an index, so a list of one entry gives 0 and an empty list gives -1.
    EXPECT_EQ(fSong->fLastEntry, 0);
    EXPECT_EQ(fSong->fPlayList[0], 1);
    EXPECT_EQ(fSong->fPlayList[1], kEmptyEntry);
    EXPECT_EQ(fSong->fActiveNr, 0);
    EXPECT_EQ(fSong->fCursor, 0);
    EXPECT_FALSE(fSong->fPlaying);
    // Taking the content marks the song; the document code clears the flag.
    EXPECT_TRUE(fSong->fModified);
}

TEST_F(SongReaderTest, EmptyDocumentGivesAnEmptySong)
{
    BMessage document = DocHead();
    // Twelve parts without rows: the parts are present, but none of them brings a row into being.
    AddParts(document, std::vector<BMessage>(12, DocPart({})));
    ASSERT_EQ(fSong->LoadFromMessage(document), B_OK);
    EXPECT_EQ(fSong->fPattern->CountItems(), 0);
    EXPECT_EQ(fSong->fLastEntry, -1);
    EXPECT_EQ(fSong->fPlayList[0], kEmptyEntry);
    // The fixture set the flag, so reading an empty song has actively cleared it, while a document
    // with content leaves it set.
    EXPECT_FALSE(fSong->fModified);
    EXPECT_EQ(fSong->fSpeed, 123);   // no speed in the document: kept
    // A missing volume falls back to full, whereas a missing speed keeps the song's current one.
    EXPECT_FLOAT_EQ(fSong->fVolume, 1.0f);
}

// One accepted document and what the song must look like after reading it.
struct AcceptedCase {
    const char* name;
    std::function<void(BMessage&)> fill;   // adds fields to DocHead()
    std::function<void(const Song&)> check;
};

std::vector<int32> PlayList(const Song& song)
{
    // Copies just the used entries. With fLastEntry at -1 both iterators are equal and the result
    // is empty.
    return std::vector<int32>(song.fPlayList.begin(), song.fPlayList.begin() + song.fLastEntry + 1);
}

TEST_F(SongReaderTest, DamagedFieldsAreReadSafely)
{
    // All of these documents are accepted: a field of the wrong type counts as missing, numbers
    // are brought into range, and surplus entries are ignored. Each fill starts from a bare head,
    // so its check sees the effect of the listed fields only.
    const AcceptedCase cases[] = {
        {"speed 0 is brought up to the slowest speed",
            [](BMessage& d) { d.AddInt32("speed", 0); },
            [](const Song& s) {
                EXPECT_EQ(s.fSpeed, kMinSpeed);
                // The delay is worked out from the corrected speed, so the 0 in the document never
                // becomes a divisor.
                EXPECT_EQ(s.fTicker->PendingDelay(), 3750000 / kMinSpeed);
            }},
        {"negative speed", [](BMessage& d) { d.AddInt32("speed", -500); },
            [](const Song& s) { EXPECT_EQ(s.fSpeed, kMinSpeed); }},
        {"speed above the range", [](BMessage& d) { d.AddInt32("speed", 100000); },
            [](const Song& s) { EXPECT_EQ(s.fSpeed, kMaxSpeed); }},
        {"speed of another type is missing", [](BMessage& d) { d.AddInt16("speed", 300); },
            [](const Song& s) { EXPECT_EQ(s.fSpeed, 123); }},
        {"volume above 127", [](BMessage& d) { d.AddInt32("velocity", 500); },
            [](const Song& s) { EXPECT_FLOAT_EQ(s.fVolume, 1.0f); }},
        {"negative volume", [](BMessage& d) { d.AddInt32("velocity", -3); },
            [](const Song& s) { EXPECT_FLOAT_EQ(s.fVolume, 0.0f); }},
        {"volume of another type is missing", [](BMessage& d) { d.AddFloat("velocity", 0.2f); },
            [](const Song& s) { EXPECT_FLOAT_EQ(s.fVolume, 1.0f); }},
        {"70 playlist values: the first 64 are read",
            [](BMessage& d) {
                // The first 64 values run through 0 to 4, the others start at 11. Value 65 is 11 +
                // 0, a valid part number, so it is the length limit that keeps it out and not the
                // range check.
                for (int32 i = 0; i < 70; i++)
                    d.AddInt32("playlist", (i / 64) * 11 + (i % 5));
            },
            [](const Song& s) {
                EXPECT_EQ(s.fLastEntry, 63);
                for (int32 i = 0; i < 64; i++)
                    ASSERT_EQ(s.fPlayList[i], i % 5) << i;
            }},
        {"playlist values outside the parts are dropped and the list closes up",
            [](BMessage& d) {
                // Dropped are 12, -1, -9 and 1 << 30. The remaining 3, 7, 11 and 0 move up without
                // gaps, and 0 counts as a real entry.
                for (int32 v : {3, 12, -1, 7, -9, 11, 1 << 30, 0})
                    d.AddInt32("playlist", v);
            },
            [](const Song& s) {
                EXPECT_EQ(PlayList(s), (std::vector<int32>{3, 7, 11, 0}));
                for (int32 i = 4; i < kPlayListSize; i++)
                    ASSERT_EQ(s.fPlayList[i], kEmptyEntry) << i;
            }},
        {"playlist of another type is missing",
            [](BMessage& d) { d.AddInt8("playlist", 3); },
            [](const Song& s) { EXPECT_EQ(s.fLastEntry, -1); }},
        {"a later part lists more rows than part 0",
            [](BMessage& d) {
                // Part 0 lists two rows and part 1 four, so the pattern has to grow while part 1
                // is read. The added rows have no key, no velocity and no steps in part 0.
                AddParts(d, {DocPart({DocRow(36, 100, 256, {1}), DocRow(38, 90, 256, {2})}),
                                DocPart({DocRow({}, {}, 256, {1}), DocRow({}, {}, 0),
                                    DocRow({}, {}, 3, {2}), DocRow({}, {}, 256, {1})})});
            },
            [](const Song& s) {
                ASSERT_EQ(s.fPattern->CountItems(), 4);
                EXPECT_EQ(s.fPattern->ItemAt(1)->fKey, 38);
                for (int32 r = 2; r < 4; r++) {
                    const PatternRow& row = *s.fPattern->ItemAt(r);
                    EXPECT_EQ(row.fKey, 0);
                    EXPECT_EQ(row.fVelocity, 0);
                    EXPECT_FALSE(std::any_of(row.fNotes.begin(), row.fNotes.begin() + 256,
                        [](int8 v) { return v != 0; }));
                }
                // Row 2 brought three notes for part 1, so step 2 is the last one filled and step
                // 3 stays 0.
                EXPECT_EQ(s.fPattern->ItemAt(2)->fNotes[256 + 2], 2);
                EXPECT_EQ(s.fPattern->ItemAt(2)->fNotes[256 + 3], 0);
                EXPECT_EQ(s.fPattern->ItemAt(3)->fNotes[256 + 255], 1);
            }},
        {"short and overlong step arrays",
            [](BMessage& d) {
                // Of the 1000 steps, 256 belong to part 0. Written on without a limit they would
                // reach index 999, which is step 231 of part 3.
                AddParts(d, {DocPart({DocRow(36, 100, 10, {2}), DocRow(38, 100, 1000, {1})}),
                                DocPart({DocRow({}, {}, 0), DocRow({}, {}, 0)})});
            },
            [](const Song& s) {
                const PatternRow& a = *s.fPattern->ItemAt(0);
                for (int32 i = 0; i < 256; i++)
                    ASSERT_EQ(a.fNotes[i], i < 10 ? 2 : 0) << i;
                const PatternRow& b = *s.fPattern->ItemAt(1);
                EXPECT_EQ(b.fNotes[255], 1);
                for (int32 i = 256; i < kNotesPerRow; i++)
                    ASSERT_EQ(b.fNotes[i], 0) << i;   // the surplus stays in its part
            }},
        {"steps of another type are missing",
            [](BMessage& d) {
                BMessage row(kMsgSongRow);
                row.AddInt16("key", 36);
                row.AddInt32("note", 1);
                AddParts(d, {DocPart({row})});
            },
            [](const Song& s) {
                // The row still exists although its steps were unusable.
                ASSERT_EQ(s.fPattern->CountItems(), 1);
                EXPECT_FALSE(s.fPattern->PartContainsData(0));
            }},
        {"more than twelve parts: the rest is not read",
            [](BMessage& d) {
                // The thirteenth part differs in two ways: it lists a second row and uses the
                // value 2. Reading it would change the row count or the steps.
                std::vector<BMessage> parts(12, DocPart({DocRow(36, 100, 256, {1})}));
                parts.push_back(DocPart({DocRow(36, 100, 256, {2}), DocRow(38, 100, 256, {2})}));
                AddParts(d, parts);
            },
            [](const Song& s) {
                ASSERT_EQ(s.fPattern->CountItems(), 1);
                // The last index is the final step of the twelfth part, so that part was still
                // read in full.
                EXPECT_EQ(s.fPattern->ItemAt(0)->fNotes[kNotesPerRow - 1], 1);
            }},
        {"reading stops at the first missing part",
            [](BMessage& d) {
                AddParts(d, {DocPart({DocRow(36, 100, 256, {1})})});
                d.AddInt32("part", 5);   // not a message: no more parts
            },
            [](const Song& s) {
                ASSERT_EQ(s.fPattern->CountItems(), 1);
                EXPECT_FALSE(s.fPattern->PartContainsData(1));
            }},
        {"parts of another type are missing",
            [](BMessage& d) { d.AddInt32("part", 1); },
            [](const Song& s) { EXPECT_EQ(s.fPattern->CountItems(), 0); }},
        {"rows of another type are missing",
            [](BMessage& d) {
                BMessage part(kMsgSongPart);
                part.AddInt32("row", 1);
                AddParts(d, {part});
            },
            [](const Song& s) { EXPECT_EQ(s.fPattern->CountItems(), 0); }},
        {"keys keep their low eight bits, velocities their range",
            [](BMessage& d) {
                // Key 300 is 256 + 44, so 44 remains; -1 has all low bits set and stays -1 as an
                // int8. Velocities are limited instead of cut: 200 becomes 127 and -5 becomes 0.
                AddParts(d, {DocPart({DocRow(300, 200, 0), DocRow(-1, -5, 0), DocRow(35, 127, 0)})});
            },
            [](const Song& s) {
                EXPECT_EQ(s.fPattern->ItemAt(0)->fKey, 44);
                EXPECT_EQ(s.fPattern->ItemAt(0)->fVelocity, 127);
                EXPECT_EQ(s.fPattern->ItemAt(1)->fKey, -1);
                EXPECT_EQ(s.fPattern->ItemAt(1)->fVelocity, 0);
                EXPECT_EQ(s.fPattern->ItemAt(2)->fKey, 35);
                EXPECT_EQ(s.fPattern->ItemAt(2)->fVelocity, 127);
            }},
        {"key and velocity are read in whatever part carries them",
            [](BMessage& d) {
                // Part 0 creates the row without a key, and part 1 supplies key and velocity for
                // the same row index later.
                AddParts(d, {DocPart({DocRow({}, {}, 0)}), DocPart({DocRow(49, 77, 0)})});
            },
            [](const Song& s) {
                EXPECT_EQ(s.fPattern->ItemAt(0)->fKey, 49);
                EXPECT_EQ(s.fPattern->ItemAt(0)->fVelocity, 77);
            }},
        {"key and velocity of other types are missing",
            [](BMessage& d) {
                // Song documents store the key as int16 and the velocity as int32. The int8 fields
                // that a PatternRow record uses do not count here, so both values stay 0.
                BMessage row(kMsgSongRow);
                row.AddInt8("key", 36);
                row.AddInt8("velocity", 100);
                AddParts(d, {DocPart({row})});
            },
            [](const Song& s) {
                EXPECT_EQ(s.fPattern->ItemAt(0)->fKey, 0);
                EXPECT_EQ(s.fPattern->ItemAt(0)->fVelocity, 0);
            }},
        {"exactly as many rows as a pattern holds",
            [](BMessage& d) {
                // The limit itself is allowed; one row more is among the refused documents.
                AddParts(d, {DocPart(std::vector<BMessage>(kMaxPatternRows, DocRow(36, 1, 1, {1})))});
            },
            [](const Song& s) { EXPECT_EQ(s.fPattern->CountItems(), kMaxPatternRows); }},
    };
    for (const AcceptedCase& c : cases) {
        // The checks run inside lambdas shared by no other case, and the trace adds the case name
        // to any failure in them.
        SCOPED_TRACE(c.name);
        BMessage document = DocHead();
        c.fill(document);
        // The song is carried from case to case and a document without a speed keeps the current
        // one, so the speed has to be put back here. Otherwise the cases that expect 123 would
        // find what an earlier case left behind.
        fSong->SetSpeed(123);
        ASSERT_EQ(fSong->LoadFromMessage(document), B_OK);
        c.check(*fSong);
    }
}

}  // namespace
