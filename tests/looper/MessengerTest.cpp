/*
 * Drives BMessenger through its public interface: which targets it accepts, how a send is
 * answered, and what callers see when the target looper quits. Looper code runs in its own thread,
 * so tests learn what happened there through a Record, the fields of Replier or a bounded wait. A
 * send that waits for a reply blocks its thread, which is why some tests send from a helper
 * thread. Tests that quit the looper themselves hold it by a plain pointer instead of a
 * LooperGuard.
 */
#include <gtest/gtest.h>

#include <AppDefs.h>
#include <Looper.h>
#include <Messenger.h>

#include <thread>

#include "LooperTestSupport.h"

using namespace looper_test;

namespace {

TEST(MessengerTest, ConstructionChecksItsTarget)
{
    Record record;
    LooperGuard looper(new RecordingLooper("target", record));
    LooperGuard other(new RecordingLooper("other", record));
    RecordingHandler attached("attached", record);
    RecordingHandler loose("loose", record);
    EXPECT_TRUE(looper->Lock());
    looper->AddHandler(&attached);
    looper->Unlock();

    struct Case {
        const char* name;
        const BHandler* handler;
        const BLooper* looper;
        status_t status;
        bool valid;
    };
    // A handler alone brings its own looper, and a looper alone means its preferred handler.
    // Naming both is accepted only if they belong together, so "attached" with "other" is a
    // mismatch.
    const Case cases[] = {
        {"looper's preferred handler", nullptr, looper.Get(), B_OK, true},
        {"handler in its looper", &attached, nullptr, B_OK, true},
        {"handler with its looper named", &attached, looper.Get(), B_OK, true},
        {"handler with another looper", &attached, other.Get(), B_MISMATCHED_VALUES, false},
        {"handler without looper", &loose, nullptr, B_BAD_HANDLER, false},
        {"nothing", nullptr, nullptr, B_BAD_VALUE, false},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // No case expects B_ERROR, so a constructor that left the status unwritten would fail
        // every row.
        status_t status = B_ERROR;
        BMessenger messenger(test.handler, test.looper, &status);
        EXPECT_EQ(status, test.status);
        EXPECT_EQ(messenger.IsValid(), test.valid);
    }
    EXPECT_FALSE(BMessenger().IsValid());
    EXPECT_EQ(BMessenger().SendMessage('none'), B_BAD_PORT_ID);
}

TEST(MessengerTest, TargetAndEquality)
{
    Record record;
    LooperGuard looper(new RecordingLooper("equal", record));
    RecordingHandler handler("handler", record);
    EXPECT_TRUE(looper->Lock());
    looper->AddHandler(&handler);
    looper->Unlock();

    BMessenger toHandler(&handler);
    BMessenger toPreferred(nullptr, looper.Get());
    EXPECT_EQ(toHandler, BMessenger(&handler, looper.Get()));
    EXPECT_NE(toHandler, toPreferred);
    // The token -1 in place of a handler token selects the preferred handler.
    EXPECT_EQ(toPreferred, BMessenger::FromTokens(looper->Token(), -1));

    BLooper* found = nullptr;
    EXPECT_EQ(toHandler.Target(&found), &handler);
    EXPECT_EQ(found, looper.Get());
    // A messenger to the preferred handler names no particular handler, hence null, yet it still
    // reports its looper.
    EXPECT_EQ(toPreferred.Target(&found), nullptr);
    EXPECT_EQ(found, looper.Get());
}

// Answers each message code in a different way and keeps the outcome for the test. The results are
// atomic because the looper's thread writes them while the test's thread reads them.
class Replier : public BLooper {
public:
    explicit Replier(const char* name) : BLooper(name) {}
    void MessageReceived(BMessage* message) override
    {
        switch (message->what) {
            case 'echo': {
                BMessage reply('rply');
                reply.AddInt32("value", message->GetInt32("value", 0) * 2);
                replyStatus = message->SendReply(&reply);
                // The message was answered one line above, so this attempt has to be refused, and
                // the test expects B_DUPLICATE_REPLY.
                secondReplyStatus = message->SendReply('two ');
                waitingAfterReply = message->IsSourceWaiting();
                break;
            }
            case 'ignr':
                break;
            case 'keep':
                // Detaching takes ownership from the looper, so the message outlives this call and
                // its sender stays blocked until the message is answered or deleted.
                kept.reset(DetachCurrentMessage());
                break;
            case 'self': {
                BMessage reply;
                // This thread is the one that would have to produce the reply, so waiting for it
                // here could never end. The send has to fail instead.
                selfStatus = BMessenger(this).SendMessage('echo', &reply);
                break;
            }
            case 'ask ': {
                BMessage question('qstn');
                BMessage answer;
                // Blocks the looper's thread until the original sender answers the reply it was
                // given.
                askStatus = message->SendReply(&question, &answer);
                answerWhat = answer.what;
                break;
            }
            default:
                BLooper::MessageReceived(message);
        }
    }

