#include "Looper.h"

#include <algorithm>
#include <atomic>
#include <iterator>

#include "HandlerRegistry.h"
#include "IdleTracker.h"
#include "LooperPort.h"
#include "LooperRegistry.h"
#include "MessageDelivery.h"
#include "ThreadReaper.h"

using tbx::HandlerRegistry;
using tbx::LooperPort;
using tbx::LooperRegistry;

struct BLooper::Impl {
    enum class Outcome {
        kAskedToQuit,   // by another thread; the lock is not held
        kQuitItself,    // Quit() in the looper's own thread; the lock is held
    };

    std::shared_ptr<LooperPort> port;
    int32 priority = B_NORMAL_PRIORITY;
    // Other threads read these to tell whether and where the loop runs (a
    // loop run by Run() in the application's thread starts while they look),
    // so they are atomic; loopInCaller and runCalled are set before thread.
    std::atomic<thread_id> thread{B_ERROR};
    std::atomic<bool> runCalled{false};
    std::atomic<bool> loopInCaller{false};
    bool threadJoined = false;
    // A batch of messages taken from the queue, dispatched in order. Of its
    // messages, `busy` still count towards the program being busy.
    struct Batch {
        std::vector<LooperPort::Entry> entries;
        size_t next = 0;
        size_t busy = 0;
    };

    // Set only by the looper's own thread, read only by it.
    bool quitItself = false;
    Batch* dispatching = nullptr;   // the innermost batch under way
    std::atomic<bool> looping{false};
    std::unique_ptr<BMessage> current;
    std::vector<BHandler*> handlers;
    BHandler* preferred = nullptr;

    static status_t ThreadEntry(void* data);
    Outcome Loop(BLooper* self);
    // False when the loop has to end; see `quitItself` for who asked.
    bool DispatchBatch(BLooper* self, Batch& batch);
    // Ends a batch: what was not dispatched dies, and a sender waiting for
    // a reply to it is told that none will come.
    void FinishBatch(Batch& batch);
    // For a nested loop: the messages the interrupted batch has not
    // dispatched yet, which come before anything queued since.
    void TakeOverRest(Batch& nested);
    // One message with the lock held; false when the loop has to end.
    bool DispatchUnderLock(BLooper* self, LooperPort::Entry& entry);
    void Dispatch(BLooper* self, LooperPort::Entry& entry);
    BHandler* Resolve(BLooper* self, int32 handlerToken) const;
    void BeginLoop(BLooper* self, thread_id loopThread);
};

// The loop ------------------------------------------------------------------

status_t BLooper::Impl::ThreadEntry(void* data)
{
    auto* self = static_cast<BLooper*>(data);
    if (self->fImpl->Loop(self) == Outcome::kQuitItself) {
        thread_id me = find_thread(nullptr);
        delete self;
        tbx::ThreadReaper::Default().Adopt(me);
    }
    // Otherwise the thread that asked us to quit waits for this thread and
    // deletes the looper.
    return B_OK;
}

void BLooper::Impl::BeginLoop(BLooper* self, thread_id loopThread)
{
    runCalled = true;
    thread = loopThread;
    port->SetThread(loopThread);
    LooperRegistry::Default().BindThread(loopThread, self);
    port->SetRunning(true);
    looping = true;
}

BLooper::Impl::Outcome BLooper::Impl::Loop(BLooper* self)
{
    Batch batch;
    bool goOn = true;
    while (goOn && port->TakeBatch(batch.entries)) {
        batch.busy = batch.entries.size();
        goOn = DispatchBatch(self, batch);
        FinishBatch(batch);
    }
    port->SetRunning(false);
    looping = false;
    return quitItself ? Outcome::kQuitItself : Outcome::kAskedToQuit;
}

void BLooper::Impl::FinishBatch(Batch& batch)
{
    batch.entries.clear();
    batch.next = 0;
    port->BatchDone(batch.busy);
    batch.busy = 0;
}

