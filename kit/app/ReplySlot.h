#pragma once
// The ticket a synchronously sent message carries to its target. When the
// last message holding it goes away unanswered, the waiting sender receives
// B_NO_REPLY_MESSAGE, so it never waits for a reply that cannot come.

#include <memory>

#include "ReplyState.h"

struct BReplySlot {
    explicit BReplySlot(std::shared_ptr<tbx::ReplyState> state);
    ~BReplySlot();
    BReplySlot(const BReplySlot&) = delete;
    BReplySlot& operator=(const BReplySlot&) = delete;

    const std::shared_ptr<tbx::ReplyState> state;
};
