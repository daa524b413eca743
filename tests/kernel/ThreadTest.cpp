/*
 * Checks the kernel-style thread calls and the clock against what the system itself reports: names
 * in /proc, the scheduling policy, the nice value and the monotonic clock. Tests that must look at
 * a live thread run wait_at_gate, which notes its own scheduling, says that it has entered and
 * then blocks. A GateGuard opens the gate and joins on the way out, even after a failed assertion.
 * Tests of return values use answer_data, which hands its argument back as the result. A spawned
 * thread does not run until it is resumed or waited for.
 */
#include <OS.h>

#include <gtest/gtest.h>

#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>
#include "BoundedWait.h"

namespace {


// Lists the threads as the system sees them, one directory for each; the registry behind
// find_thread() plays no part.
std::vector<std::string> thread_names_of_process()
{
    std::vector<std::string> names;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream comm(task.path() / "comm");
        std::string name;
        std::getline(comm, name);
        names.push_back(name);
    }
    return names;
}

bool process_has_thread_named(const std::string& name)
{
    for (const auto& each : thread_names_of_process())
        if (each == name)
            return true;
    return false;
}

// A thread body that blocks until released, so its properties can be looked at.
struct Gate {
    // Set after policy and nice, so a test that has seen it may read both.
    std::atomic<bool> entered{false};
    std::atomic<bool> open{false};
    std::atomic<int> policy{-1};
    // Like the -1 above, a value the system never reports, since nice values end at 19. It shows
    // that the thread has not written yet.
    std::atomic<int> nice{100};
    status_t result = 0;
};

status_t wait_at_gate(void* data)
{
    auto* gate = static_cast<Gate*>(data);
    gate->policy = sched_getscheduler(0);
    errno = 0;
    // On Linux the nice value belongs to the single thread, so the thread asks with its own id and
    // not that of the process.
    gate->nice = getpriority(PRIO_PROCESS, gettid());
    gate->entered = true;
    while (!gate->open)
        snooze(500);
    return gate->result;
}

status_t answer_data(void* data)
{
    // The pointer carries a plain number. It goes through intptr_t first, because a pointer can't
    // be cast straight to a smaller integer.
    return static_cast<status_t>(reinterpret_cast<intptr_t>(data));
}

// Opens the gate and joins the thread even when an assertion failed.
struct GateGuard {
    // A reference, so the Gate must be declared before the guard and thus outlive it.
    Gate& gate;
    thread_id thread;
    ~GateGuard()
    {
        // Must come before the join, which would otherwise wait forever for a thread blocked at
        // the gate.
        gate.open = true;
        // A failed spawn gives a negative id, and then there is no thread to join.
        if (thread > 0)
            wait_for_thread(thread, nullptr);
    }
};

bool real_time_permitted()
{
    bool permitted = false;
    // Tries it out in a thread of its own, so that success does not leave the test's thread
    // running in real time. After the join the plain bool can be read.
    std::thread probe([&] {
        sched_param param{};
        param.sched_priority = 1;
        permitted = pthread_setschedparam(pthread_self(), SCHED_RR, &param) == 0;
    });
    probe.join();
    return permitted;
}

} // namespace

TEST(Thread, NameReachesTheSystemAndTheRegistry)
{
    Gate gate;
    thread_id thread = spawn_thread(wait_at_gate, "Beat Ticker", B_NORMAL_PRIORITY, &gate);
    GateGuard guard{gate, thread};
    ASSERT_GT(thread, 0);
    ASSERT_EQ(resume_thread(thread), B_OK);
    ASSERT_TRUE(wait_until([&] { return gate.entered.load(); }));

    EXPECT_TRUE(process_has_thread_named("Beat Ticker"));
    EXPECT_EQ(find_thread("Beat Ticker"), thread);

    ASSERT_EQ(rename_thread(thread, "Pattern window of a long name"), B_OK);
    EXPECT_TRUE(process_has_thread_named("Pattern window "));   // the system's 15 bytes
    EXPECT_EQ(find_thread("Pattern window of a long name"), thread);
    // Renaming replaces the registry entry, so the old name no longer finds the thread.
    EXPECT_EQ(find_thread("Beat Ticker"), B_NAME_NOT_FOUND);
}

TEST(Thread, LongUtf8NameIsCutAtACharacterBoundary)
{
    Gate gate;
    // 7 two-byte characters: 14 bytes fit, the 8th character would not.
    const std::string name = "\u00e4\u00f6\u00fc\u00e4\u00f6\u00fc\u00e4\u00df";
    thread_id thread = spawn_thread(wait_at_gate, name.c_str(), B_NORMAL_PRIORITY, &gate);
    GateGuard guard{gate, thread};
    ASSERT_GT(thread, 0);
    resume_thread(thread);
    ASSERT_TRUE(wait_until([&] { return gate.entered.load(); }));
    // A cut at the full 15 bytes would leave half of the eighth character, so 14 bytes are
    // expected.
    EXPECT_TRUE(process_has_thread_named(name.substr(0, 14)));
}

