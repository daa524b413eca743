// The SDL backend on a Wayland compositor of scale 2 (a private weston on a
// private Xvfb, whose X screen shows the compositor's output at its device
// pixels): SDL's Wayland driver is used, a window learns the output's
// scale, its pixels land one to one, input arrives in logical pixels at the
// frame the program gave (the compositor places windows itself), and the
// pointer is held through relative motion where it cannot be warped.

#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "PrivateWeston.h"
#include "RealDisplay.h"
#include "CheckerJob.h"
#include "RecordingEvents.h"
#include "SdlBackend.h"
#include "TempDirectory.h"
#include "TestDesktop.h"
#include "TestImage.h"
#include "WindowDefs.h"
#include "XwdImage.h"

namespace {

using namespace checker_job;

constexpr int32 kId = 3;
const BRect kFrame(50, 40, 169, 119);   // 120 x 80 logical pixels

PresentJob WholeJob(const Picture& picture, int32 scale)
{
    return checker_job::WholeJob(picture, scale, kId);
}

// Where the checker is on the screen: the box around its two colours.
struct Found {
    int32 left = 0, top = 0, width = 0, height = 0;
    int32 matching = 0;   // pixels of the box that are the checker of `blocks`
};

Found FindChecker(const TestImage& screen, int32 blocks)
{
    int32 left = screen.width, top = screen.height, right = -1, bottom = -1;
    for (int32 y = 0; y < screen.height; y++)
        for (int32 x = 0; x < screen.width; x++) {
            const uint32 p = screen.pixels[static_cast<size_t>(y) * screen.width + x] | 0xff000000;
            if (p == kRed || p == kBlue) {
                left = std::min(left, x);
                top = std::min(top, y);
                right = std::max(right, x);
                bottom = std::max(bottom, y);
            }
        }
    Found found;
    if (right < 0)
        return found;
    found = {left, top, right - left + 1, bottom - top + 1, 0};
    for (int32 y = 0; y < found.height; y++)
        for (int32 x = 0; x < found.width; x++) {
            const uint32 p = screen.pixels[static_cast<size_t>(top + y) * screen.width + left + x];
            if ((p | 0xff000000) == Checker(x / blocks, y / blocks))
                found.matching++;
        }
    return found;
}

class SdlBackendOnWaylandTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!PrivateWeston::IsInstalled() || !PrivateXvfb::IsInstalled() || !ToolInstalled("xwd")
            || !ToolInstalled("xdotool"))
            GTEST_SKIP() << "needs weston, Xvfb, xwd and xdotool";
        fWeston = std::make_unique<PrivateWeston>(2);
        ASSERT_TRUE(fWeston->IsReady()) << fWeston->Log();
        fEnvironment.push_back(
            std::make_unique<ScopedEnvironment>("XDG_RUNTIME_DIR", fWeston->RuntimeDirectory()));
        fEnvironment.push_back(
            std::make_unique<ScopedEnvironment>("WAYLAND_DISPLAY", fWeston->Socket()));
        ASSERT_EQ(fBackend.Open(&fEvents), B_OK);
        fOpen = true;
    }
    void TearDown() override
    {
        if (fOpen)
            fBackend.Close();
        fEnvironment.clear();
        fWeston.reset();
    }

    std::string XDisplay() const { return fWeston->Xvfb()->Display(); }

    bool XTool(std::vector<std::string> argv)
    {
        argv.insert(argv.begin(), {"/usr/bin/env", "DISPLAY=" + XDisplay(), "xdotool"});
        std::string output;
        const bool ran = RunTool(argv, fFolder / "xdotool.log", &output);
        if (!output.empty())
            ADD_FAILURE() << "xdotool: " << output;
        return ran;
    }

    bool Dump(TestImage* screen)
    {
        return RunTool({"xwd", "-root", "-silent", "-display", XDisplay(), "-out",
                           fFolder / "root.xwd"},
                   fFolder / "xwd.log")
            && ReadXwdImage(fFolder / "root.xwd", screen);
    }

    void ShowWindow()
    {
        BackendWindow window;
        window.id = kId;
        window.frame = kFrame;
        window.title = "Scaled";
        window.look = B_TITLED_WINDOW_LOOK;
        window.feel = B_NORMAL_WINDOW_FEEL;
        fBackend.CreateWindow(window);
        window.shown = true;
        fBackend.UpdateWindow(window, kBackendShown);
        fWindow = window;
    }

    // Presents until the screen shows the checker of `blocks` whole, at
    // `width` x `height` device pixels.
    bool PresentUntilShown(const PresentJob& job, int32 blocks, int32 width, int32 height,
        Found* where)
    {
        TestImage screen;
        const bool shown = PumpUntil(fBackend, [&] {
            fBackend.Present(job);
            if (!Dump(&screen))
                return false;
            *where = FindChecker(screen, blocks);
            return where->width == width && where->height == height
                && where->matching == width * height;
        });
        if (!shown) {
            const std::string picture = std::string(TBX_BINARY_DIR) + "/sdl-wayland-screen.png";
            TestDesktop::WritePng(screen, picture);
            ADD_FAILURE() << "what the compositor showed (" << where->width << " x "
                          << where->height << ", " << where->matching << " matching): " << picture;
        }
        return shown;
    }

    // Moves the X pointer into the compositor's window at the device
    // point and waits until the backend reports the pointer at `where`.
    bool MovePointer(int32 x, int32 y, BPoint where)
    {
        return XTool({"mousemove", "--sync", std::to_string(fWeston->OutsideX()),
                   std::to_string(fWeston->OutsideY())})
            && XTool({"mousemove", "--sync", std::to_string(x), std::to_string(y)})
            && PointerAt(where);
    }

    bool PointerAt(BPoint where)
    {
        const bool arrived = PumpUntil(fBackend,
            [&] { return !fEvents.pointer.empty() && fEvents.pointer.back().where == where; });
        if (!arrived && !fEvents.pointer.empty())
            ADD_FAILURE() << "the pointer is at " << fEvents.pointer.back().where.x << ", "
                          << fEvents.pointer.back().where.y;
        else if (!arrived)
            ADD_FAILURE() << "no pointer event";
        return arrived;
    }

    TempDirectory fFolder;
    ScopedEnvironment fNoDriver{"SDL_VIDEODRIVER", std::nullopt};
    ScopedEnvironment fNoDisplay{"DISPLAY", std::nullopt};
    std::unique_ptr<PrivateWeston> fWeston;
    std::vector<std::unique_ptr<ScopedEnvironment>> fEnvironment;
    RecordingEvents fEvents;
    SdlBackend fBackend;
    bool fOpen = false;
    BackendWindow fWindow;
};

