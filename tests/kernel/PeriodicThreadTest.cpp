/*
 * Runs real periodic threads and checks when their callbacks come, how they catch up and how they
 * stop. Most tests hand the thread a Recorder, whose callback notes index, deadline and wake-up
 * time of each tick in a locked list. The test waits with a time limit until enough calls are in,
 * stops the thread and then examines a copy of the list. Deadlines are compared exactly because
 * they are computed from one another, while wake-up times get generous bounds because they depend
 * on the scheduler. The recorder is declared before the thread, as the callback points into it and
 * must not outlive it.
 */
#include <PeriodicThread.h>

#include <gtest/gtest.h>

#include "BoundedWait.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <vector>

namespace {

struct Call {
    // Counts from 1 within a run, so entry n of a fresh list has index n + 1.
    int64 index;
    bigtime_t deadline;
    bigtime_t woke;
};

// Collects the calls of a periodic thread; `work` runs inside each call.
class Recorder {
public:
    // Read without the lock by the periodic thread, so set it before Start(). It may stay empty.
    std::function<void(const PeriodicThread::Tick&)> work;

    PeriodicThread::Callback Callback()
    {
        return [this](const PeriodicThread::Tick& tick) {
            // Taken before the work, so that the time the work needs does not look like a late
            // wake-up.
            bigtime_t woke = system_time();
            // Runs outside the lock, so Count() is not held up by long work. A call is added to
            // the list after its work has finished, so work still in progress is not counted.
            if (work)
                work(tick);
            std::lock_guard<std::mutex> hold(fLock);
            fCalls.push_back({tick.index, tick.deadline, woke});
        };
    }
    size_t Count() const
    {
        std::lock_guard<std::mutex> hold(fLock);
        return fCalls.size();
    }
    // Returns a copy, so the caller can look through it without the lock.
    std::vector<Call> Calls() const
    {
        std::lock_guard<std::mutex> hold(fLock);
        return fCalls;
    }

private:
    mutable std::mutex fLock;
    std::vector<Call> fCalls;
};

constexpr int32 kRaised = 50;

} // namespace

TEST(PeriodicThread, DeadlinesFollowTheStartWithoutDrift)
{
    constexpr bigtime_t interval = 5000;
    constexpr int64 ticks = 200;
    Recorder recorder;
    // Work of 40 % of the interval: a thread that slept "interval" after each
    // wake-up would be 400 ms late by the last tick.
    recorder.work = [](const PeriodicThread::Tick&) { snooze(2000); };
    PeriodicThread thread("drift", kRaised, interval, recorder.Callback());

    // Start() reads the clock somewhere between these two readings, so the first deadline must lie
    // between before + 5000 and after + 5000.
    bigtime_t before = system_time();
    ASSERT_EQ(thread.Start(), B_OK);
    bigtime_t after = system_time();
    ASSERT_TRUE(wait_until([&] { return recorder.Count() >= size_t(ticks); }));
    thread.Stop();

    std::vector<Call> calls = recorder.Calls();
    ASSERT_GE(calls.size(), size_t(ticks));
    EXPECT_GE(calls[0].deadline, before + interval);
    EXPECT_LE(calls[0].deadline, after + interval);
    for (int64 n = 0; n < ticks; n++) {
        SCOPED_TRACE(n);
        EXPECT_EQ(calls[n].index, n + 1);
        // An exact comparison: the last of the 200 deadlines lies 199 * 5000 = 995000 microseconds
        // after the first, however late the wake-ups were.
        EXPECT_EQ(calls[n].deadline, calls[0].deadline + n * interval);
        EXPECT_GE(calls[n].woke, calls[n].deadline);
    }
    // 100 ms leaves room for a busy machine but is well below the 400 ms that drift would add up
    // to.
    EXPECT_LT(calls[ticks - 1].woke - calls[ticks - 1].deadline, 100000);
}

