/*
 * Checks the life of a BApplication: the signatures it accepts, the rule of one instance at a
 * time, the delivery of queued messages by Run, and the ways to quit. TestApp turns its hook calls
 * into short notes, so the order of the notes is the order of delivery. Tests queue messages
 * before Run or from onReady, which ReadyToRun calls inside the running loop. The notes have no
 * lock of their own and are compared after Run has returned.
 */
#include <gtest/gtest.h>

#include <AppDefs.h>
#include <Application.h>
#include <Resources.h>

#include <atomic>
#include <string>
#include <thread>

#include "LooperTestSupport.h"

using namespace looper_test;

namespace {

constexpr const char* kSignature = "application/x-vnd.tamborix-looper-test";

class TestApp : public BApplication {
public:
    TestApp() : BApplication(kSignature) {}

    void ReadyToRun() override
    {
        Note("ready");
        // Stored here because the launching state during the hook can no longer be asked for once
        // Run has returned.
        launchingInReady = IsLaunching();
        if (onReady)
            onReady();
    }
    void ArgvReceived(int32 argc, char** argv) override
    {
        std::string note = "argv";
        for (int32 i = 0; i < argc; i++)
            note += std::string(" ") + argv[i];
        Note(note);
    }
    void RefsReceived(BMessage* message) override
    {
        // A message without "value" is noted as -1 instead of failing.
        Note("refs " + std::to_string(message->GetInt32("value", -1)));
    }
    void AboutRequested() override { Note("about"); }
    bool QuitRequested() override
    {
        Note("quit?");
        // The old value is compared before it drops. With refusals at 1 the first request sees 1
        // and is refused, the second sees 0 and is granted.
        return refusals-- <= 0;
    }
    void MessageReceived(BMessage* message) override
    {
        if (message->what == 'cust') {
            Note("custom");
        } else if (message->what == 'answ') {
            // The answer itself asks for the quit, so a test waiting for a reply ends as soon as
            // it arrives.
            Note(message->IsReply() ? "reply" : "not a reply");
            PostMessage(B_QUIT_REQUESTED);
        } else
            BApplication::MessageReceived(message);
    }

    void Note(const std::string& note) { notes.push_back(note); }

    std::vector<std::string> notes;
    std::function<void()> onReady;
    int refusals = 0;
    bool launchingInReady = false;
};

TEST(ApplicationTest, SignatureMustBeAnApplicationVendorType)
{
    struct Case {
        const char* signature;
        bool valid;
    };
    // The prefix has 18 characters, so this makes 258 in all; the characters themselves are valid
    // and only the length is wrong.
    const std::string tooLong = "application/x-vnd." + std::string(240, 'a');
    const Case cases[] = {
        {"application/x-vnd.kelvan-tamborix", true},
        {"Application/X-Vnd.Kelvan-Tamborix", true},
        {"application/x-vnd.a", true},
        {nullptr, false},
        {"", false},
        {"application/x-vnd.", false},
        {"application/tamborix", false},
        {"text/x-vnd.kelvan-tamborix", false},
        {"application/x-vnd.kelvan tamborix", false},
        {"application/x-vnd.kelvan/tamborix", false},
        {tooLong.c_str(), false},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.signature != nullptr ? test.signature : "(null)");
        EXPECT_EQ(tbx_is_valid_app_signature(test.signature), test.valid);
    }

    status_t error = B_OK;
    // The failed object still exists, but it must not become be_app, and Run must hand back the
    // same error instead of looping.
    BApplication bad("text/plain", &error);
    EXPECT_EQ(error, B_BAD_VALUE);
    EXPECT_EQ(bad.InitCheck(), B_BAD_VALUE);
    EXPECT_EQ(be_app, nullptr);
    EXPECT_EQ(bad.Run(), B_BAD_VALUE);
}

TEST(ApplicationTest, OneApplicationAtATime)
{
    {
        // The inner block destroys both applications before the last two checks, the second one
        // first.
        TestApp app;
        ASSERT_EQ(app.InitCheck(), B_OK);
        EXPECT_EQ(be_app, &app);
        EXPECT_TRUE(be_app_messenger.IsValid());
        EXPECT_STREQ(app.Signature(), kSignature);
        status_t error = B_OK;
        BApplication second("application/x-vnd.tamborix-second", &error);
        EXPECT_EQ(error, B_NOT_ALLOWED);
        EXPECT_EQ(be_app, &app);
        EXPECT_NE(BApplication::AppResources(), nullptr);
    }
    EXPECT_EQ(be_app, nullptr);
    EXPECT_FALSE(be_app_messenger.IsValid());
}

