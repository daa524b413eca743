#include "ModalWait.h"

#include "Handler.h"
#include "Looper.h"
#include "OS.h"
#include "ScopedLock.h"

namespace {

// Posted to the waiting looper so that its nested loop returns and looks
// at the answer; the handler that receives it does nothing else.
constexpr uint32 kMsgWake = '_MWk';

class WakeHandler : public BHandler {
public:
    WakeHandler() : BHandler("modal wait") {}
    void MessageReceived(BMessage* message) override
    {
        if (message->what != kMsgWake)
            BHandler::MessageReceived(message);
    }
};

}   // namespace

status_t ModalWait::Wait()
{
    BLooper* looper = BLooper::LooperForThread(find_thread(nullptr));
    if (looper != nullptr && looper->IsRunning())
        return WaitInLooper(looper);
    WaitPlain();
    return B_OK;
}

status_t ModalWait::WaitInLooper(BLooper* looper)
{
    WakeHandler wake;
    {
        ScopedLock hold(looper);
        looper->AddHandler(&wake);
    }
    {
        std::lock_guard<std::mutex> hold(fMutex);
        fWake = BMessenger(&wake, looper);
    }
    status_t status = B_OK;
    while (!IsFinished()) {
        status = looper->DispatchPendingMessages(B_INFINITE_TIMEOUT);
        if (status == B_NOT_ALLOWED) {
            // Not inside the looper's loop after all (its thread, but before
            // Run() or after it ended): nothing to dispatch.
            WaitPlain();
            status = B_OK;
        }
        if (status != B_OK)
            break;
    }
    {
        std::lock_guard<std::mutex> hold(fMutex);
        fWake = BMessenger();
    }
    // A looper quit by another thread is locked by that thread, which waits
    // for this one; the handler list is this thread's alone until then.
    looper->RemoveHandler(&wake);
    return IsFinished() ? B_OK : status;
}

void ModalWait::WaitPlain()
{
    std::unique_lock<std::mutex> hold(fMutex);
    fFinishedChanged.wait(hold, [this] { return fFinished; });
}

void ModalWait::Finish()
{
    BMessenger wake;
    {
        std::lock_guard<std::mutex> hold(fMutex);
        fFinished = true;
        wake = fWake;
        fFinishedChanged.notify_all();
    }
    if (wake.IsValid())
        wake.SendMessage(kMsgWake);
}

bool ModalWait::IsFinished() const
{
    std::lock_guard<std::mutex> hold(fMutex);
    return fFinished;
}
