/*
 * Counts busy messages in an atomic; the Remove() that brings it to zero wakes those blocked in
 * WaitUntilIdle().
 */
#include "IdleTracker.h"

#include <cassert>
#include <chrono>

#include "Timeouts.h"

namespace tbx {

IdleTracker& IdleTracker::Default()
{
    // Never destroyed: loopers may still finish batches during exit.
    static IdleTracker* instance = new IdleTracker;
    return *instance;
}

void IdleTracker::Add(size_t count)
{
    fBusy.fetch_add(count, std::memory_order_relaxed);
}

void IdleTracker::Remove(size_t count)
{
    if (count == 0)
        return;
    size_t before = fBusy.fetch_sub(count, std::memory_order_acq_rel);
    assert(before >= count);
    if (before == count) {
        // A waiter that saw a nonzero count holds the mutex until it sleeps, so taking it here
        // keeps the notification from falling in between and getting lost.
        std::lock_guard<std::mutex> hold(fMutex);
        fIdle.notify_all();
    }
}

bool IdleTracker::WaitUntilIdle(bigtime_t timeout)
{
    std::unique_lock<std::mutex> hold(fMutex);
    auto idle = [this] { return fBusy.load(std::memory_order_acquire) == 0; };
    return fIdle.wait_until(hold, deadline_after(timeout), idle);
}

}   // namespace tbx
