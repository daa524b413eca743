/*
 * Runs an application on a second thread and gives tests windows whose application, window and
 * parent view copy program messages into their logs. Messages arrive on looper threads, while the
 * test thread reads the logs and touches views only with their window locked. SetUp has to get the
 * application running before ShowWindow is used. TearDown works the other way round, closing
 * alerts, then windows, then the application, whose thread is joined last.
 */
#include "ControlFixture.h"

#include <filesystem>

#include "Alert.h"
#include "Looper.h"
#include "Messenger.h"

namespace control_test {

void RecordingApp::MessageReceived(BMessage* message)
{
    // Logging is only a side step here: program messages go on to BApplication as well, while the
    // view and the window below keep theirs.
    if (!is_system_code(message->what))
        log.Add(*message);
    BApplication::MessageReceived(message);
}

TargetView::TargetView(BRect frame, const char* name, rgb_color color, uint32 flags)
    : BView(frame, name, B_FOLLOW_NONE, flags)
{
    SetViewColor(color);
}

void TargetView::MessageReceived(BMessage* message)
{
    // A program message ends here and is not handed to BView, so each one is recorded where it was
    // delivered.
    if (is_system_code(message->what))
        BView::MessageReceived(message);
    else
        log.Add(*message);
}

TargetWindow::TargetWindow(BRect frame, uint32 flags, const char* title)
    : BWindow(frame, title, B_TITLED_WINDOW, flags)
{
}

void TargetWindow::MessageReceived(BMessage* message)
{
    if (is_system_code(message->what))
        BWindow::MessageReceived(message);
    else
        log.Add(*message);
}

ControlTest::ControlTest(const char* signature, std::string screenshotPrefix, WindowStyle style)
    : fSignature(signature), fScreenshotPrefix(std::move(screenshotPrefix)), fStyle(style)
{
}

void ControlTest::SetUp()
{
    desktop.SetScale(DesktopScale());
    app = std::make_unique<RecordingApp>(fSignature.c_str());
    ASSERT_EQ(app->InitCheck(), B_OK);
    // Run() blocks until the application quits, so it gets a thread of its own and the test goes
    // on here.
    appThread = std::thread([this] { app->Run(); });
    // Run() is under way once the application handles a message.
    ASSERT_TRUE(WaitFor([this] { return app->Thread() >= 0; }));
}

void ControlTest::TearDown()
{
    CloseAlerts();
    for (BWindow* shown : windows) {
        BMessenger messenger(shown);
        // Quit() needs the window locked and also deletes it, hence no delete here. The wait is at
        // most one second (in microseconds) per window.
        if (messenger.LockTargetWithTimeout(1000000) == B_OK)
            shown->Quit();
    }
    windows.clear();
    BLooper::WaitForAllIdle(2000000);
    app->PostMessage(B_QUIT_REQUESTED);
    // The quit message makes Run() return; the object must outlive that thread, so the join comes
    // before the reset.
    appThread.join();
    app.reset();
}

// An alert a failed test left up would keep its window's thread waiting.
void ControlTest::CloseAlerts()
{
    for (BAlert* alert = TestDesktop::ShownAlert(); alert != nullptr;
         alert = TestDesktop::ShownAlert()) {
        BMessenger messenger(alert);
        if (messenger.LockTargetWithTimeout(1000000) == B_OK)
            alert->Quit();
        // Waits for the alert to go, so that the next ShownAlert() does not find the same one.
        TestDesktop::WaitUntil([&] { return !messenger.IsValid(); }, 1000000);
    }
}

TargetWindow* ControlTest::ShowWindow(BRect frame, rgb_color background, TargetView** parentOut)
{
    auto* shown = new TargetWindow(frame, fStyle.flags, fStyle.title);
    auto* view = new TargetView(shown->Bounds(), fStyle.parentName, background);
    shown->AddChild(view);
    shown->Show();
    // EXPECT rather than ASSERT, because gtest's ASSERT macros return without a value and this
    // method returns a pointer.
    EXPECT_TRUE(desktop.WaitIdle());
    windows.push_back(shown);
    // Only the first window sets the defaults; later ones are reached through the return value and
    // `parentOut`.
    if (window == nullptr) {
        window = shown;
        parent = view;
    }
    if (parentOut != nullptr)
        *parentOut = view;
    return shown;
}

void ControlTest::AddToParent(BView* view, TargetView* to)
{
    TargetView* into = to != nullptr ? to : parent;
    Locked(into, [&] { into->AddChild(view); });
}

std::string ControlTest::ScreenshotPath(const std::string& name) const
{
    std::filesystem::path folder = std::filesystem::path(TBX_BINARY_DIR) / "test-screenshots";
    // The error_code overload does not throw; a folder that could not be made shows up as a failed
    // WritePng.
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    return (folder / (fScreenshotPrefix + "-" + name + ".png")).string();
}

void ControlTest::Screenshot(BWindow* shown, const std::string& name)
{
    std::string path = ScreenshotPath(name);
    EXPECT_TRUE(TestDesktop::WritePng(desktop.WindowPixels(shown), path)) << path;
}

}   // namespace control_test
