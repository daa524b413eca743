#pragma once
// The clock of playback: a small message loop ("Ticker") with a tick thread
// ("Beat Ticker", raised priority) that sleeps to evenly spaced absolute
// deadlines and at each one passes a kMsgTick on to the ticker's target, the
// song. The tick thread posts to the target itself: every hop between
// threads costs a wake-up, and a wake-up is what the clock's precision is
// made of. A tick posted to the ticker's loop takes the same way on.
//
// A new interval never cuts a running step short: SetDelay only records it,
// and the next tick makes it the interval from that tick's deadline on. A
// Start takes a pending interval at once, as there is no step under way
// then.
//
// Every tick of the tick thread carries its deadline, the absolute
// system_time() the thread slept to, as kTickDeadlineField (int64): the
// moment the step is due, however late the message is handled. A tick
// posted to the ticker's loop is passed on as it came.
//
// Threads: SetDelay is called by whoever holds the song's lock; Start and
// Stop by the song's thread; the tick thread and the ticker's loop apply
// pending intervals. The intervals are atomic words; Start, Stop and the
// loop's interval change are serialised, and Stop waits for a tick under
// way, so none of them overlaps the tick thread's own change.

#include <atomic>
#include <memory>
#include <mutex>

#include <Looper.h>
#include <PeriodicThread.h>

inline constexpr char kTickDeadlineField[] = "when";

class Ticker : public BLooper {
public:
    // `target` receives the ticks and must outlive the ticker's loop.
    explicit Ticker(BLooper* target);
    ~Ticker() override;

    void MessageReceived(BMessage* message) override;

    // An interval in microseconds. The first one set is taken at once (for
    // the next Start); later ones wait for the next tick, and a second call
    // before that tick replaces the first. Values below 1 are ignored.
    void SetDelay(int32 delay);
    int32 Delay() const { return fDelay.load(); }
    // The interval waiting for the next tick; 0 when none.
    int32 PendingDelay() const { return fNewDelay.load(); }

    // Begins a fresh time base: the first tick comes one interval after the
    // call, using the pending interval if there is one. Restarts a running
    // clock. Without an interval no ticks come (and that is B_OK). An error
    // when the tick thread cannot start; no ticks come then either.
    [[nodiscard]] status_t Start();
    // No tick is posted after Stop returns; ticks already queued are still
    // delivered.
    void Stop();
    bool IsTicking() const;

private:
    // In the tick thread, at each deadline.
    void TickFromThread(bigtime_t deadline);
    // In the ticker's loop, for a tick posted to it.
    void ApplyPendingDelay();

    std::atomic<int32> fDelay{0};
    BLooper* fTarget;
    mutable std::mutex fThreadLock;
    std::unique_ptr<PeriodicThread> fThread;   // guarded by fThreadLock
    std::atomic<int32> fNewDelay{0};
};
