#pragma once
// The one timer thread behind every BMessageRunner. It sleeps until the
// earliest deadline of all runners and posts (never blocking) while holding
// its lock, so that removing a runner also waits for a post in flight.

#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include "Message.h"
#include "Messenger.h"

namespace tbx {

class MessageRunnerTimer {
public:
    static MessageRunnerTimer& Default();

    int32 Add(BMessenger target, const BMessage& message, BMessenger replyTo,
        bigtime_t interval, int32 count);
    void Remove(int32 id);
    status_t SetInterval(int32 id, bigtime_t interval);
    status_t SetCount(int32 id, int32 count);
    [[nodiscard]] status_t GetInfo(int32 id, bigtime_t* interval, int32* count) const;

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

    mutable std::mutex fMutex;
    std::condition_variable fChanged;
    std::map<int32, Runner> fRunners;
    int32 fNextId = 1;
    std::thread fThread;
};

}   // namespace tbx