TEST(PeriodicThread, MissedDeadlinesAreServedBackToBack)
{
    constexpr bigtime_t interval = 5000;
    Recorder recorder;
    recorder.work = [](const PeriodicThread::Tick& tick) {
        // The first call takes 50 ms, the time of ten intervals; the later ones do nothing, so the
        // thread can catch up.
        if (tick.index == 1)
            snooze(10 * interval);
    };
    PeriodicThread thread("catch up", kRaised, interval, recorder.Callback());
    ASSERT_EQ(thread.Start(), B_OK);
    ASSERT_TRUE(wait_until([&] { return recorder.Count() >= 20; }));
    thread.Stop();

    std::vector<Call> calls = recorder.Calls();
    for (size_t n = 0; n < 20; n++) {
        EXPECT_EQ(calls[n].index, int64(n + 1));
        EXPECT_EQ(calls[n].deadline, calls[0].deadline + bigtime_t(n) * interval);
    }
    // Ticks 2..10 were due while tick 1 worked: they come at once after it.
    EXPECT_GE(calls[1].woke, calls[0].deadline + 10 * interval);
    // Tick 2 is due one interval after tick 1 but can't start until ten have passed, so it is at
    // least nine late. Five is enough to show that its deadline was not moved.
    EXPECT_GT(calls[1].woke - calls[1].deadline, 5 * interval);
}

TEST(PeriodicThread, NewIntervalCountsFromTheLastDeadline)
{
    Recorder recorder;
    // The work is set up before the thread exists, so it reaches the thread through this pointer,
    // which is filled in before Start().
    PeriodicThread* self = nullptr;
    recorder.work = [&](const PeriodicThread::Tick& tick) {
        if (tick.index == 3) {
            EXPECT_EQ(self->SetInterval(25000), B_OK);
        }
    };
    PeriodicThread thread("interval", kRaised, 10000, recorder.Callback());
    self = &thread;
    ASSERT_EQ(thread.Start(), B_OK);
    ASSERT_TRUE(wait_until([&] { return recorder.Count() >= 6; }));
    thread.Stop();

    std::vector<Call> calls = recorder.Calls();
    EXPECT_EQ(calls[1].deadline - calls[0].deadline, 10000);
    EXPECT_EQ(calls[2].deadline - calls[1].deadline, 10000);
    // calls[2] is tick 3, which set the new interval. Its own deadline stands, and tick 4 follows
    // 25000 after it, not after the moment of the change.
    EXPECT_EQ(calls[3].deadline - calls[2].deadline, 25000);
    EXPECT_EQ(calls[4].deadline - calls[3].deadline, 25000);
    EXPECT_EQ(calls[5].deadline - calls[4].deadline, 25000);
    EXPECT_EQ(thread.Interval(), 25000);
}

TEST(PeriodicThread, ShorterIntervalDoesNotWaitForTheOldDeadline)
{
    Recorder recorder;
    PeriodicThread thread("shorten", kRaised, 10000000, recorder.Callback());
    bigtime_t before = system_time();
    ASSERT_EQ(thread.Start(), B_OK);
    bigtime_t after = system_time();
    ASSERT_EQ(thread.SetInterval(20000), B_OK);
    // The limit of two seconds is far below the ten seconds first set, so two calls can arrive in
    // time only if SetInterval() cuts the running sleep short.
    ASSERT_TRUE(wait_until([&] { return recorder.Count() >= 2; }, 2000000));
    thread.Stop();

    std::vector<Call> calls = recorder.Calls();
    // No tick has been served yet, so the new interval counts from the start of the thread.
    EXPECT_GE(calls[0].deadline, before + 20000);
    EXPECT_LE(calls[0].deadline, after + 20000);
    EXPECT_EQ(calls[1].deadline - calls[0].deadline, 20000);
}

TEST(PeriodicThread, StopWakesALongSleepAtOnce)
{
    Recorder recorder;
    PeriodicThread thread("long sleep", kRaised, 10000000, recorder.Callback());
    ASSERT_EQ(thread.Start(), B_OK);
    ASSERT_TRUE(thread.IsRunning());
    bigtime_t start = system_time();
    thread.Stop();
    EXPECT_LT(system_time() - start, 100000);
    EXPECT_FALSE(thread.IsRunning());
    EXPECT_LT(thread.Thread(), 0);
    // A stopped sleep ends without delivering the tick it was waiting for.
    EXPECT_EQ(recorder.Count(), 0u);
    thread.Stop();   // idempotent
}

