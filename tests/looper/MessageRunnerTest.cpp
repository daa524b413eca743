#include <gtest/gtest.h>

#include <Looper.h>
#include <MessageRunner.h>
#include <Messenger.h>

#include <algorithm>

#include "LooperTestSupport.h"

using namespace looper_test;

namespace {

class MessageRunnerTest : public testing::Test {
protected:
    void SetUp() override
    {
        fLooper = new RecordingLooper("runner target", fRecord);
        fLooper->Run();
        fTarget = BMessenger(fLooper);
    }

    void TearDown() override
    {
        if (fLooper->Lock())
            fLooper->Quit();
    }

    Record fRecord;
    RecordingLooper* fLooper = nullptr;
    BMessenger fTarget;
};

TEST_F(MessageRunnerTest, RefusesWhatCannotRun)
{
    BMessage tick('tick');
    struct Case {
        const char* name;
        BMessenger target;
        const BMessage* message;
        bigtime_t interval;
        int32 count;
        status_t status;
    };
    const Case cases[] = {
        {"no message", fTarget, nullptr, 1000, -1, B_BAD_VALUE},
        {"zero interval", fTarget, &tick, 0, -1, B_BAD_VALUE},
        {"negative interval", fTarget, &tick, -5, -1, B_BAD_VALUE},
        {"zero count", fTarget, &tick, 1000, 0, B_BAD_VALUE},
        {"no target", BMessenger(), &tick, 1000, -1, B_BAD_PORT_ID},
        {"endless", fTarget, &tick, 1'000'000, -1, B_OK},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        BMessageRunner runner(test.target, test.message, test.interval, test.count);
        EXPECT_EQ(runner.InitCheck(), test.status);
        bigtime_t interval = 0;
        int32 count = 0;
        EXPECT_EQ(runner.GetInfo(&interval, &count), test.status);
        if (test.status == B_OK) {
            EXPECT_EQ(interval, test.interval);
            EXPECT_EQ(count, test.count);
        }
    }
}

TEST_F(MessageRunnerTest, SendsCountMessagesThenStops)
{
    BMessage tick = make_message('tick', 9);
    BMessageRunner runner(fTarget, &tick, 2000, 3);
    ASSERT_EQ(runner.InitCheck(), B_OK);
    ASSERT_TRUE(fRecord.WaitFor(3));
    int32 remaining = -1;
    ASSERT_EQ(runner.GetInfo(nullptr, &remaining), B_OK);
    EXPECT_EQ(remaining, 0);   // nothing more will be sent
    ASSERT_TRUE(BLooper::WaitForAllIdle(kPatience));
    std::vector<Received> entries = fRecord.Entries();
    ASSERT_EQ(entries.size(), 3u);
    for (const Received& entry : entries) {
        EXPECT_EQ(entry.what, 'tick');
        EXPECT_EQ(entry.value, 9);
    }

    // A spent runner starts again when given a new count.
    ASSERT_EQ(runner.SetCount(2), B_OK);
    ASSERT_TRUE(fRecord.WaitFor(5));
    ASSERT_EQ(runner.GetInfo(nullptr, &remaining), B_OK);
    EXPECT_EQ(remaining, 0);
}

TEST_F(MessageRunnerTest, EndlessRunnerKeepsSending)
{
    BMessage tick('tick');
    BMessageRunner runner(fTarget, &tick, 1000);
    ASSERT_TRUE(fRecord.WaitFor(20));
    int32 remaining = 0;
    ASSERT_EQ(runner.GetInfo(nullptr, &remaining), B_OK);
    EXPECT_LT(remaining, 0);
}

TEST_F(MessageRunnerTest, SetIntervalTakesEffectAtOnce)
{
    BMessage tick('tick');
    BMessageRunner runner(fTarget, &tick, 60'000'000, -1);
    bigtime_t changed = system_time();
    ASSERT_EQ(runner.SetInterval(2000), B_OK);
    ASSERT_TRUE(fRecord.WaitFor(10));
    // Under the old interval this would have taken ten minutes.
    EXPECT_LT(fRecord.Entries()[9].when - changed, 10 * 60'000'000LL);
    bigtime_t interval = 0;
    ASSERT_EQ(runner.GetInfo(&interval, nullptr), B_OK);
    EXPECT_EQ(interval, 2000);
    EXPECT_EQ(runner.SetInterval(0), B_BAD_VALUE);
}

TEST_F(MessageRunnerTest, DeadlinesDoNotDrift)
{
#if defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizer slows every wake-up too much for timing to mean anything";
#endif
    constexpr bigtime_t kInterval = 10'000;
    constexpr size_t kTicks = 200;
    BMessage tick('tick');
    bigtime_t start = system_time();
    BMessageRunner runner(fTarget, &tick, kInterval, static_cast<int32>(kTicks));
    ASSERT_TRUE(fRecord.WaitFor(kTicks, 10 * kPatience));
    std::vector<Received> entries = fRecord.Entries();

    EXPECT_GE(entries[0].when - start, kInterval) << "the first message came early";

    // Deadline n lies at start + n * interval; each message meets the next
    // one, except after a stall of a whole interval or more, when the timer
    // skips the deadlines it missed. A long gap may also be a late dispatch,
    // though; since no message comes before its deadline, a guess that makes
    // one early was one deadline too far.
    std::vector<bigtime_t> lateness;
    int64 deadline = 0;
    bigtime_t previous = start;
    for (const Received& entry : entries) {
        deadline++;
        if (entry.when - previous > kInterval * 7 / 4)
            deadline = std::max<int64>(deadline, (entry.when - start) / kInterval);
        while (entry.when < start + deadline * kInterval)
            deadline--;
        lateness.push_back(entry.when - (start + deadline * kInterval));
        previous = entry.when;
    }
    // Even on a busy machine some of the last messages arrive as closely
    // after their deadline as some of the first ones. A timer that waits one
    // interval after each wake-up falls behind by the sum of its wake-up
    // delays, which the timer slack alone makes 50 us or more each: by
    // 7.5 ms or more between the first 50 messages and the last 50 here.
    const bigtime_t firstLeast = *std::min_element(lateness.begin(), lateness.begin() + 50);
    const bigtime_t lastLeast = *std::min_element(lateness.end() - 50, lateness.end());
    EXPECT_LT(lastLeast - firstLeast, 5000) << "the last messages came later and later";
}

// An interval too long for the clock to count (B_INFINITE_TIMEOUT) never
// comes due. The queue keeps the order of posting, and the short runner's
// message is due after anything the long one would send at once.
TEST_F(MessageRunnerTest, AnIntervalBeyondTheClocksRangeNeverComesDue)
{
    BMessage never('nevr');
    BMessageRunner distant(fTarget, &never, B_INFINITE_TIMEOUT, 1);
    ASSERT_EQ(distant.InitCheck(), B_OK);
    BMessage retimed('retm');
    BMessageRunner stretched(fTarget, &retimed, 60'000'000, 1);
    ASSERT_EQ(stretched.SetInterval(B_INFINITE_TIMEOUT), B_OK);
    BMessage soon('soon');
    BMessageRunner near(fTarget, &soon, 2000, 1);
    ASSERT_TRUE(fRecord.WaitFor(1));
    ASSERT_TRUE(BLooper::WaitForAllIdle(kPatience));
    EXPECT_EQ(fRecord.Whats(), std::vector<uint32>{'soon'});
    int32 remaining = 0;
    ASSERT_EQ(distant.GetInfo(nullptr, &remaining), B_OK);
    EXPECT_EQ(remaining, 1);
}

TEST_F(MessageRunnerTest, NothingIsSentOnceTheRunnerIsDeleted)
{
    BMessage tick('tick');
    auto runner = std::make_unique<BMessageRunner>(fTarget, &tick, 500);
    ASSERT_TRUE(fRecord.WaitFor(5));
    runner.reset();
    // The queue keeps its order: a runner message behind this marker would
    // have been sent after the destructor returned.
    fLooper->PostMessage('mark');
    ASSERT_TRUE(BLooper::WaitForAllIdle(kPatience));
    std::vector<uint32> whats = fRecord.Whats();
    ASSERT_FALSE(whats.empty());
    EXPECT_EQ(whats.back(), 'mark');
}

TEST(MessageRunnerQueueTest, FullQueueSkipsTicksWithoutCountingThem)
{
    Record record;
    auto* looper = new RecordingLooper("full target", record, nullptr, 2);
    LooperGuard guard(looper);
    BMessage tick('tick');
    BMessageRunner runner(BMessenger(looper), &tick, 1000, 5);
    ASSERT_TRUE(wait_until([&] { return looper->CountQueuedMessages() == 2; }));
    // Several more deadlines pass while the queue is full; the assertions
    // hold however many.
    snooze(20'000);
    int32 remaining = 0;
    ASSERT_EQ(runner.GetInfo(nullptr, &remaining), B_OK);
    EXPECT_EQ(remaining, 3);
    looper->Run();
    ASSERT_TRUE(record.WaitFor(5));
    ASSERT_EQ(runner.GetInfo(nullptr, &remaining), B_OK);
    EXPECT_EQ(remaining, 0);
}

TEST(MessageRunnerQueueTest, RunnerWhoseTargetIsGoneStops)
{
    Record record;
    auto* looper = new RecordingLooper("vanishing", record);
    looper->Run();
    BMessage tick('tick');
    BMessageRunner runner(BMessenger(looper), &tick, 1000);
    ASSERT_TRUE(record.WaitFor(2));
    ASSERT_TRUE(looper->Lock());
    looper->Quit();
    int32 remaining = -1;
    ASSERT_TRUE(wait_until([&] {
        EXPECT_EQ(runner.GetInfo(nullptr, &remaining), B_OK);
        return remaining == 0;
    }));
}

TEST(MessageRunnerQueueTest, RepliesGoToTheNamedMessenger)
{
    Record targetRecord;
    LooperGuard target(new RecordingLooper("asked", targetRecord, [](BMessage* message) {
        message->SendReply('pong');
    }));
    Record replyRecord;
    LooperGuard replies(new RecordingLooper("replies", replyRecord));
    target->Run();
    replies->Run();
    BMessage ping('ping');
    BMessageRunner runner(BMessenger(target.Get()), &ping, 1000, 2, BMessenger(replies.Get()));
    ASSERT_TRUE(replyRecord.WaitFor(2));
    for (const Received& entry : replyRecord.Entries()) {
        EXPECT_EQ(entry.what, 'pong');
        EXPECT_TRUE(entry.isReply);
    }
}

}   // namespace

namespace {

// A runner aimed at a looper is served by that looper's own loop: while the
// loop is busy with a long message no timer messages pile up behind it, and
// once it is free again the runner goes on at its pace.
TEST(MessageRunnerLoopTest, ABusyLooperFindsNoBacklogOfTimerMessages)
{
    Record record;
    std::atomic<bool> release{false};
    auto* looper = new RecordingLooper("busy target", record, [&](BMessage* message) {
        if (message->what == 'busy')
            wait_until([&] { return release.load(); });
    });
    LooperGuard guard(looper);
    looper->Run();
    BMessage tick('tick');
    BMessageRunner runner(BMessenger(looper), &tick, 1000);
    ASSERT_TRUE(record.WaitFor(3));
    ASSERT_EQ(BMessenger(looper).SendMessage('busy'), B_OK);
    ASSERT_TRUE(wait_until([&] {
        std::vector<Received> entries = record.Entries();
        return std::any_of(entries.begin(), entries.end(),
            [](const Received& entry) { return entry.what == 'busy'; });
    }));
    // Twenty deadlines pass while the loop is busy.
    snooze(20'000);
    EXPECT_EQ(looper->CountQueuedMessages(), 0);
    release.store(true);
    const size_t before = record.Entries().size();
    ASSERT_TRUE(record.WaitFor(before + 5));
    int32 remaining = 0;
    ASSERT_EQ(runner.GetInfo(nullptr, &remaining), B_OK);
    EXPECT_LT(remaining, 0);
}

}   // namespace
