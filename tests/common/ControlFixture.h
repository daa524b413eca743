#pragma once
// What the control tests share: a running application that writes down the
// program's messages it gets (the play buttons send to it), a parent view
// and a window that do the same (the other controls send to their parent
// view or their window), and a fixture with the test desktop that shows
// such windows and closes them, and any alert a failed test left up, at
// the end.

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

namespace control_test {

class RecordingApp : public BApplication {
public:
    explicit RecordingApp(const char* signature) : BApplication(signature) {}
    void MessageReceived(BMessage* message) override;
    MessageLog log;
};

// A parent view that records the program's messages sent or dropped to
// it. Like the program's toolbars and rows it draws under its children,
// which lets their transparent corners show a fresh background at every
// redraw.
class TargetView : public BView {
public:
    TargetView(BRect frame, const char* name, rgb_color color,
        uint32 flags = B_WILL_DRAW | B_DRAW_ON_CHILDREN);
    void MessageReceived(BMessage* message) override;
    MessageLog log;
};

// A window that records the program's messages that reach it (a control's
// default target).
class TargetWindow : public BWindow {
public:
    explicit TargetWindow(BRect frame, uint32 flags = B_ASYNCHRONOUS_CONTROLS,
        const char* title = "Controls");
    void MessageReceived(BMessage* message) override;
    MessageLog log;
};

// How the fixture's windows look: the window's title and flags, the name
// and colour of the parent view filling it.
struct WindowStyle {
    const char* title = "Controls";
    uint32 flags = B_ASYNCHRONOUS_CONTROLS;
    const char* parentName = "parent";
    rgb_color background = {200, 210, 228, 255};
};

class ControlTest : public ::testing::Test {
protected:
    // signature: the test application's; screenshotPrefix starts the names
    // of the screenshots the tests write.
    explicit ControlTest(const char* signature = "application/x-vnd.tamborix-controls-test",
        std::string screenshotPrefix = "controls", WindowStyle style = WindowStyle());

    void SetUp() override;
    void TearDown() override;
    // The desktop's scale for the test's windows (fixtures that run their
    // tests at several scales answer their parameter).
    virtual int32 DesktopScale() const { return 1; }

    // Polls a condition until it holds, up to a deadline.
    static bool WaitFor(const std::function<bool()>& condition, bigtime_t timeout = 5000000)
    {
        return TestDesktop::WaitUntil(condition, timeout);
    }

    // A shown, active window with one parent view filling it; the test adds
    // its controls to the parent with AddToParent. The first one becomes
    // `window` and `parent`.
    TargetWindow* ShowWindow(BRect frame, rgb_color background, TargetView** parentOut = nullptr);
    TargetWindow* ShowWindow(BRect frame, TargetView** parentOut = nullptr)
    {
        return ShowWindow(frame, fStyle.background, parentOut);
    }
    TargetView* Parent() const { return parent; }
    // Adds a view to a parent (`parent` when null) with the window locked,
    // then settles.
    void AddToParent(BView* view, TargetView* to = nullptr);
    // Runs an action with the view's window locked, then settles.
    void Locked(BView* view, const std::function<void()>& action) { desktop.Locked(view, action); }

    // The pixels of a bitmap as the screen shows them (RGB only).
    static TestImage ImageOf(const BBitmap* bitmap) { return TestDesktop::BitmapPixels(bitmap); }
    // The part of a view's window image that shows the view.
    // Beyond the window it shows opaque black.
    TestImage ViewPixels(BView* view, BRect area) { return desktop.ViewPixels(view, area, 0xff000000u); }
    // Where a screenshot for a person to look at goes, in the build folder.
    std::string ScreenshotPath(const std::string& name) const;
    // Writes what the screen shows of a window there.
    void Screenshot(BWindow* window, const std::string& name);

    TestDesktop desktop;
    std::unique_ptr<RecordingApp> app;
    std::thread appThread;
    std::vector<BWindow*> windows;
    TargetWindow* window = nullptr;
    TargetView* parent = nullptr;

private:
    void CloseAlerts();

    std::string fSignature;
    std::string fScreenshotPrefix;
    WindowStyle fStyle;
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

}   // namespace control_test
