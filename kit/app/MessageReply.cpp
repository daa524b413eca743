// Replies: a synchronous sender waits in the message's reply slot; any other
// reply is posted to the return address the sender gave.

#include "Handler.h"
#include "HandlerRegistry.h"
#include "Message.h"
#include "MessageDelivery.h"
#include "ReplySlot.h"
#include "ReplyState.h"

using tbx::MessageDelivery;

namespace {

// The return address of a message that was answered synchronously: no
// looper has this token, so nothing else can be sent back that way.
constexpr int32 kAnsweredToken = -2;

// Gives the waiting sender its reply; from then on the message no longer
// waits, and a second reply is refused.
status_t answer_waiting_sender(BMessage::Delivery& mine, std::unique_ptr<BMessage> answer)
{
    std::shared_ptr<BReplySlot> slot = std::move(mine.replySlot);
    mine.replyLooperToken = kAnsweredToken;
    mine.replyHandlerToken = -1;
    return slot->state->Answer(std::move(answer)) ? B_OK : B_DUPLICATE_REPLY;
}

// How a reply to `original` travels: marked as a reply, naming the message it
// answers, with replies to it going to `replyTo`.
BMessage::Delivery reply_delivery(const BMessage& original, const BHandler* replyTo)
{
    int32 replyHandler = replyTo != nullptr ? replyTo->Token() : -1;
    int32 replyLooper = replyTo != nullptr
        ? tbx::HandlerRegistry::Default().LooperOf(replyHandler) : -1;
    BMessage::Delivery delivery = MessageDelivery::Outgoing(replyLooper, replyHandler);
    delivery.delivered = true;
    delivery.isReply = true;
    auto previous = std::make_shared<BMessage>(original);
    // The copy must not hold the reply slot: the slot's state keeps the
    // reply, which keeps this copy.
    previous->DeliveryInfo() = BMessage::Delivery();
    previous->DeliveryInfo().delivered = original.WasDelivered();
    delivery.previous = std::move(previous);
    return delivery;
}

std::unique_ptr<BMessage> make_answer(const BMessage& reply, const BMessage::Delivery& delivery)
{
    auto answer = std::make_unique<BMessage>(reply);
    answer->DeliveryInfo() = delivery;
    return answer;
}

}   // namespace

status_t BMessage::SendReply(uint32 command, BHandler* replyTo)
{
    BMessage reply(command);
    return SendReply(&reply, replyTo);
}

status_t BMessage::SendReply(BMessage* reply, BHandler* replyTo, bigtime_t timeout)
{
    if (reply == nullptr)
        return B_BAD_VALUE;
    BMessage::Delivery delivery = reply_delivery(*this, replyTo);
    Delivery& mine = DeliveryInfo();
    if (mine.replySlot != nullptr)
        return answer_waiting_sender(mine, make_answer(*reply, delivery));
    if (mine.replyLooperToken == kAnsweredToken)
        return B_DUPLICATE_REPLY;
    return MessageDelivery::Post(mine.replyLooperToken, mine.replyHandlerToken, *reply,
        delivery, timeout);
}

status_t BMessage::SendReply(BMessage* reply, BMessage* replyToReply, bigtime_t sendTimeout,
    bigtime_t replyTimeout)
{
    if (reply == nullptr || replyToReply == nullptr)
        return B_BAD_VALUE;
    BMessage::Delivery delivery = reply_delivery(*this, nullptr);
    Delivery& mine = DeliveryInfo();
    if (mine.replyLooperToken == kAnsweredToken && mine.replySlot == nullptr)
        return B_DUPLICATE_REPLY;
    if (mine.replySlot == nullptr) {
        return MessageDelivery::PostAndWait(mine.replyLooperToken, mine.replyHandlerToken,
            *reply, delivery, replyToReply, sendTimeout, replyTimeout);
    }

    // The waiting sender gets a reply that it can answer in turn.
    auto state = std::make_shared<tbx::ReplyState>();
    delivery.replySlot = std::make_shared<BReplySlot>(state);
    std::unique_ptr<BMessage> answer = make_answer(*reply, delivery);
    delivery.replySlot.reset();
    status_t status = answer_waiting_sender(mine, std::move(answer));
    if (status != B_OK)
        return status;

    std::unique_ptr<BMessage> back;
    status = state->Wait(replyTimeout, &back);
    if (status == B_OK && back != nullptr) {
        *replyToReply = *back;
        replyToReply->DeliveryInfo() = back->DeliveryInfo();
    }
    return status;
}
