/*
 * Starts a program in a process group of its own and ends that whole group again. The constructor
 * sets up input, log and group before the spawn, since the program runs at once. IsRunning() polls
 * without blocking and stores the wait status when it reaps; WaitForExit() repeats it up to a
 * deadline, and Stop() builds on that before it resorts to SIGKILL. fReaped keeps the program from
 * being waited for twice.
 */
#include "ChildProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

namespace {

// A well-behaved server shuts down in well under this; past it, it is
// killed.
constexpr int kTermWaitMs = 5000;
constexpr int kPollMs = 10;
// Sets the parent-death signal and then runs the program in its place, so
// the program keeps the pid this object knows.
constexpr char kSetPriv[] = "/usr/bin/setpriv";

std::vector<std::string> with_lifetime(const std::vector<std::string>& argv,
    ChildProcess::Lifetime lifetime)
{
    // Without an executable setpriv the command runs unwrapped, and so without the tie to its
    // caller.
    if (lifetime != ChildProcess::Lifetime::kEndsWithCaller || access(kSetPriv, X_OK) != 0)
        return argv;
    std::vector<std::string> wrapped{kSetPriv, "--pdeathsig", "KILL", "--"};
    wrapped.insert(wrapped.end(), argv.begin(), argv.end());
    return wrapped;
}

}   // namespace

ChildProcess::ChildProcess(const std::vector<std::string>& command, const std::string& logPath,
    Input input, Lifetime lifetime)
    :
    fLogPath(logPath)
{
    const std::vector<std::string> argv = with_lifetime(command, lifetime);
    std::vector<char*> args;
    // args only points into the strings of argv, which must therefore outlive the spawn.
    for (const std::string& arg : argv)
        args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    int pipeEnds[2] = {-1, -1};
    // O_CLOEXEC keeps the write end out of the program; holding it itself, the program would never
    // see the end of its input.
    if (input == Input::kHeldOpen && pipe2(pipeEnds, O_CLOEXEC) == 0) {
        posix_spawn_file_actions_adddup2(&actions, pipeEnds[0], 0);
        fInput = pipeEnds[1];
    } else {
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    }
    posix_spawn_file_actions_addopen(&actions, 1, logPath.c_str(),
        O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // Comes after descriptor 1 is opened, so that both outputs share one file and one write
    // position.
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    // Group 0 means a new group with the program's own pid as its id, which is why Stop() can
    // signal -fPid.
    posix_spawnattr_setpgroup(&attributes, 0);

    pid_t pid = -1;
    if (posix_spawnp(&pid, args[0], &actions, &attributes, args.data(), environ) == 0)
        fPid = pid;
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (pipeEnds[0] >= 0)
        close(pipeEnds[0]);
}

ChildProcess::~ChildProcess()
{
    Stop();
}

bool ChildProcess::IsRunning()
{
    if (fPid <= 0 || fReaped)
        return false;
    int status = 0;
    if (waitpid(fPid, &status, WNOHANG) == fPid) {
        fReaped = true;
        fStatus = status;
    }
    return !fReaped;
}

void ChildProcess::Stop()
{
    // Closed first: a program that reads its input can then end by itself.
    if (fInput >= 0) {
        close(fInput);
        fInput = -1;
    }
    if (fPid <= 0)
        return;
    if (!fReaped) {
        kill(-fPid, SIGTERM);
        if (!WaitForExit(kTermWaitMs)) {
            kill(-fPid, SIGKILL);
            int status = 0;
            waitpid(fPid, &status, 0);
            fReaped = true;
        }
    }
    // Whatever the program left in its group goes too.
    kill(-fPid, SIGKILL);
    fPid = -1;
}

bool ChildProcess::WaitForExit(int timeoutMs, int* status)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (IsRunning()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(kPollMs));
    }
    if (status != nullptr)
        *status = fStatus;
    // For a program that never started the loop ends at once, and the answer is false.
    return fReaped;
}

std::string ChildProcess::Log() const
{
    std::ifstream file(fLogPath);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}
