#include "PrivateJack.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

namespace {

constexpr char kJackd[] = "/usr/bin/jackd";
// A dummy-driver server is up in well under a second on an idle machine;
// the bound leaves room for a machine busy with a parallel test run.
constexpr int kStartTimeoutMs = 20000;
// Each server takes the first of these names that no running server has:
// a server left behind by a test that was killed (before servers ended
// with their tests) cannot lock the next ones out.
constexpr char kServerNamePrefix[] = "tbx-test-jack-";
constexpr int kServerNames = 4;
constexpr char kLockPath[] = "/tmp/tbx-test-jack.lock";
// Every JACK test of a parallel run may queue here; together they take
// well under a minute.
constexpr int kLockTimeoutMs = 300000;
constexpr char kRealTimePriority[] = "60";
constexpr int kPollMs = 20;
// A busy machine can stall a client for longer than JACK's default
// timeout; the server must not throw clients out for it.
constexpr char kClientTimeoutMs[] = "5000";

void quiet(const char*)
{
}

}   // namespace

PrivateJack::PrivateJack(int period)
    : fPeriod(period)
{
    if (!fDirectory.IsValid() || !IsInstalled() || !TakeServerLock())
        return;
    for (int n = 0; n < kServerNames && !fReady; n++) {
        fName = kServerNamePrefix + std::to_string(n);
        fEnvironment.reset();
        fEnvironment = std::make_unique<ScopedEnvironment>("JACK_DEFAULT_SERVER", fName);
        fRealTime = Start(true);
        fReady = fRealTime || (!fNameTaken && Start(false));
        if (!fReady && !fNameTaken)
            break;
    }
}

PrivateJack::~PrivateJack()
{
    Stop();
    fEnvironment.reset();
    if (fServerLock >= 0)
        close(fServerLock);
}

bool PrivateJack::TakeServerLock()
{
    int lock = open(kLockPath, O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (lock < 0)
        return false;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kLockTimeoutMs);
    while (flock(lock, LOCK_EX | LOCK_NB) != 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            close(lock);
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(kPollMs));
    }
    fServerLock = lock;
    return true;
}

bool PrivateJack::Start(bool realTime)
{
    std::vector<std::string> argv{kJackd};
    if (realTime)
        argv.insert(argv.end(), {"-R", "-P", kRealTimePriority});
    else
        argv.push_back("--no-realtime");
    // Synchronous: every period waits for all clients, so a client that is
    // late on a busy machine delays the period instead of losing its events.
    argv.insert(argv.end(), {"-S", "-n", fName, "-t", kClientTimeoutMs, "-d", "dummy",
        "-r", std::to_string(kSampleRate), "-p", std::to_string(fPeriod)});
    fServer = std::make_unique<ChildProcess>(argv, fDirectory / "jackd.log",
        ChildProcess::Input::kNone, ChildProcess::Lifetime::kEndsWithCaller);
    fNameTaken = false;
    if (fServer->Started() && WaitUntilReady())
        return true;
    fNameTaken = fServer->Log().find("server already active") != std::string::npos;
    if (fNameTaken) {
        // What lies in /dev/shm under that name is the other server's.
        fServer->Stop();
        return false;
    }
    Stop();
    return false;
}

bool PrivateJack::IsInstalled()
{
    return access(kJackd, X_OK) == 0;
}

pid_t PrivateJack::Pid() const
{
    return fServer != nullptr ? fServer->Pid() : -1;
}

std::string PrivateJack::Log() const
{
    if (fServer != nullptr)
        return fServer->Log();
    return fServerLock < 0 ? "jackd was not started: another test's server held the lock too long"
                           : "jackd was not started";
}

void PrivateJack::Stop()
{
    if (fServer != nullptr) {
        fServer->Stop();
        RemoveLeftovers();
    }
    fReady = false;
}

JackClientPtr PrivateJack::OpenClient(const char* name) const
{
    return OpenClientOf(fName, name);
}

JackClientPtr PrivateJack::OpenClientOf(const std::string& server, const char* name)
{
    jack_status_t status{};
    auto options = static_cast<jack_options_t>(JackNoStartServer | JackServerName | JackUseExactName);
    return JackClientPtr(jack_client_open(name, options, &status, server.c_str()));
}

bool PrivateJack::WaitUntilReady()
{
    // Each failed attempt would print why; the waiting is the point here.
    jack_set_error_function(quiet);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kStartTimeoutMs);
    std::string probeName = "probe-" + fName;
    while (std::chrono::steady_clock::now() < deadline) {
        if (!fServer->IsRunning())
            return false;
        if (OpenClient(probeName.c_str()) != nullptr)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(kPollMs));
    }
    return false;
}

bool PrivateJack::WaitForPorts(const std::vector<std::string>& ports, int timeoutMs) const
{
    std::string probeName = "ports-" + fName;
    JackClientPtr probe = OpenClient(probeName.c_str());
    if (probe == nullptr)
        return false;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (true) {
        bool all = true;
        for (const std::string& port : ports)
            all = all && jack_port_by_name(probe.get(), port.c_str()) != nullptr;
        if (all)
            return true;
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(kPollMs));
    }
}

void PrivateJack::RemoveLeftovers() const
{
    // The server's and its clients' semaphores and segments carry the
    // server name, which is unique to this object.
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/dev/shm", error)) {
        std::string leaf = entry.path().filename().string();
        if (leaf.find("_" + fName + "_") != std::string::npos)
            std::filesystem::remove_all(entry.path(), error);
    }
}

#if defined(__SANITIZE_THREAD__)
#define TBX_THREAD_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define TBX_THREAD_SANITIZER 1
#endif
#endif

#ifdef TBX_THREAD_SANITIZER
// JACK orders its ring buffers with barriers of its own and hands a period
// from client to client through process-shared semaphores; the race
// detector sees neither, and would report every event that crosses.
extern "C" const char* __tsan_default_suppressions()
{
    return "race:jack_ringbuffer_read\n"
           "race:jack_ringbuffer_peek\n"
           "race:jack_ringbuffer_write\n"
           "race:JackMidiReceiver::Process\n"
           "race:AudioRecorder::Process\n";
}
#endif
