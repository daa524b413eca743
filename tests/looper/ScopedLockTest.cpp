/*
 * Drives the scope-bound looper locks and reads the outcome from the looper's lock count and from
 * the status the lock reports. The cases cover recursive locking on one thread, null targets, a
 * timeout forced by a second thread, and a messenger whose looper has quit. Loopers are started
 * with Run() before a lock is tried on them.
 */
#include <gtest/gtest.h>

#include <future>
#include <thread>

#include "Looper.h"
#include "LooperTestSupport.h"
#include "Messenger.h"
#include "ScopedLock.h"
#include "TargetLock.h"

namespace {

using looper_test::LooperGuard;

TEST(ScopedLockTest, HoldsALooperForTheScopeAndOnlyThere)
{
    LooperGuard looper(new BLooper("scoped"));
    looper->Run();
    {
        ScopedLock hold(looper.Get());
        ASSERT_TRUE(hold);
        EXPECT_TRUE(looper->IsLocked());
        ScopedLock again(looper.Get());   // recursive, as the looper's lock
        EXPECT_EQ(looper->CountLocks(), 2);
        hold.Unlock();
        EXPECT_EQ(looper->CountLocks(), 1);
        // The count must stay at 1, because `again` still holds the lock; a second real release
        // here would drop it to 0.
        hold.Unlock();   // a second release does nothing
        EXPECT_EQ(looper->CountLocks(), 1);
    }
    EXPECT_FALSE(looper->IsLocked());
    EXPECT_EQ(looper->CountLocks(), 0);
}

TEST(ScopedLockTest, ANullTargetIsNotLocked)
{
    BLooper* none = nullptr;
    ScopedLock hold(none);
    EXPECT_FALSE(hold);
    EXPECT_EQ(hold.Status(), B_BAD_VALUE);
    ScopedLock timed(none, 1000);
    EXPECT_FALSE(timed.IsLocked());
}

TEST(ScopedLockTest, ATimedLockSaysWhyItWasNotTaken)
{
    LooperGuard looper(new BLooper("held elsewhere"));
    looper->Run();
    std::promise<void> taken;
    std::promise<void> release;
    std::thread holder([&] {
        ScopedLock hold(looper.Get());
        taken.set_value();
        release.get_future().wait();
    });
    // Without this wait the timed attempt could win the race against the holder and succeed.
    taken.get_future().wait();
    {
        ScopedLock hold(looper.Get(), 10000);
        EXPECT_FALSE(hold);
        EXPECT_EQ(hold.Status(), B_TIMED_OUT);
    }
    release.set_value();
    holder.join();
    ScopedLock hold(looper.Get(), 5000000);
    EXPECT_TRUE(hold);
    EXPECT_EQ(hold.Status(), B_OK);
}

TEST(ScopedLockTest, AMessengersTargetIsHeldOrKnownToBeGone)
{
    auto* looper = new BLooper("target");
    looper->Run();
    BMessenger messenger(looper);
    {
        auto hold = lock_target(messenger);
        ASSERT_TRUE(hold);
        EXPECT_TRUE(looper->IsLocked());
        // `hold` is read after the move on purpose: it must come out empty, so its destructor
        // releases nothing.
        ScopedLock moved(std::move(hold));
        EXPECT_FALSE(hold);
        EXPECT_TRUE(moved);
        EXPECT_EQ(looper->CountLocks(), 1) << "moving hands the lock on, it does not take it twice";
    }
    EXPECT_FALSE(looper->IsLocked());
    // Quit() needs the lock and deletes the looper, so from here on the messenger alone may be
    // used.
    ASSERT_TRUE(looper->Lock());
    looper->Quit();
    auto hold = lock_target(messenger);
    EXPECT_FALSE(hold);
    EXPECT_EQ(hold.Status(), B_BAD_PORT_ID);
}

}   // namespace
