/*
 * Checks how a song starts, what Init resets and what its setters accept or refuse. The fixture
 * holds the song's lock for the whole of a test, because the tests read and write its fields
 * directly. In builds with assertions a second group does the reverse: it uses a song without the
 * lock and expects the process to die.
 */
#include <gtest/gtest.h>

#include "SongState.h"
#include "TestSong.h"

namespace {

class SongTest : public ::testing::Test {
protected:
    void SetUp() override { fLock = std::make_unique<SongLocker>(*fSong); }
    void TearDown() override { fLock.reset(); }

    TestSong fSong;
    std::unique_ptr<SongLocker> fLock;
};

TEST_F(SongTest, StartsEmptyAtTheDefaultSpeedInPatternMode)
{
    EXPECT_EQ(fSong->fPattern->CountItems(), 0);
    EXPECT_EQ(fSong->fLastEntry, -1);
    EXPECT_EQ(fSong->fActiveNr, 0);
    EXPECT_EQ(fSong->fCursor, 0);
    EXPECT_FALSE(fSong->fPlaying);
    EXPECT_FALSE(fSong->fModified);
    EXPECT_FLOAT_EQ(fSong->fVolume, 1.0f);
    EXPECT_EQ(fSong->fSpeed, 200);
    // 3750000 / 200 = 18750, the same division that the speed test below checks.
    EXPECT_EQ(fSong->fTicker->Delay(), 18750);
    EXPECT_EQ(fSong->fPlayMode, kPatternMode);
    for (int32 entry : fSong->fPlayList)
        ASSERT_EQ(entry, kEmptyEntry);
}

TEST_F(SongTest, InitEmptiesTheSongButKeepsSpeedAndMode)
{
    BMessage record = MakeRowRecord(36, 100, {{0, 1}});
    fSong->fPattern->AddPatternRow(record, -1);
    // Kept for comparing addresses only; Init may free the pattern, so it must not be dereferenced
    // afterwards.
    const Pattern* old = fSong->fPattern.get();
    fSong->SetPlayListEntry(0, 4);
    fSong->fLastEntry = 0;
    fSong->fActiveNr = 0;
    fSong->fVolume = 0.25f;
    fSong->fCursor = 77;
    fSong->fPlayMode = kSongMode;
    // 321 and song mode both differ from the starting values, so a reset by Init would show.
    fSong->SetSpeed(321);

    fSong->Init();
    EXPECT_NE(fSong->fPattern.get(), old);
    EXPECT_EQ(fSong->fPattern->CountItems(), 0);
    EXPECT_EQ(fSong->fPattern->fActivePart, 0);
    EXPECT_EQ(fSong->fPlayList[0], kEmptyEntry);
    EXPECT_EQ(fSong->fLastEntry, -1);
    EXPECT_FLOAT_EQ(fSong->fVolume, 1.0f);
    EXPECT_EQ(fSong->fCursor, 0);
    EXPECT_FALSE(fSong->fModified);
    EXPECT_EQ(fSong->fSpeed, 321);
    EXPECT_EQ(fSong->fPlayMode, kSongMode);
}

TEST_F(SongTest, SetPlayListEntryStoresAndMarks)
{
    // The highest index and the highest part: the next test has 64 and 12 refused.
    fSong->SetPlayListEntry(63, 11);
    EXPECT_EQ(fSong->fPlayList[63], 11);
    EXPECT_TRUE(fSong->fModified);
    EXPECT_EQ(fSong->fLastEntry, -1);   // the playlist field keeps it
    fSong->SetPlayListEntry(63, kEmptyEntry);
    EXPECT_EQ(fSong->fPlayList[63], kEmptyEntry);
}

TEST_F(SongTest, SetPlayListEntryIgnoresWhatNoPlaylistCanHold)
{
    const SongState before = CaptureSong(*fSong);
    // The first two pairs have an index outside 0 to 63, the other three a good index with a value
    // that is no part.
    const std::pair<int32, int32> cases[] = {{64, 1}, {-1, 1}, {0, 12}, {0, -2}, {5, 1000}};
    for (auto [index, value] : cases)
        fSong->SetPlayListEntry(index, value);
    EXPECT_TRUE(CaptureSong(*fSong) == before);
}

TEST_F(SongTest, SpeedIsKeptInsideTheOfferedRange)
{
    // The first interval is taken at once; later ones wait for a tick, so
    // the pending one is what SetSpeed handed over.
    const struct {
        // Speeds are clamped to 40 to 600, not refused: 39 is kept as 40 and 601 as 600.
        int32 speed, kept;
    } cases[] = {{200, 200}, {40, 40}, {600, 600}, {0, 40}, {-7, 40}, {39, 40}, {601, 600},
        {1 << 30, 600}, {333, 333}};
    for (const auto& c : cases) {
        fSong->SetSpeed(c.speed);
        EXPECT_EQ(fSong->fSpeed, c.kept) << c.speed;
        // Integer division drops the remainder: 333 gives 11261, 40 gives 93750.
        EXPECT_EQ(fSong->fTicker->PendingDelay(), 3750000 / c.kept) << c.speed;
    }
}

TEST_F(SongTest, SetActiveNrOutsidePlaybackOnlySelects)
{
    fSong->SetPlayListEntry(0, 1);
    fSong->SetPlayListEntry(1, 2);
    fSong->fLastEntry = 1;
    // Not 0, so that a selection which also rewound the cursor would be noticed.
    fSong->fCursor = 40;
    fSong->SetActiveNr(1);
    EXPECT_EQ(fSong->fActiveNr, 1);
    EXPECT_EQ(fSong->fCursor, 40);
    fSong->SetActiveNr(64);
    fSong->SetActiveNr(-1);
    EXPECT_EQ(fSong->fActiveNr, 1);
}

}  // namespace

