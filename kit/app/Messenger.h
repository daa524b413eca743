#pragma once
// Sends messages to a handler (or the preferred handler of a looper) in this
// process. A messenger refers to its target by tokens, never by pointer, so a
// messenger whose target is gone is merely invalid: sending answers
// B_BAD_PORT_ID (looper gone) or B_BAD_HANDLER (handler gone).
//
// A delivery timeout of -1 (the default) or 0 never waits: a full queue
// answers B_WOULD_BLOCK, as BLooper::PostMessage does. A positive timeout
// (or B_INFINITE_TIMEOUT) waits that long for room, then B_TIMED_OUT. A reply
// timeout of -1 waits for the reply as long as it takes.

#include "Message.h"
#include "SupportDefs.h"

class BHandler;
class BLooper;

class BMessenger {
public:
    BMessenger();
    // The target is the handler (in its looper) or, with a null handler, the
    // looper's preferred handler. Without a looper the target is invalid and
    // `result` (when given) says why.
    BMessenger(const BHandler* handler, const BLooper* looper = nullptr, status_t* result = nullptr);
    BMessenger(const BMessenger& other) = default;
    BMessenger& operator=(const BMessenger& other) = default;

    bool IsValid() const;
    bool IsTargetLocal() const { return true; }
    BHandler* Target(BLooper** looper) const;   // only meaningful while the looper is locked
    [[nodiscard]] bool LockTarget() const;
    [[nodiscard]] status_t LockTargetWithTimeout(bigtime_t timeout) const;

    // Posts a copy of the message. The reply, if any, goes to replyTo (or to
    // the application when none is given).
    status_t SendMessage(uint32 command, BHandler* replyTo = nullptr) const;
    status_t SendMessage(BMessage* message, BHandler* replyTo = nullptr,
        bigtime_t timeout = -1) const;
    status_t SendMessage(BMessage* message, BMessenger replyTo, bigtime_t timeout = -1) const;
    // Waits for the reply. A target that deletes the message unanswered sends
    // B_NO_REPLY_MESSAGE; a target in the calling thread answers B_MESSAGE_TO_SELF.
    [[nodiscard]] status_t SendMessage(uint32 command, BMessage* reply) const;
    [[nodiscard]] status_t SendMessage(BMessage* message, BMessage* reply, bigtime_t deliveryTimeout = -1,
        bigtime_t replyTimeout = -1) const;

    bool operator==(const BMessenger& other) const;
    bool operator!=(const BMessenger& other) const { return !(*this == other); }

    // For the platform layer: the tokens that name the target.
    int32 LooperToken() const { return fLooperToken; }
    int32 HandlerToken() const { return fHandlerToken; }
    static BMessenger FromTokens(int32 looperToken, int32 handlerToken);

private:
    int32 fLooperToken = -1;
    int32 fHandlerToken = -1;   // -1: the looper's preferred handler
};
