#pragma once
// A message loop that notes the arrival time of every tick it receives, for
// tests of the clock. Ended by Lock() and Quit().

#include <condition_variable>
#include <mutex>
#include <vector>

#include <Looper.h>
#include <OS.h>

#include "MessageCodes.h"

class TickRecorder : public BLooper {
public:
    TickRecorder() : BLooper("tick recorder") { Run(); }

    void MessageReceived(BMessage* message) override
    {
        if (message->what != kMsgTick)
            return;
        std::lock_guard<std::mutex> hold(fLock);
        fArrivals.push_back(system_time());
        fChanged.notify_all();
    }

    // Waits until `count` ticks have arrived in all; false after `timeout`.
    bool WaitForTicks(size_t count, bigtime_t timeout)
    {
        std::unique_lock<std::mutex> hold(fLock);
        return fChanged.wait_for(hold, std::chrono::microseconds(timeout),
            [&] { return fArrivals.size() >= count; });
    }

    std::vector<bigtime_t> Arrivals()
    {
        std::lock_guard<std::mutex> hold(fLock);
        return fArrivals;
    }

    size_t Count()
    {
        std::lock_guard<std::mutex> hold(fLock);
        return fArrivals.size();
    }

private:
    std::mutex fLock;
    std::condition_variable fChanged;
    std::vector<bigtime_t> fArrivals;
};

// Ends a looper the way its owner does: locked, then told to quit.
struct LooperQuitter {
    void operator()(BLooper* looper) const
    {
        if (looper != nullptr && looper->Lock())
            looper->Quit();
    }
};
