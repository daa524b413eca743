// The song as playback engine, step by step: ticks are handed to the song's
// handler under its lock with the clock held still, so every event can be
// matched to its tick. The last tests let the real clock run.

#include <limits>

#include <gtest/gtest.h>

#include "PlaybackHarness.h"
#include "TestSong.h"
#include "Ticker.h"

namespace {

// Five seconds, in microseconds, as the harness's waits take it. It only bounds a wait: each
// returns as soon as its condition holds, so a passing test does not spend it.
constexpr bigtime_t kPatience = 5000000;

// Commands and ticks are passed straight to the song's MessageReceived on the test's thread, so
// their effect on the cursor and the playlist state is complete when the helper returns. Two
// things still arrive from elsewhere and have to be waited for: MIDI events, which Take() fences
// off with a mark, and stop requests, which the application counts in its own thread.
class SongPlaybackTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        // The application keeps a bare pointer to the song. It is cleared under the application's
        // lock before the song goes, or a late stop request would be posted to a deleted looper.
        fApp->ForwardStopsTo(nullptr);
        fSong.reset();   // its last note-offs still reach the producer
    }

    Song& song() { return **fSong; }

    // Each pair in `steps` is an absolute position and its value. Positions count through all
    // parts, 256 steps to a part, so step 10 of part 7 is 7 * 256 + 10 = 1802. Without pairs the
    // row exists but has no notes.
    void AddRow(int8 key, int8 velocity, std::initializer_list<std::pair<int32, int8>> steps = {})
    {
        SongLocker lock(song());
        BMessage record = MakeRowRecord(key, velocity, steps);
        song().fPattern->AddPatternRow(record, -1);
    }
    void SetPlayList(std::initializer_list<int32> parts)
    {
        SongLocker lock(song());
        int32 i = 0;
        for (int32 part : parts)
            song().SetPlayListEntry(i++, part);
        // Index of the last used entry, not a count: {2, 5} gives 1, and an empty list would give
        // -1.
        song().fLastEntry = i - 1;
    }
    // Delivers a transport command as the application does, then holds the
    // clock still so that only the test's ticks play.
    void Command(uint32 what)
    {
        SongLocker lock(song());
        BMessage message(what);
        song().MessageReceived(&message);
        // The play commands start the ticker, so it is stopped after the handler has run and
        // before the lock is released. Stopping it first would leave the clock running beside the
        // test's own ticks.
        song().fTicker->Stop();
    }
    // One tick as the ticker delivers it; answers the cursor afterwards.
    int32 Tick()
    {
        // The cursor is read under the same lock as the tick, so nothing can move it in between.
        // It names the step that the next tick will play, not the one just played.
        SongLocker lock(song());
        BMessage tick(kMsgTick);
        song().MessageReceived(&tick);
        return song().fCursor;
    }
    // A tick from the tick thread, which carries its deadline.
    void TickDueAt(bigtime_t deadline)
    {
        SongLocker lock(song());
        BMessage tick(kMsgTick);
        // The field lets a test choose the due time itself, which a plain Tick() leaves out.
        tick.AddInt64(kTickDeadlineField, deadline);
        song().MessageReceived(&tick);
    }
    void Ticks(int32 count)
    {
        for (int32 i = 0; i < count; i++)
            Tick();
    }
    int32 Cursor()
    {
        SongLocker lock(song());
        return song().fCursor;
    }

    // Members are built in this order and destroyed in reverse, so the application and
    // gMidiProducer exist before the song is made and outlast it.
    RunningApp fApp;
    CapturedMidi fMidi;
    std::unique_ptr<TestSong> fSong = std::make_unique<TestSong>();
};

// A note-on step sends a note-off for the same key first, then the note-on, which is why one such
// step counts as two events throughout these tests. A note-off step sends one event, an unset step
// none.
TEST_F(SongPlaybackTest, EachStepValueSendsItsEvents)
{
    AddRow(36, 100, {{0, kStepNoteOn}});
    AddRow(38, 80, {{0, kStepNoteOff}});
    AddRow(42, 90, {{0, 3}});   // no step value: playback ignores it
    AddRow(46, 70);
    Command(kMsgPlayPattern);
    Tick();
    EXPECT_EQ(fMidi.Take(), (std::vector<MidiEvent>{NoteOff(36, 100), NoteOn(36, 100), NoteOff(38, 80)}));
}

