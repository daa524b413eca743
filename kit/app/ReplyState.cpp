/*
 * Hands one reply from thread to thread: Answer stores it under fMutex and signals, Wait sleeps
 * until then and moves it out.
 */
#include "ReplyState.h"

#include "Message.h"
#include "Timeouts.h"

namespace tbx {

bool ReplyState::Answer(std::unique_ptr<BMessage> reply)
{
    std::lock_guard<std::mutex> hold(fMutex);
    if (fIsAnswered)
        return false;
    fIsAnswered = true;
    fReply = std::move(reply);
    fAnswered.notify_all();
    return true;
}

bool ReplyState::IsAnswered() const
{
    std::lock_guard<std::mutex> hold(fMutex);
    return fIsAnswered;
}

status_t ReplyState::Wait(bigtime_t timeout, std::unique_ptr<BMessage>* reply)
{
    std::unique_lock<std::mutex> hold(fMutex);
    // The flag stays set once the reply has been moved out, so a second Wait returns B_OK with a
    // null reply.
    auto answered = [this] { return fIsAnswered; };
    if (waits_forever(timeout))
        fAnswered.wait(hold, answered);
    else if (!fAnswered.wait_until(hold, deadline_after(timeout), answered))
        return B_TIMED_OUT;
    *reply = std::move(fReply);
    return B_OK;
}

}   // namespace tbx
