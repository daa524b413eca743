// End to end, with real sound: the song plays a beat through the program's
// MIDI producer to FluidSynth on a JACK server of the test's own, and the
// synthesizer's output is recorded and searched for the drum hits.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <MidiLocalConsumer.h>
#include <OS.h>

#include "AudioRecorder.h"
#include "BoundedWait.h"
#include "MIDIProducer.h"
#include "OnsetDetector.h"
#include "PrivateJack.h"
#include "PrivateSynth.h"
#include "Song.h"
#include "SynthLink.h"
#include "TestSong.h"

namespace {

using namespace std::chrono_literals;

constexpr int kBassDrum = 36;
constexpr int kSnare = 38;
constexpr int kVelocity = 100;
constexpr int32 kSpeed = 120;                  // beats of 16 steps a minute
constexpr int kBeats = 8;                      // two bars of four
constexpr int kStepsPerBeat = 16;
constexpr bigtime_t kBeat = 60'000'000 / kSpeed;
// Each interval between hits may be this far off: the song and the server
// run on a machine busy with a parallel test run, where even real-time
// threads are held up by a few milliseconds now and then (up to 17 ms seen
// in a single period). A wrong tempo, a lost or doubled hit, or hits that
// wander with a drifting clock estimate are all far outside it.
constexpr bigtime_t kIntervalTolerance = 20'000;
// Most intervals are this close even on a busy machine: the song stamps
// its notes within tens of microseconds of the grid, and the sound follows
// the stamps (below).
constexpr bigtime_t kMedianTolerance = 3'000;
// Where the server kept its periods, a hit sounds a fixed time after its
// note's stamp, give or take a synthesizer period (1.3 ms: FluidSynth
// starts a note at the start of the period it arrives in), so the sound
// keeps the rhythm the song played to within this.
constexpr bigtime_t kFollowTolerance = 3'000;
// A hit is judged by the tight bound only when no period in this span
// before it came late by more than the slack: an event goes out in the
// period after its stamp, and the synthesizer sounds it in that period.
constexpr bigtime_t kStallSpan = 5'000;
constexpr bigtime_t kStallSlack = 1'000;
// A kick and a snare together are much brighter than a kick alone
// (measured: several times).
constexpr float kSnareBrightness = 2.0f;
constexpr auto kLinkBound = 20s;
constexpr size_t kRecordingSeconds = 30;
// After the last hit the recording goes on this long, so that nothing
// sounds that should not.
constexpr bigtime_t kListenAfter = 700'000;

// Keeps gMidiProducer set for the song while the test runs.
class ProducerInstaller {
public:
    explicit ProducerInstaller(MIDIProducer* producer) { gMidiProducer = producer; }
    ~ProducerInstaller() { gMidiProducer = nullptr; }
};

// Notes the time stamp of every note-on the song sends.
class StampSpy : public BMidiLocalConsumer {
public:
    StampSpy() : BMidiLocalConsumer("stamp spy") {}

    void NoteOn(uchar, uchar note, uchar, bigtime_t time) override
    {
        std::lock_guard hold(fLock);
        fStamps.push_back({note, time});
    }

    std::vector<std::pair<int, bigtime_t>> Stamps()
    {
        std::lock_guard hold(fLock);
        return fStamps;
    }

protected:
    ~StampSpy() override = default;

private:
    std::mutex fLock;
    std::vector<std::pair<int, bigtime_t>> fStamps;
};

std::string Join(const std::vector<bigtime_t>& values)
{
    std::string text;
    for (bigtime_t value : values)
        text += " " + std::to_string(value);
    return text;
}

class DrumSoundTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!PrivateJack::IsInstalled() || !PrivateSynth::IsInstalled())
            GTEST_SKIP() << "jackd, fluidsynth or the TimGM6mb sound font is not installed";
        ASSERT_TRUE(fJack.IsReady()) << fJack.Log();
        ASSERT_TRUE(fSynth.IsReady()) << fSynth.Log();
        ASSERT_TRUE(fRecorder.IsReady());
        ASSERT_TRUE(fRecorder.Listen(fSynth.LeftPort()));
    }

    void TearDown() override
    {
        if (HasFailure())
            std::printf("jackd:\n%s\nfluidsynth:\n%s\n", fJack.Log().c_str(), fSynth.Log().c_str());
    }

    bool LinkWithin(std::chrono::milliseconds bound)
    {
        return wait_until([&] { return FindKlangwerk(fProducer.get()); },
            std::chrono::duration_cast<std::chrono::microseconds>(bound).count());
    }

    // A bass drum on every beat, a snare on beats 2 and 4 of each bar.
    void BuildBeat()
    {
        std::vector<int32> kicks;
        std::vector<int32> snares;
        for (int beat = 0; beat < kBeats; beat++) {
            kicks.push_back(beat * kStepsPerBeat);
            if (beat % 2 == 1)
                snares.push_back(beat * kStepsPerBeat);
        }
        SongLocker lock(*fSong);
        ASSERT_TRUE(lock.IsLocked());
        fSong->fPattern->AddPatternRow(RowRecord(kBassDrum, kicks), -1);
        fSong->fPattern->AddPatternRow(RowRecord(kSnare, snares), -1);
        fSong->SetSpeed(kSpeed);
    }

    static BMessage RowRecord(int key, const std::vector<int32>& steps)
    {
        PatternRow row;
        row.fKey = static_cast<int8>(key);
        row.fVelocity = kVelocity;
        for (int32 step : steps)
            row.fNotes[step] = kStepNoteOn;
        BMessage record(kMsgNewRow);
        row.SaveToMessage(record);
        return record;
    }

    // Plays from the song's first step until the beat is over, then stops.
    bool PlayTheBeat()
    {
        {
            SongLocker lock(*fSong);
            fSong->PlayPattern();
        }
        const int32 end = kBeats * kStepsPerBeat;
        return wait_until([&] {
            SongLocker lock(*fSong);
            if (fSong->fCursor < end)
                return false;
            fSong->Stop();
            return true;
        }, 20000000);
    }

    bool RecordUntil(bigtime_t time)
    {
        return wait_until([&] {
            size_t recorded = fRecorder.RecordedSamples();
            return recorded > 0 && fRecorder.TimeOf(recorded - 1) >= time;
        }, 20000000);
    }

    // Declared so that they end in reverse: song, producer, recorder,
    // synthesizer, server.
    PrivateJack fJack;
    PrivateSynth fSynth{fJack};
    AudioRecorder fRecorder{fJack, "tbx-recorder", kRecordingSeconds};
    std::unique_ptr<MIDIProducer, BMidiEndpoint::Releaser> fProducer{new MIDIProducer};
    ProducerInstaller fInstaller{fProducer.get()};
    TestSong fSong;
};

