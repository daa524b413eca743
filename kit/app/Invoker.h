#pragma once
// Something that sends a model message to a target when it is used (a
// control, a menu item). The invoker owns its model message and sends a copy
// each time.

#include <memory>

#include "AppDefs.h"
#include "Message.h"
#include "Messenger.h"

class BHandler;
class BLooper;

class BInvoker {
public:
    BInvoker();
    // Takes ownership of the message.
    BInvoker(BMessage* message, const BHandler* handler, const BLooper* looper = nullptr);
    BInvoker(BMessage* message, BMessenger target);
    virtual ~BInvoker();
    BInvoker(const BInvoker&) = delete;
    BInvoker& operator=(const BInvoker&) = delete;

    // Takes ownership; null drops the model message.
    virtual status_t SetMessage(BMessage* message);
    BMessage* Message() const { return fMessage.get(); }
    uint32 Command() const;   // 0 without a model message

    // The target is the handler (in its looper) or, with a null handler, the
    // looper's preferred handler; see BMessenger. A target that cannot be
    // reached yet leaves the invoker without one and answers why.
    virtual status_t SetTarget(const BHandler* handler, const BLooper* looper = nullptr);
    virtual status_t SetTarget(BMessenger messenger);
    bool IsTargetLocal() const { return true; }
    BHandler* Target(BLooper** looper = nullptr) const;
    BMessenger Messenger() const { return fMessenger; }

    // Replies to what Invoke sends go to this handler (the application when
    // there is none).
    virtual status_t SetHandlerForReply(BHandler* handler);
    BHandler* HandlerForReply() const { return fReplyTo; }

    // Sends a copy of `message`, or of the model message when it is null
    // (B_BAD_VALUE when there is neither). Never waits for room in a full
    // queue unless a timeout was set.
    virtual status_t Invoke(BMessage* message = nullptr);
    // Invoke() marked with the kind of notification, which an overriding
    // Invoke() reads through InvokeKind(); B_WOULD_BLOCK while a notification
    // is already under way.
    status_t InvokeNotify(BMessage* message, uint32 kind = B_CONTROL_INVOKED);

    status_t SetTimeout(bigtime_t timeout);
    bigtime_t Timeout() const { return fTimeout; }

protected:
    // The kind of the notification under way, B_CONTROL_INVOKED outside one;
    // `notify` tells whether InvokeNotify is under way.
    uint32 InvokeKind(bool* notify = nullptr);
    void BeginInvokeNotify(uint32 kind = B_CONTROL_INVOKED);
    void EndInvokeNotify();

private:
    std::unique_ptr<BMessage> fMessage;
    BMessenger fMessenger;
    BHandler* fReplyTo = nullptr;
    bigtime_t fTimeout = -1;
    uint32 fNotifyKind = 0;   // 0: no notification under way
};
