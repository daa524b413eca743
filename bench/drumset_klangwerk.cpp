// The Drumset window's sound path, measured:
// - from a press on a palette button (the pointer event on the test
//   desktop) to the note-on leaving the MIDI producer (its time stamp);
// - from a note-on to its sound in Klangwerk's JACK output (the real
//   program on a private JACK server, 48 kHz, 64-frame periods);
// - Klangwerk's resident size and CPU while idle and while taking a note
//   every 6.25 ms (the song's steps at 600 beats a minute), beside a bare
//   fluidsynth process on the same soundfont and server.
// Run by hand: bench_drumset_klangwerk.

#include <cstdlib>
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <MidiLocalConsumer.h>
#include <MidiRoster.h>

#include "App.h"
#include "AudioRecorder.h"
#include "DrumsetWindow.h"
#include "KlangwerkProcess.h"
#include "MIDIProducer.h"
#include "OS.h"
#include "OnsetDetector.h"
#include "PrivateJack.h"
#include "PrivateSynth.h"
#include "ProcessUsage.h"
#include "TestDesktop.h"
#include "View.h"

namespace {

// BM_PressToMidi runs the window inside this process, with a StampConsumer on the roster in the
// synthesizer's place; the other two benchmarks start the real program on a private JACK server
// and send to it through link_to. Latencies are differences between times on the system_time
// clock, gathered in a vector and reduced by percentile. The resource figures come from measure,
// which reads /proc before and after a span, idle or filled by play_steps.
constexpr int32 kBassDrum = 36;

// Notes arrive in the consumer's own thread while the benchmark reads the stamps, so both sides
// take fLock. Endpoints are reference counted: the protected destructor leaves Release as the way
// to end one.
class StampConsumer : public BMidiLocalConsumer {
public:
    StampConsumer() : BMidiLocalConsumer("Klangwerk") {}
    // The time is the stamp the sender gave the note, so the delivery from producer to consumer is
    // not part of the figure.
    void NoteOn(uchar, uchar, uchar, bigtime_t time) override
    {
        std::lock_guard<std::mutex> hold(fLock);
        fStamps.push_back(time);
    }
    std::vector<bigtime_t> Stamps()
    {
        std::lock_guard<std::mutex> hold(fLock);
        return fStamps;
    }

protected:
    ~StampConsumer() override = default;

private:
    std::mutex fLock;
    std::vector<bigtime_t> fStamps;
};

// Sorts its own copy and picks one measured value, without interpolation. Of 500 values a share of
// 0.99 picks index 495; of 40 it picks index 39, the largest. The clamp keeps a share of 1 inside
// the vector, and an empty vector gives -1.
double percentile(std::vector<bigtime_t> values, double share)
{
    if (values.empty())
        return -1;
    std::sort(values.begin(), values.end());
    size_t index = std::min(values.size() - 1, static_cast<size_t>(share * values.size()));
    return static_cast<double>(values[index]);
}

void BM_PressToMidi(benchmark::State& state)
{
    setenv("JACK_DEFAULT_SERVER", ("tbx-bench-none-" + std::to_string(getpid())).c_str(), 1);
    TestDesktop desktop;
    App app(App::kNoStartUp);
    std::thread appThread([&] { app.Run(); });
    gMidiProducer = new MIDIProducer;
    auto* consumer = new StampConsumer;
    consumer->Register();
    auto* window = new DrumsetWindow(BRect(40, 40, 140, 44));
    app.AdoptWindow(window);
    window->Show();
    desktop.WaitIdle();
    if (!window->Lock())
        std::abort();
    // The palette's children are taken in key order from 27 on, so key 36 is the child at index 9.
    // The view tree is read under the window's lock.
    BView* kick = window->FindView("main")->ChildAt(kBassDrum - 27);
    window->Unlock();
    desktop.MoveTo(kick, BPoint(40, 8));

    std::vector<bigtime_t> latencies;
    for (auto _ : state) {
        // The count is taken before the press, so the wait ends with a note that came after it,
        // and the last stamp is that note's. The release lets the next round press again.
        size_t before = consumer->Stamps().size();
        bigtime_t pressed = system_time();
        desktop.Press();
        desktop.Release();
        TestDesktop::WaitUntil([&] { return consumer->Stamps().size() > before; });
        latencies.push_back(consumer->Stamps().back() - pressed);
    }
    state.counters["median_us"] = percentile(latencies, 0.5);
    state.counters["p99_us"] = percentile(latencies, 0.99);

    // The window goes first, then the application and its thread. The producer is released after
    // the join, when no code in that thread can still reach it through gMidiProducer.
    if (window->Lock())
        window->Quit();
    app.PostMessage(B_QUIT_REQUESTED);
    appThread.join();
    gMidiProducer->Disconnect();
    gMidiProducer->Release();
    gMidiProducer = nullptr;
    consumer->Unregister();
    consumer->Release();
}
BENCHMARK(BM_PressToMidi)->Iterations(500)->Unit(benchmark::kMicrosecond);

// A producer linked to the consumer of that name on the roster.
KlangwerkSettings dry_settings()
{
    KlangwerkSettings settings;
    settings.soundFont = PrivateSynth::kSoundFont;
    // With both effects off, no effect tail of one hit runs into the next, where it could hide the
    // onset.
    settings.reverb = false;
    settings.chorus = false;
    return settings;
}

void BM_MidiToAudio(benchmark::State& state)
{
    // The order of these locals matters, as they are destroyed in reverse: the recorder and the
    // synthesizer go before the JACK server they use, and the folders go last.
    TempDirectory home;
    TempDirectory runtime;
    ScopedEnvironment runtimeScope("XDG_RUNTIME_DIR", runtime.Path());
    PrivateJack jack;
    if (!jack.IsReady()) {
        state.SkipWithError("no JACK server");
        return;
    }
    KlangwerkProcess::WriteSettings(home, dry_settings());
    KlangwerkProcess synth(home, {});
    if (!jack.WaitForPorts({"Klangwerk:midi_00", "Klangwerk:left"}, 30000)) {
        state.SkipWithError("Klangwerk did not start");
        return;
    }
    AudioRecorder recorder(jack, "recorder", 60);
    recorder.Listen("Klangwerk:left");
    MIDIProducer* producer = link_to("Klangwerk");
    snooze(500000);

    std::vector<bigtime_t> stamps;
    for (auto _ : state) {
        bigtime_t now = system_time();
        producer->SprayNoteOff(10, kBassDrum, 100, now);
        producer->SprayNoteOn(10, kBassDrum, 100, now);
        stamps.push_back(now);
        snooze(250000);
    }
    snooze(300000);
    OnsetDetector detector(recorder.SampleRate());
    std::vector<Onset> onsets = detector.Find(recorder.Samples(), recorder.RecordedSamples());
    std::vector<bigtime_t> latencies;
    for (bigtime_t stamp : stamps) {
        for (const Onset& onset : onsets) {
            bigtime_t heard = recorder.TimeOf(onset.sample);
            // Hits are at least 250 ms apart and the window is 200 ms wide, so an onset can belong
            // to one stamp at most. For a stamp of 1000000, an onset at 1005000 gives 5000, while
            // one at 1210000 is passed over. A stamp without an onset adds nothing, which shows as
            // fewer hits than iterations.
            if (heard >= stamp && heard < stamp + 200000) {
                latencies.push_back(heard - stamp);
                break;
            }
        }
    }
    state.counters["hits"] = static_cast<double>(latencies.size());
    state.counters["median_us"] = percentile(latencies, 0.5);
    state.counters["p99_us"] = percentile(latencies, 0.99);
    // 64 frames at 48000 a second make about 1333 microseconds, a scale to read the latencies
    // against.
    state.counters["period_us"] = 1e6 * PrivateJack::kPeriod / PrivateJack::kSampleRate;
    producer->Disconnect();
    producer->Release();
}
BENCHMARK(BM_MidiToAudio)->Iterations(40)->Unit(benchmark::kMillisecond);

// The CPU share over a span while `during` runs, and the resident size after.
std::pair<double, double> measure(pid_t pid, bigtime_t span, const std::function<void()>& during)
{
    Usage start = usage_of(pid);
    bigtime_t begin = system_time();
    during();
    // Sleeps through what is left of the span. When the work overran it there is no sleep, and the
    // share is still right because it is divided by the time that really passed: 0.25 CPU seconds
    // over 5 s give 5 percent.
    bigtime_t left = begin + span - system_time();
    if (left > 0)
        snooze(left);
    Usage end = usage_of(pid);
    double seconds = static_cast<double>(system_time() - begin) / 1e6;
    return {100.0 * (end.cpuSeconds - start.cpuSeconds) / seconds, end.residentKiB};
}

void play_steps(MIDIProducer* producer, bigtime_t span)
{
    constexpr bigtime_t kStep = 3750000 / 600;
    // Deadlines are counted from the first one and not from the moment of waking, so a late
    // wake-up does not shift the later steps. With a step of 6250 microseconds, a span of 5 s
    // holds 800 steps.
    bigtime_t next = system_time();
    bigtime_t end = next + span;
    while (next < end) {
        producer->SprayNoteOff(10, kBassDrum, 100, next);
        producer->SprayNoteOn(10, kBassDrum, 100, next);
        next += kStep;
        snooze_until(next, B_SYSTEM_TIMEBASE);
    }
}

void BM_KlangwerkResources(benchmark::State& state)
{
    TempDirectory home;
    TempDirectory runtime;
    ScopedEnvironment runtimeScope("XDG_RUNTIME_DIR", runtime.Path());
    PrivateJack jack;
    if (!jack.IsReady()) {
        state.SkipWithError("no JACK server");
        return;
    }
    KlangwerkProcess::WriteSettings(home, dry_settings());
    KlangwerkProcess synth(home, {});
    PrivateSynth bare(jack, "bare-fluidsynth");
    if (!jack.WaitForPorts({"Klangwerk:midi_00"}, 30000) || !bare.IsReady()) {
        state.SkipWithError("a synthesizer did not start");
        return;
    }
    // The child is the program itself, with no shell between.
    pid_t klangwerk = synth.Pid();
    MIDIProducer* toKlangwerk = link_to("Klangwerk");
    MIDIProducer* toBare = link_to("bare-fluidsynth");
    constexpr bigtime_t kSpan = 5000000;
    for (auto _ : state) {
        auto idleK = measure(klangwerk, kSpan, [] {});
        // The span of 0 takes just the resident size before the first note; a CPU share over so
        // short a time means nothing and is not reported. The idle CPU share is measured over a
        // full span at the end.
        auto idleB = measure(bare.Pid(), 0, [] {});
        auto busyK = measure(klangwerk, kSpan, [&] { play_steps(toKlangwerk, kSpan); });
        auto busyB = measure(bare.Pid(), kSpan, [&] { play_steps(toBare, kSpan); });
        state.counters["klangwerk_idle_cpu_pct"] = idleK.first;
        state.counters["klangwerk_idle_rss_KiB"] = idleK.second;
        state.counters["klangwerk_busy_cpu_pct"] = busyK.first;
        state.counters["klangwerk_busy_rss_KiB"] = busyK.second;
        state.counters["fluidsynth_idle_rss_KiB"] = idleB.second;
        state.counters["fluidsynth_busy_cpu_pct"] = busyB.first;
        state.counters["fluidsynth_busy_rss_KiB"] = busyB.second;
        auto idleB2 = measure(bare.Pid(), kSpan, [] {});
        state.counters["fluidsynth_idle_cpu_pct"] = idleB2.first;
    }
    toKlangwerk->Disconnect();
    toKlangwerk->Release();
    toBare->Disconnect();
    toBare->Release();
}
BENCHMARK(BM_KlangwerkResources)->Iterations(1)->Unit(benchmark::kSecond);

}   // namespace

BENCHMARK_MAIN();