namespace {

#ifndef NDEBUG
// The locking contract is checked where assertions are compiled in: a song
// operation or a pattern edit without the song's lock stops the program.
struct UnlockedUse {
    // Becomes the suffix of the test's name, so it has to be unique and made of letters, digits or
    // underscores.
    const char* name;
    void (*use)(Song& song);
};

class SongLockCheckDeathTest : public ::testing::TestWithParam<UnlockedUse> {};

TEST_P(SongLockCheckDeathTest, AUseWithoutTheSongsLockIsCaught)
{
    // The threadsafe style runs the test again in a new process instead of going on from a fork,
    // which would carry over only the calling thread.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The song is made inside the statement, so it lives only in the process that dies. The text
    // "lock" has to appear in what that process writes to stderr.
    EXPECT_DEATH(
        {
            TestSong song;
            GetParam().use(*song);
        },
        "lock");
}

INSTANTIATE_TEST_SUITE_P(Uses, SongLockCheckDeathTest,
    ::testing::Values(UnlockedUse{"SetSpeed", [](Song& song) { song.SetSpeed(300); }},
        UnlockedUse{"Stop", [](Song& song) { song.Stop(); }},
        UnlockedUse{"SetPlayListEntry", [](Song& song) { song.SetPlayListEntry(0, 1); }},
        UnlockedUse{"ClearActivePart", [](Song& song) { song.fPattern->ClearActivePart(); }},
        UnlockedUse{"ItemAt", [](Song& song) { (void)song.fPattern->ItemAt(0); }}),
    [](const ::testing::TestParamInfo<UnlockedUse>& test) { return std::string(test.param.name); });

TEST(SongLockCheck, APatternOfNobodysNeedsNoLock)
{
    // ClearActivePart and ItemAt are fatal above when the pattern belongs to an unlocked song. A
    // pattern made on its own has no song whose lock could be asked for.
    Pattern pattern;
    EXPECT_EQ(pattern.AddPatternRow(MakeRowRecord(36, 100), -1), 0);
    pattern.ClearActivePart();
    EXPECT_NE(pattern.ItemAt(0), nullptr);
}
#endif

}  // namespace
