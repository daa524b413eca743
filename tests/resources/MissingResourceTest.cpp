// A picture the program lacks: the user is told with the fatal alert, the
// name goes to standard error, the application is asked to quit, and the
// caller gets no bitmap.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "App.h"
#include "Bitmap.h"
#include "BoundedWait.h"
#include "FatalErrorReporter.h"
#include "Handler.h"
#include "OS.h"
#include "StderrCapture.h"

namespace {

struct ReportSeen {
    std::string text;
    std::string button;
    std::string consoleLine;
    bool appLockedByReporter;
};

// Keeps the reports instead of showing them.
class RecordingReporter : public FatalErrorReporter {
public:
    explicit RecordingReporter(std::vector<ReportSeen>* reports) : fReports(reports) {}

    void Report(const std::string& text, const std::string& button,
        const std::string& consoleLine) override
    {
        fReports->push_back({text, button, consoleLine, be_app != nullptr && be_app->IsLocked()});
    }

private:
    std::vector<ReportSeen>* fReports;
};

// Puts a recording reporter in for one test and the previous one back
// after it, also when it fails.
class RecordedReports {
public:
    RecordedReports()
        : fPrevious(App::SetFatalErrorReporter(std::make_unique<RecordingReporter>(&fReports)))
    {
    }
    ~RecordedReports() { App::SetFatalErrorReporter(std::move(fPrevious)); }

    const std::vector<ReportSeen>& All() const { return fReports; }

private:
    std::vector<ReportSeen> fReports;
    std::unique_ptr<FatalErrorReporter> fPrevious;
};

class CallHandler : public BHandler {
public:
    explicit CallHandler(std::function<void()> work) : BHandler("call"), fWork(std::move(work)) {}

    std::future<void> Done() { return fDone.get_future(); }

    void MessageReceived(BMessage* message) override
    {
        if (message->what != 'call') {
            BHandler::MessageReceived(message);
            return;
        }
        fWork();
        fDone.set_value();
    }

private:
    std::function<void()> fWork;
    std::promise<void> fDone;
};

// The application's loop running in a thread of its own, as in the
// program; stopped in the end, also when a test fails.
class RunningApp {
public:
    RunningApp()
    {
        fEnded = fDone.get_future();
        fThread = std::thread([this] {
            fApp.Run();
            fDone.set_value();
        });
        wait_until([&] { return fApp.IsRunning(); }, 5000000);
    }

    ~RunningApp()
    {
        if (!HasEnded(0))
            fApp.PostMessage(B_QUIT_REQUESTED);
        fThread.join();
    }

    App& Get() { return fApp; }

    // Runs `work` in the application's thread, inside its loop (so with the
    // application's lock held); false when it did not run within a few
    // seconds, or the loop ended first.
    bool InAppThread(std::function<void()> work)
    {
        auto handler = std::make_unique<CallHandler>(std::move(work));
        std::future<void> done = handler->Done();
        EXPECT_TRUE(fApp.Lock());
        fApp.AddHandler(handler.get());
        fApp.Unlock();
        fApp.PostMessage('call', handler.get());
        bool ran = done.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
        if (fApp.Lock()) {
            fApp.RemoveHandler(handler.get());
            fApp.Unlock();
        }
        return ran;
    }