TEST_F(SdlBackendOnWaylandTest, AWindowShowsItsPixelsAtTheOutputsScale)
{
    ASSERT_STREQ(SDL_GetCurrentVideoDriver(), "wayland");
    // Known before any window of the program is on the output.
    EXPECT_EQ(fBackend.ScaleFor(kFrame), 2);
    ShowWindow();

    // Pixels of a window that still draws at 1 are shown enlarged, and the
    // window is told its scale.
    const Picture logical = CheckerPicture(kFrame, 1);
    Found found;
    EXPECT_TRUE(PresentUntilShown(WholeJob(logical, 1), 2, 240, 160, &found));
    ASSERT_TRUE(PumpUntil(fBackend, [&] { return !fEvents.scales.empty(); }));
    EXPECT_EQ(fEvents.scales[0].id, kId);
    EXPECT_EQ(fEvents.scales[0].scale, 2);

    // Drawn at the scale, every device pixel lands as it is.
    const Picture device = CheckerPicture(kFrame, 2);
    Found again;
    EXPECT_TRUE(PresentUntilShown(WholeJob(device, 2), 1, 240, 160, &again));
    EXPECT_EQ(again.left, found.left);
    EXPECT_EQ(again.top, found.top);
    EXPECT_EQ(fEvents.scales.size(), 1u);
}

