// The SDL backend on an X desktop of scale 2 (a private Xvfb): windows are
// made at device size, pixels drawn at the scale reach the X screen one to
// one, and what the X server reports in device pixels arrives divided.
// The backend is driven directly, as the display server drives it.

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "PrivateXvfb.h"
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

constexpr int32 kId = 1;
// 120 x 80 logical pixels at (50, 40): 240 x 160 device pixels at (100, 80).
const BRect kFrame(50, 40, 169, 119);

PresentJob WholeJob(const Picture& picture, int32 scale)
{
    return checker_job::WholeJob(picture, scale, kId);
}

// Screen pixels of the area at `left, top` that are what `expected` says
// for their place in it.
int32 Matching(const TestImage& screen, int32 left, int32 top, int32 width, int32 height,
    uint32 (*expected)(int32, int32, int32), int32 blocks)
{
    int32 count = 0;
    for (int32 y = 0; y < height; y++)
        for (int32 x = 0; x < width; x++) {
            if (!screen.Contains(left + x, top + y))
                continue;
            if ((screen.pixels[static_cast<size_t>(top + y) * screen.width + left + x] & 0xffffff)
                == (expected(x, y, blocks) & 0xffffff))
                count++;
        }
    return count;
}

uint32 CheckerOfBlocks(int32 x, int32 y, int32 blocks)
{
    return Checker(x / blocks, y / blocks);
}

// "WxH+X+Y" of the X window with this title, as xwininfo tells it.
std::string Geometry(const std::string& display, const std::string& title,
    const TempDirectory& folder)
{
    std::string output;
    if (!RunTool({"xwininfo", "-display", display, "-root", "-tree"}, folder / "xwininfo.log",
            &output))
        return "";
    const std::regex line("\"" + title + "\"[^\\n]*?\\s(\\d+x\\d+\\+-?\\d+\\+-?\\d+)\\s");
    std::smatch match;
    return std::regex_search(output, match, line) ? match[1].str() : "";
}

BackendWindow MakeWindow()
{
    BackendWindow window;
    window.id = kId;
    window.frame = kFrame;
    window.title = "Scaled";
    window.look = B_TITLED_WINDOW_LOOK;
    window.feel = B_NORMAL_WINDOW_FEEL;
    return window;
}

bool ToolsInstalled()
{
    return PrivateXvfb::IsInstalled() && ToolInstalled("xwd") && ToolInstalled("xdotool")
        && ToolInstalled("xwininfo") && ToolInstalled("xprop");
}

// A private X server with the desktop's scale set by GDK_SCALE or by
// Xft.dpi, and the backend open on it.
class ScaledX11 {
public:
    ScaledX11(const char* gdkScale, const char* xftDpi)
    {
        fXvfb = std::make_unique<PrivateXvfb>();
        if (!fXvfb->IsReady())
            return;
        fDisplay = std::make_unique<ScopedEnvironment>("DISPLAY", fXvfb->Display());
        fDriver = std::make_unique<ScopedEnvironment>("SDL_VIDEODRIVER", "x11");
        if (gdkScale != nullptr)
            fGdkScale = std::make_unique<ScopedEnvironment>("GDK_SCALE", gdkScale);
        if (xftDpi != nullptr
            && !RunTool({"xprop", "-display", fXvfb->Display(), "-root", "-f", "RESOURCE_MANAGER",
                            "8s", "-set", "RESOURCE_MANAGER",
                            std::string("Xft.dpi:\t") + xftDpi + "\n"},
                fFolder / "xprop.log"))
            return;
        fOpen = fBackend.Open(&fEvents) == B_OK;
    }
    ~ScaledX11()
    {
        if (fOpen)
            fBackend.Close();
    }

    bool IsOpen() const { return fOpen; }
    std::string Display() const { return fXvfb->Display(); }
    std::string Log() const { return fXvfb->Log(); }
    const TempDirectory& Folder() const { return fFolder; }
    SdlBackend& Backend() { return fBackend; }
    RecordingEvents& Events() { return fEvents; }

    bool Dump(TestImage* screen)
    {
        return RunTool({"xwd", "-root", "-silent", "-display", Display(), "-out",
                           fFolder / "root.xwd"},
                   fFolder / "xwd.log")
            && ReadXwdImage(fFolder / "root.xwd", screen);
    }

    // Shows the window and waits until the X server has it at `geometry`.
    bool ShowWindow(const std::string& geometry)
    {
        BackendWindow window = MakeWindow();
        fBackend.CreateWindow(window);
        window.shown = true;
        fBackend.UpdateWindow(window, kBackendShown);
        return PumpUntil(fBackend, [&] { return Geometry(Display(), "Scaled", fFolder) == geometry; });
    }

private:
    TempDirectory fFolder;
    ScopedEnvironment fNoGdkScale{"GDK_SCALE", std::nullopt};
    std::unique_ptr<PrivateXvfb> fXvfb;
    std::unique_ptr<ScopedEnvironment> fDisplay;
    std::unique_ptr<ScopedEnvironment> fDriver;
    std::unique_ptr<ScopedEnvironment> fGdkScale;
    RecordingEvents fEvents;
    SdlBackend fBackend;
    bool fOpen = false;
};

