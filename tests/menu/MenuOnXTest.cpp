// Menus on a real X server (a private Xvfb, no window manager) through the
// SDL backend: an open menu shows where it was placed, the window keeps the
// keyboard although SDL hands the focus to every window it maps there, and
// a real click chooses an item.

#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <sstream>

#include "ChildProcess.h"
#include "DisplayServer.h"
#include "MenuRenderer.h"
#include "MenuTestSupport.h"
#include "PrivateXvfb.h"
#include "RealDisplay.h"
#include "SdlBackend.h"
#include "TempDirectory.h"
#include "XwdImage.h"

namespace {

class MenuOnX : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!PrivateXvfb::IsInstalled() || !ToolInstalled("xwd") || !ToolInstalled("xdotool"))
            GTEST_SKIP() << "Xvfb, xwd or xdotool is missing";
        xvfb = std::make_unique<PrivateXvfb>();
        ASSERT_TRUE(xvfb->IsReady()) << xvfb->Log();
        display = std::make_unique<ScopedEnvironment>("DISPLAY", xvfb->Display());
        driver = std::make_unique<ScopedEnvironment>("SDL_VIDEODRIVER", "x11");
        server = std::make_unique<SdlServer>();
        ASSERT_EQ(server->Status(), B_OK);
    }

    void TearDown() override
    {
        fixture.reset();
        server.reset();
    }

    void RealClick(BPoint where)
    {
        EXPECT_TRUE(RunTool({"xdotool", "mousemove", "--sync", std::to_string(int(where.x)),
                            std::to_string(int(where.y)), "click", "1"},
            directory / "xdotool.log"));
    }

    bool ScreenShows(BRect area, rgb_color color)
    {
        std::string dump = directory / "root.xwd";
        return RunTool({"xwd", "-root", "-silent", "-out", dump}, directory / "xwd.log")
            && ReadXwdImage(dump, &fScreen)
            && fScreen.CountColor(color, area)
            == (area.IntegerWidth() + 1) * (area.IntegerHeight() + 1);
    }

    // What the X screen showed last, kept as a picture for a person to see.
    std::string KeepScreen()
    {
        std::string picture = std::string(TBX_BINARY_DIR) + "/menu-on-x-screen.png";
        TestDesktop::WritePng(fScreen, picture);
        return picture;
    }

    TestImage fScreen;

    std::string FocusedWindow()
    {
        std::string focus;
        RunTool({"xdotool", "getwindowfocus"}, directory / "focus.log", &focus);
        return focus;
    }

    TempDirectory directory;
    std::unique_ptr<PrivateXvfb> xvfb;
    std::unique_ptr<ScopedEnvironment> display;
    std::unique_ptr<ScopedEnvironment> driver;
    std::unique_ptr<SdlServer> server;
    std::unique_ptr<MenuFixtureWindow> fixture;
};

TEST_F(MenuOnX, AnOpenMenuShowsInPlaceKeepsTheKeyboardAndTakesARealClick)
{
    fixture = std::make_unique<MenuFixtureWindow>(BRect(100, 100, 399, 179));
    ASSERT_TRUE(TestDesktop::WaitUntil([] { return DisplayServer::Get().FramesPresented() > 0; }));
    ASSERT_TRUE(TestDesktop::WaitUntil([&] { return !FocusedWindow().empty(); }));
    std::string window = FocusedWindow();

    RealClick(TitleCenter(fixture->bar, 0));
    ASSERT_TRUE(TestDesktop::WaitUntil([] { return CountOpenMenus() == 1; }))
        << "a real click on the title opens the menu";
    BRect menu = OpenMenuFrames()[0];
    // A strip of plain menu background down its left side, below the
    // window's bottom too: the menu is on the X screen where it was placed.
    BRect strip(menu.left + 2, menu.top + 3, menu.left + 3, menu.bottom - 3);
    ASSERT_GT(strip.bottom, fixture->window->Frame().bottom);
    EXPECT_TRUE(TestDesktop::WaitUntil(
        [&] { return ScreenShows(strip, MenuRenderer::Background()); }, 10000000))
        << "the menu is not where it was placed; the screen: " << KeepScreen();

    // SDL gives the focus to the mapped menu; it comes back to the window,
    // and the menu stays open.
    EXPECT_TRUE(TestDesktop::WaitUntil([&] { return FocusedWindow() == window; }, 10000000))
        << "the menu kept the focus";
    EXPECT_EQ(CountOpenMenus(), 1);
    EXPECT_TRUE(fixture->window->IsActive());

    RealClick(ItemCenter(fixture->bar->FindItem("Save"), 1));
    EXPECT_TRUE(TestDesktop::WaitUntil(
        [&] { return fixture->application->log.Count(kSave) == 1; }))
        << "a real click on the item chooses it";
    EXPECT_TRUE(TestDesktop::WaitUntil([] { return CountOpenMenus() == 0; }));
}

}   // namespace
