#pragma once
// A helper program a test runs (a JACK server, a synthesizer): started in a
// process group of its own, with its output in a log file, and stopped with
// everything it started when the object goes, also when the test fails.

#include <sys/types.h>

#include <string>
#include <vector>

class ChildProcess {
public:
    enum class Input { kNone, kHeldOpen };

    // argv[0] is looked up in PATH. Standard output and error go to logPath.
    // Standard input is /dev/null, or with kHeldOpen a pipe that stays open
    // (and silent) until Stop, for programs that end at the end of their
    // input.
    ChildProcess(const std::vector<std::string>& argv, const std::string& logPath,
        Input input = Input::kNone);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool Started() const { return fPid > 0; }
    pid_t Pid() const { return fPid; }
    // False once the program has ended (it is then reaped).
    bool IsRunning();
    // SIGTERM to the group, a bounded wait, then SIGKILL; reaps the
    // program and leaves nothing of its group behind. Idempotent.
    void Stop();
    std::string Log() const;

private:
    bool WaitForExit(int timeoutMs);

    pid_t fPid = -1;
    int fInput = -1;   // the write end of the held-open input
    bool fReaped = false;
    std::string fLogPath;
};
