// Where the song's notes land on a JACK server: a private server (dummy
// driver, 48 kHz, periods of 64 and 256 frames) and a recording client
// named "Klangwerk" that notes the frame of every note-on, while the song
// plays a one-row pattern (a note on every step) at 600 and 200 BPM.
//
// Each note's deviation from the ideal grid, the first note's frame plus
// n step lengths (300 frames at 600 BPM, 900 at 200), is given in frames:
// median, 99th percentile and largest of its size, and drift (the median
// deviation of the last 100 notes minus that of the first 100). Beside it,
// over the same time, a bare thread of the tick thread's priority sleeps to
// the same deadlines and notes how late it woke: the machine's floor (in
// microseconds and in frames). Target: every note within one frame, drift
// 0, also with every core busy. A second line measures the same notes
// against the server's own clock: where the server fell behind the
// system's clock, every later note leaves the first note's grid by as much,
// whatever the sender does.
//
//   bench_note_timing [steps at 600 BPM] [steps at 200 BPM] [--busy]
//
// --busy runs a busy loop on every core beside it. With
// TBX_NOTE_TIMING_DUMP=<prefix> each run also writes <prefix>-<period>-
// <speed>.txt: every note's frame and deviation, a line each. The server is started
// with the name "tbx-bench-jack"; the bench waits for the lock the JACK
// tests take, as JACK clients of one name collide across servers.

#include <fcntl.h>
#include <jack/jack.h>
#include <jack/midiport.h>
#include <signal.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include <OS.h>

#include "MIDIProducer.h"
#include "MessageCodes.h"
#include "Song.h"
#include "SynthLink.h"
#include "SteadyRow.h"

extern char** environ;

