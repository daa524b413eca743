/*
 * Implements a recursive lock out of an owner, a depth count and two flags, all guarded by a
 * short-held mutex. Threads that find the lock taken sleep on one condition variable, which is
 * signalled when the count reaches zero, when a quit is requested and when the lock is killed.
 * Every wait therefore tests its flags again after waking. ReleaseAll and the two restore calls
 * form a pair around a wait inside a handler.
 */
#include "LooperLock.h"

#include <cassert>
#include <chrono>

#include "Timeouts.h"

namespace tbx {

void LooperLock::Take(thread_id self)
{
    fOwner = self;
    fCount = 1;
}

bool LooperLock::Lock()
{
    return LockWithTimeout(B_INFINITE_TIMEOUT) == B_OK;
}

status_t LooperLock::LockWithTimeout(bigtime_t timeout)
{
    thread_id self = find_thread(nullptr);
    std::unique_lock<std::mutex> hold(fMutex);
    if (fDead)
        return B_BAD_VALUE;
    if (fCount > 0 && fOwner == self) {
        fCount++;
        return B_OK;
    }
    auto ready = [this] { return fDead || Available(); };
    if (waits_forever(timeout))
        fReleased.wait(hold, ready);
    else if (!fReleased.wait_until(hold, deadline_after(timeout), ready))
        return B_TIMED_OUT;
    // Kill() also zeroes the count, so a wake-up may come from a free lock or a dead one; this
    // test must come before Take().
    if (fDead)
        return B_BAD_VALUE;
    Take(self);
    return B_OK;
}

bool LooperLock::LockUnlessQuitting()
{
    thread_id self = find_thread(nullptr);
    std::unique_lock<std::mutex> hold(fMutex);
    // Unlike LockWithTimeout(), this refuses even a thread that already holds the lock once a quit
    // is requested.
    if (fDead || fQuitting)
        return false;
    if (fCount > 0 && fOwner == self) {
        fCount++;
        return true;
    }
    fReleased.wait(hold, [this] { return fDead || fQuitting || Available(); });
    if (fDead || fQuitting)
        return false;
    Take(self);
    return true;
}

void LooperLock::Unlock()
{
    std::lock_guard<std::mutex> hold(fMutex);
    assert(fCount > 0 && fOwner == find_thread(nullptr) && "unlocking a looper the caller does not hold");
    if (fCount == 0 || fOwner != find_thread(nullptr))
        return;
    if (--fCount == 0) {
        fOwner = B_ERROR;
        fReleased.notify_all();
    }
}

bool LooperLock::IsLockedByCaller() const
{
    std::lock_guard<std::mutex> hold(fMutex);
    return fCount > 0 && fOwner == find_thread(nullptr);
}

int32 LooperLock::CountLocks() const
{
    std::lock_guard<std::mutex> hold(fMutex);
    return fCount;
}

thread_id LooperLock::Owner() const
{
    std::lock_guard<std::mutex> hold(fMutex);
    return fCount > 0 ? fOwner : B_ERROR;
}

int32 LooperLock::ReleaseAll()
{
    std::lock_guard<std::mutex> hold(fMutex);
    if (fCount == 0 || fOwner != find_thread(nullptr))
        return 0;
    int32 count = fCount;
    fCount = 0;
    fOwner = B_ERROR;
    fReleased.notify_all();
    return count;
}

bool LooperLock::Restore(int32 count)
{
    if (count <= 0)
        return true;
    // Lock() takes one level and the rest are added here: a count of 3 gives 1 + 2.
    if (!Lock())
        return false;
    std::lock_guard<std::mutex> hold(fMutex);
    fCount += count - 1;
    return true;
}

bool LooperLock::RestoreUnlessQuitting(int32 count)
{
    if (count <= 0)
        return true;
    thread_id self = find_thread(nullptr);
    std::unique_lock<std::mutex> hold(fMutex);
    if (fCount > 0 && fOwner == self) {
        fCount += count;
        return true;
    }
    fReleased.wait(hold, [this] { return fDead || fQuitting || Available(); });
    // A quit request alone does not fail this call: if the lock is free, it is still taken, unlike
    // in LockUnlessQuitting().
    if (fDead || !Available())
        return false;
    fOwner = self;
    fCount = count;
    return true;
}

void LooperLock::RequestQuit()
{
    std::lock_guard<std::mutex> hold(fMutex);
    fQuitting = true;
    fReleased.notify_all();
}

void LooperLock::Kill()
{
    std::lock_guard<std::mutex> hold(fMutex);
    fDead = true;
    // The count is dropped whoever holds the lock, so a former holder no longer counts as owner.
    fCount = 0;
    fOwner = B_ERROR;
    fReleased.notify_all();
}

}   // namespace tbx