TEST_F(SongPlaybackTest, TheNotesOfOneStepShareOneTimeStamp)
{
    AddRow(36, 100, {{0, kStepNoteOn}, {1, kStepNoteOn}});
    AddRow(38, 100, {{0, kStepNoteOn}});
    AddRow(42, 100, {{0, kStepNoteOff}});
    Command(kMsgPlayPattern);
    const bigtime_t before = system_time();
    Tick();
    Tick();
    const std::vector<MidiEvent> events = fMidi.Take();
    // Step 0 gives five events (two pairs and a single note-off), step 1 gives one pair.
    ASSERT_EQ(events.size(), 7u);
    EXPECT_GE(events[0].time, before);
    for (size_t i = 1; i < 5; i++)
        EXPECT_EQ(events[i].time, events[0].time) << i;
    // Not strictly greater: both ticks may be handled within the same microsecond.
    EXPECT_GE(events[5].time, events[0].time);
    EXPECT_EQ(events[6].time, events[5].time);
}

TEST_F(SongPlaybackTest, AStepIsStampedItsDeadlinePlusTheOutputLatencyHowLateItIsHandled)
{
    AddRow(36, 100, {{0, kStepNoteOn}, {1, kStepNoteOn}});
    AddRow(38, 100, {{0, kStepNoteOff}, {1, kStepNoteOn}});
    Command(kMsgPlayPattern);
    // Handled long after it was due, and one due in the future: the stamp
    // follows the deadline, never the moment of handling.
    const bigtime_t past = system_time() - 250000;
    const bigtime_t future = system_time() + 250000;
    TickDueAt(past);
    TickDueAt(future);
    const std::vector<MidiEvent> events = fMidi.Take();
    // The first tick sends a pair for key 36 and one note-off for key 38, so indexes 0 to 2 belong
    // to `past`. The second sends two pairs, indexes 3 to 6, which belong to `future`.
    ASSERT_EQ(events.size(), 7u);
    for (size_t i = 0; i < 3; i++)
        EXPECT_EQ(events[i].time, past + kOutputLatency) << i;
    for (size_t i = 3; i < 7; i++)
        EXPECT_EQ(events[i].time, future + kOutputLatency) << i;
}

TEST_F(SongPlaybackTest, TheTickersTicksCarryDeadlinesOnTheStepGrid)
{
    AddRow(36, 100, {{0, kStepNoteOn}, {1, kStepNoteOn}, {2, kStepNoteOn}, {3, kStepNoteOn}});
    {
        // Command() is not used here, since it would stop the clock whose deadlines are being
        // measured. Speed and play go in under one lock, so the run has its final interval from
        // the first step.
        SongLocker lock(song());
        song().SetSpeed(600);
        BMessage play(kMsgPlayPattern);
        song().MessageReceived(&play);
    }
    std::vector<bigtime_t> onsets;
    const bigtime_t deadline = system_time() + kPatience;
    // Take() waits for its own mark, not for notes, so one call may return nothing or only part of
    // the steps. The loop gathers batches until four onsets are there or the time is up.
    while (onsets.size() < 4 && system_time() < deadline) {
        for (const MidiEvent& event : fMidi.Take()) {
            if (event.kind == MidiEvent::kNoteOn)
                onsets.push_back(event.time);
        }
    }
    {
        // The clock is stopped before the size is asserted, because a failing ASSERT leaves the
        // test at once.
        SongLocker lock(song());
        song().Stop();
    }
    ASSERT_GE(onsets.size(), 4u);
    // However late each tick was handled, the stamps lie exactly one step
    // apart.
    for (size_t i = 1; i < 4; i++)
        EXPECT_EQ(onsets[i] - onsets[i - 1], kStepTimeBase / 600) << i;
}

TEST_F(SongPlaybackTest, PatternModeAfterInitStartsAtStepZero)
{
    AddRow(36, 100, {{0, kStepNoteOn}});
    // A note at step 255 would betray a run that began at the position used after a stop.
    AddRow(40, 100, {{255, kStepNoteOn}});
    Command(kMsgPlayPattern);
    EXPECT_EQ(Tick(), 1);
    EXPECT_EQ(fMidi.Take(), (std::vector<MidiEvent>{NoteOff(36, 100), NoteOn(36, 100)}));
}

