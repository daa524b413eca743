/*
 * Checks a wait that one thread enters and another thread ends. On a plain thread Wait() blocks
 * until Finish(); inside a looper's handler it must also let the looper go on dispatching
 * messages. WaitingLooper enters the wait from its 'wait' message and publishes what it sees
 * through atomics, which the test thread reads. The looper tests post 'wait' and let all loopers
 * go idle before they act, so that the wait is under way by then.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <memory>
#include <thread>

#include "BoundedWait.h"
#include "Looper.h"
#include "ModalWait.h"
#include "OS.h"

namespace {

constexpr bigtime_t kPatience = 5000000;

TEST(ModalWaitTest, AFinishedWaitReturnsAtOnce)
{
    ModalWait wait;
    wait.Finish();
    EXPECT_TRUE(wait.IsFinished());
    EXPECT_EQ(wait.Wait(), B_OK);
}

TEST(ModalWaitTest, APlainThreadSleepsUntilFinished)
{
    auto wait = std::make_shared<ModalWait>();
    std::future<status_t> result = std::async(std::launch::async, [wait] { return wait->Wait(); });
    // Still no answer after 20 ms: Wait() blocks instead of returning before Finish().
    EXPECT_EQ(result.wait_for(std::chrono::milliseconds(20)), std::future_status::timeout);
    wait->Finish();
    ASSERT_EQ(result.wait_for(std::chrono::microseconds(kPatience)), std::future_status::ready);
    EXPECT_EQ(result.get(), B_OK);
}

// A looper whose handler for 'wait' waits for the test; everything else it
// counts.
class WaitingLooper : public BLooper {
public:
    explicit WaitingLooper(std::shared_ptr<ModalWait> wait)
        : BLooper("waiting"), fWait(std::move(wait))
    {
    }
    void MessageReceived(BMessage* message) override
    {
        if (message->what == 'wait') {
            waiting = true;
            // The lock depth is taken on both sides of the wait: other threads can lock the looper
            // meanwhile, yet the handler must go on with the depth it had before.
            locksBefore = CountLocks();
            status = fWait->Wait();
            locksAfter = CountLocks();
            // Cleared last, so that a test which sees false finds status and locksAfter already
            // written.
            waiting = false;
            return;
        }
        if (message->what == 'othr') {
            others++;
            return;
        }
        BLooper::MessageReceived(message);
    }

    std::atomic<bool> waiting{false};
    std::atomic<int32> others{0};
    std::atomic<status_t> status{B_ERROR};
    std::atomic<int32> locksBefore{-1};
    std::atomic<int32> locksAfter{-1};

private:
    std::shared_ptr<ModalWait> fWait;
};

TEST(ModalWaitTest, ALooperDispatchesItsMessagesWhileItWaits)
{
    auto wait = std::make_shared<ModalWait>();
    auto* looper = new WaitingLooper(wait);
    looper->Run();
    looper->PostMessage('wait');
    // Waiting for the user counts as idle.
    ASSERT_TRUE(BLooper::WaitForAllIdle(kPatience));
    ASSERT_TRUE(looper->waiting);

    looper->PostMessage('othr');
    looper->PostMessage('othr');
    ASSERT_TRUE(BLooper::WaitForAllIdle(kPatience));
    EXPECT_EQ(looper->others, 2) << "messages were held back during the wait";
    EXPECT_TRUE(looper->waiting);

    // Other threads may lock the looper while it waits.
    EXPECT_EQ(looper->LockWithTimeout(kPatience), B_OK);
    looper->Unlock();

    wait->Finish();
    wait_until([&] { return !looper->waiting; }, kPatience);
    EXPECT_FALSE(looper->waiting);
    EXPECT_EQ(looper->status, B_OK);
    EXPECT_EQ(looper->locksAfter.load(), looper->locksBefore.load());
    // Quit() needs the looper locked and deletes it, so nothing may touch looper after this.
    EXPECT_TRUE(looper->Lock());
    looper->Quit();
}

TEST(ModalWaitTest, QuittingTheWaitingLooperFromAnotherThreadEndsTheWait)
{
    auto wait = std::make_shared<ModalWait>();
    auto* looper = new WaitingLooper(wait);
    looper->Run();
    looper->PostMessage('wait');
    ASSERT_TRUE(BLooper::WaitForAllIdle(kPatience));
    ASSERT_TRUE(looper->waiting);

    std::promise<void> quit;
    std::future<void> done = quit.get_future();
    std::thread quitter([looper, &quit] {
        EXPECT_TRUE(looper->Lock());
        looper->Quit();
        quit.set_value();
    });
    bool finished = done.wait_for(std::chrono::microseconds(kPatience)) == std::future_status::ready;
    if (finished)
        quitter.join();
    else
        quitter.detach();   // the deadlock under test; joining would hang
    EXPECT_TRUE(finished) << "Quit() never returned";
    // The wait ended through Quit() alone; nobody has called Finish() yet.
    EXPECT_FALSE(wait->IsFinished());
    // The answer that comes late finds nobody waiting, and harms nothing.
    wait->Finish();
}

}   // namespace
