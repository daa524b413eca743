// The whole program, measured as a user runs it: the real Tamborix (which
// starts the real Klangwerk) on a private X server with the SDL backend and a
// private JACK server, in a fresh home, playing a three-row rock beat at
// 600 beats a minute with its three windows shown:
// - CPU share and resident size (also without the JACK server's shared
//   memory, which every client maps) of Tamborix and of Klangwerk over 30 s of
//   playing, and beside them, in the same run, a bare fluidsynth on the same
//   soundfont and server taking the same notes;
// - start-up, from the start of the process to its three windows on the
//   X screen, with that song remembered (median of several starts).
// Run by hand: bench_whole_program.

#include <cstdlib>
#include <benchmark/benchmark.h>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <MidiConsumer.h>
#include <MidiRoster.h>

#include "ChildProcess.h"
#include "MIDIProducer.h"
#include "OS.h"
#include "PatternRow.h"
#include "Prefs.h"
#include "PrivateJack.h"
#include "PrivateSynth.h"
#include "PrivateXvfb.h"
#include "ProcessUsage.h"
#include "ProgramGeometry.h"
#include "SongFile.h"
#include "TempDirectory.h"
#include "TestDesktop.h"
#include "TestSong.h"
#include "XSession.h"

namespace {

constexpr bigtime_t kSpan = 30000000;
constexpr int kStarts = 7;
constexpr int32 kSpeed = 600;
// The beat in cells of four steps: bass drum, snare, closed hi-hat.
struct Row {
    int8 key;
    std::vector<int> cells;
};
const std::vector<Row> kBeat = {
    {36, {0, 8}}, {38, {4, 12}}, {42, {0, 2, 4, 6, 8, 10, 12}}};

pid_t pid_of(const std::string& name, const std::string& home)
{
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string id = entry.path().filename();
        if (id.find_first_not_of("0123456789") != std::string::npos)
            continue;
        std::ifstream comm(entry.path() / "comm");
        std::string command;
        std::getline(comm, command);
        if (command != name)
            continue;
        std::ifstream environ(entry.path() / "environ", std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(environ)), std::istreambuf_iterator<char>());
        if (text.find("HOME=" + home + '\0') != std::string::npos)
            return static_cast<pid_t>(std::stoi(id));
    }
    return -1;
}

bool write_beat(const std::string& path)
{
    TestSong song;
    {
        SongLocker lock(*song);
        for (size_t row = 0; row < kBeat.size(); row++) {
            BMessage record = MakeRowRecord(kBeat[row].key, 100);
            for (int cell : kBeat[row].cells)
                record.ReplaceInt8("note", cell * 4, 1);
            song->fPattern->AddPatternRow(record, static_cast<int32>(row));
        }
        song->SetSpeed(kSpeed);
    }
    return WriteSongFile(*song, path.c_str()) == B_OK;
}

// The beat's notes as the song sends them, one step after the other.
void play_beat(MIDIProducer* producer, bigtime_t span)
{
    const bigtime_t step = 3750000 / kSpeed;
    bigtime_t next = system_time();
    const bigtime_t end = next + span;
    for (int32 index = 0; next < end; index = (index + 1) % 256) {
        for (const Row& row : kBeat)
            if (index % 4 == 0
                && std::find(row.cells.begin(), row.cells.end(), index / 4) != row.cells.end()) {
                producer->SprayNoteOff(10, row.key, 100, next);
                producer->SprayNoteOn(10, row.key, 100, next);
            }
        next += step;
        snooze_until(next, B_SYSTEM_TIMEBASE);
    }
}

// Everything one run needs: a private X server and JACK server, a fresh
// home with its folders in the environment, the hands and eyes on the X
// server, and the beat's song file in the home.
class Session {
public:
    explicit Session(int period = PrivateJack::kPeriod) : fJack(period), fX(fXvfb.Display())
    {
        mkdir((fHome / "run").c_str(), 0700);
        Set("HOME", fHome.Path());
        Set("XDG_RUNTIME_DIR", fHome / "run");
        Set("XDG_CONFIG_HOME", fHome / ".config");
        Set("XDG_DATA_HOME", fHome / ".local/share");
        Set("DISPLAY", fXvfb.Display());
        Set("SDL_VIDEODRIVER", "x11");
    }

    // Empty when the session can run; else what is missing.
    std::string Problem()
    {
        if (!fXvfb.IsReady() || !fJack.IsReady() || !XSession::ToolsInstalled())
            return "Xvfb, JACK or the X tools are missing";
        if (!write_beat(Song()))
            return "the song could not be written";
        return {};
    }

    std::string Song() const { return fHome / "Rock beat"; }
    const TempDirectory& Home() const { return fHome; }
    const PrivateJack& Jack() const { return fJack; }
    XSession& X() { return fX; }

private:
    void Set(const char* name, const std::string& value)
    {
        fScopes.push_back(std::make_unique<ScopedEnvironment>(name, value));
    }

    PrivateXvfb fXvfb;
    PrivateJack fJack;
    TempDirectory fHome;
    std::vector<std::unique_ptr<ScopedEnvironment>> fScopes;
    XSession fX;
};

const std::string kProgram = std::string(TBX_BINARY_DIR) + "/Tamborix";