TEST_F(SongPlaybackTest, PatternModeAfterStopStartsAtStep255)
{
    AddRow(36, 100, {{0, kStepNoteOn}});
    AddRow(40, 100, {{255, kStepNoteOn}});
    Command(kMsgPlayPattern);
    // The stop leaves the cursor at -1, and the next pattern run begins from there: its first tick
    // plays step 255 and wraps to 0, its second plays step 0.
    Command(kMsgStop);
    // Drops the note-offs sent by the stop, so the next list holds only what the new run plays.
    fMidi.Take();
    Command(kMsgPlayPattern);
    EXPECT_EQ(Tick(), 0);
    EXPECT_EQ(fMidi.Take(), (std::vector<MidiEvent>{NoteOff(40, 100), NoteOn(40, 100)}));
    Tick();
    EXPECT_EQ(fMidi.Take(), (std::vector<MidiEvent>{NoteOff(36, 100), NoteOn(36, 100)}));
}

TEST_F(SongPlaybackTest, PatternModeLoopsTheShownPartAndFollowsItsChanges)
{
    // Parts 2 and 4, the neighbours of part 3, also have a note at their step 0. Running over
    // either edge of the part would add events to the count.
    AddRow(36, 100, {{3 * 256 + 0, kStepNoteOn}, {2 * 256, kStepNoteOn}, {4 * 256, kStepNoteOn}});
    {
        SongLocker lock(song());
        song().fPattern->fActivePart = 3;
    }
    Command(kMsgPlayPattern);
    // The cursor wraps inside the part: after tick 255 it is 768 + 255 = 1023, after tick 256 it
    // is 768 again, not 1024.
    for (int32 k = 1; k <= 600; k++)
        ASSERT_EQ(Tick(), 3 * 256 + k % 256) << k;
    // One note per pass through step 0 of part 3 (ticks 1, 257, 513).
    EXPECT_EQ(fMidi.Take().size(), 3u * 2);

    {
        SongLocker lock(song());
        song().fPattern->fActivePart = 4;
    }
    // After 600 ticks the cursor stood at 768 + 88 = 856. The next tick takes up the new part and
    // moves on to 1024 + 89 = 1113.
    EXPECT_EQ(Tick(), 4 * 256 + 601 % 256);   // same step, the new part
}

TEST_F(SongPlaybackTest, SongModeWorkedExample)
{
    // Playlist 2, 5; every part has a note at its steps 0 and 255 with a
    // key of its own, so the events show which part played when.
    for (int32 part = 0; part < kPartCount; part++)
        AddRow(int8(30 + part), 100, {{part * 256, kStepNoteOn}, {part * 256 + 255, kStepNoteOff}});
    SetPlayList({2, 5});
    Command(kMsgPlaySong);
    // Play has already placed the cursor at step 0 of part 2 (2 * 256), before any tick.
    EXPECT_EQ(Cursor(), 512);

    std::vector<int32> cursors;
    for (int32 k = 1; k <= 512; k++)
        cursors.push_back(Tick());
    EXPECT_EQ(cursors[0], 513);
    EXPECT_EQ(cursors[254], 767);
    EXPECT_EQ(cursors[255], 1280);   // after tick 256: entry 1, part 5, step 0
    EXPECT_EQ(cursors[511], 1536);   // after tick 512: left part 5, cursor kept
    // Key 30 + part gives 32 for part 2 and 35 for part 5. Each part sends a pair at its step 0
    // and one note-off at its step 255, so a lost first or last step would show.
    EXPECT_EQ(fMidi.Take(), (std::vector<MidiEvent>{NoteOff(32, 100), NoteOn(32, 100), NoteOff(32, 100),
                                NoteOff(35, 100), NoteOn(35, 100), NoteOff(35, 100)}));
    {
        SongLocker lock(song());
        EXPECT_EQ(song().fActiveNr, 0);
        EXPECT_TRUE(song().fPlaying);   // until the stop comes back
    }
    // The application was given no looper to forward to, so the request is only counted and the
    // song goes on playing until the test sends the stop itself.
    ASSERT_TRUE(fApp->WaitForStops(1, kPatience));

    // Ticks already on their way before the stop returns play nothing and
    // ask for no second stop.
    Ticks(10);
    EXPECT_EQ(Cursor(), 1536);
    EXPECT_TRUE(fMidi.Take().empty());
    Command(kMsgStop);
    EXPECT_EQ(fApp->Stops(), 1);
    EXPECT_EQ(Cursor(), -1);
}

