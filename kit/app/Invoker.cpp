/*
 * Sends the message given to Invoke(), or else the owned model message, through fMessenger, with
 * replies directed to fReplyTo. InvokeNotify() calls the virtual Invoke() with fNotifyKind set, so
 * that an override can ask InvokeKind() what it is for. The kind is cleared again once Invoke()
 * returns.
 */
#include "Invoker.h"

#include "Handler.h"
#include "Looper.h"

BInvoker::BInvoker() = default;

BInvoker::BInvoker(BMessage* message, const BHandler* handler, const BLooper* looper)
    : fMessage(message)
{
    SetTarget(handler, looper);
}

BInvoker::BInvoker(BMessage* message, BMessenger target)
    : fMessage(message),
      fMessenger(target)
{
}

BInvoker::~BInvoker() = default;

status_t BInvoker::SetMessage(BMessage* message)
{
    // Resetting to the pointer already held would delete the message and keep its address.
    if (message != fMessage.get())
        fMessage.reset(message);
    return B_OK;
}

uint32 BInvoker::Command() const
{
    return fMessage != nullptr ? fMessage->what : 0;
}

status_t BInvoker::SetTarget(const BHandler* handler, const BLooper* looper)
{
    status_t status = B_OK;
    // Assigned whatever the status, so a failed call also drops the previous target.
    fMessenger = BMessenger(handler, looper, &status);
    return status;
}

status_t BInvoker::SetTarget(BMessenger messenger)
{
    fMessenger = messenger;
    return B_OK;
}

BHandler* BInvoker::Target(BLooper** looper) const
{
    return fMessenger.Target(looper);
}

status_t BInvoker::SetHandlerForReply(BHandler* handler)
{
    fReplyTo = handler;
    return B_OK;
}

status_t BInvoker::Invoke(BMessage* message)
{
    if (message == nullptr)
        message = fMessage.get();
    if (message == nullptr)
        return B_BAD_VALUE;
    return fMessenger.SendMessage(message, fReplyTo, fTimeout);
}

status_t BInvoker::InvokeNotify(BMessage* message, uint32 kind)
{
    // A nonzero kind doubles as the mark that a notification is under way, which stops an Invoke()
    // override from starting another.
    if (fNotifyKind != 0)
        return B_WOULD_BLOCK;
    BeginInvokeNotify(kind);
    status_t status = Invoke(message);
    EndInvokeNotify();
    return status;
}

status_t BInvoker::SetTimeout(bigtime_t timeout)
{
    fTimeout = timeout;
    return B_OK;
}

uint32 BInvoker::InvokeKind(bool* notify)
{
    // Tells a notification of kind B_CONTROL_INVOKED from a plain Invoke(), as both return the
    // same value.
    if (notify != nullptr)
        *notify = fNotifyKind != 0;
    return fNotifyKind != 0 ? fNotifyKind : B_CONTROL_INVOKED;
}

void BInvoker::BeginInvokeNotify(uint32 kind)
{
    fNotifyKind = kind;
}

void BInvoker::EndInvokeNotify()
{
    fNotifyKind = 0;
}
