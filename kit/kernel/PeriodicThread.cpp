#include "PeriodicThread.h"

#include <cassert>
#include <chrono>

namespace {

// The latest deadline the steady clock can wait for (it counts nanoseconds
// in 64 bits); anything later never comes.
constexpr bigtime_t kNever = std::chrono::duration_cast<std::chrono::microseconds>(
    std::chrono::steady_clock::duration::max()).count();

// system_time() and std::chrono::steady_clock both read CLOCK_MONOTONIC, and
// waiting on steady_clock sleeps on that clock; the deadline is passed as is.
std::chrono::steady_clock::time_point to_steady(bigtime_t time)
{
    return std::chrono::steady_clock::time_point(std::chrono::microseconds(time));
}

// The count-th deadline after the anchor; kNever when it lies beyond the
// clock, so that no interval can wrap a deadline around into the past.
bigtime_t nth_deadline(bigtime_t anchor, int64 count, bigtime_t interval)
{
    if (anchor >= kNever || interval > (kNever - anchor) / count)
        return kNever;
    return anchor + count * interval;
}

} // namespace

PeriodicThread::PeriodicThread(const char* name, int32 priority, bigtime_t interval,
    Callback callback)
    : fName(name != nullptr ? name : "periodic"),
      fPriority(priority),
      fCallback(std::move(callback)),
      fInterval(interval)
{
}

PeriodicThread::~PeriodicThread()
{
    assert(!CalledFromCallback() && "PeriodicThread destroyed from its own callback");
    Stop();
}

status_t PeriodicThread::Start()
{
    if (CalledFromCallback())
        return B_NOT_ALLOWED;
    std::lock_guard<std::mutex> control(fControlLock);
    StopAndJoin();
    {
        std::lock_guard<std::mutex> hold(fLock);
        if (fInterval <= 0)
            return B_BAD_VALUE;
        fAnchor = system_time();
        fLastDeadline = fAnchor;
        fSinceAnchor = 0;
        fIndex = 0;
        fStopRequested = false;
        fReplan = false;
        fRunning = true;
    }
    thread_id thread = spawn_thread(ThreadEntry, fName.c_str(), fPriority, this);
    if (thread < 0) {
        std::lock_guard<std::mutex> hold(fLock);
        fRunning = false;
        return thread;
    }
    fThread = thread;
    resume_thread(thread);
    return B_OK;
}

void PeriodicThread::Stop()
{
    if (CalledFromCallback()) {
        std::lock_guard<std::mutex> hold(fLock);
        fStopRequested = true;
        return;
    }
    std::lock_guard<std::mutex> control(fControlLock);
    StopAndJoin();
}

// fThread keeps the id until the join is done, so that a callback calling
// Stop() meanwhile still recognises itself and does not wait for the control
// lock this thread holds.
void PeriodicThread::StopAndJoin()
{
    thread_id thread = fThread.load();
    if (thread < 0)
        return;
    {
        std::lock_guard<std::mutex> hold(fLock);
        fStopRequested = true;
    }
    fWake.notify_all();
    wait_for_thread(thread, nullptr);
    fThread = -1;
}

status_t PeriodicThread::SetInterval(bigtime_t interval)
{
    if (interval <= 0)
        return B_BAD_VALUE;
    {
        std::lock_guard<std::mutex> hold(fLock);
        fInterval = interval;
        fAnchor = fLastDeadline;
        fSinceAnchor = 0;
        fReplan = true;
    }
    fWake.notify_all();
    return B_OK;
}

bigtime_t PeriodicThread::Interval() const
{
    std::lock_guard<std::mutex> hold(fLock);
    return fInterval;
}

bool PeriodicThread::IsRunning() const
{
    std::lock_guard<std::mutex> hold(fLock);
    return fRunning && !fStopRequested;
}

bool PeriodicThread::CalledFromCallback() const
{
    thread_id thread = fThread.load();
    return thread >= 0 && find_thread(nullptr) == thread;
}

status_t PeriodicThread::ThreadEntry(void* data)
{
    static_cast<PeriodicThread*>(data)->Run();
    return B_OK;
}

void PeriodicThread::Run()
{
    std::unique_lock<std::mutex> hold(fLock);
    while (!fStopRequested) {
        bigtime_t deadline = nth_deadline(fAnchor, fSinceAnchor + 1, fInterval);
        if (!WaitForDeadline(hold, deadline))
            continue;
        fSinceAnchor++;
        fIndex++;
        fLastDeadline = deadline;
        Tick tick{fIndex, deadline};
        hold.unlock();
        fCallback(tick);
        hold.lock();
    }
    fRunning = false;
}

// True when the deadline has come; false when the thread has to stop or the
// schedule changed while it slept.
bool PeriodicThread::WaitForDeadline(std::unique_lock<std::mutex>& hold, bigtime_t deadline)
{
    while (!fStopRequested && !fReplan && system_time() < deadline) {
        if (deadline >= kNever)
            fWake.wait(hold);
        else
            fWake.wait_until(hold, to_steady(deadline));
    }
    if (fStopRequested)
        return false;
    if (fReplan) {
        fReplan = false;
        return false;
    }
    return true;
}