TEST_F(DrumSoundTest, APlayedBeatSoundsOnTimeWithEveryHitAndNothingElse)
{
#if defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizer slows every wake-up too much for millisecond timing to mean anything";
#endif
    ASSERT_TRUE(LinkWithin(kLinkBound));
    std::unique_ptr<StampSpy, BMidiEndpoint::Releaser> spy(new StampSpy);
    ASSERT_EQ(fProducer->BMidiProducer::Connect(spy.get()), B_OK);
    BuildBeat();

    ASSERT_TRUE(PlayTheBeat());
    std::vector<std::pair<int, bigtime_t>> stamps = spy->Stamps();
    ASSERT_FALSE(stamps.empty());
    ASSERT_TRUE(RecordUntil(stamps.back().second + kListenAfter));
    fRecorder.Close();

    OnsetDetector detector(fRecorder.SampleRate());
    std::vector<Onset> onsets = detector.Find(fRecorder.Samples(), fRecorder.RecordedSamples());
    std::vector<bigtime_t> times;
    std::string brightness;
    for (const Onset& onset : onsets) {
        times.push_back(fRecorder.TimeOf(onset.sample));
        brightness += " " + std::to_string(onset.brightness);
    }
    std::vector<bigtime_t> deviations;
    for (size_t i = 1; i < times.size(); i++)
        deviations.push_back(times[i] - times[i - 1] - kBeat);
    std::vector<bigtime_t> kickStamps;
    for (auto [note, stamp] : stamps) {
        if (note == kBassDrum)
            kickStamps.push_back(stamp);
    }
    std::vector<bigtime_t> stampDeviations;
    for (size_t i = 1; i < kickStamps.size(); i++)
        stampDeviations.push_back(kickStamps[i] - kickStamps[i - 1] - kBeat);
    std::printf("time stamp interval deviations (us):%s\n", Join(stampDeviations).c_str());
    std::vector<bigtime_t> latencies;
    for (size_t i = 0, hit = 0; i < stamps.size() && hit < times.size(); i++) {
        if (stamps[i].first == kBassDrum)
            latencies.push_back(times[hit++] - stamps[i].second);
    }
    std::vector<bigtime_t> hitTimes;
    for (bigtime_t time : times)
        hitTimes.push_back(time - stamps.front().second);
    std::printf("hits found: %zu (expected %d), at (us after the first note's stamp):%s\n",
        onsets.size(), kBeats, Join(hitTimes).c_str());
    std::printf("interval deviations from %lld us (us):%s\n", static_cast<long long>(kBeat),
        Join(deviations).c_str());
    std::printf("sound after the note's time stamp (us):%s\n", Join(latencies).c_str());
    std::printf("brightness of the hits:%s\n", brightness.c_str());

    ASSERT_EQ(onsets.size(), size_t(kBeats)) << "a hit is missing or one too many sounded";
    ASSERT_EQ(kickStamps.size(), size_t(kBeats));
    for (size_t i = 0; i < deviations.size(); i++)
        EXPECT_LE(std::abs(deviations[i]), kIntervalTolerance) << "interval " << i + 1;
    std::vector<bigtime_t> sorted;
    for (bigtime_t deviation : deviations)
        sorted.push_back(std::abs(deviation));
    std::sort(sorted.begin(), sorted.end());
    EXPECT_LE(sorted[sorted.size() / 2], kMedianTolerance);

    std::vector<bool> clean;
    for (const Onset& onset : onsets)
        clean.push_back(!fRecorder.StalledBefore(onset.sample, kStallSpan, kStallSlack));
    int judged = 0;
    for (size_t i = 0; i < deviations.size(); i++) {
        if (!clean[i] || !clean[i + 1])
            continue;
        judged++;
        EXPECT_LE(std::abs(deviations[i] - stampDeviations[i]), kFollowTolerance)
            << "interval " << i + 1 << " does not follow the song's time stamps";
    }
    std::printf("intervals between hits without a server stall: %d of %zu\n", judged,
        deviations.size());

    float loudestKickAlone = 0.0f;
    float dullestWithSnare = onsets[1].brightness;
    for (int beat = 0; beat < kBeats; beat++) {
        if (beat % 2 == 1)
            dullestWithSnare = std::min(dullestWithSnare, onsets[beat].brightness);
        else
            loudestKickAlone = std::max(loudestKickAlone, onsets[beat].brightness);
    }
    EXPECT_GT(dullestWithSnare, kSnareBrightness * loudestKickAlone)
        << "the snare must sound on beats 2 and 4, and only there";
}

}   // namespace