class ScaledX11Test : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!ToolsInstalled())
            GTEST_SKIP() << "needs Xvfb, xwd, xdotool, xwininfo and xprop";
        fDesktop = std::make_unique<ScaledX11>("2", nullptr);
        ASSERT_TRUE(fDesktop->IsOpen()) << fDesktop->Log();
        ASSERT_TRUE(fDesktop->ShowWindow("240x160+100+80"))
            << "the window is not at twice its frame: "
            << Geometry(fDesktop->Display(), "Scaled", fDesktop->Folder());
    }
    void TearDown() override { fDesktop.reset(); }

    // Presents until the X screen shows the window's area as `expected`
    // says (the window may be mapped after the first present).
    bool PresentUntilShown(const PresentJob& job, int32 blocks)
    {
        TestImage screen;
        const bool shown = PumpUntil(fDesktop->Backend(), [&] {
            fDesktop->Backend().Present(job);
            return fDesktop->Dump(&screen)
                && Matching(screen, 100, 80, 240, 160, CheckerOfBlocks, blocks) == 240 * 160;
        });
        if (!shown) {
            const std::string picture = std::string(TBX_BINARY_DIR) + "/sdl-scaled-screen.png";
            TestDesktop::WritePng(screen, picture);
            ADD_FAILURE() << "what the X screen showed: " << picture;
        }
        return shown;
    }

    std::unique_ptr<ScaledX11> fDesktop;
};

TEST_F(ScaledX11Test, PixelsDrawnAtTheScaleReachTheScreenOneToOne)
{
    SdlBackend& backend = fDesktop->Backend();
    EXPECT_EQ(backend.ScaleFor(kFrame), 2);
    // The screen in logical pixels.
    EXPECT_EQ(backend.Screens(), std::vector<BRect>{BRect(0, 0, 511, 383)});
    const Picture picture = CheckerPicture(kFrame, 2);
    EXPECT_TRUE(PresentUntilShown(WholeJob(picture, 2), 1));
    EXPECT_TRUE(fDesktop->Events().scales.empty()) << "the window draws at the scale already";
}

// A window that still draws at scale 1 is shown enlarged, each of its
// pixels as 2 x 2, and is told to draw at 2.
TEST_F(ScaledX11Test, PixelsDrawnAtScaleOneAreShownEnlargedAndTheWindowIsTold)
{
    const Picture picture = CheckerPicture(kFrame, 1);
    EXPECT_TRUE(PresentUntilShown(WholeJob(picture, 1), 2));
    ASSERT_TRUE(PumpUntil(fDesktop->Backend(), [&] { return !fDesktop->Events().scales.empty(); }));
    // Told once, however often it presents before it has redrawn.
    fDesktop->Backend().Present(WholeJob(picture, 1));
    fDesktop->Backend().WaitForEvents(0);
    ASSERT_EQ(fDesktop->Events().scales.size(), 1u);
    EXPECT_EQ(fDesktop->Events().scales[0].id, kId);
    EXPECT_EQ(fDesktop->Events().scales[0].scale, 2);
}

// A job whose size is not the frame's at its scale is not taken yet.
TEST_F(ScaledX11Test, PixelsOfAnotherSizeWaitForTheWindow)
{
    const Picture picture = CheckerPicture(BRect(0, 0, 239, 159), 1);   // 240 x 160 at "1"
    EXPECT_FALSE(fDesktop->Backend().Present(WholeJob(picture, 1)));
    const Picture small = CheckerPicture(BRect(0, 0, 59, 39), 2);
    EXPECT_FALSE(fDesktop->Backend().Present(WholeJob(small, 2)));
}

