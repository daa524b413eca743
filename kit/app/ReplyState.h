#pragma once
// Where a synchronous sender waits for its reply. The sender holds it, and so
// does the ticket (BReplySlot) that travels with the message; the first
// answer wins.

#include <condition_variable>
#include <memory>
#include <mutex>

#include "SupportDefs.h"

class BMessage;

namespace tbx {

class ReplyState {
public:
    // False (and the reply is dropped) when an answer was already given.
    bool Answer(std::unique_ptr<BMessage> reply);
    bool IsAnswered() const;
    // B_OK with the reply moved out, or B_TIMED_OUT.
    [[nodiscard]] status_t Wait(bigtime_t timeout, std::unique_ptr<BMessage>* reply);

private:
    mutable std::mutex fMutex;
    std::condition_variable fAnswered;
    bool fIsAnswered = false;
    std::unique_ptr<BMessage> fReply;
};

}   // namespace tbx