TEST(Thread, NoPriorityMakesTheSpawnFail)
{
    for (int32 priority : std::initializer_list<int32>{-5, 0, 1, B_LOW_PRIORITY, B_NORMAL_PRIORITY, B_DISPLAY_PRIORITY,
             B_URGENT_DISPLAY_PRIORITY, 50, 99, B_REAL_TIME_DISPLAY_PRIORITY,
             B_URGENT_PRIORITY, B_REAL_TIME_PRIORITY, 1000}) {
        SCOPED_TRACE(priority);
        // The result differs from priority to priority, for example 2 for -5 and 57 for 50, so it
        // shows that this very thread ran.
        thread_id thread = spawn_thread(answer_data, "prio", priority,
            reinterpret_cast<void*>(intptr_t(priority + 7)));
        ASSERT_GT(thread, 0);
        ASSERT_EQ(resume_thread(thread), B_OK);
        status_t result = 0;
        ASSERT_EQ(wait_for_thread(thread, &result), B_OK);
        EXPECT_EQ(result, priority + 7);
    }
}

TEST(Thread, RaisedPriorityIsGrantedAsFarAsPermitted)
{
    errno = 0;
    int baseNice = getpriority(PRIO_PROCESS, getpid());
    Gate gate;
    thread_id thread = spawn_thread(wait_at_gate, "raised", 50, &gate);
    GateGuard guard{gate, thread};
    ASSERT_GT(thread, 0);
    resume_thread(thread);
    ASSERT_TRUE(wait_until([&] { return gate.entered.load(); }));
    // Where real time is permitted the policy must show it. Elsewhere the nice value must at least
    // not have got worse; lower means more urgent, and equal is accepted.
    if (real_time_permitted())
        EXPECT_EQ(gate.policy.load(), SCHED_RR);
    else
        EXPECT_LE(gate.nice.load(), baseNice);
}

// A thread spawned by a real-time thread must not inherit real time.
status_t spawn_normal_child(void* data)
{
    auto* gate = static_cast<Gate*>(data);
    // The child gets the parent's gate, so the policy noted there is the child's, as the parent
    // never goes through wait_at_gate itself.
    thread_id child = spawn_thread(wait_at_gate, "child", B_NORMAL_PRIORITY, gate);
    resume_thread(child);
    status_t result = 0;
    wait_for_thread(child, &result);
    return result;
}

TEST(Thread, NormalThreadDoesNotInheritItsSpawnersRealTime)
{
    Gate gate;
    // Opened beforehand: nobody looks at the child while it runs, so it need not block.
    gate.open = true;
    thread_id parent = spawn_thread(spawn_normal_child, "rt parent",
        B_REAL_TIME_DISPLAY_PRIORITY, &gate);
    ASSERT_GT(parent, 0);
    resume_thread(parent);
    ASSERT_EQ(wait_for_thread(parent, nullptr), B_OK);
    EXPECT_EQ(gate.policy.load(), SCHED_OTHER);
}

TEST(Thread, WaitingAnswersTheReturnValueOnce)
{
    thread_id thread = spawn_thread(answer_data, "answer", B_NORMAL_PRIORITY,
        reinterpret_cast<void*>(intptr_t(-42)));
    ASSERT_GT(thread, 0);
    // Never resumed: waiting resumes it rather than hanging.
    status_t result = 0;
    ASSERT_EQ(wait_for_thread(thread, &result), B_OK);
    EXPECT_EQ(result, -42);
    // The first wait hands out the result and uses up the id. From then on it is as unknown as one
    // never given out.
    EXPECT_EQ(wait_for_thread(thread, &result), B_BAD_THREAD_ID);
    EXPECT_EQ(resume_thread(thread), B_BAD_THREAD_ID);
    EXPECT_EQ(wait_for_thread(999999, &result), B_BAD_THREAD_ID);
}

TEST(Thread, ResumingTwiceIsRefused)
{
    Gate gate;
    thread_id thread = spawn_thread(wait_at_gate, "twice", B_NORMAL_PRIORITY, &gate);
    GateGuard guard{gate, thread};
    ASSERT_EQ(resume_thread(thread), B_OK);
    // The closed gate keeps the thread alive, so the refusal comes from its having been resumed,
    // not from its having ended.
    EXPECT_EQ(resume_thread(thread), B_NOT_ALLOWED);
}

