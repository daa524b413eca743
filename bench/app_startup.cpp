// The program's start-up and shut-down, on a private X server (Xvfb) with
// the SDL backend, remembering a song of 64 rows: from exec to all three
// windows drawn, from the quit request to the end of the process, and the
// resident memory with the three windows shown.

#include <benchmark/benchmark.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "App.h"
#include "AppDefs.h"
#include "MessageCodes.h"
#include "MessageFile.h"
#include "OS.h"
#include "Roster.h"
#include "SignatureMessenger.h"
#include "Song.h"
#include "SongFile.h"

// Sets up a temporary folder and an X server, then times the real program as a child process
// watched from outside, through the X window tree, /proc and waitpid. SetUp writes the remembered
// song, changes this process's environment and opens gX. The children inherit that environment, so
// it must be complete before Spawn runs. The benchmark then spawns gProgram, polls WindowsDrawn,
// reads the resident size, sends the quit request and reaps the child. TearDown also serves a
// SetUp that stopped halfway.
extern char** environ;

namespace {

constexpr int kDisplay = 187;
constexpr bigtime_t kPatience = 20000000;

std::string gFolder;
std::string gProgram;
pid_t gXvfb = -1;
Display* gX = nullptr;

// The argument pointers borrow the strings in words, which must live until posix_spawn returns.
// There is no PATH search, so the first word has to be a path. Output and errors go to /dev/null,
// which keeps the children's text out of the report.
pid_t Spawn(const std::vector<std::string>& words)
{
    std::vector<char*> argv;
    for (const std::string& word : words)
        argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

void WriteRememberedSong()
{
    const std::string song = gFolder + "/sixty-four rows.tbx";
    auto* model = new Song;
    if (!model->Lock())
        std::abort();
    for (int32 r = 0; r < 64; r++) {
        PatternRow row;
        // Keys run from 27 to 86 and then wrap: row 59 gets 86, row 60 gets 27 again and row 63
        // ends at 30.
        row.fKey = int8(27 + r % 60);
        row.fVelocity = int8(100);
        for (size_t i = 0; i < row.fNotes.size(); i += 8)
            row.fNotes[i] = 1;
        BMessage record(kMsgNewRow);
        row.SaveToMessage(record);
        model->fPattern->AddPatternRow(record, -1);
    }
    model->Unlock();
    if (WriteSongFile(*model, song.c_str()) != B_OK)
        std::abort();
    if (!model->Lock())
        std::abort();
    model->Quit();
    BMessage prefs;
    prefs.AddString("currentsong", song.c_str());
    std::filesystem::create_directories(gFolder + "/config");
    // The path has to match the XDG_CONFIG_HOME that SetUp sets, or the program would not find the
    // remembered song.
    if (WriteMessageFile((gFolder + "/config/Tamborix_prefs").c_str(), prefs) != B_OK)
        std::abort();
}

bool SetUp()
{
    char pattern[] = "/tmp/tbx-bench-XXXXXX";
    if (mkdtemp(pattern) == nullptr)
        return false;
    gFolder = pattern;
    for (const char* name : {"config", "data", "system", "runtime"})
        mkdir((gFolder + "/" + name).c_str(), 0700);
    char self[4096];
    // readlink writes no terminating zero, so the length alone bounds the text; a failure's -1
    // becomes 0 below.
    const ssize_t length = readlink("/proc/self/exe", self, sizeof(self) - 1);
    const std::string dir = std::string(self, static_cast<size_t>(std::max<ssize_t>(length, 0)));
    // The program lies one folder above the benchmark: /b/bench/x gives /b/bench/../Tamborix.
    gProgram = dir.substr(0, dir.rfind('/')) + "/../Tamborix";
    setenv("XDG_CONFIG_HOME", (gFolder + "/config").c_str(), 1);
    setenv("XDG_DATA_HOME", (gFolder + "/data").c_str(), 1);
    setenv("XDG_DATA_DIRS", (gFolder + "/system").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (gFolder + "/runtime").c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    const std::string display = ":" + std::to_string(kDisplay);
    setenv("DISPLAY", display.c_str(), 1);
    // A stand-in synthesizer, so that no alert holds up the start.
    std::filesystem::create_directories(gFolder + "/data/applications");
    std::ofstream(gFolder + "/data/applications/klangwerk.desktop")
        << "[Desktop Entry]\nType=Application\nName=K\nExec=/bin/true\nX-Application-Signature="
        << kSynthesizerSignature << "\n";
    WriteRememberedSong();
    gXvfb = Spawn({"/usr/bin/Xvfb", display, "-screen", "0", "1024x768x24", "-nolisten", "tcp"});
    const bigtime_t end = system_time() + kPatience;
    while ((gX = XOpenDisplay(display.c_str())) == nullptr && system_time() < end)
        snooze(10000);
    return gX != nullptr;
}

void TearDown()
{
    // The connection is closed while the server still runs, because Xlib ends the process when it
    // finds its connection broken.
    if (gX != nullptr)
        XCloseDisplay(gX);
    if (gXvfb > 0) {
        kill(gXvfb, SIGTERM);
        waitpid(gXvfb, nullptr, 0);
    }
    std::error_code ignored;
    std::filesystem::remove_all(gFolder, ignored);
}

// True once the three windows are mapped and show something other than
// the black root at their middle.
bool WindowsDrawn()
{
    Window root = DefaultRootWindow(gX), parent, *children = nullptr;
    unsigned int count = 0;
    // Lists the root's direct children. No window manager is started here, so the program's
    // windows are found there without a frame in between.
    if (!XQueryTree(gX, root, &root, &parent, &children, &count))
        return false;
    std::set<std::string> drawn;
    for (unsigned int i = 0; i < count; i++) {
        XWindowAttributes attributes;
        char* name = nullptr;
        if (!XGetWindowAttributes(gX, children[i], &attributes) || attributes.map_state != IsViewable
            || !XFetchName(gX, children[i], &name) || name == nullptr)
            continue;
        const std::string title = name;
        XFree(name);
        // Reads from the root, not from the window, and so gets what the screen shows there. A
        // window at x 100 with width 200 is sampled at column 200.
        XImage* pixel = XGetImage(gX, root, attributes.x + attributes.width / 2,
            attributes.y + attributes.height / 2, 1, 1, AllPlanes, ZPixmap);
        if (pixel != nullptr) {
            // Titles count up to the colon: "Song: a" is entered as "Song", and a title without a
            // colon is entered whole.
            if (XGetPixel(pixel, 0, 0) != 0)
                drawn.insert(title.substr(0, title.find(':')));
            XDestroyImage(pixel);
        }
    }
    if (children != nullptr)
        XFree(children);
    return drawn.count("Drumset") && drawn.count("Pattern") && drawn.count("Song");
}

// Returns -1 when the line is missing, as when the process is gone and the file cannot be opened.
// atol skips the blanks after "VmRSS:" and stops before the unit.
long ResidentKilobytes(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0)
            return std::atol(line.c_str() + 6);
    }
    return -1;
}

void BM_StartUpAndShutDown(benchmark::State& state)
{
    double startUp = 0;
    double shutDown = 0;
    double resident = 0;
    for (auto _ : state) {
        const bigtime_t start = system_time();
        const pid_t program = Spawn({gProgram});
        const bigtime_t end = start + kPatience;
        while (!WindowsDrawn() && system_time() < end)
            snooze(500);
        const bigtime_t shown = system_time();
        // The resident size once the program has settled.
        snooze(200000);
        resident = static_cast<double>(ResidentKilobytes(program)) / 1024.0;
        const bigtime_t quit = system_time();
        SignatureMessenger(kAppSignature).SendMessage(B_QUIT_REQUESTED, 5000000);
        waitpid(program, nullptr, 0);
        const bigtime_t ended = system_time();
        startUp = static_cast<double>(shown - start) / 1000.0;
        shutDown = static_cast<double>(ended - quit) / 1000.0;
        // Manual time is in seconds and covers the start alone: 350000 microseconds become 0.35,
        // shown as 350 ms. Settling and shut-down stay out of it.
        state.SetIterationTime(static_cast<double>(shown - start) / 1e6);
    }
    state.counters["startup_ms"] = startUp;
    state.counters["shutdown_ms"] = shutDown;
    state.counters["resident_MB"] = resident;
}
// One start per repetition, so the counters, which keep the last iteration's values, belong to
// that start. The report gives statistics over the 20 repetitions.
BENCHMARK(BM_StartUpAndShutDown)->UseManualTime()->Iterations(1)->Repetitions(20)->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

}   // namespace

int main(int argc, char** argv)
{
    if (!SetUp()) {
        TearDown();
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    TearDown();
    return 0;
}