// The argument is the JACK server's period in frames: every JACK client's
// process thread wakes once a period whether notes go or not, so the
// figures depend on it (64 frames: 750 wake-ups a second; 256, a common
// desktop setting: 188; 1024, PipeWire's default: 47).
void BM_WholeProgramPlaying(benchmark::State& state)
{
    Session session(static_cast<int>(state.range(0)));
    if (const std::string problem = session.Problem(); !problem.empty()) {
        state.SkipWithError(problem.c_str());
        return;
    }
    XSession& x = session.X();
    const PrivateJack& jack = session.Jack();
    const std::string song = session.Song();
    for (auto _ : state) {
        ChildProcess program({kProgram, song}, session.Home() / "tamborix.log");
        ProgramGeometry geometry;
        if (!x.WaitForWindow("^Pattern$", &geometry.pattern, 20000)
            || !x.WaitForWindow("^Song", &geometry.song, 20000)
            || !x.WaitForWindow("^Drumset$", &geometry.drumset, 20000)
            || !jack.WaitForPorts({"Klangwerk:midi_00"}, 20000)) {
            state.SkipWithError("the program did not come up");
            return;
        }
        const pid_t tamborix = program.Pid();
        const pid_t klangwerk = pid_of("Klangwerk", session.Home().Path());
        // Enter in the Pattern window: the beat plays in a loop.
        x.Click(geometry.QuietSpot(geometry.pattern));
        x.Key("Return");
        const Usage t0 = usage_of(tamborix);
        const Usage k0 = usage_of(klangwerk);
        const bigtime_t begin = system_time();
        snooze(kSpan);
        const double seconds = (system_time() - begin) / 1e6;
        const Usage t1 = usage_of(tamborix);
        const Usage k1 = usage_of(klangwerk);
        x.Key("Return");

        PrivateSynth bare(jack, "bare-fluidsynth");
        MIDIProducer* toBare = link_to("bare-fluidsynth");
        const Usage b0 = usage_of(bare.Pid());
        const bigtime_t bareBegin = system_time();
        play_beat(toBare, kSpan);
        const double bareSeconds = (system_time() - bareBegin) / 1e6;
        const Usage b1 = usage_of(bare.Pid());
        toBare->Release();

        state.counters["tamborix_cpu_pct"] = 100 * (t1.cpuSeconds - t0.cpuSeconds) / seconds;
        state.counters["tamborix_rss_MiB"] = t1.residentKiB / 1024;
        state.counters["tamborix_own_MiB"] = t1.OwnMiB();
        state.counters["klangwerk_cpu_pct"] = 100 * (k1.cpuSeconds - k0.cpuSeconds) / seconds;
        state.counters["klangwerk_rss_MiB"] = k1.residentKiB / 1024;
        state.counters["klangwerk_own_MiB"] = k1.OwnMiB();
        state.counters["fluidsynth_cpu_pct"] = 100 * (b1.cpuSeconds - b0.cpuSeconds) / bareSeconds;
        state.counters["fluidsynth_rss_MiB"] = b1.residentKiB / 1024;
        state.counters["fluidsynth_own_MiB"] = b1.OwnMiB();
        program.Stop();
        if (klangwerk > 0)
            kill(klangwerk, SIGTERM);
    }
}
BENCHMARK(BM_WholeProgramPlaying)->Arg(64)->Arg(256)->Arg(1024)->Iterations(1)->Unit(benchmark::kSecond);

void BM_StartUpWithTheSongRemembered(benchmark::State& state)
{
    Session session;
    if (const std::string problem = session.Problem(); !problem.empty()) {
        state.SkipWithError(problem.c_str());
        return;
    }
    XSession& x = session.X();
    const std::string song = session.Song();
    if (!gPrefs.Lock())
        std::abort();
    gPrefs.MakeEmpty();
    gPrefs.AddString("currentsong", song.c_str());
    gPrefs.Unlock();
    gPrefs.Save();
    std::vector<double> times;
    for (auto _ : state) {
        const bigtime_t begin = system_time();
        ChildProcess program({kProgram}, session.Home() / "tamborix.log");
        BRect frame;
        // Three rows: the remembered song is open when the Pattern window
        // has its height for them.
        const bool up = TestDesktop::WaitUntil(
            [&] {
                ProgramGeometry geometry;
                return x.WindowFrame("^Drumset$", &geometry.drumset)
                    && x.WindowFrame("^Song", &geometry.song)
                    && x.WindowFrame("^Pattern$", &geometry.pattern)
                    && geometry.PatternRows() == 3;
            },
            20000000);
        const bigtime_t took = system_time() - begin;
        if (!up) {
            state.SkipWithError("the program did not come up");
            return;
        }
        times.push_back(took / 1000.0);
        state.SetIterationTime(took / 1e6);
        x.Key("ctrl+q");
        program.Stop();
    }
    std::sort(times.begin(), times.end());
    state.counters["median_ms"] = times[times.size() / 2];
    if (pid_t klangwerk = pid_of("Klangwerk", session.Home().Path()); klangwerk > 0)
        kill(klangwerk, SIGTERM);
}
BENCHMARK(BM_StartUpWithTheSongRemembered)->Iterations(kStarts)->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}   // namespace

BENCHMARK_MAIN();
