#pragma once
// The timer behind every BMessageRunner. A runner aimed at a looper of this
// process is served by that looper's own thread: the looper's wait ends at
// the runner's deadline and the loop calls FireFor, which posts into its
// own queue. A wake-up of the looper is the cost of a timer message then,
// not also one of a timer thread and the hand-over between the two (a
// window's 2.5 ms timer makes 400 of them a second). Runners aimed
// elsewhere are served by the timer's own thread, which sleeps until their
// earliest deadline.
//
// Messages are posted (never blocking) while the timer's lock is held, so
// that removing a runner also waits for a post in flight. Lock order: the
// timer's lock, then a looper port's.

#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include "Message.h"
#include "Messenger.h"

namespace tbx {

class LooperPort;

class MessageRunnerTimer {
public:
    static MessageRunnerTimer& Default();

    int32 Add(BMessenger target, const BMessage& message, BMessenger replyTo,
        bigtime_t interval, int32 count);
    void Remove(int32 id);
    status_t SetInterval(int32 id, bigtime_t interval);
    status_t SetCount(int32 id, int32 count);
    [[nodiscard]] status_t GetInfo(int32 id, bigtime_t* interval, int32* count) const;

    // In the loop of `port`'s looper, without the port's lock: posts what
    // its runners have due and gives the port its next deadline.
    void FireFor(LooperPort& port);
    // A port stopped serving its runners: the thread looks at them again.
    void Wake();

private:
    using Clock = std::chrono::steady_clock;

    struct Runner {
        BMessenger target;
        BMessage message;
        BMessenger replyTo;
        std::chrono::microseconds interval;
        int32 remaining;   // negative: endless
        Clock::time_point start;
        int64 ticks = 0;   // deadlines passed since start
        // The target's port when it is a looper of this process: its loop
        // serves the runner while it runs.
        std::weak_ptr<LooperPort> port;
        // Clock::time_point::max() (never) when the deadline lies beyond
        // what the clock can count.
        Clock::time_point Due() const;
        bool Active() const { return remaining != 0; }
    };

    MessageRunnerTimer();
    void Loop();
    // Posts every due message; answers the earliest deadline still ahead.
    Clock::time_point Fire(Clock::time_point now);
    void FireOne(Runner& runner, Clock::time_point now);
    void Restart(Runner& runner);
    // Hands the port of `runner` (if it is served by its looper) the
    // earliest deadline of all runners aimed at it.
    void Replan(const Runner& runner);
    void Replan(LooperPort& port);

    mutable std::mutex fMutex;
    std::condition_variable fChanged;
    std::map<int32, Runner> fRunners;
    int32 fNextId = 1;
    std::thread fThread;
};

}   // namespace tbx
