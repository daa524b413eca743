// What the program costs while the song plays at 600 beats per minute with
// the Song window shown (and the Pattern window beside it): CPU time of the
// whole process per second of wall time, with the song's clock, its MIDI
// output into an in-process consumer and the playlist field's 50 ms
// redraws all running; and, for comparison, the song playing without any
// window. One iteration is three seconds of playback.
//
// The display is the one the program would use (SDL when there is one,
// else the desktop in memory; TBX_BACKEND=virtual forces the latter).

#include <cstdlib>
#include <cstdio>
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <atomic>
#include <memory>
#include <thread>

#include <MidiLocalConsumer.h>

#include "App.h"
#include "DisplayServer.h"
#include "Looper.h"
#include "MIDIProducer.h"
#include "MessageCodes.h"
#include "OS.h"
#include "PatternRow.h"
#include "PatternWindow.h"
#include "Song.h"
#include "SongWindow.h"

namespace {

constexpr bigtime_t kMeasured = 3000000;

bigtime_t ProcessCpuTime()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<bigtime_t>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000000
        + usage.ru_utime.tv_usec + usage.ru_stime.tv_usec;
}

class CountingConsumer : public BMidiLocalConsumer {
public:
    CountingConsumer() : BMidiLocalConsumer("bench") {}
    void NoteOn(uchar, uchar, uchar, bigtime_t) override { notes++; }
    void NoteOff(uchar, uchar, uchar, bigtime_t) override { notes++; }
    std::atomic<int64> notes{0};
};

// The program as far as playback and the two windows go.
struct PlayingProgram {
    explicit PlayingProgram(bool withWindows)
        : app(App::kNoStartUp), consumer(new CountingConsumer)
    {
        appThread = std::thread([this] { app.Run(); });
        while (app.Thread() < 0)
            snooze(1000);
        consumer->Register();
        gMidiProducer = new MIDIProducer;
        if (gMidiProducer->Connect(consumer.get()) != B_OK)
            std::fprintf(stderr, "the producer did not connect; no notes are counted\n");
        gSong = new Song;
        FillSong();

        if (withWindows) {
            pattern = new PatternWindow(BRect(40, 40, 40 + 643, 40 + 300));
            song = new SongWindow(BRect(40, 400, 40 + 287, 400 + 121));
            app.AdoptWindow(pattern);
            app.AdoptWindow(song);
            pattern->Show();
            song->Show();
        }
        app.Broadcast(kMsgFullUpdate);
        Settle();
        // As the application does with the play button's command.
        gSong->PostMessage(kMsgPlaySong);
        app.Broadcast(kMsgPlaySong);
        Settle();
    }

    ~PlayingProgram()
    {
        gSong->PostMessage(kMsgStop);
        app.Broadcast(kMsgStop);
        Settle();
        for (BWindow* window : {static_cast<BWindow*>(pattern), static_cast<BWindow*>(song)})
            if (window != nullptr && window->Lock())
                window->Quit();
        app.PostMessage(B_QUIT_REQUESTED);
        appThread.join();
        if (gSong->Lock())
            gSong->Quit();
        gSong = nullptr;
        gMidiProducer->Disconnect();
        gMidiProducer->Release();
        gMidiProducer = nullptr;
        consumer->Unregister();
    }

    // Eight rows, each playing every other step of all twelve patterns, and
    // the full playlist of 64 entries, so the song never ends while it is
    // measured.
    void FillSong()
    {
        if (!gSong->Lock())
            std::abort();
        for (int8 key = 36; key < 44; key++) {
            PatternRow row;
            row.fKey = key;
            row.fVelocity = 100;
            for (int32 i = key % 2; i < kNotesPerRow; i += 2)
                row.fNotes[i] = 1;
            BMessage record(kMsgNewRow);
            row.SaveToMessage(record);
            gSong->fPattern->AddPatternRow(record, -1);
        }
        for (int32 i = 0; i < kPlayListSize; i++)
            gSong->SetPlayListEntry(i, i % kPartCount);
        gSong->fLastEntry = kPlayListSize - 1;
        gSong->SetSpeed(kMaxSpeed);
        gSong->Unlock();
    }

    static void Settle()
    {
        DisplayServer::Get().WaitIdle(system_time() + 2000000);
        BLooper::WaitForAllIdle(2000000);
    }

    App app;
    std::thread appThread;
    PatternWindow* pattern = nullptr;
    SongWindow* song = nullptr;
    std::unique_ptr<CountingConsumer, BMidiEndpoint::Releaser> consumer;
};

// Argument 1: with the windows; 0: the song alone, for comparison.
void BM_SongPlayingAt600Bpm(benchmark::State& state)
{
    PlayingProgram program(state.range(0) != 0);
    double cpuPercent = 0;
    double notesPerSecond = 0;
    double framesPerSecond = 0;
    for (auto _ : state) {
        int64 notesBefore = program.consumer->notes;
        int64 framesBefore = DisplayServer::Get().FramesPresented();
        bigtime_t cpuBefore = ProcessCpuTime();
        bigtime_t start = system_time();
        snooze(kMeasured);
        bigtime_t wall = system_time() - start;
        cpuPercent = 100.0 * (ProcessCpuTime() - cpuBefore) / wall;
        notesPerSecond = (program.consumer->notes - notesBefore) * 1e6 / wall;
        framesPerSecond = (DisplayServer::Get().FramesPresented() - framesBefore) * 1e6 / wall;
        state.SetIterationTime(wall / 1e6);
    }
    state.counters["process_cpu_percent"] = cpuPercent;
    state.counters["midi_events_per_s"] = notesPerSecond;
    state.counters["frames_presented_per_s"] = framesPerSecond;
    state.SetLabel(DisplayServer::Get().BackendName());
}
BENCHMARK(BM_SongPlayingAt600Bpm)->Arg(1)->Arg(0)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

}   // namespace

BENCHMARK_MAIN();
