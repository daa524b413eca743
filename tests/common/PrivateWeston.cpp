/*
 * Starts weston as a child process, on a private Xvfb if asked, and reports ready once its socket
 * accepts a connection. The constructor works in steps, each needing the one before: X server,
 * runtime directory, socket name, command line, process. A step that fails returns early and
 * leaves the object not ready, with Log() still usable.
 */
#include "PrivateWeston.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>

namespace {

constexpr char kWeston[] = "/usr/bin/weston";
// weston is up in a fraction of a second on an idle machine; a loaded one
// may take much longer to start its shell.
constexpr int kStartTimeoutMs = 20000;
// With the start timeout of 20000 ms this allows about 2000 attempts at most.
constexpr int kPollMs = 10;

bool Connects(const std::string& path)
{
    sockaddr_un address{};
    // The path needs room for its terminating zero: with the 108 bytes Linux gives sun_path, 107
    // characters fit and 108 are refused.
    if (path.size() >= sizeof(address.sun_path))
        return false;
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof(address.sun_path) - 1);
    const bool connected
        = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
    close(fd);
    return connected;
}

// Unique within the process; the runtime directory makes it unique on the
// machine.
std::string NewSocketName()
{
    // Atomic, so two threads cannot draw the same number. Process 4321 gets tbx-wayland-4321-0,
    // then tbx-wayland-4321-1.
    static std::atomic<int> counter{0};
    return "tbx-wayland-" + std::to_string(getpid()) + "-" + std::to_string(counter++);
}

}   // namespace

PrivateWeston::PrivateWeston(int scale, Backend backend) : fScale(scale)
{
    if (!fDirectory.IsValid() || !IsInstalled())
        return;
    if (backend == Backend::kOnXvfb) {
        if (!PrivateXvfb::IsInstalled())
            return;
        // At scale 2 the screen is 2064 x 1536: 2048 for the output plus the strip of 16.
        fXvfb = std::make_unique<PrivateXvfb>(1024 * scale + kStrip, 768 * scale);
        if (!fXvfb->IsReady())
            return;
    }
    // Wayland wants the runtime directory private to its user.
    fRuntime = fDirectory / "runtime";
    if (mkdir(fRuntime.c_str(), 0700) != 0)
        return;
    fSocket = NewSocketName();
    fServer = std::make_unique<ChildProcess>(Command(scale, backend), fDirectory / "weston.log",
        ChildProcess::Input::kNone, ChildProcess::Lifetime::kEndsWithCaller);
    // On failure the process is stopped but the object is kept, so Log() can still tell why.
    fReady = fServer->Started() && WaitUntilReady();
    if (!fReady)
        fServer->Stop();
}

std::vector<std::string> PrivateWeston::Command(int scale, Backend backend) const
{
    // The environment of the compositor only: through env(1), so the test's
    // own environment stays as it is.
    std::vector<std::string> command{"/usr/bin/env", "XDG_RUNTIME_DIR=" + fRuntime};
    // Set only when there is an X server, so Command must run after fXvfb has been made.
    if (fXvfb != nullptr)
        command.push_back("DISPLAY=" + fXvfb->Display());
    // The size stays 1024 x 768 at every scale, as weston multiplies it by the scale itself. An
    // idle time of 0 keeps it from blanking the output during a long test.
    command.insert(command.end(), {kWeston, "--socket=" + fSocket, "--width=1024",
        "--height=768", "--scale=" + std::to_string(scale), "--no-config", "--idle-time=0"});
    if (backend == Backend::kHeadless)
        command.push_back("--backend=headless-backend.so");
    else
        command.insert(command.end(), {"--backend=x11-backend.so", "--use-pixman"});
    return command;
}

PrivateWeston::~PrivateWeston()
{
    Stop();
}

bool PrivateWeston::IsInstalled()
{
    return access(kWeston, X_OK) == 0;
}

bool PrivateWeston::WaitUntilReady()
{
    const std::string path = fRuntime + "/" + fSocket;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kStartTimeoutMs);
    while (std::chrono::steady_clock::now() < deadline) {
        // A compositor that has already exited ends the wait at once instead of using up the
        // timeout.
        if (!fServer->IsRunning())
            return false;
        // Connecting proves more than the socket file's presence, which can precede listening.
        if (Connects(path))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(kPollMs));
    }
    return false;
}

std::string PrivateWeston::Log() const
{
    std::string log = fServer != nullptr ? fServer->Log() : "";
    if (fXvfb != nullptr)
        log += fXvfb->Log();
    return log;
}

void PrivateWeston::Stop()
{
    // The compositor goes first because it is a client of the X server. Null checks cover a
    // constructor that returned early, and the destructor calls this again after an explicit
    // Stop().
    if (fServer != nullptr)
        fServer->Stop();
    if (fXvfb != nullptr)
        fXvfb->Stop();
    fReady = false;
}
