#pragma once
// The scoped lock of the looper a messenger targets. Through the messenger
// the lock is safe to ask for even when the looper may be gone: the holder
// is then empty, and Status() says why (B_BAD_PORT_ID for a looper that is
// gone, B_TIMED_OUT).

#include "Looper.h"
#include "Messenger.h"
#include "ScopedLock.h"

inline ScopedLock<BLooper> lock_target(const BMessenger& messenger,
    bigtime_t timeout = B_INFINITE_TIMEOUT)
{
    const status_t status = messenger.LockTargetWithTimeout(timeout);
    if (status != B_OK)
        return ScopedLock<BLooper>::Refused(status);
    BLooper* looper = nullptr;
    messenger.Target(&looper);
    return ScopedLock<BLooper>(looper, std::adopt_lock);
}
