#pragma once
// The recursive lock of a looper. It lives in the looper's shared port, not
// in the looper, so that a thread blocked on it while the looper is deleted
// wakes up and is told so instead of touching freed memory.

#include <condition_variable>
#include <mutex>

#include "OS.h"
#include "SupportDefs.h"

namespace tbx {

class LooperLock {
public:
    // False when the looper is gone.
    [[nodiscard]] bool Lock();
    // B_OK, B_TIMED_OUT, or B_BAD_VALUE when the looper is gone. A negative
    // timeout or B_INFINITE_TIMEOUT waits for as long as it takes.
    [[nodiscard]] status_t LockWithTimeout(bigtime_t timeout);
    // For the looper's own thread: like Lock(), but gives up (false) as soon
    // as the looper is asked to quit, so that a thread quitting the looper
    // while holding the lock can wait for the loop to end.
    bool LockUnlessQuitting();
    void Unlock();

    bool IsLockedByCaller() const;
    int32 CountLocks() const;
    thread_id Owner() const;   // B_ERROR when unlocked

    // Releases every level the caller holds and answers how many there were;
    // Restore() takes them again. For loops that wait inside a handler.
    int32 ReleaseAll();
    bool Restore(int32 count);
    // Restore() that gives up (false, nothing taken) once the looper is
    // asked to quit while another thread holds the lock: the thread quitting
    // it holds the lock while it waits for the loop to end.
    bool RestoreUnlessQuitting(int32 count);

    void RequestQuit();
    // The looper is gone: waiters wake and fail, nobody locks it again.
    void Kill();

private:
    bool Available() const { return fCount == 0; }
    void Take(thread_id self);

    mutable std::mutex fMutex;
    std::condition_variable fReleased;
    thread_id fOwner = B_ERROR;
    int32 fCount = 0;
    bool fQuitting = false;
    bool fDead = false;
};

}   // namespace tbx