TEST(PeriodicThread, StopLetsTheRunningCallbackFinish)
{
    std::atomic<bool> entered{false};
    std::atomic<bool> finished{false};
    Recorder recorder;
    recorder.work = [&](const PeriodicThread::Tick&) {
        entered = true;
        snooze(50000);
        finished = true;
    };
    PeriodicThread thread("finish", kRaised, 1000, recorder.Callback());
    ASSERT_EQ(thread.Start(), B_OK);
    // Makes sure that Stop() falls into the 50 ms of work and not before the first tick.
    ASSERT_TRUE(wait_until([&] { return entered.load(); }));
    thread.Stop();
    EXPECT_TRUE(finished.load());
    size_t count = recorder.Count();
    // With an interval of 1 ms many more ticks fall due during the work; Stop() drops them instead
    // of serving the backlog.
    EXPECT_EQ(count, 1u);
    // Joined: nothing can call back any more.
    EXPECT_LT(thread.Thread(), 0);
}

TEST(PeriodicThread, StopFromTheCallbackEndsAfterThatCall)
{
    Recorder recorder;
    PeriodicThread* self = nullptr;
    std::atomic<status_t> startInside{B_OK};
    recorder.work = [&](const PeriodicThread::Tick& tick) {
        if (tick.index == 3) {
            // Start() is refused inside the callback. The answer is kept in an atomic and checked
            // by the test's thread.
            startInside = self->Start();
            // A thread can't join itself, so this call returns at once and the thread ends when
            // the callback does.
            self->Stop();
        }
    };
    PeriodicThread thread("self stop", kRaised, 2000, recorder.Callback());
    self = &thread;
    ASSERT_EQ(thread.Start(), B_OK);
    ASSERT_TRUE(wait_until([&] { return !thread.IsRunning(); }));
    // IsRunning() can turn false while the third call is still on its way into the list. This
    // Stop() joins the thread, which makes the count final.
    thread.Stop();
    EXPECT_EQ(startInside.load(), B_NOT_ALLOWED);
    EXPECT_EQ(recorder.Count(), 3u);
}

TEST(PeriodicThread, StopFromTheCallbackWhileAnotherThreadStops)
{
    std::atomic<bool> entered{false};
    PeriodicThread* self = nullptr;
    PeriodicThread thread("both stop", kRaised, 1000, [&](const PeriodicThread::Tick&) {
        entered = true;
        // Once the thread no longer runs, the other Stop() holds the control
        // lock and is on its way to join this thread.
        EXPECT_TRUE(wait_until([&] { return !self->IsRunning(); }));
        // Must not wait for the control lock: its holder is waiting for this thread to end, so
        // neither would ever go on.
        self->Stop();
    });
    self = &thread;
    ASSERT_EQ(thread.Start(), B_OK);
    ASSERT_TRUE(wait_until([&] { return entered.load(); }));
    bigtime_t start = system_time();
    thread.Stop();
    EXPECT_LT(system_time() - start, 2000000);
}

TEST(PeriodicThread, RestartBeginsAFreshCount)
{
    Recorder recorder;
    PeriodicThread thread("restart", kRaised, 2000, recorder.Callback());
    ASSERT_EQ(thread.Start(), B_OK);
    ASSERT_TRUE(wait_until([&] { return recorder.Count() >= 3; }));
    // Read before the second Start(), so the new run's first deadline can't be earlier than this
    // plus one interval.
    bigtime_t restart = system_time();
    ASSERT_EQ(thread.Start(), B_OK);   // restarts while running
    auto restarted = [&] {
        std::vector<Call> calls = recorder.Calls();
        // Two calls with index 1 mean that both runs have begun. The list is then not empty, so
        // back() may be used, and its index shows that the new run has reached its second tick.
        return std::count_if(calls.begin(), calls.end(),
                   [](const Call& call) { return call.index == 1; }) == 2
            && calls.back().index >= 2;
    };
    ASSERT_TRUE(wait_until(restarted));
    thread.Stop();

    // The old run's calls, then the new run's from index 1, in one sequence.
    std::vector<Call> calls = recorder.Calls();
    size_t second = calls.size();
    // Searches backwards for the last index 1 and stops one past it. With the indices 1 2 3 1 2 it
    // stops at 4, and the decrement below gives 3, where the new run begins.
    while (second > 0 && calls[second - 1].index != 1)
        second--;
    ASSERT_GT(second, 1u);
    second--;
    EXPECT_GE(second, 3u);
    EXPECT_GE(calls[second].deadline, restart + 2000);
    // Goes to the end of the list, so a late call from the old run among the new ones would break
    // the sequence.
    for (size_t n = second; n < calls.size(); n++)
        EXPECT_EQ(calls[n].index, int64(n - second + 1));
}