void BLooper::Impl::TakeOverRest(Batch& nested)
{
    if (dispatching == nullptr)
        return;
    Batch& outer = *dispatching;
    auto rest = outer.entries.begin() + static_cast<std::ptrdiff_t>(outer.next);
    nested.entries.assign(std::make_move_iterator(rest),
        std::make_move_iterator(outer.entries.end()));
    // Shrinking keeps the outer entry under way where it is.
    outer.entries.erase(rest, outer.entries.end());
    // The waiting handler's own message no longer counts as busy, so that
    // a modal wait does not keep the program from settling.
    nested.busy = std::min(nested.entries.size(), outer.busy);
    port->BatchDone(outer.busy - nested.busy);
    outer.busy = 0;
}

bool BLooper::Impl::DispatchBatch(BLooper* self, Batch& batch)
{
    tbx::LooperLock& lock = port->Lock();
    Batch* outer = dispatching;
    dispatching = &batch;
    bool goOn = true;
    while (goOn && batch.next < batch.entries.size()) {
        LooperPort::Entry& entry = batch.entries[batch.next++];
        goOn = DispatchUnderLock(self, entry);
    }
    dispatching = outer;
    if (!goOn || !lock.LockUnlessQuitting())
        return false;
    self->MessagesDispatched();
    if (quitItself || !lock.IsLockedByCaller())
        return false;
    lock.Unlock();
    return !port->IsQuitRequested();
}

bool BLooper::Impl::DispatchUnderLock(BLooper* self, LooperPort::Entry& entry)
{
    tbx::LooperLock& lock = port->Lock();
    if (!lock.LockUnlessQuitting())
        return false;
    Dispatch(self, entry);
    if (quitItself)
        return false;
    // A handler that waited in a nested loop while another thread quit the
    // looper comes back without the lock: that thread holds it and waits
    // for this loop to end.
    if (!lock.IsLockedByCaller())
        return false;
    lock.Unlock();
    return !port->IsQuitRequested();
}

void BLooper::Impl::Dispatch(BLooper* self, LooperPort::Entry& entry)
{
    BHandler* handler = Resolve(self, entry.handlerToken);
    if (handler == nullptr)
        return;
    // Kept aside for a dispatch nested inside a handler.
    std::unique_ptr<BMessage> outer = std::move(current);
    current = std::move(entry.message);
    self->DispatchMessage(current.get(), handler);
    if (current != nullptr && current->IsSourceWaiting())
        current->SendReply(B_NO_REPLY_MESSAGE);
    current = std::move(outer);
}

BHandler* BLooper::Impl::Resolve(BLooper* self, int32 handlerToken) const
{
    if (handlerToken < 0)
        return preferred != nullptr ? preferred : self;
    return HandlerRegistry::Default().Find(handlerToken, self->Token());
}

// Construction ---------------------------------------------------------------

BLooper::BLooper(const char* name, int32 priority, int32 portCapacity)
    : BHandler(name),
      fImpl(std::make_unique<Impl>())
{
    fImpl->port = std::make_shared<LooperPort>(this, portCapacity);
    fImpl->priority = priority;
    AddHandler(this);
    LooperRegistry::Default().Add(Token(), fImpl->port);
}

BLooper::~BLooper()
{
    Impl& d = *fImpl;
    if (d.runCalled && !d.loopInCaller && !d.threadJoined && find_thread(nullptr) != d.thread) {
        // Deleted without Quit() while its thread still runs: end the thread
        // first so that it cannot dispatch into a half-destroyed object.
        d.port->RequestQuit();
        wait_for_thread(d.thread, nullptr);
        d.threadJoined = true;
    }
    for (BHandler* handler : d.handlers) {
        if (handler == this)
            continue;
        if (handler->NextHandler() == this)
            handler->SetNextHandler(nullptr);
        handler->SetLooper(nullptr);
    }
    d.handlers.clear();
    LooperRegistry::Default().Remove(Token());
    LooperRegistry::Default().UnbindLooper(this);
    // Destroying what was still queued answers senders that wait.
    d.port->Close().clear();
    d.current.reset();
    d.port->Lock().Kill();
    SetLooper(nullptr);
    tbx::ThreadReaper::Default().Reap();
}

