// How evenly the song's notes leave: the ticker runs at speed 200 and 600
// for 2,000 ticks each into an in-process consumer, and every note-on's time
// stamp is compared with its ideal place on the grid. Beside it, over the
// same deadlines and at the same time, a bare thread of the same priority
// sleeps to each deadline and notes when it woke: the machine's own floor.
//
// Deviations are in microseconds (late is positive). Drift is the median
// deviation of the last 100 ticks minus that of the first 100: a clock that
// adds up its errors shows it there, while single late wake-ups do not.
//
// The song stamps each step with its deadline plus the fixed output latency
// (kOutputLatency), so its deviation is that latency (and the few
// microseconds between the bench's anchor and the ticker's), the same for
// every note however late the thread woke: its spread (p99 minus median)
// is the figure to read beside the floor. Targets: drift 0, spread 0.

#include <cstdlib>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <memory>
#include <mutex>
#include <vector>

#include <MidiLocalConsumer.h>
#include <OS.h>

#include "MIDIProducer.h"
#include "MessageCodes.h"
#include "Song.h"
#include "SteadyRow.h"

namespace {

constexpr int32 kTicks = 2000;
constexpr int32 kPriority = 50;   // the tick thread's

class NoteOnClock : public BMidiLocalConsumer {
public:
    NoteOnClock() : BMidiLocalConsumer("tick timing") { fStamps.reserve(kTicks * 2); }

    void NoteOn(uchar, uchar, uchar, bigtime_t time) override
    {
        std::lock_guard<std::mutex> hold(fLock);
        fStamps.push_back(time);
        fChanged.notify_all();
    }
    bool WaitFor(size_t count, bigtime_t timeout)
    {
        std::unique_lock<std::mutex> hold(fLock);
        return fChanged.wait_for(hold, std::chrono::microseconds(timeout),
            [&] { return fStamps.size() >= count; });
    }
    std::vector<bigtime_t> Stamps()
    {
        std::lock_guard<std::mutex> hold(fLock);
        return fStamps;
    }

private:
    std::mutex fLock;
    std::condition_variable fChanged;
    std::vector<bigtime_t> fStamps;
};

struct Floor {
    bigtime_t anchor;
    bigtime_t interval;
    std::vector<bigtime_t> wakeups;

    static status_t Run(void* data)
    {
        Floor& floor = *static_cast<Floor*>(data);
        for (int32 k = 1; k <= kTicks; k++) {
            snooze_until(floor.anchor + k * floor.interval, B_SYSTEM_TIMEBASE);
            floor.wakeups.push_back(system_time());
        }
        return B_OK;
    }
};

struct Stats {
    double median, p99, max, drift;
};

Stats Measure(const std::vector<bigtime_t>& times, bigtime_t anchor, bigtime_t interval)
{
    std::vector<double> deviations;
    for (size_t k = 0; k < times.size() && k < size_t(kTicks); k++)
        deviations.push_back(double(times[k] - (anchor + bigtime_t(k + 1) * interval)));
    const auto median = [](std::vector<double> part) {
        std::nth_element(part.begin(), part.begin() + part.size() / 2, part.end());
        return part[part.size() / 2];
    };
    const double drift = median({deviations.end() - 100, deviations.end()})
        - median({deviations.begin(), deviations.begin() + 100});
    std::sort(deviations.begin(), deviations.end());
    const auto at = [&](double q) { return deviations[size_t(q * double(deviations.size() - 1))]; };
    return {at(0.5), at(0.99), deviations.back(), drift};
}

void PrintRow(int32 speed, bigtime_t interval, const char* path, const Stats& s)
{
    std::printf("%5d %8lld  %-14s %8.1f %8.1f %9.1f %8.1f\n", speed, (long long)interval, path,
        s.median, s.p99, s.max, s.drift);
}

bool RunSpeed(int32 speed)
{
    std::unique_ptr<NoteOnClock, BMidiEndpoint::Releaser> clock(new NoteOnClock);
    if (gMidiProducer->Connect(clock.get()) != B_OK) {
        std::fprintf(stderr, "the producer did not connect to the clock\n");
        return false;
    }

    Song* song = new Song;
    gSong = song;
    if (!song->Lock())
        std::abort();
    add_steady_row(song);
    song->SetSpeed(speed);   // pending until PlayPattern starts the clock
    const bigtime_t interval = kStepTimeBase / speed;

    Floor floor{0, interval, {}};
    floor.wakeups.reserve(kTicks);
    const bigtime_t anchor = system_time();
    song->PlayPattern();
    song->Unlock();
    floor.anchor = anchor;
    const thread_id floorThread = spawn_thread(Floor::Run, "tick floor", kPriority, &floor);
    resume_thread(floorThread);

    const bool complete = clock->WaitFor(kTicks, kTicks * interval * 2 + 5000000);
    status_t ignored;
    wait_for_thread(floorThread, &ignored);
    song->PostMessage(kMsgStop);
    gSong = nullptr;
    if (song->Lock())
        song->Quit();
    gMidiProducer->Disconnect();
    if (!complete) {
        std::fprintf(stderr, "speed %d: only %zu of %d notes arrived\n", speed,
            clock->Stamps().size(), kTicks);
        return false;
    }

    const Stats ticker = Measure(clock->Stamps(), anchor, interval);
    const Stats bare = Measure(floor.wakeups, anchor, interval);
    PrintRow(speed, interval, "song note-on", ticker);
    PrintRow(speed, interval, "bare thread", bare);
    std::printf("%5s %8s  stamps' spread (p99 - median): %.1f us, floor's p99: %.1f us\n\n", "", "",
        ticker.p99 - ticker.median, bare.p99);
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    gMidiProducer = new MIDIProducer;
    std::printf("%d ticks per speed; deviation from the ideal grid in microseconds\n\n", kTicks);
    std::printf("%5s %8s  %-14s %8s %8s %9s %8s\n", "speed", "interval", "path", "median", "p99",
        "max", "drift");
    bool ok = true;
    for (int32 speed : {200, 600})
        ok = RunSpeed(speed) && ok;
    gMidiProducer->Release();
    gMidiProducer = nullptr;
    return ok ? 0 : 1;
}
