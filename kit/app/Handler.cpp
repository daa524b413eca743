#include "Handler.h"

#include "HandlerRegistry.h"
#include "Looper.h"
#include "LooperPort.h"
#include "LooperRegistry.h"
#include "ScopedLock.h"

using tbx::HandlerRegistry;

BHandler::BHandler(const char* name)
    : fToken(HandlerRegistry::Default().Register(this))
{
    SetName(name);
}

BHandler::~BHandler()
{
    // A looper detaches itself (and its other handlers) in its own
    // destructor; a plain handler still attached leaves its looper here.
    if (fLooper != nullptr && fLooper != this && LockLooper()) {
        // Held by the looper itself: RemoveHandler clears fLooper.
        ScopedLock hold(fLooper, std::adopt_lock);
        fLooper->RemoveHandler(this);
    }
    HandlerRegistry::Default().Unregister(fToken);
}

void BHandler::MessageReceived(BMessage* message)
{
    if (fNextHandler != nullptr) {
        fNextHandler->MessageReceived(message);
        return;
    }
    if (message != nullptr && message->IsSourceWaiting())
        message->SendReply(B_MESSAGE_NOT_UNDERSTOOD);
}

void BHandler::SetName(const char* name)
{
    fHasName = name != nullptr;
    fName = name != nullptr ? name : "";
}

const char* BHandler::Name() const
{
    return fHasName ? fName.c_str() : nullptr;
}

void BHandler::SetNextHandler(BHandler* handler)
{
    fNextHandler = handler == this ? nullptr : handler;
}

bool BHandler::LockLooper()
{
    return LockLooperWithTimeout(B_INFINITE_TIMEOUT) == B_OK;
}

status_t BHandler::LockLooperWithTimeout(bigtime_t timeout)
{
    // Found through the registries rather than fLooper, which may change or
    // die while we wait for the lock.
    int32 looperToken = HandlerRegistry::Default().LooperOf(fToken);
    std::shared_ptr<tbx::LooperPort> port = tbx::LooperRegistry::Default().PortFor(looperToken);
    if (port == nullptr)
        return B_BAD_VALUE;
    status_t status = port->Lock().LockWithTimeout(timeout);
    if (status != B_OK)
        return status;
    if (HandlerRegistry::Default().LooperOf(fToken) != looperToken) {
        port->Lock().Unlock();
        return B_MISMATCHED_VALUES;
    }
    return B_OK;
}

void BHandler::UnlockLooper()
{
    if (fLooper != nullptr)
        fLooper->Unlock();
}

void BHandler::SetLooper(BLooper* looper)
{
    fLooper = looper;
    HandlerRegistry::Default().SetLooperOf(fToken, looper != nullptr ? looper->Token() : -1);
}
