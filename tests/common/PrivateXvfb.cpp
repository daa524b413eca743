/*
 * Runs an Xvfb process on a display number claimed through a lock file that test processes share,
 * and holds both until stopped. The constructor walks the number range and hands each candidate to
 * TryNumber(), which takes the lock, looks for a server from elsewhere, launches its own and polls
 * until a socket connection succeeds. The claim lasts as long as the descriptor in fLock stays
 * open. When no number works out, the object is simply left not ready, so a caller has to check
 * IsReady() before using Display().
 */
#include "PrivateXvfb.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <thread>

namespace {

constexpr char kXvfb[] = "/usr/bin/Xvfb";
constexpr char kLockDirectory[] = "/tmp/tbx-xvfb-displays";
// Far above the displays of people and of the usual test tools.
constexpr int kFirstNumber = 170;
constexpr int kNumbers = 60;
// Xvfb is up in well under a second on an idle machine.
constexpr int kStartTimeoutMs = 20000;
constexpr int kPollMs = 10;

bool Exists(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0;
}

bool Connects(int number)
{
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::string path = "/tmp/.X11-unix/X" + std::to_string(number);
    strncpy(address.sun_path, path.c_str(), sizeof(address.sun_path) - 1);
    bool connected = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
    close(fd);
    return connected;
}

}   // namespace

PrivateXvfb::PrivateXvfb() : PrivateXvfb(1024, 768) {}

PrivateXvfb::PrivateXvfb(int width, int height)
    : fScreen(std::to_string(width) + "x" + std::to_string(height) + "x24")
{
    if (!fDirectory.IsValid() || !IsInstalled())
        return;
    mkdir(kLockDirectory, 01777);
    // The process id spreads parallel tests over the range. Process 1234 starts at 170 + 1234 % 60
    // = 204, goes on to 229, wraps to 170 and so tries each number at most once.
    for (int i = 0; i < kNumbers && !fReady; i++)
        fReady = TryNumber(kFirstNumber + (getpid() + i) % kNumbers);
}

PrivateXvfb::~PrivateXvfb()
{
    Stop();
}

bool PrivateXvfb::IsInstalled()
{
    return access(kXvfb, X_OK) == 0;
}

bool PrivateXvfb::TryNumber(int number)
{
    std::string lockPath = std::string(kLockDirectory) + "/" + std::to_string(number) + ".lock";
    int lock = open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (lock < 0)
        return false;
    // A number held by another test is passed over at once, not waited for.
    if (flock(lock, LOCK_EX | LOCK_NB) != 0) {
        close(lock);
        return false;
    }
    // Someone outside the tests may use the number.
    std::string n = std::to_string(number);
    if (Exists("/tmp/.X" + n + "-lock") || Exists("/tmp/.X11-unix/X" + n)) {
        close(lock);
        return false;
    }
    fServer = std::make_unique<ChildProcess>(
        std::vector<std::string>{kXvfb, ":" + n, "-screen", "0", fScreen, "-nolisten", "tcp",
            "-nolisten", "local", "-noreset"},
        fDirectory / "xvfb.log", ChildProcess::Input::kNone, ChildProcess::Lifetime::kEndsWithCaller);
    if (fServer->Started() && WaitUntilReady(number)) {
        // From here the open descriptor belongs to the object; the failing paths close it
        // themselves to free the number.
        fLock = lock;
        fNumber = number;
        return true;
    }
    fServer->Stop();
    fServer.reset();
    close(lock);
    return false;
}

bool PrivateXvfb::WaitUntilReady(int number)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kStartTimeoutMs);
    while (std::chrono::steady_clock::now() < deadline) {
        // A server that exits early ends the wait now instead of using up the whole timeout.
        if (!fServer->IsRunning())
            return false;
        if (Connects(number))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(kPollMs));
    }
    return false;
}

std::string PrivateXvfb::Log() const
{
    return fServer != nullptr ? fServer->Log() : "";
}

void PrivateXvfb::Stop()
{
    if (fServer != nullptr)
        fServer->Stop();
    fReady = false;
    // The number is given up only after the server was stopped. Resetting fLock lets the
    // destructor call Stop() again without closing a descriptor twice.
    if (fLock >= 0) {
        close(fLock);
        fLock = -1;
    }
}
