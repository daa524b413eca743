#pragma once
// Counts the messages that running loopers hold, from posting until the batch
// that carried them is done (its MessagesDispatched() included), so that
// tests can wait until the whole program has settled.

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <mutex>

#include "SupportDefs.h"

namespace tbx {

class IdleTracker {
public:
    static IdleTracker& Default();

    void Add(size_t count);
    void Remove(size_t count);
    // True once no running looper holds a message; false after the timeout.
    bool WaitUntilIdle(bigtime_t timeout);

private:
    std::mutex fMutex;
    std::condition_variable fIdle;
    // Changed without the mutex; the mutex only orders the last Remove()
    // against a waiter going to sleep.
    std::atomic<size_t> fBusy{0};
};

}   // namespace tbx