    bool HasEnded(bigtime_t timeout)
    {
        return fEnded.wait_for(std::chrono::microseconds(timeout)) == std::future_status::ready;
    }

private:
    App fApp{App::kNoStartUp};
    std::promise<void> fDone;
    std::future<void> fEnded;
    std::thread fThread;
};

TEST(MissingResource, TellsTheUserTheNameAndGivesNoBitmap)
{
    App app(App::kNoStartUp);
    RecordedReports reports;
    std::unique_ptr<BBitmap> bitmap = App::FetchResourceBitmap("no_such_picture");
    EXPECT_EQ(bitmap, nullptr);
    ASSERT_EQ(reports.All().size(), 1u);
    const ReportSeen& report = reports.All()[0];
    EXPECT_EQ(report.text, "FATAL ERROR: Required resource not found: \n\nno_such_picture");
    EXPECT_EQ(report.button, "Go crash!");
    EXPECT_EQ(report.consoleLine, "*** Resource not found: no_such_picture");
}

// Names that look almost right are still faults: no guessing at case, at
// the file name form of the colon names, or at a name's beginning.
TEST(MissingResource, OnlyTheExactNameIsFound)
{
    App app(App::kNoStartUp);
    RecordedReports reports;
    const char* nearNames[] = {"Knob", "knob ", "about_oben", "1_norma", "", "knob.png"};
    for (const char* name : nearNames) {
        std::unique_ptr<BBitmap> bitmap(App::FetchResourceBitmap(name));
        EXPECT_EQ(bitmap, nullptr) << "'" << name << "'";
    }
    ASSERT_EQ(reports.All().size(), std::size(nearNames));
    for (size_t index = 0; index < std::size(nearNames); index++)
        EXPECT_EQ(reports.All()[index].consoleLine,
            std::string("*** Resource not found: ") + nearNames[index]);
}

TEST(MissingResource, ANullNameIsReportedLikeAnUnknownOne)
{
    App app(App::kNoStartUp);
    RecordedReports reports;
    EXPECT_EQ(App::FetchResourceBitmap(nullptr), nullptr);
    ASSERT_EQ(reports.All().size(), 1u);
    EXPECT_EQ(reports.All()[0].consoleLine, "*** Resource not found: ");
}

// The program cannot go on without its pictures; it ends the way a quit by
// the user ends it.
TEST(MissingResource, AsksTheApplicationToQuit)
{
    RunningApp app;
    RecordedReports reports;
    ASSERT_TRUE(app.Get().IsRunning());
    EXPECT_EQ(App::FetchResourceBitmap("no_such_picture"), nullptr);
    EXPECT_TRUE(app.HasEnded(5000000)) << "the application still runs";
}

// At start-up the background is fetched before the loop runs: the quit
// request waits in the queue and ends the run before anything else.
TEST(MissingResource, AMissingPictureBeforeTheLoopRunsEndsTheRunAtOnce)
{
    App app(App::kNoStartUp);
    RecordedReports reports;
    EXPECT_EQ(App::FetchResourceBitmap("no_such_picture"), nullptr);
    std::future<void> ran = std::async(std::launch::async, [&] { app.Run(); });
    bool ended = ran.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
    if (!ended)
        app.PostMessage(B_QUIT_REQUESTED);
    ran.wait();
    EXPECT_TRUE(ended) << "the application ran on";
}

TEST(MissingResource, AFoundPictureLeavesTheApplicationRunning)
{
    RunningApp app;
    RecordedReports reports;
    std::unique_ptr<BBitmap> bitmap(App::FetchResourceBitmap("knob"));
    ASSERT_NE(bitmap, nullptr);
    // A quit request would be handled before this call, which would then
    // never run.
    EXPECT_TRUE(app.InAppThread([] {}));
    EXPECT_TRUE(reports.All().empty());
}

// The callers at start-up and in the application's commands run in the
// application's thread with its lock held: the fetch takes the lock again
// instead of waiting for itself.
TEST(MissingResource, TheApplicationsThreadFetchesWhileHoldingItsLock)
{
    RunningApp app;
    std::unique_ptr<BBitmap> bitmap;
    bool locked = false;
    ASSERT_TRUE(app.InAppThread([&] {
        locked = be_app->IsLocked();
        bitmap = App::FetchResourceBitmap("hgpattern");
    })) << "the fetch in the application's thread did not return";
    EXPECT_TRUE(locked);
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(bitmap->Bounds(), BRect(0, 0, 199, 88));
}

// Window threads fetch their pictures while the application runs, several
// at a time at start-up.
TEST(MissingResource, ManyThreadsFetchAtOnce)
{
    RunningApp app;
    RecordedReports reports;
    const char* names[] = {"knob", "note_on", "hgpattern", "about:logo", "12_active", "skala"};
    std::vector<std::thread> threads;
    std::atomic<int32> fetched{0};
    for (int32 thread = 0; thread < 8; thread++)
        threads.emplace_back([&] {
            for (int32 round = 0; round < 20; round++)
                for (const char* name : names) {
                    std::unique_ptr<BBitmap> bitmap(App::FetchResourceBitmap(name));
                    if (bitmap != nullptr && bitmap->IsValid())
                        fetched++;
                }
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(fetched.load(), 8 * 20 * int32(std::size(names)));
    EXPECT_TRUE(reports.All().empty());
}

// The alert waits for the user; it must not hold the application's lock
// meanwhile, or every window thread that asks the application anything
// would stand still behind it.
TEST(MissingResource, TheAlertIsShownWithoutTheApplicationsLock)
{
    App app(App::kNoStartUp);
    RecordedReports reports;
    std::thread windowThread([] { App::FetchResourceBitmap("no_such_picture"); });
    windowThread.join();
    ASSERT_EQ(reports.All().size(), 1u);
    EXPECT_FALSE(reports.All()[0].appLockedByReporter);
}

}   // namespace