TEST_F(SdlBackendOnWaylandTest, AnOpenMenuKeepsTheProgramOnTheScreen)
{
    ShowWindow();
    const Picture device = CheckerPicture(kFrame, 2);
    Found found;
    ASSERT_TRUE(PresentUntilShown(WholeJob(device, 2), 1, 240, 160, &found));

    // A menu's window: borderless, floating, taking no focus. The
    // compositor may place it where it likes, but the program's connection
    // to it must live on: the other window still shows what it is given.
    BackendWindow menu;
    menu.id = kId + 1;
    menu.frame = BRect(kFrame.left + 10, kFrame.top + 20, kFrame.left + 89, kFrame.top + 59);
    menu.title = "Menu";
    menu.look = B_NO_BORDER_WINDOW_LOOK;
    menu.feel = B_FLOATING_ALL_WINDOW_FEEL;
    menu.flags = B_AVOID_FOCUS | B_NOT_MOVABLE | B_NOT_CLOSABLE;
    fBackend.CreateWindow(menu);
    menu.shown = true;
    fBackend.UpdateWindow(menu, kBackendShown);
    // Plain green, so that wherever the compositor puts the menu, it is not
    // taken for a part of the other window's checker.
    Picture menuPixels = CheckerPicture(menu.frame, 2);
    std::fill(menuPixels.pixels.begin(), menuPixels.pixels.end(), 0xff28c83cu);
    PresentJob menuJob = WholeJob(menuPixels, 2);
    menuJob.id = menu.id;
    ASSERT_TRUE(PumpUntil(fBackend, [&] { return fBackend.Present(menuJob); }));

    EXPECT_TRUE(PresentUntilShown(WholeJob(device, 2), 1, 240, 160, &found));
    menu.shown = false;
    fBackend.UpdateWindow(menu, kBackendShown);
    fBackend.DestroyWindow(menu.id);
}

TEST_F(SdlBackendOnWaylandTest, InputCountsFromTheFrameTheProgramGave)
{
    ShowWindow();
    const Picture device = CheckerPicture(kFrame, 2);
    Found found;
    ASSERT_TRUE(PresentUntilShown(WholeJob(device, 2), 1, 240, 160, &found));

    // A device pixel of the output is half a logical pixel of the window.
    EXPECT_TRUE(MovePointer(found.left + 2 * 30 + 1, found.top + 2 * 20 + 1,
        kFrame.LeftTop() + BPoint(30, 20)));

    // A move the program makes is kept, not made (Wayland has no such
    // thing) and not reported back; a change of size is made.
    BackendWindow moved = fWindow;
    moved.frame = BRect(300, 200, 429, 289);   // 130 x 90
    fBackend.UpdateWindow(moved, kBackendFrame);
    const int exposed = fEvents.exposed;
    ASSERT_TRUE(PumpUntil(fBackend, [&] { return fEvents.exposed > exposed; }));
    // The pointer's image would be drawn over the window it is on.
    fBackend.SetCursorVisible(false);
    const Picture larger = CheckerPicture(moved.frame, 2);
    ASSERT_TRUE(PresentUntilShown(WholeJob(larger, 2), 1, 260, 180, &found));
    EXPECT_TRUE(fEvents.frames.empty()) << fEvents.frames.size() << " frames reported";

    EXPECT_TRUE(MovePointer(found.left + 2 * 100, found.top + 2 * 80, BPoint(400, 280)));
    EXPECT_TRUE(fEvents.frames.empty());
}

// The knob's endless drag: warping fails, the pointer is held and counts
// the relative motion from the given point; showing the pointer ends it.
TEST_F(SdlBackendOnWaylandTest, ThePointerIsHeldThroughRelativeMotion)
{
    ShowWindow();
    const Picture device = CheckerPicture(kFrame, 2);
    Found found;
    ASSERT_TRUE(PresentUntilShown(WholeJob(device, 2), 1, 240, 160, &found));
    const BPoint anchor = kFrame.LeftTop() + BPoint(60, 40);
    ASSERT_TRUE(MovePointer(found.left + 2 * 60, found.top + 2 * 40, anchor));
    ASSERT_TRUE(XTool({"mousedown", "1"}));
    ASSERT_TRUE(PumpUntil(fBackend, [&] {
        return !fEvents.pointer.empty() && fEvents.pointer.back().buttons == B_PRIMARY_MOUSE_BUTTON;
    }));

    fBackend.SetCursorVisible(false);
    EXPECT_FALSE(fBackend.WarpPointer(anchor));
    EXPECT_EQ(SDL_GetRelativeMouseMode(), SDL_TRUE);
    ASSERT_TRUE(XTool({"mousemove_relative", "--sync", "0", "40"}));
    // 40 device pixels of the output are 20 logical ones.
    EXPECT_TRUE(PointerAt(anchor + BPoint(0, 20)));
    EXPECT_FALSE(fBackend.WarpPointer(anchor));
    EXPECT_TRUE(PointerAt(anchor));
    ASSERT_TRUE(XTool({"mousemove_relative", "--sync", "--", "0", "-30"}));
    EXPECT_TRUE(PointerAt(anchor - BPoint(0, 15)));

    ASSERT_TRUE(XTool({"mouseup", "1"}));
    fBackend.SetCursorVisible(true);
    EXPECT_EQ(SDL_GetRelativeMouseMode(), SDL_FALSE);
}

}   // namespace
