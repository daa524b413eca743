/*
 * Checks the message loop of BLooper: order and limits of the queue, locking, the ways to quit,
 * handlers and their chain, and loops nested inside a handler. Loopers log what they receive in a
 * Record, which outlives them and can be waited on from the test's thread. Messages posted before
 * Run form one batch, which makes the order of later steps predictable. A LooperGuard holds
 * loopers that outlast their test's steps; tests that quit a looper themselves keep a plain
 * pointer and watch a shared Lifetime instead.
 */
#include <gtest/gtest.h>

#include <AppDefs.h>
#include <Looper.h>
#include <Messenger.h>

#include <thread>

#include "LooperTestSupport.h"

using namespace looper_test;

namespace {

TEST(LooperTest, DeliversEachPostersMessagesInOrder)
{
    Record record;
    LooperGuard looper(new RecordingLooper("order", record));
    looper->Run();
    constexpr int kPerPoster = 500;
    auto post = [&](uint32 what) {
        for (int i = 0; i < kPerPoster; i++) {
            BMessage message = make_message(what, i);
            // The queue may fill up; a poster that is told so tries again.
            while (looper->PostMessage(&message) == B_WOULD_BLOCK)
                snooze(50);
        }
    };
    // Two posters compete for the same queue, so their messages may interleave in any way.
    std::thread first(post, 'frst');
    std::thread second(post, 'scnd');
    first.join();
    second.join();

    ASSERT_TRUE(record.WaitFor(2 * kPerPoster));
    // The next number expected from each poster. After 'frst' 0, 'scnd' 0, 'frst' 1 it holds 2 and
    // 1; only the order within one poster counts.
    int32 next[2] = {0, 0};
    for (const Received& entry : record.Entries()) {
        int32& expected = next[entry.what == 'frst' ? 0 : 1];
        EXPECT_EQ(entry.value, expected);
        // Continuing from the received value instead of counting up keeps one lost message from
        // failing every later comparison.
        expected = entry.value + 1;
        EXPECT_EQ(entry.thread, looper->Thread());
    }
    EXPECT_EQ(next[0], kPerPoster);
    EXPECT_EQ(next[1], kPerPoster);
}

TEST(LooperTest, FullQueueAnswersWouldBlockAndKeepsWhatWasQueued)
{
    Record record;
    // Room for three messages, and the looper does not run yet, so nothing drains the queue while
    // it is tested.
    LooperGuard looper(new RecordingLooper("full", record, nullptr, 3));
    for (int32 i = 0; i < 3; i++) {
        BMessage message = make_message('post', i);
        ASSERT_EQ(looper->PostMessage(&message), B_OK);
    }
    BMessage overflow = make_message('post', 3);
    bigtime_t before = system_time();
    // Posting and sending with a timeout of 0 refuse at once, while a sender that allows 20
    // milliseconds waits them out and gets B_TIMED_OUT.
    EXPECT_EQ(looper->PostMessage(&overflow), B_WOULD_BLOCK);
    EXPECT_EQ(BMessenger(looper.Get()).SendMessage(&overflow, (BHandler*)nullptr, 0),
        B_WOULD_BLOCK);
    EXPECT_EQ(BMessenger(looper.Get()).SendMessage(&overflow, (BHandler*)nullptr, 20'000),
        B_TIMED_OUT);
    EXPECT_LT(system_time() - before, kPatience);
    // None of the three refused attempts may leave anything in the queue.
    EXPECT_EQ(looper->CountQueuedMessages(), 3);

    looper->Run();
    ASSERT_TRUE(record.WaitFor(3));
    // Once idle, a fourth message that had slipped in would be in the record too.
    ASSERT_TRUE(BLooper::WaitForAllIdle(kPatience));
    std::vector<Received> entries = record.Entries();
    ASSERT_EQ(entries.size(), 3u);
    for (int32 i = 0; i < 3; i++)
        EXPECT_EQ(entries[i].value, i);
}

TEST(LooperTest, SenderWaitingForRoomGetsInOnceTheQueueDrains)
{
    Record record;
    // With room for one message and that place taken, the second has to wait until the loop runs.
    LooperGuard looper(new RecordingLooper("room", record, nullptr, 1));
    BMessage first = make_message('post', 0);
    ASSERT_EQ(looper->PostMessage(&first), B_OK);
    // Written by the sender's thread and read here only after the join.
    status_t waited = B_ERROR;
    std::thread sender([&] {
        BMessage second = make_message('post', 1);
        waited = BMessenger(looper.Get()).SendMessage(&second, (BHandler*)nullptr, kPatience);
    });
    // It does not matter whether the sender is already waiting at this point or arrives later; it
    // must get in either way.
    looper->Run();
    sender.join();
    EXPECT_EQ(waited, B_OK);
    ASSERT_TRUE(record.WaitFor(2));
}

TEST(LooperTest, LockIsRecursiveAndExcludesOtherThreads)
{
    Record record;
    LooperGuard looper(new RecordingLooper("locks", record));
    looper->Run();
    // Two locks by one thread need two unlocks; after the first Unlock the count is 1 and the
    // looper is still held.
    ASSERT_TRUE(looper->Lock());
    ASSERT_TRUE(looper->Lock());
    EXPECT_EQ(looper->CountLocks(), 2);
    EXPECT_TRUE(looper->IsLocked());
    EXPECT_EQ(looper->LockingThread(), find_thread(nullptr));

    status_t other = B_ERROR;
    // Both start with the opposite of what is expected, so the thread must really have set them.
    bool lockedThere = true;
    std::thread([&] {
        // IsLocked answers for the calling thread: true above in the holder, false here although
        // the looper is held.
        lockedThere = looper->IsLocked();
        other = looper->LockWithTimeout(20'000);
    }).join();
    EXPECT_FALSE(lockedThere);
    EXPECT_EQ(other, B_TIMED_OUT);

    looper->Unlock();
    EXPECT_EQ(looper->CountLocks(), 1);
    looper->Unlock();
    EXPECT_FALSE(looper->IsLocked());
    EXPECT_EQ(looper->LockingThread(), B_ERROR);
    // After the last Unlock another thread can take the lock, and gives it back itself.
    std::thread([&] {
        other = looper->LockWithTimeout(kPatience);
        if (other == B_OK)
            looper->Unlock();
    }).join();
    EXPECT_EQ(other, B_OK);
}

TEST(LooperTest, DispatchHoldsTheLockInTheLooperThread)
{
    Record record;
    bool locked = false;
    thread_id lockingThread = B_ERROR;
    BLooper* seenForThread = nullptr;
    // The checks run inside the callback, since thread and lock can only be observed while a
    // message is being dispatched.
    auto* raw = new RecordingLooper("dispatch", record, [&](BMessage*) {
        BLooper* self = BLooper::LooperForThread(find_thread(nullptr));
        seenForThread = self;
        locked = self->IsLocked();
        lockingThread = self->LockingThread();
    });
    LooperGuard guard(raw);
    raw->Run();
    raw->PostMessage('test');
    ASSERT_TRUE(record.WaitFor(1));
    // The record gets its entry before the callback runs, so its length alone does not tell that
    // the variables above are set.
    ASSERT_TRUE(BLooper::WaitForAllIdle(kPatience));
    EXPECT_EQ(seenForThread, raw);
    EXPECT_TRUE(locked);
    EXPECT_EQ(lockingThread, raw->Thread());
    EXPECT_EQ(BLooper::LooperForThread(raw->Thread()), raw);
    EXPECT_EQ(BLooper::LooperForToken(raw->Token()), raw);
}

TEST(LooperTest, ThreadCarriesTheLooperName)
{
    Record record;
    LooperGuard looper(new RecordingLooper("Beat Song", record));
    thread_id thread = looper->Run();
    ASSERT_GT(thread, 0);
    EXPECT_EQ(thread, looper->Thread());
    EXPECT_TRUE(looper->IsRunning());
    EXPECT_EQ(thread_names().count("Beat Song"), 1u);
}

TEST(LooperTest, RunTwiceIsRefused)
{
    Record record;
    LooperGuard looper(new RecordingLooper("twice", record));
    ASSERT_GT(looper->Run(), 0);
    // The first thread stays in charge; the second call must not start another one.
    EXPECT_EQ(looper->Run(), B_NOT_ALLOWED);
}

TEST(LooperTest, QuitFromAnotherThreadEndsThreadAndDeletesLooper)
{
    Record record;
    // Shared with the looper, so it can still be read after the looper is deleted.
    auto lifetime = std::make_shared<Lifetime>();
    auto* looper = new RecordingLooper("Quit Other", record, nullptr,
        B_LOOPER_PORT_DEFAULT_CAPACITY, lifetime);
    thread_id thread = looper->Run();
    BMessenger messenger(looper);
    looper->PostMessage('work');
    ASSERT_TRUE(record.WaitFor(1));
    ASSERT_TRUE(looper->Lock());
    // Quit is called with the lock held and returns after the looper is deleted, so there is no
    // Unlock and the pointer is dead from here on.
    looper->Quit();

    EXPECT_TRUE(lifetime->destroyed);
    // With a quit from outside, the deletion happens in the thread that called Quit, not in the
    // looper's own.
    EXPECT_EQ(lifetime->destroyedIn, find_thread(nullptr));
    // Its thread was waited for already; the system forgets it a moment
    // after it was joined.
    EXPECT_EQ(wait_for_thread(thread, nullptr), B_BAD_THREAD_ID);
    EXPECT_TRUE(wait_until([] { return thread_names().count("Quit Other") == 0; }));
    EXPECT_FALSE(messenger.IsValid());
    // The messenger keeps only tokens, so it can outlive the looper and report that the target is
    // gone.
    EXPECT_EQ(messenger.SendMessage('late'), B_BAD_PORT_ID);
    EXPECT_EQ(BLooper::LooperForToken(messenger.LooperToken()), nullptr);
    EXPECT_EQ(BLooper::LooperForThread(thread), nullptr);
}

TEST(LooperTest, QuitWhileTheLoopWaitsForTheLockDropsTheRest)
{
    Record record;
    auto lifetime = std::make_shared<Lifetime>();
    auto* looper = new RecordingLooper("Quit Locked", record, nullptr,
        B_LOOPER_PORT_DEFAULT_CAPACITY, lifetime);
    looper->Run();
    // While this thread holds the lock, the loop cannot dispatch any of the ten messages that
    // follow.
    ASSERT_TRUE(looper->Lock());
    for (int32 i = 0; i < 10; i++)
        looper->PostMessage('drop');
    looper->Quit();
    EXPECT_TRUE(lifetime->destroyed);
    EXPECT_EQ(record.Count(), 0u);
    // Dropped messages must leave the count of pending work too, otherwise this wait would time
    // out.
    EXPECT_TRUE(BLooper::WaitForAllIdle(kPatience));
}

TEST(LooperTest, QuitRequestedFromItsOwnThreadDeletesItThere)
{
    Record record;
    auto lifetime = std::make_shared<Lifetime>();
    auto* looper = new RecordingLooper("Quit Self", record, nullptr,
        B_LOOPER_PORT_DEFAULT_CAPACITY, lifetime);
    BMessenger messenger(looper);
    // All in one batch: the messages behind the quit are never dispatched.
    looper->PostMessage('befo');
    // The quit sits between two messages: the one before it is still delivered, the one after it
    // is dropped with the looper.
    looper->PostMessage(B_QUIT_REQUESTED);
    looper->PostMessage('aftr');
    // The looper may delete itself at any moment after Run, so the thread's id is taken from the
    // return value and the pointer is not used again.
    thread_id thread = looper->Run();

    ASSERT_TRUE(wait_until([&] { return lifetime->destroyed.load(); }));
    EXPECT_EQ(lifetime->destroyedIn, thread);
    EXPECT_EQ(record.Whats(), std::vector<uint32>{'befo'});
    EXPECT_FALSE(messenger.IsValid());
    EXPECT_EQ(messenger.SendMessage('late'), B_BAD_PORT_ID);
    EXPECT_TRUE(wait_until([] { return thread_names().count("Quit Self") == 0; }));
}

TEST(LooperTest, QuitRequestedCanRefuse)
{
    Record record;
    LooperGuard looper(new RecordingLooper("refuse", record));
    // Set before Run, so the loop's thread cannot reach the request first.
    looper->allowQuit = false;
    looper->Run();
    looper->PostMessage(B_QUIT_REQUESTED);
    looper->PostMessage('stay');
    // This message was queued behind the quit request, so its arrival shows that the loop survived
    // the refusal.
    ASSERT_TRUE(record.WaitFor(1));
    EXPECT_EQ(record.Whats(), std::vector<uint32>{'stay'});
    EXPECT_TRUE(BMessenger(looper.Get()).IsValid());
}

TEST(LooperTest, NeverRunLooperIsDeletedAtOnce)
{
    Record record;
    auto lifetime = std::make_shared<Lifetime>();
    auto* looper = new RecordingLooper("idle", record, nullptr,
        B_LOOPER_PORT_DEFAULT_CAPACITY, lifetime);
    looper->PostMessage('none');
    // No thread was ever started, so there is none to wait for and the looper is deleted within
    // this call, along with its queued message.
    looper->Quit();
    EXPECT_TRUE(lifetime->destroyed);
    EXPECT_EQ(record.Count(), 0u);
}

// Puts a 'bdon' marker into the record whenever MessagesDispatched is called, so the ends of
// batches can be seen between the messages.
class BatchLooper : public BLooper {
public:
    explicit BatchLooper(Record& record) : BLooper("batches"), fRecord(record) {}
    void MessageReceived(BMessage* message) override { fRecord.Add(message); }
    void MessagesDispatched() override
    {
        BMessage marker('bdon');
        marker.AddBool("locked", IsLocked());
        fRecord.Add(&marker);
    }

private:
    Record& fRecord;
};

TEST(LooperTest, MessagesDispatchedFollowsEachBatch)
{
    Record record;
    LooperGuard looper(new BatchLooper(record));
    for (int32 i = 0; i < 5; i++)
        looper->PostMessage('msg ');
    looper->Run();
    // Five messages queued before Run make one batch, so five entries plus one marker give 6. The
    // single message posted later adds itself and a marker, which makes 8.
    ASSERT_TRUE(record.WaitFor(6));
    std::vector<uint32> whats = record.Whats();
    EXPECT_EQ(whats, (std::vector<uint32>{'msg ', 'msg ', 'msg ', 'msg ', 'msg ', 'bdon'}));

    looper->PostMessage('next');
    ASSERT_TRUE(record.WaitFor(8));
    EXPECT_EQ(record.Whats().back(), 'bdon');
}

TEST(LooperTest, HandlerMayPostToItsOwnLooper)
{
    Record record;
    auto* raw = new RecordingLooper("chain", record, [](BMessage* message) {
        int32 value = message->GetInt32("value", 0);
        // The chain starts at 1 and the message with 100 posts no successor, which gives exactly
        // 100 entries.
        if (value < 100) {
            BMessage next = make_message('chn ', value + 1);
            // The successor is queued and handled after this callback has returned, so the chain
            // does not grow the stack.
            BLooper::LooperForThread(find_thread(nullptr))->PostMessage(&next);
        }
    });
    LooperGuard looper(raw);
    looper->Run();
    BMessage first = make_message('chn ', 1);
    looper->PostMessage(&first);
    // Idle means the chain has run out, not merely paused between posts.
    ASSERT_TRUE(BLooper::WaitForAllIdle(kPatience));
    EXPECT_EQ(record.Count(), 100u);
}

TEST(LooperTest, WaitForAllIdleTimesOutWhileAHandlerIsBusy)
{
    Record record;
    std::mutex gate;
    // The test holds the gate, so the callback blocks inside the dispatch until it is opened.
    std::unique_lock<std::mutex> closed(gate);
    LooperGuard looper(new RecordingLooper("busy", record, [&](BMessage*) {
        std::lock_guard<std::mutex> pass(gate);
    }));
    looper->Run();
    looper->PostMessage('wait');
    ASSERT_TRUE(record.WaitFor(1));
    // 30 milliseconds are enough here: the handler cannot finish while the gate is shut.
    EXPECT_FALSE(BLooper::WaitForAllIdle(30'000));
    // Opened by hand, because the guard is destroyed before this lock and would meet a handler
    // that is still blocked.
    closed.unlock();
    EXPECT_TRUE(BLooper::WaitForAllIdle(kPatience));
}

TEST(LooperTest, CurrentMessageCanBeDetached)
{
    Record record;
    std::unique_ptr<BMessage> kept;
    bool currentMatched = false;
    auto* raw = new RecordingLooper("detach", record, [&](BMessage* message) {
        BLooper* self = BLooper::LooperForThread(find_thread(nullptr));
        currentMatched = self->CurrentMessage() == message;
        // Detaching hands the message over to the caller. The looper would otherwise delete it
        // after the dispatch, and kept would point to freed memory.
        kept.reset(self->DetachCurrentMessage());
    });
    LooperGuard looper(raw);
    looper->Run();
    BMessage message = make_message('kept', 7);
    looper->PostMessage(&message);
    ASSERT_TRUE(record.WaitFor(1));
    ASSERT_TRUE(BLooper::WaitForAllIdle(kPatience));
    EXPECT_TRUE(currentMatched);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->what, 'kept');
    EXPECT_EQ(kept->GetInt32("value", 0), 7);
    EXPECT_TRUE(kept->WasDelivered());
    // Posting sends a copy, so the delivered mark appears on the kept message and not on the
    // original.
    EXPECT_FALSE(message.WasDelivered());
}

TEST(LooperTest, PostingToAForeignHandlerIsRefused)
{
    Record record;
    LooperGuard looper(new RecordingLooper("own", record));
    RecordingHandler stranger("stranger", record);
    // The handler belongs to no looper, so this one may not queue messages for it.
    EXPECT_EQ(looper->PostMessage('nope', &stranger), B_MISMATCHED_VALUES);
    EXPECT_EQ(looper->PostMessage(static_cast<BMessage*>(nullptr)), B_BAD_VALUE);
}

TEST(LooperTest, HandlersAndPreferredHandler)
{
    Record looperRecord;
    Record handlerRecord;
    LooperGuard looper(new RecordingLooper("handlers", looperRecord));
    RecordingHandler handler("handler", handlerRecord);
    ASSERT_TRUE(looper->Lock());
    EXPECT_EQ(looper->CountHandlers(), 1);   // the looper itself
    looper->AddHandler(&handler);
    EXPECT_EQ(handler.Looper(), looper.Get());
    // Adding a handler links it to the looper as its next handler and places it behind the looper,
    // which has index 0.
    EXPECT_EQ(handler.NextHandler(), looper.Get());
    EXPECT_EQ(looper->IndexOf(&handler), 1);
    EXPECT_EQ(looper->HandlerAt(1), &handler);
    looper->SetPreferredHandler(&handler);
    EXPECT_EQ(looper->PreferredHandler(), &handler);
    looper->Unlock();
    looper->Run();

    looper->PostMessage('pref');                      // preferred handler
    looper->PostMessage('loop', looper.Get());       // the looper itself
    BMessenger(&handler).SendMessage('hdlr');
    // The looper has a preferred handler now, so a message posted without a target goes there
    // instead of to the looper.
    ASSERT_TRUE(BLooper::WaitForAllIdle(kPatience));
    EXPECT_EQ(handlerRecord.Whats(), (std::vector<uint32>{'pref', 'hdlr'}));
    EXPECT_EQ(looperRecord.Whats(), std::vector<uint32>{'loop'});

    ASSERT_TRUE(looper->Lock());
    EXPECT_TRUE(looper->RemoveHandler(&handler));
    // A second removal finds nothing, and a looper cannot be removed from its own list.
    EXPECT_FALSE(looper->RemoveHandler(&handler));
    EXPECT_FALSE(looper->RemoveHandler(looper.Get()));
    // Removing the handler also clears it as the preferred one, so no pointer to it stays behind.
    EXPECT_EQ(looper->PreferredHandler(), nullptr);
    EXPECT_EQ(handler.Looper(), nullptr);
    looper->Unlock();
    EXPECT_EQ(BMessenger(&handler).SendMessage('gone'), B_BAD_PORT_ID);
}

TEST(LooperTest, DeletedHandlerStopsReceiving)
{
    Record looperRecord;
    Record handlerRecord;
    LooperGuard looper(new RecordingLooper("deleted", looperRecord));
    auto handler = std::make_unique<RecordingHandler>("short", handlerRecord);
    EXPECT_TRUE(looper->Lock());
    looper->AddHandler(handler.get());
    looper->Unlock();
    // Made while the handler is still attached, so it remembers both looper and handler. After the
    // deletion the looper is still found but the handler is not, hence B_BAD_HANDLER below rather
    // than B_BAD_PORT_ID.
    BMessenger messenger(handler.get());
    EXPECT_TRUE(messenger.IsValid());
    // Deleting the handler changes the looper's list, so it happens under the lock.
    EXPECT_TRUE(looper->Lock());
    handler.reset();   // leaves the looper on its way out
    EXPECT_EQ(looper->CountHandlers(), 1);
    looper->Unlock();
    EXPECT_FALSE(messenger.IsValid());
    EXPECT_EQ(messenger.SendMessage('gone'), B_BAD_HANDLER);
}

TEST(LooperTest, HandlerChainEndsInNotUnderstood)
{
    Record looperRecord;
    Record firstRecord;
    Record secondRecord;
    LooperGuard looper(new RecordingLooper("chain", looperRecord));
    // The first handler knows 'frst' only, the second 'scnd' only; both pass
    // the rest on.
    class Picky : public BHandler {
    public:
        Picky(const char* name, uint32 known, Record& record)
            : BHandler(name), fKnown(known), fRecord(record) {}
        void MessageReceived(BMessage* message) override
        {
            // Recorded before any reply is sent, so the counts are up to date when the sender
            // wakes.
            fRecord.Add(message);
            if (message->what == fKnown)
                message->SendReply('done');
            else
                BHandler::MessageReceived(message);
        }

    private:
        uint32 fKnown;
        Record& fRecord;
    };
    Picky first("first", 'frst', firstRecord);
    Picky second("second", 'scnd', secondRecord);
    EXPECT_TRUE(looper->Lock());
    looper->AddHandler(&first);
    looper->AddHandler(&second);
    // Both handlers must already belong to the looper before they are linked to each other.
    first.SetNextHandler(&second);
    // Cuts off the looper, which AddHandler had set as the next handler. The chain then ends at
    // the second handler, and the looper's own record stays empty.
    second.SetNextHandler(nullptr);
    looper->Unlock();
    looper->Run();

    BMessenger messenger(&first);
    struct Case {
        uint32 sent;
        uint32 reply;
        // A running total over the cases, not a count for one: 'frst' stops at the first handler,
        // 'scnd' makes it 1 and 'othr' 2.
        size_t secondSaw;
    };
    const Case cases[] = {
        {'frst', 'done', 0},
        {'scnd', 'done', 1},
        {'othr', B_MESSAGE_NOT_UNDERSTOOD, 2},
    };
    for (const Case& test : cases) {
        BMessage reply;
        // This form waits for the reply, so each case is finished before the next one starts.
        ASSERT_EQ(messenger.SendMessage(test.sent, &reply), B_OK);
        EXPECT_EQ(reply.what, test.reply);
        EXPECT_TRUE(reply.IsReply());
        EXPECT_EQ(secondRecord.Count(), test.secondSaw);
    }
    EXPECT_EQ(looperRecord.Count(), 0u);
}

// Handles 'outr' by running a second loop inside its handler until 'innr' has come in. The inner
// message is dispatched to the same MessageReceived, one level deeper, and returns right after it
// is recorded.
class NestedLooper : public BLooper {
public:
    explicit NestedLooper(Record& record) : BLooper("nested"), fRecord(record) {}

    void MessageReceived(BMessage* message) override
    {
        fRecord.Add(message);
        if (message->what != 'outr')
            return;
        // Another thread gets the lock while this handler waits.
        std::thread poster([this] {
            // The looper's thread holds the lock during a dispatch, so this succeeds only while
            // DispatchPendingMessages has let go of it.
            if (Lock()) {
                PostMessage('innr');
                Unlock();
            }
        });
        bigtime_t deadline = system_time() + kPatience;
        // Each round waits up to 10 milliseconds; the deadline keeps a lost message from hanging
        // the handler for good. The last result is kept, B_OK once 'innr' was dispatched.
        while (fRecord.Count() < 2 && system_time() < deadline)
            pumped = DispatchPendingMessages(10'000);
        poster.join();
        // The nested loop must give the lock back as it found it, which is a count of 1.
        locksAfter = CountLocks();
    }

    // Lets a test call the dispatch from outside; before Run and from a foreign thread it must be
    // refused.
    status_t Pump() { return DispatchPendingMessages(0); }

    std::atomic<status_t> pumped{B_ERROR};
    // Starts at -1, which tells the test that the outer handler has not finished yet.
    std::atomic<int32> locksAfter{-1};

private:
    Record& fRecord;
};

TEST(LooperTest, DispatchPendingMessagesRunsANestedLoop)
{
    Record record;
    LooperGuard looper(new NestedLooper(record));
    EXPECT_EQ(looper->Pump(), B_NOT_ALLOWED);
    looper->Run();
    EXPECT_EQ(looper->Pump(), B_NOT_ALLOWED);   // not the looper's thread
    looper->PostMessage('outr');
    ASSERT_TRUE(record.WaitFor(2));
    // The waiting handler does not count as busy; it finishes on its own.
    ASSERT_TRUE(wait_until([&] { return looper->locksAfter != -1; }));
    EXPECT_EQ(record.Whats(), (std::vector<uint32>{'outr', 'innr'}));
    EXPECT_EQ(looper->pumped, B_OK);
    EXPECT_EQ(looper->locksAfter, 1);
}

// Imitates a modal dialog: 'modl' starts a nested loop that goes on until 'done' arrives or the
// looper quits. The destructor marks the shared Lifetime, so the end can be seen without touching
// the looper.
class ModalLooper : public BLooper {
public:
    ModalLooper(std::shared_ptr<Lifetime> lifetime, Record* record = nullptr)
        : BLooper("modal"), fLifetime(std::move(lifetime)), fRecord(record) {}
    ~ModalLooper() override { fLifetime->destroyed = true; }

    void MessageReceived(BMessage* message) override
    {
        if (fRecord != nullptr)
            fRecord->Add(message);
        // Runs inside the nested loop on the same thread, so a plain bool is enough.
        if (message->what == 'done')
            fDone = true;
        if (message->what != 'modl')
            return;
        // Set while the lock is still held, so whoever sees it and then gets the lock does so
        // after the nested loop has released it.
        inModalLoop = true;
        status_t status;
        // The status is tested before fDone, so a wait ended by the quit leaves the loop without
        // reading a member.
        do
            status = DispatchPendingMessages(B_INFINITE_TIMEOUT);
        while (status == B_OK && !fDone);
        // Only the atomic is touched now: the looper may not be ours.
        modalResult = status;
    }

    std::atomic<bool> inModalLoop{false};
    std::atomic<status_t> modalResult{B_ERROR};

private:
    std::shared_ptr<Lifetime> fLifetime;
    // May be null; the quit tests pass no record.
    Record* fRecord;
    bool fDone = false;
};

TEST(LooperTest, NestedLoopTakesTheRestOfTheBatchFirst)
{
    Record record;
    auto lifetime = std::make_shared<Lifetime>();
    LooperGuard looper(new ModalLooper(lifetime, &record));
    looper->PostMessage('modl');
    looper->PostMessage('aaaa');
    looper->PostMessage('bbbb');
    looper->Run();
    // The first handler has not returned yet, so a count of 3 can only be reached if the nested
    // loop dispatches the other two.
    ASSERT_TRUE(record.WaitFor(3));
    // A handler in a modal wait keeps nobody waiting for the program to
    // settle.
    EXPECT_TRUE(BLooper::WaitForAllIdle(kPatience));
    looper->PostMessage('done');
    // The result starts as B_ERROR and turns to B_OK only when 'done' has ended the nested loop.
    ASSERT_TRUE(wait_until([&] { return looper->modalResult == B_OK; }));
    EXPECT_EQ(record.Whats(), (std::vector<uint32>{'modl', 'aaaa', 'bbbb', 'done'}));
}

TEST(LooperTest, QuitWhileAHandlerWaitsInANestedLoop)
{
    auto lifetime = std::make_shared<Lifetime>();
    auto* looper = new ModalLooper(lifetime);
    looper->Run();
    looper->PostMessage('modl');
    ASSERT_TRUE(wait_until([&] { return looper->inModalLoop.load(); }));
    // The nested loop gave the lock up; taking it and quitting must not wait
    // for the modal wait to end by itself.
    ASSERT_TRUE(looper->Lock());
    // Quit makes the nested wait return an error; the handler then unwinds, the thread ends and
    // the looper is deleted before this returns.
    looper->Quit();
    EXPECT_TRUE(lifetime->destroyed);
}

TEST(LooperTest, NestedLoopEndsWhenItsLooperQuitsItself)
{
    auto lifetime = std::make_shared<Lifetime>();
    auto* looper = new ModalLooper(lifetime);
    // In one batch: the nested loop must find the quit request behind the
    // message it was called for.
    looper->PostMessage('modl');
    looper->PostMessage(B_QUIT_REQUESTED);
    looper->Run();
    // The looper deletes itself in its own thread, so from Run on the test looks only at the
    // shared Lifetime.
    ASSERT_TRUE(wait_until([&] { return lifetime->destroyed.load(); }));
}

}   // namespace
