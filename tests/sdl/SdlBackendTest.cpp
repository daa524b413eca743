// The SDL backend on a real X server (a private Xvfb): a window shows what
// its views drew, and a real pointer click arrives at the right view point.

#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "DisplayServer.h"
#include "OS.h"
#include "PrivateXvfb.h"
#include "RealDisplay.h"
#include "SdlBackend.h"
#include "TempDirectory.h"
#include "TestDesktop.h"
#include "TestImage.h"
#include "View.h"
#include "Window.h"

namespace {

constexpr rgb_color kRed = {220, 30, 40, 255};
constexpr rgb_color kGreen = {20, 200, 60, 255};

class ClickView : public BView {
public:
    ClickView(BRect frame) : BView(frame, "click", B_FOLLOW_NONE, B_WILL_DRAW) {}
    void Draw(BRect) override
    {
        SetHighColor(kGreen);
        FillRect(Bounds());
        SetHighColor(kRed);
        FillRect(BRect(0, 0, 9, 9));
    }
    void MouseDown(BPoint where) override
    {
        std::lock_guard<std::mutex> guard(fLock);
        fDowns.push_back(where);
        fButtons = static_cast<uint32>(Window()->CurrentMessage()->GetInt32("buttons", 0));
    }
    std::vector<BPoint> Downs()
    {
        std::lock_guard<std::mutex> guard(fLock);
        return fDowns;
    }
    uint32 Buttons()
    {
        std::lock_guard<std::mutex> guard(fLock);
        return fButtons;
    }

private:
    std::mutex fLock;
    std::vector<BPoint> fDowns;
    uint32 fButtons = 0;
};

// Records the characters of the keys typed into it.
class TypingView : public BView {
public:
    explicit TypingView(BRect frame) : BView(frame, "typing", B_FOLLOW_NONE, B_WILL_DRAW) {}
    void AttachedToWindow() override { MakeFocus(true); }
    void KeyDown(const char* bytes, int32) override
    {
        std::lock_guard<std::mutex> guard(fLock);
        fTyped += bytes;
    }
    std::string Typed()
    {
        std::lock_guard<std::mutex> guard(fLock);
        return fTyped;
    }

private:
    std::mutex fLock;
    std::string fTyped;
};

uint32 BigEndian32(const unsigned char* p)
{
    return (uint32(p[0]) << 24) | (uint32(p[1]) << 16) | (uint32(p[2]) << 8) | uint32(p[3]);
}

int MaskShift(uint32 mask)
{
    int shift = 0;
    while (mask != 0 && (mask & 1) == 0) {
        mask >>= 1;
        shift++;
    }
    return shift;
}

// Reads an X window dump of a TrueColor or DirectColor screen (with an
// identity colour map), 3 or 4 bytes a pixel.
bool ReadXwd(const std::string& path, TestImage* image)
{
    std::ifstream file(path, std::ios::binary);
    std::vector<unsigned char> data((std::istreambuf_iterator<char>(file)),
        std::istreambuf_iterator<char>());
    if (data.size() < 100)
        return false;
    uint32 header = BigEndian32(&data[0]);
    uint32 width = BigEndian32(&data[16]);
    uint32 height = BigEndian32(&data[20]);
    uint32 byteOrder = BigEndian32(&data[28]);
    uint32 bitsPerPixel = BigEndian32(&data[44]);
    uint32 bytesPerLine = BigEndian32(&data[48]);
    uint32 redMask = BigEndian32(&data[56]);
    uint32 greenMask = BigEndian32(&data[60]);
    uint32 blueMask = BigEndian32(&data[64]);
    uint32 colors = BigEndian32(&data[76]);
    size_t pixels = header + static_cast<size_t>(colors) * 12;
    uint32 bytesPerPixel = bitsPerPixel / 8;
    if ((bytesPerPixel != 3 && bytesPerPixel != 4)
        || data.size() < pixels + static_cast<size_t>(bytesPerLine) * height)
        return false;
    image->width = static_cast<int32>(width);
    image->height = static_cast<int32>(height);
    image->pixels.resize(static_cast<size_t>(width) * height);
    for (uint32 y = 0; y < height; y++)
        for (uint32 x = 0; x < width; x++) {
            const unsigned char* p = &data[pixels + y * bytesPerLine + x * bytesPerPixel];
            uint32 value = 0;
            for (uint32 i = 0; i < bytesPerPixel; i++) {
                uint32 byte = byteOrder == 0 ? p[bytesPerPixel - 1 - i] : p[i];
                value = (value << 8) | byte;
            }
            uint32 red = (value & redMask) >> MaskShift(redMask);
            uint32 green = (value & greenMask) >> MaskShift(greenMask);
            uint32 blue = (value & blueMask) >> MaskShift(blueMask);
            image->pixels[y * width + x] = 0xff000000 | (red << 16) | (green << 8) | blue;
        }
    return true;
}

// Quits the window when the test ends, before the display server stops.
class WindowCloser {
public:
    explicit WindowCloser(BWindow* window) : fWindow(window) {}
    ~WindowCloser()
    {
        if (fWindow->Lock())
            fWindow->Quit();
    }
    WindowCloser(const WindowCloser&) = delete;
    WindowCloser& operator=(const WindowCloser&) = delete;

private:
    BWindow* fWindow;
};

class SdlBackendTest : public RealDisplayTest {};

TEST_F(SdlBackendTest, RealWindowShowsItsDrawingAndTakesARealClick)
{
    ASSERT_STREQ(DisplayServer::Get().BackendName(), "sdl");

    auto* window = new BWindow(BRect(100, 80, 299, 199), "Real", B_TITLED_WINDOW, 0);
    auto* view = new ClickView(BRect(20, 30, 119, 89));
    window->AddChild(view);
    WindowCloser closer(window);
    int64 presentedBefore = DisplayServer::Get().FramesPresented();
    window->Show();
    ASSERT_TRUE(TestDesktop::WaitUntil(
        [&] { return DisplayServer::Get().FramesPresented() > presentedBefore; }));

    // What the X server shows: the view's green with the red corner, at the
    // window's place (no window manager: the frame is where it was asked).
    TestImage screen;
    bool shown = TestDesktop::WaitUntil(
        [&] {
            if (!RunTool({"xwd", "-root", "-silent", "-display", Display(), "-out",
                             Folder() / "root.xwd"},
                    Folder() / "xwd.log"))
                return false;
            return ReadXwd(Folder() / "root.xwd", &screen)
                && screen.CountColor(kGreen, BRect(120, 110, 219, 169)) == 100 * 60 - 100;
        },
        10000000);
    EXPECT_TRUE(shown) << "the window's pixels are not on the X screen";
    if (!shown) {
        std::string picture = std::string(TBX_BINARY_DIR) + "/sdl-backend-screen.png";
        TestDesktop::WritePng(screen, picture);
        ADD_FAILURE() << "what the X screen showed: " << picture;
    }
    EXPECT_EQ(screen.CountColor(kRed, BRect(120, 110, 129, 119)), 100);
    EXPECT_EQ(screen.CountColor(kGreen), 100 * 60 - 100);

    // A real click through the X server.
    ASSERT_TRUE(RunTool({"xdotool", "mousemove", "--sync", "155", "127", "click", "1"},
        Folder() / "xdotool.log"));
    ASSERT_TRUE(TestDesktop::WaitUntil([&] { return !view->Downs().empty(); }))
        << "no B_MOUSE_DOWN arrived";
    EXPECT_EQ(view->Downs()[0], BPoint(155 - 120, 127 - 110));
    EXPECT_EQ(view->Buttons(), B_PRIMARY_MOUSE_BUTTON);
}

// Text typed on a real keyboard arrives once per key, capitals included:
// the Shift pressed before a capital carries no character of its own.
TEST_F(SdlBackendTest, RealTypingGivesEachCharacterOnce)
{

    auto* window = new BWindow(BRect(100, 80, 299, 199), "Typing", B_TITLED_WINDOW, 0);
    auto* view = new TypingView(window->Bounds());
    window->AddChild(view);
    WindowCloser closer(window);
    window->Show();
    // Keys go to the window under the pointer on a bare X server.
    ASSERT_TRUE(RunTool({"xdotool", "search", "--sync", "--onlyvisible", "--name", "^Typing$",
                            "mousemove", "--sync", "150", "120", "click", "1"},
        Folder() / "xdotool.log"));
    ASSERT_TRUE(RunTool({"xdotool", "type", "--delay", "30", "First Beat!"},
        Folder() / "xdotool.log"));
    // A last key marks the end: whatever the keys before it gave has come.
    ASSERT_TRUE(RunTool({"xdotool", "type", "#"}, Folder() / "xdotool.log"));
    EXPECT_TRUE(TestDesktop::WaitUntil(
        [&] { const std::string t = view->Typed(); return !t.empty() && t.back() == '#'; },
        10000000));
    EXPECT_EQ(view->Typed(), "First Beat!#");
}

}   // namespace

