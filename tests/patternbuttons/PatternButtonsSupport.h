#pragma once
// What the tests of the pattern-number row, the trash can, the mouse-button
// selectors and the ruler share: a running application, a song, a window
// and a toolbar that write down every message of the program they get, the
// alerts the controls ask with, and pictures to compare the screen with.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Alert.h"
#include "Application.h"
#include "Bitmap.h"
#include "ColorChecks.h"
#include "Message.h"
#include "MessageLog.h"
#include "TestDesktop.h"
#include "TestSong.h"
#include "View.h"
#include "Window.h"

namespace patternbuttons_test {

inline constexpr rgb_color kToolbarColor = {196, 204, 220, 255};

class RecordingApp : public BApplication {
public:
    RecordingApp() : BApplication("application/x-vnd.tamborix-patternbuttons-test") {}
    void MessageReceived(BMessage* message) override;
    MessageLog log;
};

// The window is the controls' target, as the Pattern window is.
class RecordingWindow : public BWindow {
public:
    RecordingWindow(BRect frame, const char* title);
    void MessageReceived(BMessage* message) override;
    MessageLog log;
};

// A toolbar: a plain colour, drawn under its children, recording what is
// sent or dropped to it.
class RecordingView : public BView {
public:
    RecordingView(BRect frame, const char* name, rgb_color color);
    void MessageReceived(BMessage* message) override;
    MessageLog log;
};

// A trash on the desktop: answers every drop with B_TRASH_TARGET, as a
// drop target that accepts a dragged pattern number for the trash does.
class TrashTarget : public BView {
public:
    explicit TrashTarget(BRect frame);
    void MessageReceived(BMessage* message) override;
    MessageLog drops;
};

class PatternButtonsTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A shown, active window whose only view is a recording toolbar filling
    // it. The first one becomes `window` and `toolbar`.
    RecordingWindow* ShowWindow(BRect frame, RecordingView** toolbarOut = nullptr);
    // Adds a view to the toolbar with its window locked, then settles.
    void AddToToolbar(BView* view, RecordingView* to = nullptr);
    // Runs an action with the view's window locked, then settles.
    void Locked(BView* view, const std::function<void()>& action) { desktop.Locked(view, action); }

    // The alert up now, waiting for it a bounded time; null when none came.
    BAlert* WaitForAlert();
    // True when no alert is up.
    static bool NoAlert();
    // Clicks the alert's button and waits until the alert is gone and the
    // window that asked (`window` when null) is done with the answer.
    void Answer(BAlert* alert, int32 button, BWindow* waiting = nullptr);

    // The picture as the screen would show it.
    static TestImage Picture(const char* name);
    // The view's pixels in `area` (view coordinates), as its window shows
    // them (without a drag image over them).
    TestImage ViewPixels(BView* view, BRect area) { return desktop.ViewPixels(view, area); }
    // Writes what the screen shows of a window, for a person to look at.
    void Screenshot(BWindow* shown, const std::string& name);
    static void WriteZoomed(const TestImage& image, int32 factor, const std::string& name);

    TestDesktop desktop;
    TestSong song;
    std::unique_ptr<RecordingApp> app;
    std::thread appThread;
    std::vector<BWindow*> windows;
    RecordingWindow* window = nullptr;
    RecordingView* toolbar = nullptr;
};

// The program's messages (those without a '_' code) of a log, in order.
std::vector<BMessage> with_code(const std::vector<BMessage>& messages, uint32 code);

// Colours.
using test_colors::blend;
using test_colors::describe;
using test_colors::near_rgb;
// a over b with a's own alpha.
rgb_color blend(rgb_color under, rgb_color over);
// Whether `image` shows `picture` at (x, y), where the picture's
// transparent pixels show `background` and the others blend over it.
bool shows_picture(const TestImage& image, int32 x, int32 y, const TestImage& picture,
    rgb_color background, std::string* mismatch = nullptr);
// An image of one colour.
TestImage plain_image(int32 width, int32 height, rgb_color color);
// The field names of a message in their order.
std::vector<std::string> field_names(const BMessage& message);

}   // namespace patternbuttons_test
