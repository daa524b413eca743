#pragma once
// A message loop running in a thread of its own.
//
// Contract:
// - PostMessage never blocks the poster. The queue holds at most `capacity`
//   messages; posting to a full queue answers B_WOULD_BLOCK and drops nothing
//   that was already queued.
// - The looper's lock is recursive and is held by the looper's thread while
//   it dispatches a message. Other threads lock it to touch the looper's
//   data; the queue itself has its own lock, so posting needs no Lock().
// - The queue is swapped out under the queue lock and dispatched without it,
//   so handlers may post to their own looper.
// - Quit() from the looper's thread ends the loop after the current message
//   and deletes the looper. From another thread the caller must hold the
//   lock; Quit() then asks the loop to end, waits for its thread and deletes
//   the looper before it returns. A looper that never ran is deleted at once.
// - After each batch of messages, before the loop waits again, it calls
//   MessagesDispatched(); windows update their drawing there.

#include <memory>
#include <string>
#include <vector>

#include "Handler.h"
#include "List.h"
#include "Message.h"
#include "OS.h"

class BMessageQueue;

inline constexpr int32 B_LOOPER_PORT_DEFAULT_CAPACITY = 200;

class BLooper : public BHandler {
public:
    explicit BLooper(const char* name = nullptr, int32 priority = B_NORMAL_PRIORITY,
        int32 portCapacity = B_LOOPER_PORT_DEFAULT_CAPACITY);
    ~BLooper() override;

    // Posting; a null handler means the preferred handler.
    status_t PostMessage(uint32 command);
    status_t PostMessage(BMessage* message);   // posts a copy
    status_t PostMessage(uint32 command, BHandler* handler, BHandler* replyTo = nullptr);
    status_t PostMessage(BMessage* message, BHandler* handler, BHandler* replyTo = nullptr);

    virtual void DispatchMessage(BMessage* message, BHandler* handler);
    void MessageReceived(BMessage* message) override;
    BMessage* CurrentMessage() const;
    BMessage* DetachCurrentMessage();   // the caller owns it afterwards
    int32 CountQueuedMessages() const;

    // Handlers.
    void AddHandler(BHandler* handler);
    bool RemoveHandler(BHandler* handler);
    int32 CountHandlers() const;
    BHandler* HandlerAt(int32 index) const;
    int32 IndexOf(BHandler* handler) const;
    BHandler* PreferredHandler() const;
    void SetPreferredHandler(BHandler* handler);

    // Running and quitting.
    virtual thread_id Run();
    virtual void Quit();
    virtual bool QuitRequested();
    thread_id Thread() const;
    thread_id LockingThread() const;
    bool IsRunning() const;

    // Locking.
    // False when the looper is gone; the caller must not touch it then.
    [[nodiscard]] bool Lock();
    void Unlock();
    [[nodiscard]] status_t LockWithTimeout(bigtime_t timeout);
    bool IsLocked() const;   // by the calling thread
    int32 CountLocks() const;

    // Kit services.
    static BLooper* LooperForThread(thread_id thread);
    static BLooper* LooperForToken(int32 token);   // the caller must lock before use
    // Blocks until no looper has a queued or running message, or the timeout
    // passes (false then). Tests use it to settle the program. A handler
    // waiting in DispatchPendingMessages() does not count as running.
    static bool WaitForAllIdle(bigtime_t timeout);
    // Every looper of the process, in creation order (the application uses
    // them to find its windows). The caller must lock a looper before use.
    static int32 CountLoopers();
    static BLooper* LooperAt(int32 index);

protected:
    // Called in the looper's thread, with the lock held, after a batch of
    // messages was dispatched.
    virtual void MessagesDispatched();
    // Runs the loop in the calling thread until Quit (BApplication::Run).
    void RunLoopInCallingThread();
    // For a handler that has to wait inside the looper's thread (a modal
    // alert): releases the lock, waits up to `timeout` for messages,
    // dispatches those queued by then (first those the interrupted batch has
    // not dispatched yet; MessagesDispatched() included) and
    // takes the lock back as it was. B_CANCELED once the looper is quitting;
    // when another thread quits it, that thread holds the lock and this one
    // returns without it, to leave the handler at once. B_NOT_ALLOWED
    // outside the looper's running thread. While it waits, the message
    // whose handler called it does not keep WaitForAllIdle() waiting.
    [[nodiscard]] status_t DispatchPendingMessages(bigtime_t timeout);

private:
    struct Impl;
    std::unique_ptr<Impl> fImpl;
    friend class BMessenger;
    friend class BHandler;
    // Waits for a modal answer in a looper's thread through
    // DispatchPendingMessages.
    friend class ModalWait;
};
