#pragma once
// Holds the lock of a looper, a bitmap or any object with `bool Lock()` and
// `void Unlock()` for a scope, and releases it on every way out. Whether the
// lock was taken must be looked at: a looper that is gone, or a null
// target, is not locked, and the scope must then leave its data alone.
//
//     if (ScopedLock hold(window); hold) { ... }
//     ScopedLock hold(looper, 100000);   // LockWithTimeout for loopers
//     auto hold = lock_target(messenger);   // the looper a messenger targets
//
// The holder is not copyable; moving it hands the held lock on.

#include <mutex>
#include <utility>

#include "Errors.h"
#include "SupportDefs.h"

template <class Lockable>
class [[nodiscard]] ScopedLock {
public:
    explicit ScopedLock(Lockable* target)
        : fTarget(target != nullptr && target->Lock() ? target : nullptr)
    {
    }
    explicit ScopedLock(Lockable& target) : ScopedLock(&target) {}
    // For targets with LockWithTimeout (loopers): locked when it answers
    // B_OK; Status() tells why not.
    ScopedLock(Lockable* target, bigtime_t timeout)
    {
        if (target == nullptr)
            return;
        fStatus = target->LockWithTimeout(timeout);
        if (fStatus == B_OK)
            fTarget = target;
    }
    // Takes over a lock the caller already holds (or nothing, for null).
    ScopedLock(Lockable* target, std::adopt_lock_t) : fTarget(target) {}
    ~ScopedLock() { Unlock(); }
    // A holder that holds nothing, for a lock refused with `status`.
    static ScopedLock Refused(status_t status)
    {
        ScopedLock none(static_cast<Lockable*>(nullptr), std::adopt_lock);
        none.fStatus = status;
        return none;
    }

    ScopedLock(const ScopedLock&) = delete;
    ScopedLock& operator=(const ScopedLock&) = delete;
    ScopedLock(ScopedLock&& other) noexcept
        : fTarget(std::exchange(other.fTarget, nullptr)), fStatus(other.fStatus)
    {
    }
    ScopedLock& operator=(ScopedLock&&) = delete;

    bool IsLocked() const { return fTarget != nullptr; }
    explicit operator bool() const { return IsLocked(); }
    // B_OK while locked; the timed lock's answer otherwise (B_BAD_VALUE for
    // a null target or one that refused the lock).
    status_t Status() const { return fTarget != nullptr ? B_OK : fStatus; }

    // Releases the lock before the scope ends; nothing when not held.
    void Unlock()
    {
        if (fTarget != nullptr)
            std::exchange(fTarget, nullptr)->Unlock();
    }

private:
    Lockable* fTarget = nullptr;
    status_t fStatus = B_BAD_VALUE;
};

template <class Lockable>
ScopedLock(Lockable*) -> ScopedLock<Lockable>;
template <class Lockable>
ScopedLock(Lockable&) -> ScopedLock<Lockable>;
template <class Lockable>
ScopedLock(Lockable*, bigtime_t) -> ScopedLock<Lockable>;
