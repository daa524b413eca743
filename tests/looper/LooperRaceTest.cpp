// Many threads at once on one looper while it goes away: locking through
// messengers, message runners coming and going. Run under the thread
// sanitizer these find data races; in every build they find lost wake-ups
// (a bounded wait that times out) and use after free.

#include <gtest/gtest.h>

#include <Looper.h>
#include <MessageRunner.h>
#include <Messenger.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "LooperTestSupport.h"

using namespace looper_test;

namespace {

constexpr int kThreads = 6;

// Starts a group of threads together and stops and joins them, also when
// an assertion ends the test early. The work loops while !Stopping().
class ThreadGroup {
public:
    ~ThreadGroup()
    {
        fStop = true;
        Join();
    }

    bool Stopping() const { return fStop.load(); }
    void Stop() { fStop = true; }

    template<typename Work>
    void Start(int count, Work work)
    {
        for (int i = 0; i < count; i++) {
            fThreads.emplace_back([this, work, i] {
                while (!fGo.load())
                    std::this_thread::yield();
                work(i);
            });
        }
        fGo = true;
    }

    void Join()
    {
        for (std::thread& thread : fThreads) {
            if (thread.joinable())
                thread.join();
        }
        fThreads.clear();
    }

private:
    std::atomic<bool> fGo{false};
    std::atomic<bool> fStop{false};
    std::vector<std::thread> fThreads;
};

// Whoever holds the lock may use the looper; a lock that fails means the
// looper is gone, and every waiter learns so instead of waiting forever.
TEST(LooperRaceTest, LockersRacingWithQuitEitherHoldItOrLearnItIsGone)
{
    for (int round = 0; round < 10; round++) {
        Record record;
        auto* looper = new RecordingLooper("contended", record);
        looper->Run();
        const BMessenger messenger(looper);
        std::atomic<int> locked{0};
        std::atomic<int> misused{0};
        ThreadGroup lockers;
        lockers.Start(kThreads, [&](int) {
            while (!lockers.Stopping() && messenger.LockTargetWithTimeout(kPatience) == B_OK) {
                BLooper* target = nullptr;
                messenger.Target(&target);
                if (target == nullptr || !target->IsLocked())
                    misused++;
                locked++;
                if (target != nullptr) {
                    target->PostMessage('busy');
                    target->Unlock();
                }
            }
        });
        ASSERT_TRUE(wait_until([&] { return locked.load() >= 50; }));
        ASSERT_EQ(looper->LockWithTimeout(kPatience), B_OK);
        looper->Quit();
        lockers.Join();
        EXPECT_EQ(misused.load(), 0);
        EXPECT_FALSE(messenger.IsValid());
    }
    EXPECT_TRUE(BLooper::WaitForAllIdle(kPatience));
}

// Runners made and deleted from several threads while their target quits:
// none may send once deleted, and none may keep the timer thread from
// serving the others.
TEST(LooperRaceTest, RunnersComeAndGoWhileTheirTargetQuits)
{
    Record survivorRecord;
    LooperGuard survivor(new RecordingLooper("survivor", survivorRecord));
    survivor->Run();
    BMessage keepAlive('live');
    BMessageRunner steady(BMessenger(survivor.Get()), &keepAlive, 1000);
    ASSERT_EQ(steady.InitCheck(), B_OK);

    Record record;
    auto* looper = new RecordingLooper("runner churn", record);
    looper->Run();
    const BMessenger target(looper);
    ThreadGroup churners;
    churners.Start(kThreads, [&](int) {
        BMessage tick('tick');
        while (!churners.Stopping()) {
            auto runner = std::make_unique<BMessageRunner>(target, &tick, 200, 3);
            if (runner->InitCheck() == B_OK) {
                runner->SetInterval(100);
                runner->SetCount(2);
            }
            runner.reset();
        }
    });
    ASSERT_TRUE(record.WaitFor(20));
    ASSERT_EQ(looper->LockWithTimeout(kPatience), B_OK);
    looper->Quit();
    churners.Stop();
    churners.Join();

    // The timer thread still serves the runner that stayed.
    size_t before = survivorRecord.Count();
    EXPECT_TRUE(survivorRecord.WaitFor(before + 5));
}

}   // namespace