TEST_F(ScaledX11Test, PointerPositionsAndWarpsCountLogicalPixels)
{
    SdlBackend& backend = fDesktop->Backend();
    RecordingEvents& events = fDesktop->Events();
    struct Case {
        int32 deviceX, deviceY;
        BPoint logical;
    };
    const Case cases[] = {
        {2 * 80 + 1, 2 * 60 + 1, BPoint(80, 60)},
        {2 * 80, 2 * 60, BPoint(80, 60)},
        {2 * 80 - 1, 2 * 60 - 1, BPoint(79, 59)},
        {2 * 169 + 1, 2 * 119 + 1, BPoint(169, 119)},   // the last pixel of the window
    };
    for (const Case& test : cases) {
        ASSERT_TRUE(RunTool({"xdotool", "mousemove", "--sync", std::to_string(test.deviceX),
                                std::to_string(test.deviceY)},
            fDesktop->Folder() / "xdotool.log"));
        EXPECT_TRUE(PumpUntil(backend, [&] {
            return !events.pointer.empty() && events.pointer.back().where == test.logical;
        })) << "device " << test.deviceX << ", " << test.deviceY << " arrived as "
            << (events.pointer.empty() ? BPoint(-1, -1) : events.pointer.back().where).x << ", "
            << (events.pointer.empty() ? BPoint(-1, -1) : events.pointer.back().where).y;
    }

    // A warp to a logical point puts the X pointer on its first device pixel.
    EXPECT_TRUE(backend.WarpPointer(BPoint(90, 70)));
    std::string location;
    ASSERT_TRUE(RunTool({"xdotool", "getmouselocation"}, fDesktop->Folder() / "where.log",
        &location));
    EXPECT_NE(location.find("x:180 y:140 "), std::string::npos) << location;
}

TEST_F(ScaledX11Test, MovesAndSizesByTheUserAreReportedInLogicalPixels)
{
    SdlBackend& backend = fDesktop->Backend();
    RecordingEvents& events = fDesktop->Events();
    ASSERT_TRUE(RunTool({"xdotool", "search", "--name", "^Scaled$", "windowmove", "--sync", "301",
                            "201"},
        fDesktop->Folder() / "xdotool.log"));
    ASSERT_TRUE(PumpUntil(backend, [&] { return !events.frames.empty(); }));
    EXPECT_EQ(events.frames.back().id, kId);
    EXPECT_EQ(events.frames.back().frame, BRect(150, 100, 269, 179));

    ASSERT_TRUE(RunTool({"xdotool", "search", "--name", "^Scaled$", "windowsize", "--sync",
                            "300", "201"},
        fDesktop->Folder() / "xdotool.log"));
    ASSERT_TRUE(PumpUntil(backend, [&] { return events.frames.size() >= 2; }));
    // An odd device pixel left over is no logical pixel.
    EXPECT_EQ(events.frames.back().frame, BRect(150, 100, 299, 199));

    // The program's own move is not reported back.
    BackendWindow window = MakeWindow();
    window.shown = true;
    window.frame = BRect(20, 30, 169, 129);
    backend.UpdateWindow(window, kBackendFrame);
    ASSERT_TRUE(PumpUntil(backend, [&] {
        return Geometry(fDesktop->Display(), "Scaled", fDesktop->Folder()) == "300x201+40+60";
    }));
    const size_t reported = events.frames.size();
    // A marker behind the window system's answers to the move.
    ASSERT_TRUE(RunTool({"xdotool", "mousemove", "--sync", "101", "101"},
        fDesktop->Folder() / "xdotool.log"));
    ASSERT_TRUE(PumpUntil(backend, [&] {
        return !events.pointer.empty() && events.pointer.back().where == BPoint(50, 50);
    }));
    EXPECT_EQ(events.frames.size(), reported);
}

struct DesktopSetting {
    const char* name;
    const char* gdkScale;
    const char* xftDpi;
    int32 scale;
};

class DesktopScaleSettingTest : public ::testing::TestWithParam<DesktopSetting> {};

// The backend takes the desktop's scale from GDK_SCALE, else from Xft.dpi.
TEST_P(DesktopScaleSettingTest, WindowsAreMadeAtTheDesktopsScale)
{
    if (!ToolsInstalled())
        GTEST_SKIP() << "needs Xvfb, xwd, xdotool, xwininfo and xprop";
    const DesktopSetting setting = GetParam();
    ScaledX11 desktop(setting.gdkScale, setting.xftDpi);
    ASSERT_TRUE(desktop.IsOpen()) << desktop.Log();
    EXPECT_EQ(desktop.Backend().ScaleFor(kFrame), setting.scale);
    const int32 s = setting.scale;
    const std::string geometry = std::to_string(120 * s) + "x" + std::to_string(80 * s) + "+"
        + std::to_string(50 * s) + "+" + std::to_string(40 * s);
    EXPECT_TRUE(desktop.ShowWindow(geometry))
        << Geometry(desktop.Display(), "Scaled", desktop.Folder());
}

INSTANTIATE_TEST_SUITE_P(Settings, DesktopScaleSettingTest,
    ::testing::Values(DesktopSetting{"XftDpi192", nullptr, "192", 2},
        DesktopSetting{"XftDpi288", nullptr, "288", 3},
        DesktopSetting{"XftDpi96", nullptr, "96", 1},
        DesktopSetting{"GdkScaleOverXftDpi", "1", "192", 1}),
    [](const ::testing::TestParamInfo<DesktopSetting>& test) { return test.param.name; });

}   // namespace