// An interval too long for the clock to count (B_INFINITE_TIMEOUT) means a
// deadline that never comes, not one that wrapped around into the past.
TEST(PeriodicThread, AnIntervalBeyondTheClocksRangeNeverComesDue)
{
    Recorder recorder;
    PeriodicThread* self = nullptr;
    recorder.work = [&](const PeriodicThread::Tick& tick) {
        if (tick.index == 1) {
            EXPECT_EQ(self->SetInterval(B_INFINITE_TIMEOUT), B_OK);
        }
    };
    PeriodicThread thread("far deadline", kRaised, 1000, recorder.Callback());
    self = &thread;
    ASSERT_EQ(thread.Start(), B_OK);
    ASSERT_TRUE(wait_until([&] { return recorder.Count() >= 1; }));
    // Here running out of time is the expected result: 20 ms is twenty times the old interval, and
    // no second call may come.
    EXPECT_FALSE(wait_until([&] { return recorder.Count() > 1; }, 20000));
    EXPECT_TRUE(thread.IsRunning());

    // A short interval again counts from the last deadline served.
    ASSERT_EQ(thread.SetInterval(1000), B_OK);
    ASSERT_TRUE(wait_until([&] { return recorder.Count() >= 3; }));
    thread.Stop();
    std::vector<Call> calls = recorder.Calls();
    // Tick 2 is still due 1000 after tick 1, although the thread was idle for 20 ms in between;
    // the ticks missed meanwhile are caught up.
    for (size_t n = 1; n < calls.size(); n++) {
        EXPECT_EQ(calls[n].index, int64(n + 1));
        EXPECT_EQ(calls[n].deadline - calls[n - 1].deadline, 1000) << "call " << n;
    }

    // The same from the start, without any call in between.
    Recorder idle;
    PeriodicThread never("never due", kRaised, B_INFINITE_TIMEOUT, idle.Callback());
    ASSERT_EQ(never.Start(), B_OK);
    EXPECT_FALSE(wait_until([&] { return idle.Count() > 0; }, 20000));
    never.Stop();
    EXPECT_EQ(idle.Count(), 0u);
}

TEST(PeriodicThread, RefusesIntervalsThatAreNotPositive)
{
    Recorder recorder;
    PeriodicThread zero("zero", B_NORMAL_PRIORITY, 0, recorder.Callback());
    // The constructor takes the bad interval without complaint, and it is Start() that refuses it.
    EXPECT_EQ(zero.Start(), B_BAD_VALUE);
    EXPECT_FALSE(zero.IsRunning());

    PeriodicThread thread("keep", B_NORMAL_PRIORITY, 10000000, recorder.Callback());
    EXPECT_EQ(thread.SetInterval(0), B_BAD_VALUE);
    EXPECT_EQ(thread.SetInterval(-3), B_BAD_VALUE);
    // A refused value leaves the earlier interval in place.
    EXPECT_EQ(thread.Interval(), 10000000);
}

TEST(PeriodicThread, RunsUnderItsNameAndStopsWhenDestroyed)
{
    auto visible = [] {
        for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
            // A thread may end between the listing and this open. The name then stays empty and
            // simply does not match.
            std::ifstream comm(task.path() / "comm");
            std::string name;
            std::getline(comm, name);
            if (name == "Beat Ticker")
                return true;
        }
        return false;
    };
    {
        Recorder recorder;
        PeriodicThread thread("Beat Ticker", kRaised, 10000000, recorder.Callback());
        ASSERT_EQ(thread.Start(), B_OK);
        // Polls, because the new thread may not carry its name yet when Start() returns.
        EXPECT_TRUE(wait_until(visible));
    }
    // Checked once without waiting: the thread's destructor has run at the end of the block and
    // must have ended it.
    EXPECT_FALSE(visible());
}
