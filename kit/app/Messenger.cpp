/*
 * Turns a pair of tokens into message deliveries, lock attempts and pointer lookups. The
 * registries are asked afresh on each call, so a messenger may be copied freely and may outlive
 * its target. The command overloads of SendMessage wrap the code in a BMessage and call the
 * message overloads. Those pass the target tokens, the reply tokens and the timeouts to
 * MessageDelivery, through Post when no reply is awaited and PostAndWait when one is.
 */
#include "Messenger.h"

#include "Handler.h"
#include "HandlerRegistry.h"
#include "Looper.h"
#include "LooperPort.h"
#include "LooperRegistry.h"
#include "MessageDelivery.h"

using tbx::HandlerRegistry;
using tbx::MessageDelivery;

namespace {

// The tokens a reply to `replyTo` goes to; -1 leaves the choice to the
// replier (the application).
void reply_tokens(const BHandler* replyTo, int32* looperToken, int32* handlerToken)
{
    *looperToken = -1;
    *handlerToken = -1;
    if (replyTo == nullptr)
        return;
    *handlerToken = replyTo->Token();
    *looperToken = HandlerRegistry::Default().LooperOf(*handlerToken);
}

}   // namespace

BMessenger::BMessenger() = default;

BMessenger::BMessenger(const BHandler* handler, const BLooper* looper, status_t* result)
{
    // The token members are assigned only where the checks succeed, so after an error both keep
    // their default of -1 and the messenger stays invalid.
    status_t status = B_OK;
    if (handler != nullptr) {
        int32 looperToken = HandlerRegistry::Default().LooperOf(handler->Token());
        if (looperToken < 0)
            status = B_BAD_HANDLER;
        else if (looper != nullptr && looper->Token() != looperToken)
            status = B_MISMATCHED_VALUES;
        else {
            fLooperToken = looperToken;
            fHandlerToken = handler->Token();
        }
    } else if (looper != nullptr) {
        fLooperToken = looper->Token();
    } else {
        status = B_BAD_VALUE;
    }
    if (result != nullptr)
        *result = status;
}

BMessenger BMessenger::FromTokens(int32 looperToken, int32 handlerToken)
{
    BMessenger messenger;
    messenger.fLooperToken = looperToken;
    // A handler token means nothing without its looper and is dropped with it: FromTokens(-1, 7)
    // equals a default-made messenger.
    messenger.fHandlerToken = looperToken >= 0 ? handlerToken : -1;
    return messenger;
}

bool BMessenger::IsValid() const
{
    // The answer is a snapshot: the target may go away right after it, so senders still have to
    // look at the status of the send.
    std::shared_ptr<tbx::LooperPort> port = tbx::LooperRegistry::Default().PortFor(fLooperToken);
    if (port == nullptr || port->IsClosed())
        return false;
    return fHandlerToken < 0 || HandlerRegistry::Default().LivesIn(fHandlerToken, fLooperToken);
}

BHandler* BMessenger::Target(BLooper** looper) const
{
    BLooper* targetLooper = BLooper::LooperForToken(fLooperToken);
    if (looper != nullptr)
        *looper = targetLooper;
    // A null result with *looper set stands for the preferred handler as well as for a handler
    // that is not found.
    if (targetLooper == nullptr || fHandlerToken < 0)
        return nullptr;
    return HandlerRegistry::Default().Find(fHandlerToken, fLooperToken);
}

bool BMessenger::LockTarget() const
{
    return LockTargetWithTimeout(B_INFINITE_TIMEOUT) == B_OK;
}

status_t BMessenger::LockTargetWithTimeout(bigtime_t timeout) const
{
    // The shared pointer keeps the port, and with it the lock, alive while this thread waits, even
    // when the looper goes away meanwhile.
    std::shared_ptr<tbx::LooperPort> port = tbx::LooperRegistry::Default().PortFor(fLooperToken);
    if (port == nullptr)
        return B_BAD_PORT_ID;
    status_t status = port->Lock().LockWithTimeout(timeout);
    // B_BAD_VALUE from the lock is reported like a port that was not found, so callers test one
    // code for both.
    return status == B_BAD_VALUE ? B_BAD_PORT_ID : status;
}

status_t BMessenger::SendMessage(uint32 command, BHandler* replyTo) const
{
    BMessage message(command);
    return SendMessage(&message, replyTo);
}

status_t BMessenger::SendMessage(BMessage* message, BHandler* replyTo, bigtime_t timeout) const
{
    if (message == nullptr)
        return B_BAD_VALUE;
    int32 replyLooper;
    int32 replyHandler;
    reply_tokens(replyTo, &replyLooper, &replyHandler);
    return MessageDelivery::Post(fLooperToken, fHandlerToken, *message,
        MessageDelivery::Outgoing(replyLooper, replyHandler), timeout);
}

status_t BMessenger::SendMessage(BMessage* message, BMessenger replyTo, bigtime_t timeout) const
{
    if (message == nullptr)
        return B_BAD_VALUE;
    // A default-made replyTo passes -1 for both tokens, just as a null handler does in the
    // overload above.
    return MessageDelivery::Post(fLooperToken, fHandlerToken, *message,
        MessageDelivery::Outgoing(replyTo.fLooperToken, replyTo.fHandlerToken), timeout);
}

status_t BMessenger::SendMessage(uint32 command, BMessage* reply) const
{
    BMessage message(command);
    return SendMessage(&message, reply);
}

status_t BMessenger::SendMessage(BMessage* message, BMessage* reply, bigtime_t deliveryTimeout,
    bigtime_t replyTimeout) const
{
    if (message == nullptr || reply == nullptr)
        return B_BAD_VALUE;
    // No reply tokens are named, because the answer comes back through `reply`.
    return MessageDelivery::PostAndWait(fLooperToken, fHandlerToken, *message,
        MessageDelivery::Outgoing(-1, -1), reply, deliveryTimeout, replyTimeout);
}

bool BMessenger::operator==(const BMessenger& other) const
{
    return fLooperToken == other.fLooperToken && fHandlerToken == other.fHandlerToken;
}