namespace {

// Fills itself with one colour, following its window's size.
class ColourView : public BView {
public:
    ColourView(BRect frame, rgb_color colour)
        : BView(frame, "colour", B_FOLLOW_ALL, B_WILL_DRAW), fColour(colour) {}
    void Draw(BRect) override
    {
        SetHighColor(fColour);
        FillRect(Bounds());
    }

private:
    rgb_color fColour;
};

// Windows shown one after another and resized at once, as the program does
// with the sizes it keeps: the window system makes each window's pixel
// store anew when the size arrives, and what was presented before is gone
// from it unless the window is presented whole again.
TEST_F(SdlBackendTest, WindowsResizedAsTheyAreShownComeUpWhole)
{
    ASSERT_STREQ(DisplayServer::Get().BackendName(), "sdl");
    constexpr int kWindows = 4;
    const rgb_color colours[kWindows] = {kGreen, kRed, {30, 60, 220, 255}, {230, 200, 20, 255}};
    std::vector<std::unique_ptr<WindowCloser>> closers;
    std::vector<BRect> areas;
    for (int i = 0; i < kWindows; i++) {
        BRect frame(40 + 150 * i, 60, 40 + 150 * i + 99, 60 + 79);
        auto* window = new BWindow(frame, "Shown", B_TITLED_WINDOW, 0);
        window->AddChild(new ColourView(window->Bounds(), colours[i]));
        closers.push_back(std::make_unique<WindowCloser>(window));
        window->Show();
        ASSERT_TRUE(window->Lock());
        window->ResizeBy(30, 20);
        window->Unlock();
        areas.push_back(BRect(frame.left, frame.top, frame.right + 30, frame.bottom + 20));
    }
    TestImage screen;
    auto whole = [&] {
        for (int i = 0; i < kWindows; i++) {
            const BRect& area = areas[i];
            const int32 pixels = int32(area.Width() + 1) * int32(area.Height() + 1);
            if (screen.CountColor(colours[i], area) != pixels)
                return false;
        }
        return true;
    };
    bool shown = TestDesktop::WaitUntil(
        [&] {
            return RunTool({"xwd", "-root", "-silent", "-display", Display(), "-out",
                               Folder() / "windows.xwd"},
                       Folder() / "xwd.log")
                && ReadXwd(Folder() / "windows.xwd", &screen) && whole();
        },
        10000000);
    if (!shown) {
        std::string picture = std::string(TBX_BINARY_DIR) + "/sdl-backend-windows.png";
        TestDesktop::WritePng(screen, picture);
        ADD_FAILURE() << "a window is not whole on the X screen: " << picture;
    }
}

}   // namespace
