#pragma once
// Holds a thread until another thread gives an answer (a modal alert's
// button). A looper's own thread goes on dispatching its messages while it
// waits: its window keeps drawing, its runners keep arriving, and other
// threads may lock it, since its lock is given up for the wait. Any other
// thread simply sleeps.
//
// One waiter, one Finish(); both sides may hold the object through a
// shared_ptr, so either may be gone first.

#include <condition_variable>
#include <mutex>

#include "Messenger.h"
#include "SupportDefs.h"

class ModalWait {
public:
    ModalWait() = default;
    ModalWait(const ModalWait&) = delete;
    ModalWait& operator=(const ModalWait&) = delete;

    // Returns B_OK once Finish() was called (at once when it was already),
    // B_CANCELED when the waiting thread's looper is quitting meanwhile.
    status_t Wait();
    // From any thread; wakes the waiter.
    void Finish();
    bool IsFinished() const;

private:
    status_t WaitInLooper(class BLooper* looper);
    void WaitPlain();

    mutable std::mutex fMutex;
    std::condition_variable fFinishedChanged;
    bool fFinished = false;
    BMessenger fWake;   // the waiting looper's wake-up handler, while it waits
};