TEST(ApplicationTest, RunDeliversSystemMessagesToTheirHooks)
{
    TestApp app;
    thread_id main = find_thread(nullptr);
    BMessage argv(B_ARGV_RECEIVED);
    // The count has to agree with the two "argv" strings added below.
    argv.AddInt32("argc", 2);
    argv.AddString("argv", "tamborix");
    argv.AddString("argv", "song.tbx");
    app.PostMessage(&argv);
    BMessage refs = make_message(B_REFS_RECEIVED, 7);
    app.PostMessage(&refs);
    app.PostMessage(B_ABOUT_REQUESTED);
    app.PostMessage('cust');
    EXPECT_TRUE(app.IsLaunching());
    // Posted from the hook, the quit lands behind everything queued before Run.
    app.onReady = [&] { app.PostMessage(B_QUIT_REQUESTED); };

    EXPECT_EQ(app.Run(), main);
    // The four messages queued before Run come ahead of "ready", which is why ReadyToRun already
    // finds the launch finished.
    EXPECT_EQ(app.notes, (std::vector<std::string>{"argv tamborix song.tbx", "refs 7", "about",
                             "custom", "ready", "quit?"}));
    EXPECT_FALSE(app.IsLaunching());
    EXPECT_FALSE(app.launchingInReady);
    EXPECT_EQ(app.Run(), B_NOT_ALLOWED);
}

TEST(ApplicationTest, RefusedQuitKeepsRunning)
{
    TestApp app;
    app.refusals = 1;
    // The custom message between the two requests proves that the loop went on after the refusal.
    app.onReady = [&] {
        app.PostMessage(B_QUIT_REQUESTED);
        app.PostMessage('cust');
        app.PostMessage(B_QUIT_REQUESTED);
    };
    app.Run();
    EXPECT_EQ(app.notes, (std::vector<std::string>{"ready", "quit?", "custom", "quit?"}));
}

TEST(ApplicationTest, QuitFromAnotherThreadEndsRun)
{
    TestApp app;
    std::thread quitter;
    // Starting the thread from the hook makes sure that the loop already runs when Quit is called.
    app.onReady = [&] {
        quitter = std::thread([&] {
            ASSERT_TRUE(app.Lock());
            app.Quit();
            // Unlocking after Quit works because the application lives on the test's stack and is
            // not deleted by Quit.
            app.Unlock();
        });
    };
    app.Run();
    quitter.join();
    // There is no "quit?" note: a direct Quit does not ask QuitRequested.
    EXPECT_EQ(app.notes, std::vector<std::string>{"ready"});
}

// Another thread may watch the loop start (as tests and the windows do) and
// quit it once it runs.
TEST(ApplicationTest, OtherThreadsSeeTheLoopThatRunRuns)
{
    TestApp app;
    // Written in the loop's thread and read in this one, hence atomic. It is set before Run, so it
    // is valid once the loop is seen running.
    std::atomic<thread_id> loopThread{B_ERROR};
    std::thread loop([&] {
        loopThread = find_thread(nullptr);
        app.Run();
    });
    EXPECT_TRUE(wait_until([&] { return app.Thread() >= 0 && app.IsRunning(); }));
    EXPECT_EQ(app.Thread(), loopThread.load());
    EXPECT_EQ(app.Run(), B_NOT_ALLOWED);
    if (app.Lock()) {
        app.Quit();
        app.Unlock();
    }
    loop.join();
    EXPECT_FALSE(app.IsRunning());
}

TEST(ApplicationTest, QuitBeforeRunDoesNotDeleteTheApplication)
{
    // The unique_ptr keeps ownership; if Quit deleted an application that never ran, it would be
    // deleted twice.
    auto app = std::make_unique<TestApp>();
    app->Quit();
    EXPECT_EQ(be_app, app.get());
}

TEST(ApplicationTest, RepliesWithoutReplyHandlerGoToTheApplication)
{
    TestApp app;
    Record record;
    LooperGuard target(new RecordingLooper("replying", record, [](BMessage* message) {
        message->SendReply('answ');
    }));
    target->Run();
    // The question names no handler for the reply, so the answer comes back to the application,
    // whose 'answ' branch then quits.
    app.onReady = [&] { BMessenger(target.Get()).SendMessage('ques'); };
    app.Run();
    EXPECT_EQ(app.notes, (std::vector<std::string>{"ready", "reply", "quit?"}));
}

}   // namespace
