#pragma once
// The display server's event loop queue. Any thread posts commands; the
// server's thread runs them in the order posted, a pass at a time: it swaps
// the whole queue out under fLock and runs the commands without it, so a
// command may post more (they run in the next pass) and a poster never
// waits for a command to finish.
//
// Threads: Post(), Quit(), WaitIdle(), Handled() from any thread;
// RunPosted(), EndPass() and CountHandled() from the server's thread only.
// fLock is never held while a command runs; the caller of Post() may hold
// the server's model lock (model lock, then queue lock).

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

#include "SupportDefs.h"

class CommandQueue {
public:
    using Command = std::function<void()>;

    // `wake` brings the server's thread out of its wait for events; called
    // after each Post(), without fLock.
    explicit CommandQueue(std::function<void()> wake);

    void Post(Command command);
    // Asks the loop to end at its next EndPass().
    void Quit();

    // Runs what was posted before the call.
    void RunPosted();
    // At the end of a pass: false when the loop is to end. Otherwise
    // `*more` tells whether commands came meanwhile; when none did, the
    // thread counts as idle (WaitIdle() returns) until the next Post().
    bool EndPass(bool* more);
    // Something the thread did besides running a command (an event of the
    // backend), for Handled().
    void CountHandled() { fHandled++; }

    // Waits until nothing is queued or running and `busyElsewhere` (asked
    // under fLock; it must not post) is false; false at the deadline.
    bool WaitIdle(bigtime_t deadline, const std::function<bool()>& busyElsewhere);
    // Everything the thread has done so far.
    uint64 Handled() const { return fHandled; }

private:
    std::function<void()> fWake;
    std::mutex fLock;
    std::condition_variable fIdle;
    std::deque<Command> fQueue;
    bool fRunning = false;
    bool fQuit = false;
    std::atomic<uint64> fHandled{0};
};