TEST_F(SongPlaybackTest, OneEntryPlaysOnceThenAsksToStop)
{
    AddRow(36, 100, {{7 * 256 + 10, kStepNoteOn}});
    SetPlayList({7});
    Command(kMsgPlaySong);
    Ticks(256);
    EXPECT_EQ(fMidi.Take().size(), 2u);
    ASSERT_TRUE(fApp->WaitForStops(1, kPatience));
    SongLocker lock(song());
    EXPECT_EQ(song().fActiveNr, 0);
}

TEST_F(SongPlaybackTest, ARepeatedEntryPlaysItsPatternAgain)
{
    AddRow(36, 100, {{3 * 256, kStepNoteOn}});
    SetPlayList({3, 3});
    Command(kMsgPlaySong);
    Ticks(256);
    // Both entries name part 3, so the cursor looks the same as at the start; only fActiveNr tells
    // that the second entry has begun.
    EXPECT_EQ(Cursor(), 3 * 256);
    {
        SongLocker lock(song());
        EXPECT_EQ(song().fActiveNr, 1);
    }
    Ticks(256);
    EXPECT_EQ(fMidi.Take().size(), 2u * 2);
    EXPECT_TRUE(fApp->WaitForStops(1, kPatience));
}

TEST_F(SongPlaybackTest, ChoosingAnEntryDuringSongPlayKeepsTheStep)
{
    AddRow(36, 100, {{9 * 256 + 40, kStepNoteOn}, {1 * 256 + 40, kStepNoteOn}});
    SetPlayList({1, 4, 9});
    Command(kMsgPlaySong);
    // Forty ticks play steps 0 to 39, so step 40 is still to come when the entry changes. The
    // cursor then goes from 256 + 40 = 296 to 9 * 256 + 40 = 2344.
    Ticks(40);
    EXPECT_EQ(Cursor(), 256 + 40);
    {
        SongLocker lock(song());
        song().SetActiveNr(2);
        EXPECT_EQ(song().fCursor, 9 * 256 + 40);
    }
    Tick();
    EXPECT_EQ(fMidi.Take(), (std::vector<MidiEvent>{NoteOff(36, 100), NoteOn(36, 100)}));
}

TEST_F(SongPlaybackTest, ChoosingAnEntryOutsideSongPlayOnlySelectsIt)
{
    SetPlayList({1, 4});
    Command(kMsgPlayPattern);
    Ticks(3);
    SongLocker lock(song());
    song().SetActiveNr(1);
    EXPECT_EQ(song().fActiveNr, 1);
    // Three ticks from step 0 leave the cursor at 3, and choosing an entry does not move it in
    // pattern mode.
    EXPECT_EQ(song().fCursor, 3);
}

// The product is held within 0 to 127: 3.0 x 100 gives 127, and a velocity of -20 gives 0. A
// result of 0 still sends the pair, it does not suppress the notes.
TEST_F(SongPlaybackTest, VelocityIsScaledByTheMasterVolume)
{
    const struct {
        float volume;
        int8 velocity;
        uint8 sent;
    } cases[] = {{0.5f, 100, 50}, {1.0f, 127, 127}, {0.0f, 100, 0}, {1.0f, 0, 0},
        {64 / 127.0f, 127, 64}, {0.3f, 10, 3}, {3.0f, 100, 127}, {1.0f, -20, 0},
        // A volume far beyond any int32 product still sends the loudest note.
        {1e10f, 100, 127}, {std::numeric_limits<float>::infinity(), 100, 127},
        {std::numeric_limits<float>::quiet_NaN(), 100, 0}};
    for (const auto& c : cases) {
        {
            SongLocker lock(song());
            // Init() drops the previous case's row and sets the cursor back to 0. Without it the
            // rows would pile up, and the first tick after a stop would play step 255 instead of
            // step 0.
            song().Init();
            song().fVolume = c.volume;
        }
        AddRow(36, c.velocity, {{0, kStepNoteOn}});
        Command(kMsgPlayPattern);
        Tick();
        EXPECT_EQ(fMidi.Take(), (std::vector<MidiEvent>{NoteOff(36, c.sent), NoteOn(36, c.sent)}))
            << c.volume << " x " << int(c.velocity);
        Command(kMsgStop);
        fMidi.Take();
    }
}

