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
#include "ControlFixture.h"
#include "Message.h"
#include "MessageLog.h"
#include "TestDesktop.h"
#include "TestSong.h"
#include "View.h"
#include "Window.h"

namespace patternbuttons_test {

inline constexpr rgb_color kToolbarColor = {196, 204, 220, 255};

// The window is the controls' target, as the Pattern window is; its only
// view is a toolbar of a plain colour, drawn under its children.
using RecordingWindow = control_test::TargetWindow;
using RecordingView = control_test::TargetView;

// A trash on the desktop: answers every drop with B_TRASH_TARGET, as a
// drop target that accepts a dragged pattern number for the trash does.
class TrashTarget : public BView {
public:
    explicit TrashTarget(BRect frame);
    void MessageReceived(BMessage* message) override;
    MessageLog drops;
};

class PatternButtonsTest : public control_test::ControlTest {
protected:
    PatternButtonsTest();

    // Adds a view to the toolbar (`toolbar` when null) with its window
    // locked, then settles.
    void AddToToolbar(BView* view, RecordingView* to = nullptr) { AddToParent(view, to); }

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
    void WriteZoomed(const TestImage& image, int32 factor, const std::string& name);

    TestSong song;
    // The first window's toolbar.
    RecordingView*& toolbar = parent;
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
