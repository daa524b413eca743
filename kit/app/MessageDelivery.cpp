/*
 * Turns a looper token into a port, checks the handler token against that looper, and posts a copy
 * of the message with its own delivery record. Post returns once the port has taken or refused the
 * copy. PostAndWait also attaches a reply slot and then blocks on the state behind it, while
 * Outgoing prepares the record for posts whose replies go to a looper.
 */
#include "MessageDelivery.h"

#include "HandlerRegistry.h"
#include "LooperPort.h"
#include "LooperRegistry.h"
#include "ReplySlot.h"
#include "ReplyState.h"

namespace tbx {

namespace {

// A negative handler token names no handler and skips the handler check. The shared pointer keeps
// the port object alive between this lookup and the caller's Post, even if the looper goes away
// meanwhile.
status_t find_target(int32 looperToken, int32 handlerToken, std::shared_ptr<LooperPort>* port)
{
    *port = LooperRegistry::Default().PortFor(looperToken);
    if (*port == nullptr || (*port)->IsClosed())
        return B_BAD_PORT_ID;
    if (handlerToken >= 0 && !HandlerRegistry::Default().LivesIn(handlerToken, looperToken)) {
        // A looper being deleted detaches its handlers after closing its
        // port; the looper's absence is the better answer then.
        return (*port)->IsClosed() ? B_BAD_PORT_ID : B_BAD_HANDLER;
    }
    return B_OK;
}

std::unique_ptr<BMessage> copy_for_delivery(const BMessage& message,
    const BMessage::Delivery& delivery)
{
    auto copy = std::make_unique<BMessage>(message);
    copy->DeliveryInfo() = delivery;
    // Set after the record is assigned, because that assignment would overwrite it.
    copy->DeliveryInfo().delivered = true;
    return copy;
}

}   // namespace

BMessage::Delivery MessageDelivery::Outgoing(int32 replyLooperToken, int32 replyHandlerToken)
{
    BMessage::Delivery delivery;
    if (replyLooperToken < 0) {
        replyLooperToken = LooperRegistry::Default().ApplicationToken();
        replyHandlerToken = -1;
    }
    delivery.replyLooperToken = replyLooperToken;
    // The application token can be negative too, and then the handler token is cleared with it, so
    // a handler is never named without a looper.
    delivery.replyHandlerToken = replyLooperToken >= 0 ? replyHandlerToken : -1;
    return delivery;
}

status_t MessageDelivery::Post(int32 looperToken, int32 handlerToken, const BMessage& message,
    const BMessage::Delivery& delivery, bigtime_t roomTimeout)
{
    std::shared_ptr<LooperPort> port;
    status_t status = find_target(looperToken, handlerToken, &port);
    if (status != B_OK)
        return status;
    return port->Post({copy_for_delivery(message, delivery), handlerToken}, roomTimeout);
}

status_t MessageDelivery::PostAndWait(int32 looperToken, int32 handlerToken,
    const BMessage& message, BMessage::Delivery delivery, BMessage* reply,
    bigtime_t roomTimeout, bigtime_t replyTimeout)
{
    if (reply == nullptr)
        return B_BAD_VALUE;
    std::shared_ptr<LooperPort> port;
    status_t status = find_target(looperToken, handlerToken, &port);
    if (status != B_OK)
        return status;
    // Waiting here would block the very thread that has to handle the message and answer it.
    if (port->Thread() == find_thread(nullptr))
        return B_MESSAGE_TO_SELF;

    // The answer goes into the slot, not to a return address.
    delivery.replyLooperToken = -1;
    delivery.replyHandlerToken = -1;
    auto state = std::make_shared<ReplyState>();
    delivery.replySlot = std::make_shared<BReplySlot>(state);
    status = port->Post({copy_for_delivery(message, delivery), handlerToken}, roomTimeout);
    // The posted copy has its own reference to the slot; this function keeps just the state, so it
    // does not hold the slot open while it waits.
    delivery.replySlot.reset();
    if (status != B_OK)
        return status;

    std::unique_ptr<BMessage> answer;
    status = state->Wait(replyTimeout, &answer);
    // B_OK without an answer leaves `*reply` untouched and is still returned as B_OK.
    if (status == B_OK && answer != nullptr) {
        *reply = *answer;
        reply->DeliveryInfo() = answer->DeliveryInfo();
    }
    return status;
}

}   // namespace tbx
