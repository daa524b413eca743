/*
 * Checks how a BInvoker sends its model message or an explicit one, which targets it accepts, what
 * it reports while notifying and where replies go. The fixture runs a looper with one handler
 * attached, and the handler's record shows what arrived. Delivery happens in the looper's thread,
 * so tests wait for idleness or for a count before they read the record.
 */
#include <gtest/gtest.h>

#include <Invoker.h>
#include <Looper.h>

#include "LooperTestSupport.h"

using namespace looper_test;

namespace {

class InvokerTest : public testing::Test {
protected:
    void SetUp() override
    {
        fLooper = new RecordingLooper("invoked", fRecord);
        // The looper's list of handlers may be changed only with the looper locked.
        EXPECT_TRUE(fLooper->Lock());
        fLooper->AddHandler(&fHandler);
        fLooper->Unlock();
        fLooper->Run();
    }

    void TearDown() override
    {
        // Quit needs the lock and deletes the looper, so no Unlock follows. It runs before the
        // members are destroyed, while fHandler still exists.
        if (fLooper->Lock())
            fLooper->Quit();
    }

    Record fRecord;
    Record fHandlerRecord;
    // Declared after its record, so the record is built first and destroyed last.
    RecordingHandler fHandler{"handler", fHandlerRecord};
    RecordingLooper* fLooper = nullptr;
};

TEST_F(InvokerTest, InvokeSendsACopyOfTheModelMessage)
{
    BInvoker invoker(new BMessage(make_message('modl', 3)), &fHandler);
    EXPECT_EQ(invoker.Command(), 'modl');
    EXPECT_EQ(invoker.Target(), &fHandler);
    EXPECT_EQ(invoker.Messenger(), BMessenger(&fHandler));

    ASSERT_EQ(invoker.Invoke(), B_OK);
    BMessage explicitMessage = make_message('expl', 4);
    ASSERT_EQ(invoker.Invoke(&explicitMessage), B_OK);
    // Waiting for idleness rather than for two entries lets a surplus message show up in the
    // count.
    ASSERT_TRUE(BLooper::WaitForAllIdle(kPatience));

    std::vector<Received> entries = fHandlerRecord.Entries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].what, 'modl');
    EXPECT_EQ(entries[0].value, 3);
    EXPECT_EQ(entries[1].what, 'expl');
    // The model message stays the invoker's, untouched.
    ASSERT_NE(invoker.Message(), nullptr);
    EXPECT_FALSE(invoker.Message()->WasDelivered());
}

TEST_F(InvokerTest, InvokeWithoutMessageOrTargetFails)
{
    BInvoker empty;
    EXPECT_EQ(empty.Command(), 0u);
    EXPECT_EQ(empty.Invoke(), B_BAD_VALUE);
    empty.SetMessage(new BMessage('lost'));
    // The missing message is reported before the missing target: this invoker had neither above
    // and now lacks only the target.
    EXPECT_EQ(empty.Invoke(), B_BAD_PORT_ID);
    empty.SetMessage(nullptr);
    EXPECT_EQ(empty.Message(), nullptr);
}

TEST_F(InvokerTest, SetTargetReportsUnreachableTargets)
{
    Record record;
    RecordingHandler loose("loose", record);
    LooperGuard other(new RecordingLooper("other", record));
    BInvoker invoker;
    // A handler that belongs to no looper cannot be reached; one paired with a looper other than
    // its own is a mismatch.
    EXPECT_EQ(invoker.SetTarget(&loose), B_BAD_HANDLER);
    EXPECT_EQ(invoker.SetTarget(&fHandler, other.Get()), B_MISMATCHED_VALUES);
    EXPECT_EQ(invoker.SetTarget(nullptr, fLooper), B_OK);
    BLooper* looper = nullptr;
    EXPECT_EQ(invoker.Target(&looper), nullptr);   // the preferred handler
    EXPECT_EQ(looper, fLooper);
    EXPECT_EQ(invoker.SetTarget(BMessenger(&fHandler)), B_OK);
    EXPECT_EQ(invoker.Target(), &fHandler);
}

// Asks for the kind from inside Invoke and tries to start a second notification there. That
// attempt must be refused with B_WOULD_BLOCK; if it were let through, Invoke and InvokeNotify
// would call each other without end.
class KindRecorder : public BInvoker {
public:
    using BInvoker::BInvoker;
    status_t Invoke(BMessage* message) override
    {
        kind = InvokeKind(&notifying);
        if (notifying)
            nested = InvokeNotify(message, 'nest');
        return BInvoker::Invoke(message);
    }

    uint32 kind = 0;
    bool notifying = true;
    // Starts as B_OK, so the expected refusal can only come from the nested call.
    status_t nested = B_OK;
};

TEST_F(InvokerTest, InvokeNotifyTellsInvokeTheKind)
{
    KindRecorder invoker(new BMessage('modl'), &fHandler);
    ASSERT_EQ(invoker.InvokeNotify(invoker.Message(), B_CONTROL_MODIFIED), B_OK);
    EXPECT_EQ(invoker.kind, static_cast<uint32>(B_CONTROL_MODIFIED));
    EXPECT_TRUE(invoker.notifying);
    EXPECT_EQ(invoker.nested, B_WOULD_BLOCK);

    // Outside a notification the kind is the plain invocation.
    ASSERT_EQ(invoker.Invoke(nullptr), B_OK);
    EXPECT_EQ(invoker.kind, static_cast<uint32>(B_CONTROL_INVOKED));
    EXPECT_FALSE(invoker.notifying);
}

TEST_F(InvokerTest, RepliesGoToTheHandlerForReply)
{
    Record answering;
    LooperGuard target(new RecordingLooper("answering", answering, [](BMessage* message) {
        message->SendReply('answ');
    }));
    target->Run();
    BInvoker invoker(new BMessage('ques'), target.Get());
    invoker.SetHandlerForReply(&fHandler);
    EXPECT_EQ(invoker.HandlerForReply(), &fHandler);
    ASSERT_EQ(invoker.Invoke(), B_OK);
    // The answer travels through two loopers' threads, so it has to be waited for.
    ASSERT_TRUE(fHandlerRecord.WaitFor(1));
    EXPECT_EQ(fHandlerRecord.Entries()[0].what, 'answ');
    EXPECT_TRUE(fHandlerRecord.Entries()[0].isReply);
}

}   // namespace