    // The starting values differ from what the tests expect; B_ERROR also serves as "not finished
    // yet" in the waits on selfStatus and askStatus.
    std::atomic<status_t> replyStatus{B_ERROR};
    std::atomic<status_t> secondReplyStatus{B_ERROR};
    std::atomic<bool> waitingAfterReply{true};
    std::atomic<status_t> selfStatus{B_ERROR};
    std::atomic<status_t> askStatus{B_ERROR};
    std::atomic<uint32> answerWhat{0};
    // Not atomic: the test takes the looper's lock before touching it, and the looper holds that
    // lock while it dispatches.
    std::unique_ptr<BMessage> kept;
};

TEST(MessengerTest, SynchronousSendGetsTheReply)
{
    LooperGuard looper(new Replier("replier"));
    looper->Run();
    BMessage message = make_message('echo', 21);
    BMessage reply;
    ASSERT_EQ(BMessenger(looper.Get()).SendMessage(&message, &reply), B_OK);
    EXPECT_EQ(reply.what, 'rply');
    EXPECT_EQ(reply.GetInt32("value", 0), 42);
    EXPECT_TRUE(reply.IsReply());
    ASSERT_NE(reply.Previous(), nullptr);
    EXPECT_EQ(reply.Previous()->what, 'echo');
    // The reply wakes this thread before the looper has stored its results, so they may be read
    // only once it is idle.
    ASSERT_TRUE(BLooper::WaitForAllIdle(kPatience));
    EXPECT_EQ(looper->replyStatus, B_OK);
    EXPECT_EQ(looper->secondReplyStatus, B_DUPLICATE_REPLY);
    EXPECT_FALSE(looper->waitingAfterReply);
    EXPECT_FALSE(message.WasDelivered());
}

TEST(MessengerTest, UnansweredMessageBringsNoReply)
{
    LooperGuard looper(new Replier("silent"));
    looper->Run();
    BMessage reply;
    ASSERT_EQ(BMessenger(looper.Get()).SendMessage('ignr', &reply), B_OK);
    // B_OK covers the delivery only; that nobody answered shows in the reply's code.
    EXPECT_EQ(reply.what, static_cast<uint32>(B_NO_REPLY_MESSAGE));
}

TEST(MessengerTest, DetachedMessageCanBeAnsweredLaterOrDropped)
{
    LooperGuard looper(new Replier("keeper"));
    looper->Run();
    BMessenger messenger(looper.Get());
    struct Case {
        bool answer;
        uint32 expected;
    };
    for (Case test : {Case{true, 'late'}, Case{false, B_NO_REPLY_MESSAGE}}) {
        BMessage reply;
        status_t status = B_ERROR;
        std::thread sender([&] { status = messenger.SendMessage('keep', &reply); });
        ASSERT_TRUE(wait_until([&] {
            EXPECT_TRUE(looper->Lock());
            bool kept = looper->kept != nullptr;
            looper->Unlock();
            return kept;
        }));
        EXPECT_TRUE(looper->Lock());
        // Moving the message out under the lock also empties the field, so the second round cannot
        // mistake the first round's message for its own.
        std::unique_ptr<BMessage> kept = std::move(looper->kept);
        looper->Unlock();
        EXPECT_TRUE(kept->IsSourceWaiting());
        if (test.answer)
            kept->SendReply('late');
        // In the round without an answer, this deletion is what releases the sender, so it must
        // come before the join.
        kept.reset();
        sender.join();
        EXPECT_EQ(status, B_OK);
        EXPECT_EQ(reply.what, test.expected);
    }
}

TEST(MessengerTest, SenderIsAnsweredWhenTheTargetDiesWithItsMessageQueued)
{
    Record record;
    auto* looper = new RecordingLooper("doomed", record);
    BMessenger messenger(looper);
    BMessage reply;
    status_t status = B_ERROR;
    std::thread sender([&] { status = messenger.SendMessage('wait', &reply); });
    // Quitting before the message is queued would test a failed delivery instead of a lost reply.
    ASSERT_TRUE(wait_until([&] { return looper->CountQueuedMessages() == 1; }));
    looper->Quit();   // never run: deleted at once, queue and all
    sender.join();
    EXPECT_EQ(status, B_OK);
    EXPECT_EQ(reply.what, static_cast<uint32>(B_NO_REPLY_MESSAGE));
}

TEST(MessengerTest, SendingToTheOwnThreadAnswersMessageToSelf)
{
    LooperGuard looper(new Replier("self"));
    looper->Run();
    looper->PostMessage('self');
    ASSERT_TRUE(wait_until([&] { return looper->selfStatus != B_ERROR; }));
    EXPECT_EQ(looper->selfStatus, B_MESSAGE_TO_SELF);
}

TEST(MessengerTest, ReplyTimeoutAndDeliveryErrors)
{
    Record record;
    auto* looper = new RecordingLooper("slow", record);   // never run
    LooperGuard guard(looper);
    BMessage message('slow');
    BMessage reply;
    bigtime_t before = system_time();
    // The delivery may wait without limit (-1), but the reply only 20 ms. The message is queued
    // and never handled, so the second bound runs out.
    EXPECT_EQ(BMessenger(looper).SendMessage(&message, &reply, -1, 20'000), B_TIMED_OUT);
    EXPECT_GE(system_time() - before, 20'000);
    // The cast picks the overload that takes a reply message; a bare null would also fit the one
    // that takes a reply handler.
    EXPECT_EQ(BMessenger(looper).SendMessage(&message, static_cast<BMessage*>(nullptr)),
        B_BAD_VALUE);
    EXPECT_EQ(BMessenger().SendMessage(&message, &reply), B_BAD_PORT_ID);
}

TEST(MessengerTest, AsynchronousRepliesReachTheNamedHandler)
{
    Record replies;
    LooperGuard target(new RecordingLooper("answers", replies, [](BMessage* message) {
        if (message->what == 'ques')
            message->SendReply('answ');
    }));
    Record asked;
    LooperGuard asker(new RecordingLooper("asker", asked));
    RecordingHandler replyHandler("reply handler", asked);
    EXPECT_TRUE(asker->Lock());
    asker->AddHandler(&replyHandler);
    asker->Unlock();
    target->Run();
    asker->Run();

    BMessage question = make_message('ques', 5);
    // Passing a handler makes the send return without waiting; the answer is later dispatched in
    // the asker's thread.
    ASSERT_EQ(BMessenger(target.Get()).SendMessage(&question, &replyHandler), B_OK);
    ASSERT_TRUE(asked.WaitFor(1));
    std::vector<Received> entries = asked.Entries();
    EXPECT_EQ(entries[0].what, 'answ');
    EXPECT_TRUE(entries[0].isReply);
    EXPECT_EQ(entries[0].thread, asker->Thread());
}

TEST(MessengerTest, ReplyCanAskForAReplyInTurn)
{
    LooperGuard looper(new Replier("asks back"));
    looper->Run();
    BMessage reply;
    ASSERT_EQ(BMessenger(looper.Get()).SendMessage('ask ', &reply), B_OK);
    EXPECT_EQ(reply.what, 'qstn');
    EXPECT_TRUE(reply.IsSourceWaiting());
    // The looper is still inside its 'ask ' case, and this answer lets it go on.
    EXPECT_EQ(reply.SendReply('ansr'), B_OK);
    ASSERT_TRUE(wait_until([&] { return looper->askStatus != B_ERROR; }));
    EXPECT_EQ(looper->askStatus, B_OK);
    EXPECT_EQ(looper->answerWhat, 'ansr');
}

TEST(MessengerTest, LockTargetFailsOnceTheLooperIsGone)
{
    Record record;
    auto* looper = new RecordingLooper("lock target", record);
    looper->Run();
    BMessenger messenger(looper);
    // Success leaves the looper locked by this thread, so it is unlocked through the looper
    // itself.
    ASSERT_TRUE(messenger.LockTarget());
    EXPECT_TRUE(looper->IsLocked());
    looper->Unlock();

    ASSERT_TRUE(looper->Lock());
    status_t waiting = B_ERROR;
    // Blocks behind our lock, then finds the looper deleted.
    std::thread locker([&] { waiting = messenger.LockTargetWithTimeout(kPatience); });
    // Deletes the looper, so only the messenger may be used from here on.
    looper->Quit();
    locker.join();
    EXPECT_EQ(waiting, B_BAD_PORT_ID);
    EXPECT_FALSE(messenger.LockTarget());
}

TEST(MessengerTest, PostingWhileTheTargetQuitsIsSafe)
{
    for (int round = 0; round < 20; round++) {
        Record record;
        auto* looper = new RecordingLooper("race", record);
        looper->Run();
        BMessenger messenger(looper);
        std::atomic<bool> go{false};
        std::vector<std::thread> posters;
        std::atomic<int> unexpected{0};
        for (int i = 0; i < 4; i++) {
            posters.emplace_back([&] {
                // Holds the posters back until all are created, so that their sends overlap the
                // quit.
                while (!go)
                    std::this_thread::yield();
                for (int n = 0; n < 200; n++) {
                    status_t status = messenger.SendMessage('race');
                    // A send may succeed, find the looper gone or find its queue full, depending
                    // on when it meets the quit.
                    if (status != B_OK && status != B_BAD_PORT_ID && status != B_WOULD_BLOCK)
                        unexpected++;
                    BMessage reply;
                    status = messenger.SendMessage('sync', &reply);
                    // This looper has no reaction and never replies, so a delivered message can
                    // only end in B_NO_REPLY_MESSAGE, whether it was handled or died in the queue.
                    if (status == B_OK && reply.what != B_NO_REPLY_MESSAGE)
                        unexpected++;
                }
            });
        }
        go = true;
        if (looper->Lock())
            looper->Quit();
        for (std::thread& poster : posters)
            poster.join();
        EXPECT_EQ(unexpected, 0);
    }
    EXPECT_TRUE(BLooper::WaitForAllIdle(kPatience));
}

}   // namespace