TEST_F(SongPlaybackTest, StopSilencesEveryRowInRowOrder)
{
    AddRow(36, 100, {{0, kStepNoteOn}});
    AddRow(38, 60);          // plays nothing, silenced all the same
    AddRow(-1, 100);         // a foreign key: no note to silence
    AddRow(42, 127, {{1, kStepNoteOff}});
    {
        SongLocker lock(song());
        song().fVolume = 0.5f;
    }
    Command(kMsgPlayPattern);
    Tick();
    fMidi.Take();
    Command(kMsgStop);
    // Stop uses the scaled velocity too, and the fraction is dropped: 127 x 0.5 = 63.5 is sent as
    // 63. A row is silenced whether or not it has played.
    EXPECT_EQ(fMidi.Take(), (std::vector<MidiEvent>{NoteOff(36, 50), NoteOff(38, 30), NoteOff(42, 63)}));
    SongLocker lock(song());
    EXPECT_FALSE(song().fPlaying);
    EXPECT_EQ(song().fCursor, -1);
    EXPECT_FALSE(song().fTicker->IsTicking());
}

TEST_F(SongPlaybackTest, TicksWhileStoppedPlayNothing)
{
    // Notes lie at both places a stopped song's cursor can point to here, 0 when fresh and -1
    // (step 255) after a stop, so a tick that did play would be heard.
    AddRow(36, 100, {{0, kStepNoteOn}, {255, kStepNoteOn}});
    EXPECT_EQ(Tick(), 0);   // fresh song, not playing
    Command(kMsgPlayPattern);
    Command(kMsgStop);
    fMidi.Take();
    EXPECT_EQ(Tick(), -1);
    EXPECT_TRUE(fMidi.Take().empty());
}

TEST_F(SongPlaybackTest, SongPlayWithoutAPlayableEntryAsksToStopInstead)
{
    const struct {
        const char* name;
        std::vector<int32> playList;
        int32 active;
    } cases[] = {
        {"empty playlist", {}, 0},
        {"active entry empty", {kEmptyEntry, 3}, 0},
        {"active entry past the end", {3}, 5},
    };
    // The application's count is not reset between cases, so each case waits for one stop more
    // than the last.
    int32 stops = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        {
            SongLocker lock(song());
            song().Init();
            // Written into the array directly, as this sets up states such as an empty first entry
            // or an active entry beyond the last one.
            for (size_t i = 0; i < c.playList.size(); i++)
                song().fPlayList[i] = c.playList[i];
            // The size is converted before the subtraction, so an empty list gives -1 rather than
            // a wrapped unsigned value.
            song().fLastEntry = int32(c.playList.size()) - 1;
            song().fActiveNr = c.active;
        }
        AddRow(36, 100, {{0, kStepNoteOn}});
        Command(kMsgPlaySong);
        EXPECT_TRUE(fApp->WaitForStops(++stops, kPatience));
        EXPECT_GE(Tick(), 0);
        EXPECT_TRUE(fMidi.Take().empty());
        SongLocker lock(song());
        EXPECT_FALSE(song().fTicker->IsTicking());
    }
}

TEST_F(SongPlaybackTest, TheSongWalkSkipsEntriesThatNameNoPart)
{
    // Only the playlist editor's own mistakes could leave such holes; the
    // walk never plays them.
    AddRow(36, 100, {{2 * 256, kStepNoteOn}, {6 * 256, kStepNoteOn}});
    {
        SongLocker lock(song());
        song().fPlayList[0] = 2;
        song().fPlayList[1] = kEmptyEntry;
        song().fPlayList[2] = 6;
        song().fLastEntry = 2;
    }
    Command(kMsgPlaySong);
    Ticks(256);
    // The empty entry costs no tick: after the 256 steps of part 2 the cursor is at once at step 0
    // of part 6.
    EXPECT_EQ(Cursor(), 6 * 256);
    Ticks(256);
    EXPECT_EQ(fMidi.Take().size(), 4u);
    EXPECT_TRUE(fApp->WaitForStops(1, kPatience));
}

