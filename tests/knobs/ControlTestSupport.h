#pragma once
// What the control tests share: a running application that writes down the
// messages it gets (the play buttons send to it), views and windows that do
// the same (the other controls send to their parent view or their window),
// and a fixture with the test desktop.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "AppDefs.h"
#include "Application.h"
#include "Bitmap.h"
#include "ColorChecks.h"
#include "Message.h"
#include "MessageLog.h"
#include "TestDesktop.h"
#include "View.h"
#include "Window.h"

namespace knobs_test {

class RecordingApp : public BApplication {
public:
    RecordingApp() : BApplication("application/x-vnd.tamborix-knobs-test") {}
    void MessageReceived(BMessage* message) override
    {
        if (!is_system_code(message->what))
            log.Add(*message);
        BApplication::MessageReceived(message);
    }
    MessageLog log;
};

// A parent view that records the program's messages sent to it. Like the
// program's toolbars and rows it draws under its children, which lets
// their transparent corners show a fresh background at every redraw.
class TargetView : public BView {
public:
    TargetView(BRect frame, const char* name, rgb_color color,
        uint32 flags = B_WILL_DRAW | B_DRAW_ON_CHILDREN)
        : BView(frame, name, B_FOLLOW_NONE, flags)
    {
        SetViewColor(color);
    }
    void MessageReceived(BMessage* message) override
    {
        if (!is_system_code(message->what))
            log.Add(*message);
        else
            BView::MessageReceived(message);
    }
    MessageLog log;
};

// A window that records the program's messages that reach it (a control's
// default target), and lets the test see its activation.
class TargetWindow : public BWindow {
public:
    explicit TargetWindow(BRect frame, uint32 flags = B_ASYNCHRONOUS_CONTROLS)
        : BWindow(frame, "Controls", B_TITLED_WINDOW, flags)
    {
    }
    void MessageReceived(BMessage* message) override
    {
        if (!is_system_code(message->what))
            log.Add(*message);
        else
            BWindow::MessageReceived(message);
    }
    MessageLog log;
};

class ControlTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        app = std::make_unique<RecordingApp>();
        ASSERT_EQ(app->InitCheck(), B_OK);
        appThread = std::thread([this] { app->Run(); });
        // Run() is under way once the application handles a message.
        ASSERT_TRUE(WaitFor([this] { return app->Thread() >= 0; }));
    }

    void TearDown() override
    {
        for (BWindow* each : windows) {
            if (each->Lock())
                each->Quit();
        }
        windows.clear();
        BLooper::WaitForAllIdle(2000000);
        app->PostMessage(B_QUIT_REQUESTED);
        appThread.join();
        app.reset();
    }

    // Polls a condition until it holds, up to a deadline.
    static bool WaitFor(const std::function<bool()>& condition, bigtime_t timeout = 5000000)
    {
        return TestDesktop::WaitUntil(condition, timeout);
    }

    // A shown, active window with one parent view filling it; the test adds
    // its controls to the parent with AddToParent.
    TargetWindow* ShowWindow(BRect frame, rgb_color background = {200, 210, 228, 255});
    TargetView* Parent() const { return parent; }
    // Adds a view to the parent with the window locked, then settles.
    void AddToParent(BView* view);
    // Runs an action with the view's window locked, then settles.
    void Locked(BView* view, const std::function<void()>& action) { desktop.Locked(view, action); }

    // The pixels of a bitmap as the screen shows them (RGB only).
    static TestImage ImageOf(const BBitmap* bitmap) { return TestDesktop::BitmapPixels(bitmap); }
    // The part of a view's window image that shows the view.
    // Beyond the window it shows opaque black.
    TestImage ViewPixels(BView* view, BRect area) { return desktop.ViewPixels(view, area, 0xff000000u); }
    // Writes a screenshot of the window for a person to look at; the path
    // is in the build folder.
    void Screenshot(BWindow* window, const std::string& name);

    TestDesktop desktop;
    std::unique_ptr<RecordingApp> app;
    std::thread appThread;
    std::vector<BWindow*> windows;
    TargetWindow* window = nullptr;
    TargetView* parent = nullptr;
};

// Colour helpers.
inline bool same_rgb(rgb_color a, rgb_color b)
{
    return a.red == b.red && a.green == b.green && a.blue == b.blue;
}
inline int32 luminance(rgb_color c)
{
    return (c.red * 299 + c.green * 587 + c.blue * 114) / 1000;
}
using test_colors::describe;

}   // namespace knobs_test
