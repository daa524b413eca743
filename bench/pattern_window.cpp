// What the Pattern window costs:
// - playing a 16-row pattern at 600 BPM with the window shown and its
//   ruler moving: CPU time of the whole process per second of playing
//   (TBX_BENCH_SECONDS, default 30), frames presented and ruler draws;
// - edit latency: from a pointer event in a step grid that changes a cell
//   to the first frame presented after it (median and 99th percentile);
// - a full redraw of a Pattern window with 64 rows, and its rebuild from
//   the song (the full update after a song was loaded);
// - a full redraw of a Pattern window with 16 rows at scale 1 and 2, and
//   playing at scale 2 (the desktop in memory takes the scale asked for;
//   SDL draws at the desktop's, so run it under GDK_SCALE=2 for those).
//
// The display is the one the program would use (SDL when there is one,
// else the desktop in memory; TBX_BACKEND=virtual forces the latter). For
// the figures of the SDL backend run it under Xvfb.

#include <cstdio>
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <MidiLocalConsumer.h>

#include "App.h"
#include "DisplayServer.h"
#include "EditView.h"
#include "Looper.h"
#include "MIDIProducer.h"
#include "MessageCodes.h"
#include "OS.h"
#include "PatternMainView.h"
#include "PatternRowView.h"
#include "PatternWindow.h"
#include "Song.h"
#include "VirtualBackend.h"

namespace {

bigtime_t ProcessCpuTime()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<bigtime_t>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000000
        + usage.ru_utime.tv_usec + usage.ru_stime.tv_usec;
}

void Settle()
{
    DisplayServer::Get().WaitIdle(system_time() + 2000000);
    BLooper::WaitForAllIdle(2000000);
}

// Takes the notes as a synthesizer would, and forgets them.
class SilentConsumer : public BMidiLocalConsumer {
public:
    SilentConsumer() : BMidiLocalConsumer("bench consumer") {}
};

BMessage RowRecord(int8 key, int32 row)
{
    PatternRow pattern;
    pattern.fKey = key;
    pattern.fVelocity = 100;
    for (int32 part = 0; part < kPartCount; part++)
        for (int32 step = (row % 4) * 4; step < kStepsPerPart; step += 16 + 4 * (row % 3))
            pattern.fNotes[part * kStepsPerPart + step] = (step / 4) % 5 == 4 ? 2 : 1;
    BMessage record(kMsgNewRow);
    pattern.SaveToMessage(record);
    return record;
}

// The program around a shown Pattern window with `rows` rows.
class Program {
public:
    explicit Program(int32 rows)
    {
        fApp = std::make_unique<App>(App::kNoStartUp);
        fAppThread = std::thread([this] { fApp->Run(); });
        while (fApp->Thread() < 0)
            snooze(1000);
        fConsumer = new SilentConsumer;
        gMidiProducer = new MIDIProducer;
        if (gMidiProducer->Connect(fConsumer) != B_OK)
            std::fprintf(stderr, "the producer did not connect; no notes are counted\n");
        gSong = new Song;
        if (!gSong->Lock())
            std::abort();
        for (int32 i = 0; i < rows; i++)
            gSong->fPattern->AddPatternRow(RowRecord(static_cast<int8>(35 + i % 47), i), -1);
        gSong->Unlock();
        window = new PatternWindow(BRect(0, 0, 643, 65));
        window->MoveTo(20, 40);
        fApp->AdoptWindow(window);
        window->Show();
        window->PostMessage(kMsgFullUpdate);
        Settle();
    }
    ~Program()
    {
        if (gSong->Lock()) {
            gSong->Stop();
            gSong->Unlock();
        }
        if (window->Lock())
            window->Quit();
        Settle();
        Song* song = gSong;
        gSong = nullptr;
        if (song->Lock())
            song->Quit();
        gMidiProducer->Disconnect();
        gMidiProducer->Release();
        gMidiProducer = nullptr;
        fConsumer->Release();
        if (fApp->Lock())
            fApp->Quit();
        fAppThread.join();
    }

    PatternWindow* window = nullptr;

private:
    std::unique_ptr<App> fApp;
    std::thread fAppThread;
    SilentConsumer* fConsumer = nullptr;
};

// Asks the desktop in memory for the scale; answers the scale windows are
// drawn at now.
int32 UseScale(int32 scale)
{
    DisplayServer& server = DisplayServer::Get();
    if (auto* memory = dynamic_cast<VirtualBackend*>(server.GetBackend()))
        memory->SetScale(scale, server.WindowIds());
    Settle();
    return server.ScaleFor(BRect());
}

std::string Label(int32 scale)
{
    return std::string(DisplayServer::Get().BackendName()) + ", scale " + std::to_string(scale);
}

bigtime_t BenchDuration()
{
    const char* seconds = std::getenv("TBX_BENCH_SECONDS");
    const long value = seconds != nullptr ? std::atol(seconds) : 30;
    return std::max(1L, value) * 1000000;
}

