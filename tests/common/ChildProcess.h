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
    // kEndsWithCaller: the program is killed when the thread that started
    // it ends, also when the whole test process is killed (a hung test
    // ended by CTest), so that no helper outlives its test.
    enum class Lifetime { kUntilStopped, kEndsWithCaller };

    // argv[0] is looked up in PATH. Standard output and error go to logPath.
    // Standard input is /dev/null, or with kHeldOpen a pipe that stays open
    // (and silent) until Stop, for programs that end at the end of their
    // input.
    ChildProcess(const std::vector<std::string>& argv, const std::string& logPath,
        Input input = Input::kNone, Lifetime lifetime = Lifetime::kUntilStopped);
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
    // Waits, bounded, for the program to end by itself; false when it still
    // runs. The wait status (as waitpid gives it) goes to *status.
    bool WaitForExit(int timeoutMs, int* status = nullptr);

private:
    pid_t fPid = -1;
    int fInput = -1;   // the write end of the held-open input
    bool fReaped = false;
    int fStatus = 0;   // the wait status, once reaped
    std::string fLogPath;
};
