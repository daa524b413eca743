#include "Ticker.h"

#include "MessageCodes.h"

namespace {

// Priority 50: above every window and message loop, below the real-time
// levels the platform reserves for audio and display work.
constexpr int32 kTickPriority = 50;
constexpr int32 kQueueCapacity = 100;

}  // namespace

Ticker::Ticker(BLooper* target)
    : BLooper("Ticker", kTickPriority, kQueueCapacity),
      fTarget(target)
{
    Run();
}

Ticker::~Ticker()
{
    Stop();
}

void Ticker::MessageReceived(BMessage* message)
{
    if (message->what != kMsgTick)
        return;
    ApplyPendingDelay();
    fTarget->PostMessage(message);
}

void Ticker::SetDelay(int32 delay)
{
    if (delay < 1)
        return;
    int32 unset = 0;
    if (!fDelay.compare_exchange_strong(unset, delay))
        fNewDelay.store(delay);
}

status_t Ticker::Start()
{
    std::lock_guard<std::mutex> hold(fThreadLock);
    // A fresh time base has no step under way that an interval change
    // could cut short, so a pending interval counts from the first step.
    if (const int32 pending = fNewDelay.exchange(0); pending != 0)
        fDelay.store(pending);
    const int32 delay = fDelay.load();
    if (delay < 1) {
        if (fThread)
            fThread->Stop();
        return B_OK;
    }
    if (!fThread) {
        fThread = std::make_unique<PeriodicThread>("Beat Ticker", kTickPriority, delay,
            [this](const PeriodicThread::Tick& tick) { TickFromThread(tick.deadline); });
    } else {
        fThread->Stop();
        // Positive, as checked above: the interval is taken.
        (void)fThread->SetInterval(delay);
    }
    return fThread->Start();
}

void Ticker::Stop()
{
    std::lock_guard<std::mutex> hold(fThreadLock);
    if (fThread)
        fThread->Stop();
}

bool Ticker::IsTicking() const
{
    std::lock_guard<std::mutex> hold(fThreadLock);
    return fThread && fThread->IsRunning();
}

void Ticker::TickFromThread(bigtime_t deadline)
{
    // fThread is set before the thread first runs and outlives it, and
    // Start and Stop wait for this call to end: no lock is needed here (and
    // none may be taken, as Stop waits for this call holding fThreadLock).
    if (const int32 pending = fNewDelay.exchange(0); pending != 0) {
        fDelay.store(pending);
        // The next deadline becomes this tick's deadline plus the new
        // interval; the step under way kept its old length. SetDelay lets
        // only positive intervals through, which are always taken.
        (void)fThread->SetInterval(pending);
    }
    BMessage tick(kMsgTick);
    tick.AddInt64(kTickDeadlineField, deadline);
    fTarget->PostMessage(&tick);
}

void Ticker::ApplyPendingDelay()
{
    std::lock_guard<std::mutex> hold(fThreadLock);
    // A tick that was still queued when the clock stopped leaves a pending
    // interval for the first tick of the next run, and starts nothing.
    if (!fThread || !fThread->IsRunning())
        return;
    const int32 pending = fNewDelay.exchange(0);
    if (pending == 0)
        return;
    fDelay.store(pending);
    // The next deadline becomes this tick's deadline plus the new interval;
    // the step under way keeps its old length (positive, so taken).
    (void)fThread->SetInterval(pending);
}
