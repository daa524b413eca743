/*
 * Ties one entry of the shared timer to the lifetime of an object. The constructors lead into
 * Start, which checks the arguments, registers with MessageRunnerTimer and keeps the id it gets
 * back. Later calls pass that id on, but first return the stored status if nothing was registered.
 */
#include "MessageRunner.h"

#include "MessageRunnerTimer.h"

using tbx::MessageRunnerTimer;

BMessageRunner::BMessageRunner(BMessenger target, const BMessage* message, bigtime_t interval,
    int32 count)
{
    Start(target, message, interval, count, BMessenger());
}

BMessageRunner::BMessageRunner(BMessenger target, const BMessage* message, bigtime_t interval,
    int32 count, BMessenger replyTo)
{
    Start(target, message, interval, count, replyTo);
}

BMessageRunner::BMessageRunner(BMessenger target, const BMessage& message, bigtime_t interval,
    int32 count)
{
    Start(target, &message, interval, count, BMessenger());
}

BMessageRunner::~BMessageRunner()
{
    // The id is still -1 when Start refused the arguments, and then there is nothing to remove.
    if (fId >= 0)
        MessageRunnerTimer::Default().Remove(fId);
}

void BMessageRunner::Start(BMessenger target, const BMessage* message, bigtime_t interval,
    int32 count, BMessenger replyTo)
{
    if (message == nullptr || interval <= 0 || count == 0) {
        fStatus = B_BAD_VALUE;
        return;
    }
    if (!target.IsValid()) {
        fStatus = B_BAD_PORT_ID;
        return;
    }
    fId = MessageRunnerTimer::Default().Add(target, *message, replyTo, interval, count);
    fStatus = B_OK;
}

status_t BMessageRunner::SetInterval(bigtime_t interval)
{
    if (fStatus != B_OK)
        return fStatus;
    return MessageRunnerTimer::Default().SetInterval(fId, interval);
}

status_t BMessageRunner::SetCount(int32 count)
{
    // Unlike Start, this lets a count of 0 through: the entry stays registered but sends nothing
    // until a later count revives it.
    if (fStatus != B_OK)
        return fStatus;
    return MessageRunnerTimer::Default().SetCount(fId, count);
}

status_t BMessageRunner::GetInfo(bigtime_t* interval, int32* count) const
{
    if (fStatus != B_OK)
        return fStatus;
    return MessageRunnerTimer::Default().GetInfo(fId, interval, count);
}
