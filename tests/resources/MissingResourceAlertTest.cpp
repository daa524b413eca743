// The alert a missing picture brings up, as the user sees it on the
// desktop: a stop alert without title, the text with the name after an
// empty line, the single button "Go crash!"; the line on standard error
// comes only once the user has closed it.

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <string>
#include <thread>

#include "Alert.h"
#include "App.h"
#include "Bitmap.h"
#include "Button.h"
#include "DisplayServer.h"
#include "StderrCapture.h"
#include "TestDesktop.h"

namespace {

struct AlertSeen {
    std::string title;
    std::string text;
    std::string lastLine;
    alert_type type = B_EMPTY_ALERT;
    int32 buttons = 0;
    std::string button;
    BButton* button0 = nullptr;
};

// The first alert shown on the desktop, read under its lock; false when
// none is.
bool FindAlert(AlertSeen* seen)
{
    for (const BMessenger& messenger : DisplayServer::Get().WindowMessengers()) {
        if (messenger.LockTargetWithTimeout(1000000) != B_OK)
            continue;
        BLooper* looper = nullptr;
        messenger.Target(&looper);
        auto* alert = dynamic_cast<BAlert*>(looper);
        bool shown = alert != nullptr && !alert->IsHidden();
        if (shown) {
            seen->title = alert->Title();
            seen->text = alert->Text();
            seen->lastLine = alert->TextLines().empty() ? "" : alert->TextLines().back();
            seen->type = alert->AlertType();
            seen->buttons = alert->CountButtons();
            seen->button0 = alert->ButtonAt(0);
            seen->button = seen->button0 != nullptr && seen->button0->Label() != nullptr
                ? seen->button0->Label() : "";
        }
        if (looper != nullptr)
            looper->Unlock();
        if (shown)
            return true;
    }
    return false;
}

// Ends every alert unanswered, so that a thread waiting in Go() returns.
void QuitAlerts()
{
    for (const BMessenger& messenger : DisplayServer::Get().WindowMessengers()) {
        if (messenger.LockTargetWithTimeout(1000000) != B_OK)
            continue;
        BLooper* looper = nullptr;
        messenger.Target(&looper);
        if (auto* alert = dynamic_cast<BAlert*>(looper))
            alert->Quit();
        else if (looper != nullptr)
            looper->Unlock();
    }
}

TEST(MissingResourceAlert, ShowsTheFatalAlertThenWritesTheLine)
{
    TestDesktop desktop;
    App app(App::kNoStartUp);
    StderrCapture console;
    ASSERT_TRUE(console.IsCapturing());

    // A window's thread asks, as the controls do while they are built.
    std::promise<std::unique_ptr<BBitmap>> answer;
    std::future<std::unique_ptr<BBitmap>> answered = answer.get_future();
    std::thread windowThread(
        [&] { answer.set_value(App::FetchResourceBitmap("no_such_picture")); });
    // Also when the test fails half-way: the waiting thread is let go.
    struct Joiner {
        std::thread& thread;
        std::future<std::unique_ptr<BBitmap>>& answered;
        ~Joiner()
        {
            if (answered.valid()
                && answered.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
                QuitAlerts();
            thread.join();
        }
    } joiner{windowThread, answered};

    AlertSeen alert;
    ASSERT_TRUE(TestDesktop::WaitUntil([&] { return FindAlert(&alert); }))
        << "no alert came up";
    ASSERT_TRUE(desktop.WaitIdle());
    EXPECT_EQ(alert.title, "");
    EXPECT_EQ(alert.text, "FATAL ERROR: Required resource not found: \n\nno_such_picture");
    EXPECT_EQ(alert.lastLine, "no_such_picture");
    EXPECT_EQ(alert.type, B_STOP_ALERT);
    EXPECT_EQ(alert.buttons, 1);
    EXPECT_EQ(alert.button, "Go crash!");
    EXPECT_EQ(answered.wait_for(std::chrono::seconds(0)), std::future_status::timeout)
        << "the fetch did not wait for the user";
    EXPECT_EQ(console.Text().find("Resource not found"), std::string::npos)
        << "the line came before the user closed the alert";

    ASSERT_NE(alert.button0, nullptr);
    desktop.Click(alert.button0, BPoint(10, 8));
    ASSERT_EQ(answered.wait_for(std::chrono::seconds(5)), std::future_status::ready)
        << "the fetch did not return after the button was clicked";
    EXPECT_EQ(answered.get(), nullptr);
    EXPECT_EQ(console.Text(), "*** Resource not found: no_such_picture\n");
}

}   // namespace
