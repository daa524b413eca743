/*
 * The destructor puts a substitute reply into the shared state unless an answer is there; Answer
 * drops it if another comes first.
 */
#include "ReplySlot.h"

#include "AppDefs.h"
#include "Message.h"

BReplySlot::BReplySlot(std::shared_ptr<tbx::ReplyState> replyState)
    : state(std::move(replyState))
{
}

BReplySlot::~BReplySlot()
{
    if (state->IsAnswered())
        return;
    auto reply = std::make_unique<BMessage>(B_NO_REPLY_MESSAGE);
    reply->DeliveryInfo().delivered = true;
    reply->DeliveryInfo().isReply = true;
    state->Answer(std::move(reply));
}