TEST_F(SongPlaybackTest, LoadingADocumentStopsThePlaybackFirst)
{
    AddRow(36, 100, {{0, kStepNoteOn}});
    Command(kMsgPlayPattern);
    Tick();
    fMidi.Take();
    BMessage document;
    {
        SongLocker lock(song());
        // The song's own saved state serves as a valid document, so the load succeeds and only its
        // effect on the playback is tested.
        song().SaveToMessage(document);
        ASSERT_EQ(song().LoadFromMessage(document), B_OK);
        EXPECT_FALSE(song().fPlaying);
        // Loading leaves the cursor at 0, where a stop command leaves it at -1.
        EXPECT_EQ(song().fCursor, 0);
        EXPECT_FALSE(song().fTicker->IsTicking());
    }
    EXPECT_EQ(fMidi.Take(), (std::vector<MidiEvent>{NoteOff(36, 100)}));
}

// The real clock: a transport command posted to the song's loop starts it,
// and the notes follow at speed 600 until the stop.
TEST_F(SongPlaybackTest, TheClockPlaysThePatternUntilStopped)
{
    AddRow(36, 100, {{0, kStepNoteOn}, {2, kStepNoteOn}});
    AddRow(38, 90, {{1, kStepNoteOn}, {3, kStepNoteOff}});
    {
        SongLocker lock(song());
        song().SetSpeed(600);
    }
    ASSERT_EQ(song().PostMessage(kMsgPlayPattern), B_OK);
    // Seven notes are steps 0 to 3: three pairs and the single note-off of step 3. The steps after
    // them are empty until the pattern comes round again.
    ASSERT_TRUE(fMidi.Consumer().WaitForNotes(7, kPatience));
    ASSERT_EQ(song().PostMessage(kMsgStop), B_OK);
    // The stop was only posted. Waiting until the loops are idle lets its note-offs go out before
    // Take() sends the mark that ends the list.
    ASSERT_TRUE(BLooper::WaitForAllIdle(kPatience));
    const std::vector<MidiEvent> events = fMidi.Take();
    const std::vector<MidiEvent> firstSteps{NoteOff(36, 100), NoteOn(36, 100), NoteOff(38, 90),
        NoteOn(38, 90), NoteOff(36, 100), NoteOn(36, 100), NoteOff(38, 90)};
    // The two extra events are the stop's note-offs. More may lie in between if the pattern has
    // wrapped before the stop was handled.
    ASSERT_GE(events.size(), firstSteps.size() + 2);
    EXPECT_EQ(std::vector<MidiEvent>(events.begin(), events.begin() + 7), firstSteps);
    // The stop silences both rows last.
    EXPECT_EQ(std::vector<MidiEvent>(events.end() - 2, events.end()),
        (std::vector<MidiEvent>{NoteOff(36, 100), NoteOff(38, 90)}));
}

TEST_F(SongPlaybackTest, TheClockPlaysTheSongOutAndTheApplicationStopsIt)
{
    AddRow(36, 100, {{5 * 256, kStepNoteOn}, {5 * 256 + 255, kStepNoteOn}});
    SetPlayList({5});
    {
        SongLocker lock(song());
        song().SetSpeed(600);
    }
    // This closes the circle: the song asks the application to stop, and the application posts the
    // stop back to the song's loop.
    fApp->ForwardStopsTo(&song());
    ASSERT_EQ(song().PostMessage(kMsgPlaySong), B_OK);
    ASSERT_TRUE(fApp->WaitForStops(1, kPatience));
    // The application posts the stop before it wakes the waiter, so the message is already under
    // way here; it remains to let the song handle it.
    ASSERT_TRUE(BLooper::WaitForAllIdle(kPatience));
    {
        SongLocker lock(song());
        EXPECT_FALSE(song().fPlaying);
        EXPECT_EQ(song().fCursor, -1);
        EXPECT_EQ(song().fActiveNr, 0);
    }
    // Two pairs from steps 0 and 255 of part 5, then the note-off that the returned stop sends for
    // the row.
    EXPECT_EQ(fMidi.Take(), (std::vector<MidiEvent>{NoteOff(36, 100), NoteOn(36, 100),
                                NoteOff(36, 100), NoteOn(36, 100), NoteOff(36, 100)}));
    EXPECT_EQ(fApp->Stops(), 1);
}

}  // namespace