// Posting ----------------------------------------------------------------------

status_t BLooper::PostMessage(uint32 command)
{
    BMessage message(command);
    return PostMessage(&message, nullptr, nullptr);
}

status_t BLooper::PostMessage(BMessage* message)
{
    return PostMessage(message, nullptr, nullptr);
}

status_t BLooper::PostMessage(uint32 command, BHandler* handler, BHandler* replyTo)
{
    BMessage message(command);
    return PostMessage(&message, handler, replyTo);
}

status_t BLooper::PostMessage(BMessage* message, BHandler* handler, BHandler* replyTo)
{
    if (message == nullptr)
        return B_BAD_VALUE;
    int32 handlerToken = -1;
    if (handler != nullptr) {
        if (!HandlerRegistry::Default().LivesIn(handler->Token(), Token()))
            return B_MISMATCHED_VALUES;
        handlerToken = handler->Token();
    }
    int32 replyLooper = -1;
    int32 replyHandler = -1;
    if (replyTo != nullptr) {
        replyHandler = replyTo->Token();
        replyLooper = HandlerRegistry::Default().LooperOf(replyHandler);
    }
    return tbx::MessageDelivery::Post(Token(), handlerToken, *message,
        tbx::MessageDelivery::Outgoing(replyLooper, replyHandler));
}

// Dispatching ------------------------------------------------------------------

void BLooper::DispatchMessage(BMessage* message, BHandler* handler)
{
    if (message == nullptr || handler == nullptr)
        return;
    if (message->what == B_QUIT_REQUESTED && handler == this) {
        if (QuitRequested())
            Quit();
        return;
    }
    handler->MessageReceived(message);
}

void BLooper::MessageReceived(BMessage* message)
{
    BHandler::MessageReceived(message);
}

BMessage* BLooper::CurrentMessage() const
{
    return fImpl->current.get();
}

BMessage* BLooper::DetachCurrentMessage()
{
    return fImpl->current.release();
}

int32 BLooper::CountQueuedMessages() const
{
    return fImpl->port->CountQueued();
}

void BLooper::MessagesDispatched()
{
}

status_t BLooper::DispatchPendingMessages(bigtime_t timeout)
{
    Impl& d = *fImpl;
    if (!d.looping || find_thread(nullptr) != d.thread)
        return B_NOT_ALLOWED;
    if (d.quitItself || d.port->IsQuitRequested())
        return B_CANCELED;
    tbx::LooperLock& lock = d.port->Lock();
    int32 held = lock.ReleaseAll();
    Impl::Batch nested;
    d.TakeOverRest(nested);
    if (nested.entries.empty()) {
        d.port->TakeBatchWithin(timeout, nested.entries);
        nested.busy = nested.entries.size();
    }
    if (!nested.entries.empty())
        d.DispatchBatch(this, nested);
    d.FinishBatch(nested);
    if (d.quitItself) {
        // DispatchBatch kept one level for the deletion; the caller's levels
        // go on top of it without letting go in between.
        lock.Restore(held);
        lock.Unlock();
        return B_CANCELED;
    }
    if (!lock.RestoreUnlessQuitting(held))
        return B_CANCELED;
    return d.port->IsQuitRequested() ? B_CANCELED : B_OK;
}

// Handlers ------------------------------------------------------------------------

void BLooper::AddHandler(BHandler* handler)
{
    if (handler == nullptr || handler->Looper() != nullptr)
        return;
    fImpl->handlers.push_back(handler);
    handler->SetLooper(this);
    if (handler != this && handler->NextHandler() == nullptr)
        handler->SetNextHandler(this);
}

bool BLooper::RemoveHandler(BHandler* handler)
{
    if (handler == nullptr || handler == this)
        return false;
    auto& handlers = fImpl->handlers;
    auto found = std::find(handlers.begin(), handlers.end(), handler);
    if (found == handlers.end())
        return false;
    handlers.erase(found);
    if (fImpl->preferred == handler)
        fImpl->preferred = nullptr;
    if (handler->NextHandler() == this)
        handler->SetNextHandler(nullptr);
    handler->SetLooper(nullptr);
    return true;
}

