/*
 * Keeps the scheduled messages in one map and posts them when due, from either of two places.
 * Loop, on the timer's own thread, calls Fire for runners whose target has no port serving timers;
 * a port that does serve them gets its earliest deadline from Replan and is handled by FireFor.
 * Both paths end in FireOne, which posts and advances the schedule. fMutex guards the map, and
 * changes notify fChanged so that the sleeping thread works out its next deadline again.
 */
#include "MessageRunnerTimer.h"

#include <pthread.h>

#include "LooperPort.h"
#include "LooperRegistry.h"
#include "MessageDelivery.h"

namespace tbx {

MessageRunnerTimer& MessageRunnerTimer::Default()
{
    // Never destroyed: its thread runs until the process ends, and runners
    // with static storage may still be removed during exit.
    static MessageRunnerTimer* instance = new MessageRunnerTimer;
    return *instance;
}

// fThread is the last member declared, so the lock, the condition and the map exist before Loop
// starts using them.
MessageRunnerTimer::MessageRunnerTimer()
    : fThread([this] { Loop(); })
{
    pthread_setname_np(fThread.native_handle(), "Message Runner");
    fThread.detach();
}

MessageRunnerTimer::Clock::time_point MessageRunnerTimer::Runner::Due() const
{
    // The clock counts nanoseconds in 64 bits; a long interval times a
    // count would wrap around into the past.
    const auto room = std::chrono::duration_cast<std::chrono::microseconds>(
        Clock::time_point::max() - start);
    // Dividing the room by the steps tests interval * steps without computing it. With 10 s of
    // room and 4 steps, an interval of 3 s exceeds 2.5 s, so the runner never comes due.
    const int64 steps = ticks + 1;
    if (interval.count() > room.count() / steps)
        return Clock::time_point::max();
    return start + interval * steps;
}

int32 MessageRunnerTimer::Add(BMessenger target, const BMessage& message, BMessenger replyTo,
    bigtime_t interval, int32 count)
{
    Runner runner{target, message, replyTo, std::chrono::microseconds(interval), count,
        Clock::now(), 0, {}};
    runner.port = LooperRegistry::Default().PortFor(target.LooperToken());
    std::lock_guard<std::mutex> hold(fMutex);
    int32 id = fNextId++;
    // The entry must be in the map before Replan, which finds the deadline by scanning fRunners.
    const Runner& added = fRunners.emplace(id, std::move(runner)).first->second;
    Replan(added);
    fChanged.notify_one();
    return id;
}

void MessageRunnerTimer::Remove(int32 id)
{
    std::lock_guard<std::mutex> hold(fMutex);
    auto found = fRunners.find(id);
    if (found == fRunners.end())
        return;
    // The port is fetched before the erase and replanned after it, so that the removed runner no
    // longer counts towards the port's deadline.
    std::shared_ptr<LooperPort> port = found->second.port.lock();
    fRunners.erase(found);
    if (port != nullptr)
        Replan(*port);
    fChanged.notify_one();
}

void MessageRunnerTimer::Restart(Runner& runner)
{
    runner.start = Clock::now();
    runner.ticks = 0;
    Replan(runner);
    fChanged.notify_one();
}

void MessageRunnerTimer::Replan(const Runner& runner)
{
    if (std::shared_ptr<LooperPort> port = runner.port.lock())
        Replan(*port);
}

void MessageRunnerTimer::Replan(LooperPort& port)
{
    Clock::time_point next = Clock::time_point::max();
    for (const auto& [id, runner] : fRunners) {
        if (runner.Active() && runner.Due() < next && runner.port.lock().get() == &port)
            next = runner.Due();
    }
    port.SetTimerDeadline(next);
}

void MessageRunnerTimer::FireFor(LooperPort& port)
{
    std::lock_guard<std::mutex> hold(fMutex);
    const Clock::time_point now = Clock::now();
    for (auto& [id, runner] : fRunners) {
        if (runner.Active() && runner.Due() <= now && runner.port.lock().get() == &port)
            FireOne(runner, now);
    }
    Replan(port);
}

status_t MessageRunnerTimer::SetInterval(int32 id, bigtime_t interval)
{
    if (interval <= 0)
        return B_BAD_VALUE;
    std::lock_guard<std::mutex> hold(fMutex);
    auto found = fRunners.find(id);
    if (found == fRunners.end())
        return B_BAD_VALUE;
    found->second.interval = std::chrono::microseconds(interval);
    Restart(found->second);
    return B_OK;
}

status_t MessageRunnerTimer::SetCount(int32 id, int32 count)
{
    std::lock_guard<std::mutex> hold(fMutex);
    auto found = fRunners.find(id);
    if (found == fRunners.end())
        return B_BAD_VALUE;
    Runner& runner = found->second;
    bool wasActive = runner.Active();
    runner.remaining = count;
    // An active runner keeps its schedule and just gets the new count. A finished one has an old
    // start, so without Restart its next deadline could already have passed and a message would go
    // out at once.
    if (!wasActive) {
        Restart(runner);
    } else {
        Replan(runner);
        fChanged.notify_one();
    }
    return B_OK;
}

status_t MessageRunnerTimer::GetInfo(int32 id, bigtime_t* interval, int32* count) const
{
    std::lock_guard<std::mutex> hold(fMutex);
    auto found = fRunners.find(id);
    if (found == fRunners.end())
        return B_BAD_VALUE;
    if (interval != nullptr)
        *interval = found->second.interval.count();
    if (count != nullptr)
        *count = found->second.remaining;
    return B_OK;
}

void MessageRunnerTimer::Loop()
{
    std::unique_lock<std::mutex> hold(fMutex);
    while (true) {
        // The lock is held from here until the wait releases it, so no change can slip in between
        // computing the deadline and sleeping. A spurious wake-up just runs Fire again.
        Clock::time_point next = Fire(Clock::now());
        if (next == Clock::time_point::max())
            fChanged.wait(hold);
        else
            fChanged.wait_until(hold, next);
    }
}

MessageRunnerTimer::Clock::time_point MessageRunnerTimer::Fire(Clock::time_point now)
{
    Clock::time_point next = Clock::time_point::max();
    for (auto& [id, runner] : fRunners) {
        if (!runner.Active())
            continue;
        if (std::shared_ptr<LooperPort> port = runner.port.lock(); port != nullptr && port->ServesTimers()) {
            // Its loop runs now: the port learns the deadline and this thread
            // forgets it.
            Replan(*port);
            continue;
        }
        if (runner.Due() <= now)
            FireOne(runner, now);
        // Checked again because FireOne may have used up the count; Due now gives the deadline
        // after the one just served.
        if (runner.Active() && runner.Due() < next)
            next = runner.Due();
    }
    return next;
}

void MessageRunnerTimer::Wake()
{
    std::lock_guard<std::mutex> hold(fMutex);
    fChanged.notify_one();
}

// Integer division finds the last deadline passed: 350 ms after start with a 100 ms interval,
// ticks becomes 3 and the next message is due at 400 ms.
void MessageRunnerTimer::FireOne(Runner& runner, Clock::time_point now)
{
    status_t status = MessageDelivery::Post(runner.target.LooperToken(),
        runner.target.HandlerToken(), runner.message,
        MessageDelivery::Outgoing(runner.replyTo.LooperToken(), runner.replyTo.HandlerToken()));
    // Deadlines missed while we were late are not made up for: one message
    // now, and the next at the first deadline still ahead.
    runner.ticks = (now - runner.start) / runner.interval;
    // B_WOULD_BLOCK leaves remaining as it is, so a skipped tick costs no message. A negative
    // count is not decremented and stays endless.
    if (status == B_OK) {
        if (runner.remaining > 0)
            runner.remaining--;
    } else if (status != B_WOULD_BLOCK) {
        // The target is gone for good.
        runner.remaining = 0;
    }
}

}   // namespace tbx
