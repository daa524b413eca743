#include <algorithm>
#include <memory>

#include <gtest/gtest.h>

#include "TickRecorder.h"
#include "Ticker.h"

namespace {

constexpr bigtime_t kPatience = 5000000;   // bound of every wait for a tick

class TickerTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        fTicker.reset();   // it posts to the recorder, so it ends first
        fRecorder.reset();
    }

    // Hands a tick to the ticker as its thread would.
    void PostTick() { ASSERT_EQ(fTicker->PostMessage(kMsgTick), B_OK); }

    std::unique_ptr<TickRecorder, LooperQuitter> fRecorder{new TickRecorder};
    std::unique_ptr<Ticker, LooperQuitter> fTicker{new Ticker(fRecorder.get())};
};

TEST_F(TickerTest, FirstIntervalIsTakenAtOnceLaterOnesWait)
{
    EXPECT_EQ(fTicker->Delay(), 0);
    fTicker->SetDelay(18750);
    EXPECT_EQ(fTicker->Delay(), 18750);
    EXPECT_EQ(fTicker->PendingDelay(), 0);
    fTicker->SetDelay(6250);
    EXPECT_EQ(fTicker->Delay(), 18750);
    EXPECT_EQ(fTicker->PendingDelay(), 6250);
    fTicker->SetDelay(0);
    fTicker->SetDelay(-5);
    EXPECT_EQ(fTicker->PendingDelay(), 6250);
}

TEST_F(TickerTest, WithoutIntervalNoTicksFlow)
{
    ASSERT_EQ(fTicker->Start(), B_OK);
    EXPECT_FALSE(fTicker->IsTicking());
}

TEST_F(TickerTest, TheNextTickAppliesOnlyTheLastPendingInterval)
{
    // An interval so long that the thread itself never ticks in this test:
    // every tick that arrives was posted here, or follows the new interval.
    fTicker->SetDelay(100000000);
    ASSERT_EQ(fTicker->Start(), B_OK);
    ASSERT_TRUE(fTicker->IsTicking());
    fTicker->SetDelay(9000);
    fTicker->SetDelay(3000);
    EXPECT_EQ(fTicker->Delay(), 100000000);

    PostTick();
    ASSERT_TRUE(fRecorder->WaitForTicks(1, kPatience));
    EXPECT_EQ(fTicker->Delay(), 3000);
    EXPECT_EQ(fTicker->PendingDelay(), 0);
    // The thread now runs at the new interval, long before the old one.
    EXPECT_TRUE(fRecorder->WaitForTicks(4, kPatience));
}

TEST_F(TickerTest, ATickWhileStoppedForwardsButStartsNothing)
{
    fTicker->SetDelay(20000);
    fTicker->SetDelay(5000);
    PostTick();
    ASSERT_TRUE(fRecorder->WaitForTicks(1, kPatience));
    EXPECT_FALSE(fTicker->IsTicking());
    EXPECT_EQ(fTicker->Delay(), 20000);
    EXPECT_EQ(fTicker->PendingDelay(), 5000);   // waits for the next Start
}

TEST_F(TickerTest, StartTakesAPendingIntervalAtOnce)
{
    // Changed while stopped: the first step of the next run has the new
    // length already.
    fTicker->SetDelay(400000);
    fTicker->SetDelay(5000);
    const bigtime_t start = system_time();
    ASSERT_EQ(fTicker->Start(), B_OK);
    EXPECT_EQ(fTicker->Delay(), 5000);
    EXPECT_EQ(fTicker->PendingDelay(), 0);
    ASSERT_TRUE(fRecorder->WaitForTicks(1, kPatience));
    EXPECT_LT(fRecorder->Arrivals()[0] - start, 400000 / 2);
}

TEST_F(TickerTest, TicksComeOneIntervalApartAndNeverEarly)
{
    constexpr bigtime_t interval = 2000;
    fTicker->SetDelay(interval);
    const bigtime_t start = system_time();
    ASSERT_EQ(fTicker->Start(), B_OK);
    ASSERT_TRUE(fRecorder->WaitForTicks(20, kPatience));
    const std::vector<bigtime_t> arrivals = fRecorder->Arrivals();
    for (size_t k = 0; k < 20; k++)
        EXPECT_GE(arrivals[k], start + bigtime_t(k + 1) * interval) << k;
}

TEST_F(TickerTest, NoTickIsPostedAfterStopReturns)
{
    fTicker->SetDelay(1000);
    ASSERT_EQ(fTicker->Start(), B_OK);
    ASSERT_TRUE(fRecorder->WaitForTicks(5, kPatience));
    fTicker->Stop();
    EXPECT_FALSE(fTicker->IsTicking());
    // Ticks posted before Stop may still be on their way; let them land.
    ASSERT_TRUE(BLooper::WaitForAllIdle(kPatience));
    const size_t settled = fRecorder->Count();
    // Twenty intervals give a stray thread every chance to show itself.
    EXPECT_FALSE(fRecorder->WaitForTicks(settled + 1, 20 * 1000));
}

TEST_F(TickerTest, AnIntervalChangeLeavesTheStepUnderWayAlone)
{
    constexpr bigtime_t oldInterval = 4000;
    constexpr bigtime_t newInterval = 250000;
    fTicker->SetDelay(oldInterval);
    ASSERT_EQ(fTicker->Start(), B_OK);
    ASSERT_TRUE(fRecorder->WaitForTicks(3, kPatience));
    // A tick counted here may already be past the ticker; the one that
    // applies the change is then the next.
    const size_t before = fRecorder->Count();
    fTicker->SetDelay(newInterval);
    const bigtime_t changed = system_time();
    ASSERT_TRUE(fRecorder->WaitForTicks(before + 3, kPatience));
    const std::vector<bigtime_t> arrivals = fRecorder->Arrivals();

    // The step under way keeps its old length: a tick follows soon ...
    const auto next = std::find_if(arrivals.begin() + before, arrivals.end(),
        [&](bigtime_t t) { return t > changed; });
    ASSERT_NE(next, arrivals.end());
    EXPECT_LT(*next - changed, newInterval / 2);
    // ... and from the tick that took the change on, steps are long.
    bigtime_t longest = 0;
    for (size_t k = before + 1; k < before + 3; k++)
        longest = std::max(longest, arrivals[k] - arrivals[k - 1]);
    EXPECT_GE(longest, newInterval - 1000);
}

TEST_F(TickerTest, StartAfterStopBeginsAFreshTimeBase)
{
    constexpr bigtime_t interval = 30000;
    fTicker->SetDelay(interval);
    ASSERT_EQ(fTicker->Start(), B_OK);
    ASSERT_TRUE(fRecorder->WaitForTicks(1, kPatience));
    fTicker->Stop();
    const bigtime_t restart = system_time();
    ASSERT_EQ(fTicker->Start(), B_OK);
    const size_t before = fRecorder->Count();
    ASSERT_TRUE(fRecorder->WaitForTicks(before + 1, kPatience));
    EXPECT_GE(fRecorder->Arrivals()[before], restart + interval);
}

}  // namespace
