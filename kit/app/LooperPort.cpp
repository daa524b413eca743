/*
 * Moves messages from posting threads to the loop through a bounded queue that the loop empties a
 * whole batch at a time. Both batch calls sleep in WaitForWork, which also fires due message
 * runners from the loop's thread. One mutex guards the queue, flags and timer deadline, while the
 * looper's lock is separate. Entries enter the idle count in Post or SetRunning(true) and leave it
 * in BatchDone, SetRunning(false) or Close.
 */
#include "LooperPort.h"

#include "IdleTracker.h"
#include "MessageRunnerTimer.h"
#include "Timeouts.h"

namespace tbx {

LooperPort::LooperPort(BLooper* owner, int32 capacity)
    : fCapacity(capacity > 0 ? capacity : 1),
      fOwner(owner)
{
    // A capacity of 200 reserves 64 slots at first, and the vector grows if more are queued.
    fQueue.reserve(static_cast<size_t>(fCapacity < 64 ? fCapacity : 64));
}

status_t LooperPort::Post(Entry entry, bigtime_t roomTimeout)
{
    std::unique_lock<std::mutex> hold(fMutex);
    if (fClosed)
        return B_BAD_PORT_ID;
    if (!HasRoom()) {
        // Negative values other than B_INFINITE_TIMEOUT mean no waiting here, whereas LooperLock
        // waits forever on them.
        if (roomTimeout == 0 || (roomTimeout < 0 && roomTimeout != B_INFINITE_TIMEOUT))
            return B_WOULD_BLOCK;
        fRoomWaiters++;
        auto ready = [this] { return fClosed || HasRoom(); };
        bool gotRoom = true;
        if (roomTimeout == B_INFINITE_TIMEOUT)
            fRoom.wait(hold, ready);
        else
            gotRoom = fRoom.wait_until(hold, deadline_after(roomTimeout), ready);
        fRoomWaiters--;
        // Closing wins over a timeout, and nothing may be queued after Close() has taken the
        // leftovers.
        if (fClosed)
            return B_BAD_PORT_ID;
        if (!gotRoom)
            return B_TIMED_OUT;
    }
    fQueue.push_back(std::move(entry));
    if (fRunning)
        IdleTracker::Default().Add(1);
    fPosted.notify_one();
    return B_OK;
}

bool LooperPort::TakeBatch(std::vector<Entry>& batch)
{
    std::unique_lock<std::mutex> hold(fMutex);
    WaitForWork(hold, TimePoint::max());
    if (fQuitRequested)
        return false;
    // The batch must come in empty, since the swap would put its old contents into the queue.
    batch.swap(fQueue);
    if (fRoomWaiters > 0)
        fRoom.notify_all();
    return true;
}

void LooperPort::TakeBatchWithin(bigtime_t timeout, std::vector<Entry>& batch)
{
    std::unique_lock<std::mutex> hold(fMutex);
    WaitForWork(hold, waits_forever(timeout) ? TimePoint::max() : deadline_after(timeout));
    if (fQuitRequested || fQueue.empty())
        return;
    batch.swap(fQueue);
    if (fRoomWaiters > 0)
        fRoom.notify_all();
}

void LooperPort::WaitForWork(std::unique_lock<std::mutex>& hold, TimePoint limit)
{
    while (!fQuitRequested && fQueue.empty()) {
        const TimePoint now = std::chrono::steady_clock::now();
        if (fTimerDeadline <= now) {
            // The runners' timer sets the next deadline while it fires.
            fTimerDeadline = TimePoint::max();
            // Firing can post to this port or set its deadline, and both take fMutex, so holding
            // it here would deadlock. The loop then starts over because the queue or quit flag may
            // have changed.
            hold.unlock();
            MessageRunnerTimer::Default().FireFor(*this);
            hold.lock();
            continue;
        }
        // Tested after the timers, so even a zero timeout fires a runner that is due.
        if (limit <= now)
            return;
        // With the limit 50 ms away and a runner due in 20 ms, the wait ends at 20, fires, and
        // sleeps the remaining 30 if nothing was queued.
        const TimePoint until = std::min(limit, fTimerDeadline);
        if (until == TimePoint::max())
            fPosted.wait(hold);
        else
            fPosted.wait_until(hold, until);
    }
}

void LooperPort::SetTimerDeadline(TimePoint deadline)
{
    std::lock_guard<std::mutex> hold(fMutex);
    if (deadline == fTimerDeadline)
        return;
    fTimerDeadline = deadline;
    // Wakes a sleeping loop so that it works out its wait again from the new deadline.
    fPosted.notify_one();
}

void LooperPort::BatchDone(size_t count)
{
    // Batches are only taken while running, so all of them were counted.
    IdleTracker::Default().Remove(count);
}

void LooperPort::RequestQuit()
{
    {
        std::lock_guard<std::mutex> hold(fMutex);
        fQuitRequested = true;
        fPosted.notify_all();
    }
    // By the time the lock turns the loop away for quitting, IsQuitRequested() already answers
    // true.
    fLock.RequestQuit();
}

bool LooperPort::IsQuitRequested() const
{
    std::lock_guard<std::mutex> hold(fMutex);
    return fQuitRequested;
}

void LooperPort::SetRunning(bool running)
{
    bool hadTimers = false;
    {
        std::lock_guard<std::mutex> hold(fMutex);
        if (running == fRunning)
            return;
        fRunning = running;
        // Messages posted before the loop ran were not counted by Post(), so three waiting ones
        // are added here together.
        if (running)
            IdleTracker::Default().Add(fQueue.size());
        else
            IdleTracker::Default().Remove(fQueue.size());
        hadTimers = !running && fTimerDeadline != TimePoint::max();
    }
    // Called after fMutex is released, because the timer sets deadlines under its own lock and
    // then takes fMutex; nesting them the other way round could deadlock.
    HandTimersBack(hadTimers);
}

void LooperPort::HandTimersBack(bool hadTimers)
{
    if (hadTimers)
        MessageRunnerTimer::Default().Wake();
}

bool LooperPort::ServesTimers() const
{
    std::lock_guard<std::mutex> hold(fMutex);
    return fRunning && !fClosed;
}

std::vector<LooperPort::Entry> LooperPort::Close()
{
    std::vector<Entry> leftovers;
    bool hadTimers = false;
    {
        std::lock_guard<std::mutex> hold(fMutex);
        if (fRunning)
            IdleTracker::Default().Remove(fQueue.size());
        // Clearing this makes a later SetRunning(false) return early, so the queue is not
        // subtracted twice.
        fRunning = false;
        fClosed = true;
        fOwner = nullptr;
        leftovers.swap(fQueue);
        fRoom.notify_all();
        hadTimers = fTimerDeadline != TimePoint::max();
    }
    HandTimersBack(hadTimers);
    return leftovers;
}

bool LooperPort::IsClosed() const
{
    std::lock_guard<std::mutex> hold(fMutex);
    return fClosed;
}

int32 LooperPort::CountQueued() const
{
    std::lock_guard<std::mutex> hold(fMutex);
    return static_cast<int32>(fQueue.size());
}

BLooper* LooperPort::Owner() const
{
    std::lock_guard<std::mutex> hold(fMutex);
    return fOwner;
}

void LooperPort::SetThread(thread_id thread)
{
    std::lock_guard<std::mutex> hold(fMutex);
    fThread = thread;
}

thread_id LooperPort::Thread() const
{
    std::lock_guard<std::mutex> hold(fMutex);
    return fThread;
}

}   // namespace tbx