// state.range(0): the interval of the window's playback display in
// microseconds (2500 as the program has it), 0 for a window that is not
// told that the song plays (the song, the ticker and the MIDI output alone).
// state.range(1): the scale.
void BM_Playing16RowsAt600Bpm(benchmark::State& state)
{
    const bool display = state.range(0) != 0;
    const int32 scale = UseScale(static_cast<int32>(state.range(1)));
    Program program(16);
    if (display && program.window->Lock()) {
        program.window->MainView()->SetUpdateInterval(state.range(0));
        program.window->Unlock();
    }
    if (!gSong->Lock())
        std::abort();
    gSong->SetSpeed(600);
    gSong->Unlock();
    for (auto _ : state) {
        gSong->PostMessage(kMsgPlayPattern);
        if (display)
            program.window->PostMessage(kMsgPlayPattern);
        Settle();
        const int64 framesBefore = DisplayServer::Get().FramesPresented();
        const int64 drawsBefore = program.window->MainView()->RulerDraws();
        const bigtime_t cpuBefore = ProcessCpuTime();
        const bigtime_t start = system_time();
        snooze(BenchDuration());
        const bigtime_t wall = system_time() - start;
        const bigtime_t cpu = ProcessCpuTime() - cpuBefore;
        state.SetIterationTime(wall / 1e6);
        state.counters["process_cpu_percent"] = 100.0 * cpu / wall;
        state.counters["cpu_seconds"] = cpu / 1e6;
        state.counters["frames_presented_per_s"]
            = (DisplayServer::Get().FramesPresented() - framesBefore) * 1e6 / wall;
        state.counters["ruler_draws_per_s"]
            = (program.window->MainView()->RulerDraws() - drawsBefore) * 1e6 / wall;
        gSong->PostMessage(kMsgStop);
        program.window->PostMessage(kMsgStop);
        Settle();
    }
    state.SetLabel(Label(scale));
}
BENCHMARK(BM_Playing16RowsAt600Bpm)
    ->Args({2500, 1})
    ->Args({2500, 2})
    ->Args({16667, 1})
    ->Args({0, 1})
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

int8 ModelStep(int32 step)
{
    if (!gSong->Lock())
        std::abort();
    const int8 value = gSong->fPattern->ItemAt(0)->fNotes[step];
    gSong->Unlock();
    return value;
}

// Each edit is a press and a release on one cell: the press clears a mark
// (it changes the cell at once), the next release writes it back.
void BM_EditLatency(benchmark::State& state)
{
    Program program(16);
    BPoint cell;
    if (!program.window->Lock())
        std::abort();
    EditView* grid = program.window->MainView()->RowAt(0)->StepGrid();
    cell = grid->ConvertToScreen(BPoint(4 + 102 * (grid->Bounds().right - 1) / 256, 9));
    program.window->Unlock();
    DisplayServer& server = DisplayServer::Get();
    BackendEvents& input = server.GetBackend()->Feed();
    input.PointerEvent(cell, 0);
    Settle();
    std::vector<bigtime_t> latencies;
    std::vector<bigtime_t> written;   // until the song holds the change
    // The edit is the event that changes the cell: the press on a mark
    // (it clears it), the release on an empty cell (it writes one).
    auto measure = [&](uint32 buttons) {
        const int8 before = ModelStep(100);
        const int64 frames = server.FramesPresented();
        const bigtime_t start = system_time();
        input.PointerEvent(cell, buttons);
        while (ModelStep(100) == before)
            snooze(20);
        written.push_back(system_time() - start);
        // The window flushes after the handler; the next frame shows it.
        while (server.FramesPresented() == frames)
            snooze(20);
        latencies.push_back(system_time() - start);
    };
    for (auto _ : state) {
        if (ModelStep(100) != 0) {
            measure(B_PRIMARY_MOUSE_BUTTON);
            input.PointerEvent(cell, 0);
        } else {
            input.PointerEvent(cell, B_PRIMARY_MOUSE_BUTTON);
            Settle();
            // The press showed the mark under the pointer; a hand releases
            // some frames later.
            snooze(50000);
            measure(0);
        }
        // The screen may show one picture a frame: the frame after the
        // last one must have come before the next edit.
        Settle();
        snooze(50000);
    }
    std::sort(latencies.begin(), latencies.end());
    state.counters["median_us"] = latencies[latencies.size() / 2];
    state.counters["p99_us"] = latencies[std::min(latencies.size() - 1, latencies.size() * 99 / 100)];
    std::sort(written.begin(), written.end());
    state.counters["written_median_us"] = written[written.size() / 2];
    state.counters["frame_us"] = 16667;
    state.SetLabel(server.BackendName());
}
BENCHMARK(BM_EditLatency)->Iterations(200)->Unit(benchmark::kMillisecond);

void BM_FullRedraw64Rows(benchmark::State& state)
{
    Program program(64);
    for (auto _ : state) {
        if (!program.window->Lock())
            std::abort();
        program.window->MainView()->Invalidate();
        program.window->UpdateIfNeeded();
        program.window->Unlock();
    }
    state.SetLabel(DisplayServer::Get().BackendName());
}
BENCHMARK(BM_FullRedraw64Rows)->Unit(benchmark::kMillisecond);

// state.range(0): the scale.
void BM_FullRedraw16Rows(benchmark::State& state)
{
    const int32 scale = UseScale(static_cast<int32>(state.range(0)));
    Program program(16);
    for (auto _ : state) {
        if (!program.window->Lock())
            std::abort();
        program.window->MainView()->Invalidate();
        program.window->UpdateIfNeeded();
        program.window->Unlock();
    }
    state.SetLabel(Label(scale));
}
BENCHMARK(BM_FullRedraw16Rows)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_FullUpdate64Rows(benchmark::State& state)
{
    Program program(64);
    for (auto _ : state) {
        if (!program.window->Lock())
            std::abort();
        program.window->MainView()->FullUpdate();
        program.window->UpdateIfNeeded();
        program.window->Unlock();
    }
    state.SetLabel(DisplayServer::Get().BackendName());
}
BENCHMARK(BM_FullUpdate64Rows)->Unit(benchmark::kMillisecond);

}   // namespace

BENCHMARK_MAIN();
