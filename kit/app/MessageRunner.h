#pragma once
// Sends a message to a target at a fixed interval, `count` times or (with a
// negative count) until deleted. The n-th message is due at start + n *
// interval, so late wake-ups do not add up to drift; a tick that finds the
// target's queue full is skipped and does not count. Deleting the runner
// stops it: no message is sent once the destructor has returned. An
// interval too long for the clock to count (B_INFINITE_TIMEOUT) never
// comes due.
//
// All runners share one timer thread.

#include "Message.h"
#include "Messenger.h"

class BMessageRunner {
public:
    BMessageRunner(BMessenger target, const BMessage* message, bigtime_t interval,
        int32 count = -1);
    // Replies to the sent messages go to replyTo.
    BMessageRunner(BMessenger target, const BMessage* message, bigtime_t interval, int32 count,
        BMessenger replyTo);
    BMessageRunner(BMessenger target, const BMessage& message, bigtime_t interval,
        int32 count = -1);
    virtual ~BMessageRunner();
    BMessageRunner(const BMessageRunner&) = delete;
    BMessageRunner& operator=(const BMessageRunner&) = delete;

    // B_BAD_VALUE for a missing message, an interval not above 0 or a count
    // of 0; B_BAD_PORT_ID for a target that cannot be reached.
    [[nodiscard]] status_t InitCheck() const { return fStatus; }

    // A new interval starts a new schedule: the next message comes one new
    // interval from now.
    status_t SetInterval(bigtime_t interval);
    // The number of messages still to send (negative: endless); a runner
    // that had sent all of its messages starts again, one interval from now.
    status_t SetCount(int32 count);
    // The interval and the number of messages still to send.
    [[nodiscard]] status_t GetInfo(bigtime_t* interval, int32* count) const;

private:
    void Start(BMessenger target, const BMessage* message, bigtime_t interval, int32 count,
        BMessenger replyTo);

    int32 fId = -1;
    status_t fStatus = B_NO_INIT;
};
