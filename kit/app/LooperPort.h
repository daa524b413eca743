#pragma once
// The part of a looper that senders reach: its queue and its lock. Shared
// (reference counted) between the looper and everyone posting to it, so a
// sender racing with the looper's deletion finds a closed port, never freed
// memory.

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

#include "LooperLock.h"
#include "Message.h"
#include "OS.h"

class BLooper;

namespace tbx {

class LooperPort {
public:
    struct Entry {
        std::unique_ptr<BMessage> message;
        int32 handlerToken;   // -1: the preferred handler
    };

    LooperPort(BLooper* owner, int32 capacity);

    // Never blocks unless roomTimeout is positive (or infinite): a full queue
    // answers B_WOULD_BLOCK at once, or B_TIMED_OUT when no room came in time.
    // A closed port answers B_BAD_PORT_ID. The entry is consumed either way.
    status_t Post(Entry entry, bigtime_t roomTimeout = -1);

    // The loop side. Waits until messages are queued and swaps them all into
    // `batch`; false (with an empty batch) once the looper is asked to quit.
    bool TakeBatch(std::vector<Entry>& batch);
    // Like TakeBatch, but waits at most `timeout` and never for a quit.
    void TakeBatchWithin(bigtime_t timeout, std::vector<Entry>& batch);
    // The batch's messages no longer count as busy. Batches are taken only
    // between SetRunning(true) and SetRunning(false).
    void BatchDone(size_t count);

    void RequestQuit();
    bool IsQuitRequested() const;

    // While running, queued messages count towards the program being busy.
    void SetRunning(bool running);
    // Refuses all later posts and hands back what was still queued.
    std::vector<Entry> Close();
    bool IsClosed() const;

    int32 CountQueued() const;
    // Null once closed.
    BLooper* Owner() const;
    void SetThread(thread_id thread);
    thread_id Thread() const;

    LooperLock& Lock() { return fLock; }

    // Message runners aimed at this looper are served by the loop's own
    // thread, not by a timer thread that would wake it: the loop's wait also
    // ends at the earliest runner's deadline, and the loop then has the
    // runners post what is due (MessageRunnerTimer::FireFor), without this
    // port's lock. Set by the runners' timer, under its own lock;
    // TimePoint::max() when no runner is due.
    // A port serves its runners only while its loop runs; before and after,
    // the timer's thread posts for them.
    using TimePoint = std::chrono::steady_clock::time_point;
    void SetTimerDeadline(TimePoint deadline);
    bool ServesTimers() const;

private:
    bool HasRoom() const { return static_cast<int32>(fQueue.size()) < fCapacity; }
    // Waits until messages are queued, a quit is asked for or `limit` has
    // come, firing the runners whenever they are due meanwhile.
    void WaitForWork(std::unique_lock<std::mutex>& hold, TimePoint limit);
    // After the loop stopped serving: the timer's thread takes over.
    void HandTimersBack(bool hadTimers);

    mutable std::mutex fMutex;
    std::condition_variable fPosted;
    std::condition_variable fRoom;
    std::vector<Entry> fQueue;
    const int32 fCapacity;
    int32 fRoomWaiters = 0;
    BLooper* fOwner;
    thread_id fThread = B_ERROR;
    bool fRunning = false;
    bool fQuitRequested = false;
    bool fClosed = false;
    TimePoint fTimerDeadline = TimePoint::max();
    LooperLock fLock;
};

}   // namespace tbx
