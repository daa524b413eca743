#pragma once
// A named thread that calls a callback at evenly spaced absolute deadlines.
//
// Contract:
// - Start() takes the time base t0 = system_time() at the call; the callback
//   runs at t0 + interval, t0 + 2 * interval, ... Deadlines are computed from
//   the time base and a count, never from the moment the thread woke, so time
//   spent in the callback or in waking up never accumulates into drift.
// - A thread that fell behind (a callback overran, the system was busy) calls
//   the callback for each missed deadline back to back until it has caught
//   up: every deadline gets exactly one call, in order.
// - SetInterval() may be called from any thread, the callback included. The
//   next deadline becomes the last deadline that was served (t0 if none) plus
//   the new interval; the later ones follow at the new spacing. A sleeping
//   thread re-plans at once, so shortening a long interval takes effect
//   without waiting for the old deadline.
// - A deadline too far ahead for the clock to count (an interval such as
//   B_INFINITE_TIMEOUT) never comes: the thread sleeps until SetInterval()
//   or Stop().
// - Start() on a running thread stops it first and begins with a fresh time
//   base.
// - Stop() wakes a sleeping thread at once, lets a running callback finish
//   (it is never cut short), joins the thread and returns; no callback starts
//   after it returned. It is idempotent.
// - Stop() called from inside the callback only asks the thread to end once
//   the callback returns, and returns at once (a thread cannot join itself);
//   the next Stop() or Start() from another thread, or the destructor, joins
//   it. Start() from inside the callback answers B_NOT_ALLOWED.
// - The destructor stops. Destroying the object from its own callback is a
//   programmer error.

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>

#include "OS.h"

class PeriodicThread {
public:
    struct Tick {
        int64 index;          // 1 for the first deadline after Start()
        bigtime_t deadline;   // the system_time() this call was due at
    };
    using Callback = std::function<void(const Tick& tick)>;

    PeriodicThread(const char* name, int32 priority, bigtime_t interval, Callback callback);
    ~PeriodicThread();
    PeriodicThread(const PeriodicThread&) = delete;
    PeriodicThread& operator=(const PeriodicThread&) = delete;

    // B_BAD_VALUE for an interval that is not positive, or the spawn error.
    [[nodiscard]] status_t Start();
    void Stop();
    // B_BAD_VALUE (and no change) for an interval that is not positive.
    [[nodiscard]] status_t SetInterval(bigtime_t interval);
    bigtime_t Interval() const;
    bool IsRunning() const;
    // The running thread's id, or a negative value when there is none.
    thread_id Thread() const { return fThread.load(); }

private:
    static status_t ThreadEntry(void* data);
    void Run();
    bool WaitForDeadline(std::unique_lock<std::mutex>& hold, bigtime_t deadline);
    bool CalledFromCallback() const;
    void StopAndJoin();

    const std::string fName;
    const int32 fPriority;
    const Callback fCallback;

    std::mutex fControlLock;    // serialises Start and Stop
    mutable std::mutex fLock;   // guards the schedule below
    std::condition_variable fWake;
    bigtime_t fInterval;
    bigtime_t fAnchor = 0;       // time base of the current spacing
    int64 fSinceAnchor = 0;      // deadlines served since fAnchor
    int64 fIndex = 0;
    bigtime_t fLastDeadline = 0;
    bool fStopRequested = false;
    bool fReplan = false;
    bool fRunning = false;
    std::atomic<thread_id> fThread{-1};
};
