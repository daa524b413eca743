#pragma once
// Something that receives messages in a looper's thread. Every handler has a
// process-wide token that messengers use to find it while it lives.

#include <string>

#include "Message.h"
#include "SupportDefs.h"

class BLooper;

class BHandler {
public:
    explicit BHandler(const char* name = nullptr);
    virtual ~BHandler();

    // The default passes the message to the next handler; at the end of the
    // chain a message that expects a reply gets B_MESSAGE_NOT_UNDERSTOOD.
    virtual void MessageReceived(BMessage* message);

    BLooper* Looper() const { return fLooper; }
    void SetName(const char* name);
    const char* Name() const;
    virtual void SetNextHandler(BHandler* handler);
    BHandler* NextHandler() const { return fNextHandler; }

    [[nodiscard]] bool LockLooper();
    [[nodiscard]] status_t LockLooperWithTimeout(bigtime_t timeout);
    void UnlockLooper();

    int32 Token() const { return fToken; }

    // For the platform layer: set when the handler is added to or removed
    // from a looper.
    void SetLooper(BLooper* looper);

private:
    std::string fName;
    bool fHasName = false;
    BLooper* fLooper = nullptr;
    BHandler* fNextHandler = nullptr;
    int32 fToken;
};