namespace {

constexpr char kServerName[] = "tbx-bench-jack";
constexpr char kLockPath[] = "/tmp/tbx-test-jack.lock";
constexpr int kSampleRate = 48000;
constexpr int32 kPriority = 50;

void quiet(const char*)
{
}

class Server {
public:
    explicit Server(int period)
    {
        for (bool realTime : {true, false}) {
            if (Start(period, realTime))
                return;
            Stop();
        }
    }
    ~Server() { Stop(); }
    bool Ready() const { return fReady; }

private:
    bool Start(int period, bool realTime)
    {
        std::vector<std::string> argv{"/usr/bin/setpriv", "--pdeathsig", "KILL", "--",
            "/usr/bin/jackd"};
        if (realTime)
            argv.insert(argv.end(), {"-R", "-P", "60"});
        else
            argv.push_back("--no-realtime");
        // Asynchronous, as a user's server runs: a synchronous server waits
        // for late clients and so loses time against the system's clock.
        argv.insert(argv.end(), {"-n", kServerName, "-t", "5000", "-d", "dummy", "-r",
            std::to_string(kSampleRate), "-p", std::to_string(period)});
        std::vector<char*> args;
        for (std::string& arg : argv)
            args.push_back(arg.data());
        args.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        int spawned = posix_spawn(&fPid, args[0], &actions, nullptr, args.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        if (spawned != 0) {
            fPid = -1;
            return false;
        }
        for (int tries = 0; tries < 500; tries++) {
            int status = 0;
            if (waitpid(fPid, &status, WNOHANG) == fPid) {
                fPid = -1;
                return false;
            }
            jack_status_t jackStatus{};
            jack_client_t* probe = jack_client_open("bench-probe",
                static_cast<jack_options_t>(JackNoStartServer | JackServerName), &jackStatus,
                kServerName);
            if (probe != nullptr) {
                jack_client_close(probe);
                fReady = true;
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }
    void Stop()
    {
        if (fPid > 0) {
            kill(fPid, SIGTERM);
            int status = 0;
            waitpid(fPid, &status, 0);
        }
        fPid = -1;
        fReady = false;
    }

    pid_t fPid = -1;
    bool fReady = false;
};

// The stand-in synthesizer: notes the frame of every note-on.
class Recorder {
public:
    // Where one period's processing began, against the server's frames.
    struct CycleSample {
        jack_nframes_t frame;
        bigtime_t time;
    };

    Recorder(size_t capacity, size_t cycles) : fFrames(capacity), fCycles(cycles)
    {
        jack_status_t status{};
        fClient = jack_client_open("Klangwerk",
            static_cast<jack_options_t>(JackNoStartServer | JackServerName | JackUseExactName),
            &status, kServerName);
        if (fClient == nullptr)
            return;
        fPort = jack_port_register(fClient, "midi_in", JACK_DEFAULT_MIDI_TYPE, JackPortIsInput, 0);
        jack_set_process_callback(fClient, Process, this);
        fReady = fPort != nullptr && jack_activate(fClient) == 0;
    }
    ~Recorder()
    {
        if (fClient != nullptr)
            jack_client_close(fClient);
    }
    bool Ready() const { return fReady; }
    size_t Count() const { return fCount.load(); }
    std::vector<int64> Frames() const
    {
        return std::vector<int64>(fFrames.begin(), fFrames.begin() + Count());
    }
    std::vector<CycleSample> Cycles() const
    {
        return std::vector<CycleSample>(fCycles.begin(), fCycles.begin() + fCycleCount.load());
    }

private:
    static int Process(jack_nframes_t frames, void* data)
    {
        auto* self = static_cast<Recorder*>(data);
        jack_nframes_t start = jack_last_frame_time(self->fClient);
        size_t cycle = self->fCycleCount.load();
        if (cycle < self->fCycles.size()) {
            self->fCycles[cycle] = {start, system_time()};
            self->fCycleCount.store(cycle + 1);
        }
        void* buffer = jack_port_get_buffer(self->fPort, frames);
        uint32_t events = jack_midi_get_event_count(buffer);
        for (uint32_t i = 0; i < events; i++) {
            jack_midi_event_t event;
            if (jack_midi_event_get(&event, buffer, i) != 0 || event.size < 3)
                continue;
            if ((event.buffer[0] & 0xF0) != 0x90 || event.buffer[2] == 0)
                continue;
            size_t index = self->fCount.load();
            if (index < self->fFrames.size()) {
                self->fFrames[index] = static_cast<int64>(start) + event.time;
                self->fCount.store(index + 1);
            }
        }
        return 0;
    }

    jack_client_t* fClient = nullptr;
    jack_port_t* fPort = nullptr;
    std::vector<int64> fFrames;
    std::atomic<size_t> fCount{0};
    std::vector<CycleSample> fCycles;
    std::atomic<size_t> fCycleCount{0};
    bool fReady = false;
};

struct Floor {
    bigtime_t anchor;
    bigtime_t interval;
    int32 count;
    std::vector<bigtime_t> late;

    static status_t Run(void* data)
    {
        Floor& floor = *static_cast<Floor*>(data);
        for (int32 k = 1; k <= floor.count; k++) {
            bigtime_t due = floor.anchor + k * floor.interval;
            snooze_until(due, B_SYSTEM_TIMEBASE);
            floor.late.push_back(system_time() - due);
        }
        return B_OK;
    }
};

struct Stats {
    double median, p99, max, drift;
};

// How many frames the server's clock fell behind the system's since the
// first period, at each period: its periods ran late and it did not catch
// up, as the dummy driver does on a busy machine and a sound card's server
// does at an xrun. A note that keeps to the system's clock then lands that
// many frames before the first note's grid. The lower edge of the periods'
// lateness over a second around each period gives it.
class ServerLoss {
public:
    explicit ServerLoss(const std::vector<Recorder::CycleSample>& cycles)
    {
        if (cycles.empty())
            return;
        std::vector<double> lateness;
        for (const Recorder::CycleSample& cycle : cycles) {
            int64 frames = static_cast<int32>(cycle.frame - cycles.front().frame);
            fFrames.push_back(static_cast<int64>(cycles.front().frame) + frames);
            lateness.push_back(double(cycle.time - cycles.front().time) - frames * 1e6 / kSampleRate);
        }
        size_t from = 0;
        size_t to = 0;
        for (size_t i = 0; i < cycles.size(); i++) {
            while (cycles[i].time - cycles[from].time > 500000)
                from++;
            to = std::max(to, i);
            while (to + 1 < cycles.size() && cycles[to + 1].time - cycles[i].time <= 500000)
                to++;
            double least = *std::min_element(lateness.begin() + from, lateness.begin() + to + 1);
            fLost.push_back(least * kSampleRate / 1e6);
        }
        const double first = fLost.front();
        for (double& lost : fLost)
            lost -= first;
    }
    double At(int64 frame) const
    {
        auto after = std::upper_bound(fFrames.begin(), fFrames.end(), frame);
        if (after == fFrames.begin())
            return fLost.empty() ? 0 : fLost.front();
        return fLost[after - fFrames.begin() - 1];
    }
    double Total() const { return fLost.empty() ? 0 : fLost.back(); }

private:
    std::vector<int64> fFrames;
    std::vector<double> fLost;
};

Stats Measure(const std::vector<double>& deviations)
{
    const auto median = [](std::vector<double> part) {
        std::nth_element(part.begin(), part.begin() + part.size() / 2, part.end());
        return part[part.size() / 2];
    };
    size_t edge = std::min<size_t>(100, deviations.size() / 2);
    double drift = median({deviations.end() - edge, deviations.end()})
        - median({deviations.begin(), deviations.begin() + edge});
    std::vector<double> sizes;
    for (double d : deviations)
        sizes.push_back(std::fabs(d));
    std::sort(sizes.begin(), sizes.end());
    const auto at = [&](double q) { return sizes[size_t(q * double(sizes.size() - 1))]; };
    return {at(0.5), at(0.99), sizes.back(), drift};
}

bool Play(int period, int32 speed, int32 steps)
{
    const size_t cycles = size_t(steps) * (kStepTimeBase / speed) * kSampleRate / 1000000 / period + 100000;
    Recorder recorder(steps + 16, cycles);
    if (!recorder.Ready()) {
        std::fprintf(stderr, "the recording client did not start\n");
        return false;
    }
    bigtime_t until = system_time() + 20000000;
    while (!FindKlangwerk(gMidiProducer) && system_time() < until)
        snooze(100000);
    if (gMidiProducer->Consumer() == nullptr) {
        std::fprintf(stderr, "the song's producer did not link to the recorder\n");
        return false;
    }
    snooze(200000);   // the link shows from the next periods on

    Song* song = new Song;
    gSong = song;
    if (!song->Lock())
        std::abort();
    add_steady_row(song);
    song->SetSpeed(speed);
    const bigtime_t interval = kStepTimeBase / speed;
    Floor floor{system_time(), interval, steps, {}};
    floor.late.reserve(steps);
    song->PlayPattern();
    song->Unlock();
    const thread_id floorThread = spawn_thread(Floor::Run, "tick floor", kPriority, &floor);
    resume_thread(floorThread);

    until = system_time() + bigtime_t(steps) * interval * 2 + 10000000;
    while (recorder.Count() < size_t(steps) && system_time() < until)
        snooze(50000);
    status_t ignored;
    wait_for_thread(floorThread, &ignored);
    song->PostMessage(kMsgStop);
    gSong = nullptr;
    if (song->Lock())
        song->Quit();
    std::vector<int64> frames = recorder.Frames();
    if (frames.size() < size_t(steps)) {
        std::fprintf(stderr, "period %d, speed %d: only %zu of %d notes arrived\n", period, speed,
            frames.size(), steps);
        return false;
    }
    frames.resize(steps);
    const int64 stepFrames = interval * kSampleRate / 1000000;
    std::vector<double> deviations;
    for (size_t n = 0; n < frames.size(); n++)
        deviations.push_back(double(frames[n] - (frames[0] + int64(n) * stepFrames)));
    if (const char* dump = std::getenv("TBX_NOTE_TIMING_DUMP")) {
        // One line per note (frame, deviation), for a plot of where it went wrong.
        std::string path = std::string(dump) + "-" + std::to_string(period) + "-"
            + std::to_string(speed) + ".txt";
        if (FILE* file = std::fopen(path.c_str(), "w")) {
            for (size_t n = 0; n < frames.size(); n++)
                std::fprintf(file, "%lld %.0f\n", (long long)frames[n], deviations[n]);
            std::fclose(file);
        }
    }
    const ServerLoss loss(recorder.Cycles());
    std::vector<double> onServerClock;
    for (size_t n = 0; n < frames.size(); n++)
        onServerClock.push_back(double(frames[n]) + loss.At(frames[n])
            - (double(frames[0]) + loss.At(frames[0]) + double(n) * stepFrames));
    std::vector<double> floorLate(floor.late.begin(), floor.late.end());
    const Stats notes = Measure(deviations);
    const Stats bare = Measure(floorLate);
    const Stats kept = Measure(onServerClock);
    const double usPerFrame = 1e6 / kSampleRate;
    std::printf("%6d %5d %6d  %-16s %8.1f %8.1f %8.1f %8.1f\n", period, speed, steps,
        "notes (frames)", notes.median, notes.p99, notes.max, notes.drift);
    std::printf("%6s %5s %6s  %-16s %8.1f %8.1f %8.1f %8.1f   (server fell behind by %.0f frames)\n",
        "", "", "", "server's clock", kept.median, kept.p99, kept.max, kept.drift, loss.Total());
    std::printf("%6s %5s %6s  %-16s %8.1f %8.1f %8.1f %8.1f   (%.1f / %.1f / %.1f frames)\n", "", "",
        "", "floor (us)", bare.median, bare.p99, bare.max, bare.drift, bare.median / usPerFrame,
        bare.p99 / usPerFrame, bare.max / usPerFrame);
    size_t within = std::count_if(deviations.begin(), deviations.end(),
        [](double d) { return std::fabs(d) <= 1.0; });
    size_t keptWithin = std::count_if(onServerClock.begin(), onServerClock.end(),
        [](double d) { return std::fabs(d) <= 1.0; });
    std::printf("%6s %5s %6s  notes within one frame: %zu of %zu (of the server's clock: %zu)\n", "",
        "", "", within, deviations.size(), keptWithin);
    return true;
}

}   // namespace

int main(int argc, char** argv)
{
    int32 fastSteps = 10000;
    int32 slowSteps = 3200;
    bool busy = false;
    std::vector<int32> counts;
    for (int i = 1; i < argc; i++) {
        if (std::strcmp(argv[i], "--busy") == 0)
            busy = true;
        else
            counts.push_back(std::atoi(argv[i]));
    }
    if (counts.size() > 0 && counts[0] > 200)
        fastSteps = counts[0];
    if (counts.size() > 1 && counts[1] > 200)
        slowSteps = counts[1];

    int lock = open(kLockPath, O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (lock < 0 || flock(lock, LOCK_EX) != 0) {
        std::fprintf(stderr, "cannot take %s\n", kLockPath);
        return 1;
    }
    jack_set_error_function(quiet);
    jack_set_info_function(quiet);
    setenv("JACK_DEFAULT_SERVER", kServerName, 1);

    std::atomic<bool> stopBusy{false};
    std::vector<std::thread> loops;
    if (busy) {
        for (unsigned i = 0; i < std::thread::hardware_concurrency(); i++)
            loops.emplace_back([&stopBusy] {
                while (!stopBusy.load(std::memory_order_relaxed)) {
                }
            });
    }

    gMidiProducer = new MIDIProducer;
    std::printf("output latency %lld us; cores busy: %s\n", (long long)kOutputLatency,
        busy ? "all" : "none");
    std::printf("%6s %5s %6s  %-16s %8s %8s %8s %8s\n", "period", "speed", "steps", "path",
        "median", "p99", "max", "drift");
    bool ok = true;
    for (int period : {64, 256}) {
        Server server(period);
        if (!server.Ready()) {
            std::fprintf(stderr, "jackd did not start with period %d\n", period);
            ok = false;
            continue;
        }
        ok = Play(period, 600, fastSteps) && ok;
        ok = Play(period, 200, slowSteps) && ok;
    }
    gMidiProducer->Disconnect();
    gMidiProducer->Release();
    gMidiProducer = nullptr;
    stopBusy.store(true);
    for (std::thread& loop : loops)
        loop.join();
    return ok ? 0 : 1;
}