TEST(Thread, ReturnValueSurvivesUntilWaitedFor)
{
    thread_id thread = spawn_thread(answer_data, "early", B_NORMAL_PRIORITY,
        reinterpret_cast<void*>(intptr_t(5)));
    resume_thread(thread);
    // The name leaves the registry when the thread ends, which tells without a join that it is
    // over. The return value must still be kept for the wait below.
    ASSERT_TRUE(wait_until([&] { return find_thread("early") == B_NAME_NOT_FOUND; }));
    status_t result = 0;
    ASSERT_EQ(wait_for_thread(thread, &result), B_OK);
    EXPECT_EQ(result, 5);
}

status_t report_own_id(void* data)
{
    *static_cast<thread_id*>(data) = find_thread(nullptr);
    return B_OK;
}

TEST(Thread, EveryThreadHasAnIdOfItsOwn)
{
    thread_id mine = find_thread(nullptr);
    EXPECT_GT(mine, 0);
    EXPECT_EQ(find_thread(nullptr), mine);

    thread_id seenInside = 0;
    thread_id spawned = spawn_thread(report_own_id, "self", B_NORMAL_PRIORITY, &seenInside);
    resume_thread(spawned);
    wait_for_thread(spawned, nullptr);
    // The plain variable may be read here because the wait above has joined the thread that wrote
    // it.
    EXPECT_EQ(seenInside, spawned);

    thread_id foreign = 0;
    // A thread not made by spawn_thread() also gets an id when it asks for its own.
    std::thread other([&] { foreign = find_thread(nullptr); });
    other.join();
    EXPECT_GT(foreign, 0);
    EXPECT_NE(foreign, mine);
    EXPECT_NE(foreign, spawned);

    // Waiting for oneself would never end, so it is refused.
    EXPECT_EQ(wait_for_thread(mine, nullptr), B_NOT_ALLOWED);
    EXPECT_EQ(spawn_thread(nullptr, "none", B_NORMAL_PRIORITY, nullptr), B_BAD_VALUE);
}

TEST(Time, SystemTimeIsMonotonicMicroseconds)
{
    bigtime_t first = system_time();
    timespec before;
    clock_gettime(CLOCK_MONOTONIC, &before);
    bigtime_t second = system_time();
    // Turns seconds and nanoseconds into microseconds: 2 s and 500000 ns give 2000500. Read
    // between two calls of system_time(), it must lie between their results.
    bigtime_t reference = bigtime_t(before.tv_sec) * 1000000 + before.tv_nsec / 1000;
    EXPECT_LE(first, reference);
    EXPECT_GE(second, reference);
}

TEST(Time, SnoozeUntilWakesAtTheDeadlineNotBefore)
{
    for (bigtime_t span : {1000, 5000, 20000}) {
        SCOPED_TRACE(span);
        bigtime_t deadline = system_time() + span;
        ASSERT_EQ(snooze_until(deadline, B_SYSTEM_TIMEBASE), B_OK);
        bigtime_t woke = system_time();
        EXPECT_GE(woke, deadline);
        // Waking early is an error, but waking late is allowed up to 200 ms for a busy machine.
        EXPECT_LT(woke, deadline + 200000);
    }
    bigtime_t start = system_time();
    EXPECT_EQ(snooze(10000), B_OK);
    EXPECT_GE(system_time() - start, 10000);

    start = system_time();
    // A deadline one second in the past and a negative duration both succeed at once.
    EXPECT_EQ(snooze_until(start - 1000000), B_OK);
    EXPECT_EQ(snooze(-5), B_OK);
    EXPECT_LT(system_time() - start, 200000);
}

namespace {
// Has to be a real function: by default SIGUSR1 would end the process, and an ignored signal would
// not interrupt the sleep.
void ignore_signal(int) {}
} // namespace

TEST(Time, SignalsDoNotCutTheSleepShort)
{
    struct sigaction action{};
    struct sigaction previous{};
    action.sa_handler = ignore_signal;   // no SA_RESTART: the sleep sees EINTR
    sigaction(SIGUSR1, &action, &previous);

    std::atomic<bool> done{false};
    bigtime_t deadline = system_time() + 100000;
    bigtime_t woke = 0;
    std::thread sleeper([&] {
        snooze_until(deadline);
        woke = system_time();
        done = true;
    });
    while (!done) {
        // Sends signals throughout the 100 ms of sleep. The handle stays valid even if the sleeper
        // has just finished, because it is joined after the loop.
        pthread_kill(sleeper.native_handle(), SIGUSR1);
        std::this_thread::yield();
    }
    sleeper.join();
    // Put back after the join, so no signal sent above can still meet the previous handler.
    sigaction(SIGUSR1, &previous, nullptr);
    EXPECT_GE(woke, deadline);
}