int32 BLooper::CountHandlers() const
{
    return static_cast<int32>(fImpl->handlers.size());
}

BHandler* BLooper::HandlerAt(int32 index) const
{
    if (index < 0 || index >= CountHandlers())
        return nullptr;
    return fImpl->handlers[static_cast<size_t>(index)];
}

int32 BLooper::IndexOf(BHandler* handler) const
{
    const auto& handlers = fImpl->handlers;
    auto found = std::find(handlers.begin(), handlers.end(), handler);
    return found != handlers.end() ? static_cast<int32>(found - handlers.begin()) : -1;
}

BHandler* BLooper::PreferredHandler() const
{
    return fImpl->preferred;
}

void BLooper::SetPreferredHandler(BHandler* handler)
{
    fImpl->preferred = handler != nullptr && IndexOf(handler) >= 0 ? handler : nullptr;
}

// Running and quitting ------------------------------------------------------------

thread_id BLooper::Run()
{
    Impl& d = *fImpl;
    if (d.runCalled)
        return B_NOT_ALLOWED;
    tbx::ThreadReaper::Default().Reap();
    thread_id thread = spawn_thread(Impl::ThreadEntry, Name() != nullptr ? Name() : "looper",
        d.priority, this);
    if (thread < 0)
        return thread;
    d.BeginLoop(this, thread);
    resume_thread(thread);
    return thread;
}

void BLooper::RunLoopInCallingThread()
{
    Impl& d = *fImpl;
    if (d.runCalled)
        return;
    d.loopInCaller = true;
    d.BeginLoop(this, find_thread(nullptr));
    if (d.Loop(this) == Impl::Outcome::kQuitItself)
        d.port->Lock().Unlock();
}

void BLooper::Quit()
{
    Impl& d = *fImpl;
    if (!d.runCalled) {
        delete this;
        return;
    }
    if (find_thread(nullptr) == d.thread) {
        // Ends after the current message; the loop then deletes us (or, run
        // in the calling thread, returns to whoever started it).
        d.quitItself = true;
        d.port->RequestQuit();
        return;
    }
    d.port->RequestQuit();
    if (d.loopInCaller)
        return;
    // The loop gives up waiting for the lock once asked to quit, so holding
    // the lock here cannot keep it from ending.
    wait_for_thread(d.thread, nullptr);
    d.threadJoined = true;
    delete this;
}

bool BLooper::QuitRequested()
{
    return true;
}

thread_id BLooper::Thread() const
{
    return fImpl->thread;
}

thread_id BLooper::LockingThread() const
{
    return fImpl->port->Lock().Owner();
}

bool BLooper::IsRunning() const
{
    return fImpl->looping;
}

// Locking --------------------------------------------------------------------------

bool BLooper::Lock()
{
    return fImpl->port->Lock().Lock();
}

void BLooper::Unlock()
{
    fImpl->port->Lock().Unlock();
}

status_t BLooper::LockWithTimeout(bigtime_t timeout)
{
    return fImpl->port->Lock().LockWithTimeout(timeout);
}

bool BLooper::IsLocked() const
{
    return fImpl->port->Lock().IsLockedByCaller();
}

int32 BLooper::CountLocks() const
{
    return fImpl->port->Lock().CountLocks();
}

// Kit services ------------------------------------------------------------------------

BLooper* BLooper::LooperForThread(thread_id thread)
{
    return LooperRegistry::Default().LooperForThread(thread);
}

BLooper* BLooper::LooperForToken(int32 token)
{
    std::shared_ptr<LooperPort> port = LooperRegistry::Default().PortFor(token);
    return port != nullptr ? port->Owner() : nullptr;
}

bool BLooper::WaitForAllIdle(bigtime_t timeout)
{
    return tbx::IdleTracker::Default().WaitUntilIdle(timeout);
}

int32 BLooper::CountLoopers()
{
    return LooperRegistry::Default().CountLoopers();
}

BLooper* BLooper::LooperAt(int32 index)
{
    return LooperRegistry::Default().LooperAt(index);
}
