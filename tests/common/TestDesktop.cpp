/*
 * Plays the user for a GUI test: it feeds input into a virtual backend and reads the resulting
 * pixels back from the display server. Input calls go through fBackend->Feed() and then Settle(),
 * which records a test failure if the program does not come to rest. fButtons and fModifiers
 * remember what is held down, because the events carry the whole state and not the change. The
 * pixel readers do not wait; they copy what the server has now, in device pixels, so logical
 * coordinates are multiplied by the scale on the way.
 */
#include "TestDesktop.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "Alert.h"
#include "Bitmap.h"
#include "DisplayServer.h"
#include "Keys.h"
#include "Looper.h"
#include "OS.h"
#include "PixelFormats.h"
#include "View.h"
#include "VirtualDesktop.h"
#include "VirtualBackend.h"
#include "Window.h"

TestDesktop::TestDesktop(BRect screen)
{
    Start({screen});
}

TestDesktop::TestDesktop(const std::vector<BRect>& screens)
{
    Start(screens);
}

TestDesktop::TestDesktop(BRect screen, int32 scale)
{
    Start({screen}, scale);
}

void TestDesktop::Start(const std::vector<BRect>& screens, int32 scale)
{
    // A server left by an earlier test (or started by a window made too
    // early) gives way to this desktop's.
    DisplayServer::Stop();
    auto backend = std::make_unique<VirtualBackend>(screens);
    backend->SetScale(scale, {});
    // The plain pointer is taken before the move, since the server owns the backend afterwards. It
    // must not be used once that server has stopped.
    fBackend = backend.get();
    status_t status = DisplayServer::Start(std::move(backend));
    EXPECT_EQ(status, B_OK) << "the virtual display server did not start";
}

TestDesktop::~TestDesktop()
{
    // Times are in microseconds, so this waits two seconds at most. The result is ignored: a
    // program that never settles must still be torn down.
    WaitIdle(2000000);
    // Windows the test left open (also after a failed assertion) are quit
    // here, so they do not live on into the next test.
    virtual_desktop::QuitWindows();
    // The loopers get time to finish while the server they talk to is still running, so the server
    // stops last.
    BLooper::WaitForAllIdle(2000000);
    DisplayServer::Stop();
}

bool TestDesktop::WaitIdle(bigtime_t timeout)
{
    // Without a running server this is false at once, not after the timeout.
    return DisplayServer::IsRunning() && virtual_desktop::WaitUntilSettled(timeout);
}

BAlert* TestDesktop::ShownAlert()
{
    for (int32 i = 0; i < BLooper::CountLoopers(); i++)
        if (auto* alert = dynamic_cast<BAlert*>(BLooper::LooperAt(i)))
            return alert;
    return nullptr;
}

BAlert* TestDesktop::WaitForAlert(bigtime_t timeout)
{
    BAlert* alert = nullptr;
    WaitUntil([&] {
        alert = ShownAlert();
        return alert != nullptr && !alert->IsHidden();
    }, timeout);
    if (alert != nullptr) {
        EXPECT_TRUE(WaitIdle());
    }
    return alert;
}

bool TestDesktop::WaitUntil(const std::function<bool()>& condition, bigtime_t timeout)
{
    bigtime_t deadline = system_time() + timeout;
    // The condition is tested before the clock, so one that already holds succeeds even with a
    // timeout of 0.
    while (!condition()) {
        if (system_time() >= deadline)
            return false;
        snooze(1000);
    }
    return true;
}

void TestDesktop::Settle()
{
    EXPECT_TRUE(WaitIdle()) << "the program did not settle";
}

// #pragma mark - Pointer

BPoint TestDesktop::ToScreen(BView* view, BPoint where)
{
    if (view == nullptr)
        return where;
    // A view outside any window has no looper to lock. The conversion still runs then, and only a
    // lock that was really taken is given back.
    bool locked = view->LockLooper();
    BPoint screen = view->ConvertToScreen(where);
    if (locked)
        view->UnlockLooper();
    return screen;
}

// The assertions return from this method only: if one fails before the action, the action is
// skipped, but the calling test goes on with the failure recorded.
void TestDesktop::Locked(BView* view, const std::function<void()>& action)
{
    BWindow* owner = view->Window();
    ASSERT_NE(owner, nullptr);
    ASSERT_TRUE(owner->Lock());
    action();
    // The lock has to go before the wait, as the window's looper cannot handle its messages and
    // become idle while the test holds it.
    owner->Unlock();
    ASSERT_TRUE(WaitIdle());
}

void TestDesktop::MoveTo(BPoint screen)
{
    fBackend->Feed().PointerEvent(screen, fButtons);
    Settle();
}

void TestDesktop::MoveTo(BView* view, BPoint where)
{
    MoveTo(ToScreen(view, where));
}

void TestDesktop::MoveSmoothly(BPoint screen, int32 steps)
{
    BPoint start = PointerPosition();
    steps = std::max<int32>(1, steps);
    for (int32 i = 1; i <= steps; i++) {
        // Each point is worked out from the fixed start, so rounding does not add up. From x = 0
        // to 10 in 4 steps the pointer stops at 3, 5, 8 and 10 (2.5 and 7.5 round away from zero).
        float t = static_cast<float>(i) / steps;
        MoveTo(BPoint(std::round(start.x + (screen.x - start.x) * t),
            std::round(start.y + (screen.y - start.y) * t)));
    }
}

void TestDesktop::Press(uint32 buttons)
{
    fButtons |= buttons;
    fBackend->Feed().PointerEvent(PointerPosition(), fButtons);
    Settle();
}

void TestDesktop::Release(uint32 buttons)
{
    // Only the given buttons are cleared; others pressed earlier stay down and are still reported.
    fButtons &= ~buttons;
    fBackend->Feed().PointerEvent(PointerPosition(), fButtons);
    Settle();
}

void TestDesktop::Click(BPoint screen, uint32 buttons)
{
    MoveTo(screen);
    Press(buttons);
    Release(buttons);
}

void TestDesktop::Click(BView* view, BPoint where, uint32 buttons)
{
    Click(ToScreen(view, where), buttons);
}

void TestDesktop::Drag(BView* from, BPoint fromPoint, BView* to, BPoint toPoint, int32 steps,
    uint32 buttons)
{
    BPoint start = ToScreen(from, fromPoint);
    MoveTo(start);
    Press(buttons);
    // The target's position is read after the press: the press may move
    // things (a window that comes to the front, a row that is lifted).
    MoveSmoothly(ToScreen(to, toPoint), steps);
    Release(buttons);
}

void TestDesktop::Drag(BPoint fromScreen, BPoint toScreen, int32 steps, uint32 buttons)
{
    MoveTo(fromScreen);
    Press(buttons);
    MoveSmoothly(toScreen, steps);
    Release(buttons);
}

void TestDesktop::Wheel(float dx, float dy)
{
    fBackend->Feed().WheelEvent(dx, dy);
    Settle();
}

BPoint TestDesktop::PointerPosition() const
{
    return DisplayServer::Get().PointerPosition();
}

// #pragma mark - Keyboard

void TestDesktop::SetModifiers(uint32 modifiers)
{
    fModifiers = modifiers;
    fBackend->Feed().ModifiersChanged(modifiers);
    Settle();
}

void TestDesktop::KeyDown(uint32 rawKey, uint32 extraModifiers, const char* bytes)
{
    // The extra modifiers count for this event alone. They are not stored in fModifiers, and no
    // ModifiersChanged() is fed for them.
    fBackend->Feed().KeyEvent(true, rawKey, fModifiers | extraModifiers,
        bytes != nullptr ? bytes : "", false);
    Settle();
}

void TestDesktop::KeyUp(uint32 rawKey, uint32 extraModifiers, const char* bytes)
{
    fBackend->Feed().KeyEvent(false, rawKey, fModifiers | extraModifiers,
        bytes != nullptr ? bytes : "", false);
    Settle();
}

void TestDesktop::PressKey(uint32 rawKey, uint32 extraModifiers, const char* bytes)
{
    KeyDown(rawKey, extraModifiers, bytes);
    KeyUp(rawKey, extraModifiers, bytes);
}

void TestDesktop::HoldKey(uint32 rawKey, int32 repeats, uint32 extraModifiers)
{
    KeyDown(rawKey, extraModifiers);
    for (int32 i = 0; i < repeats; i++) {
        // The last argument marks a repeat. With 3 repeats the program gets four key downs, the
        // first one plain, and a single key up.
        fBackend->Feed().KeyEvent(true, rawKey, fModifiers | extraModifiers, "", true);
        Settle();
    }
    KeyUp(rawKey, extraModifiers);
}

// #pragma mark - Windows

void TestDesktop::CloseBox(BWindow* window)
{
    fBackend->Feed().WindowCloseRequested(window->ServerWindowId());
    Settle();
}

void TestDesktop::ZoomBox(BWindow* window)
{
    fBackend->Feed().WindowZoomRequested(window->ServerWindowId());
    Settle();
}

void TestDesktop::UserMove(BWindow* window, BPoint leftTop)
{
    BRect frame = DisplayServer::Get().WindowFrame(window->ServerWindowId());
    // The server's frame supplies the size, so only the position changes.
    fBackend->Feed().WindowFrameChanged(window->ServerWindowId(), frame.OffsetToCopy(leftTop));
    Settle();
}

void TestDesktop::UserResize(BWindow* window, float width, float height)
{
    BRect frame = DisplayServer::Get().WindowFrame(window->ServerWindowId());
    // Width and height are differences between edges, as in BRect: left 20 and width 100 give
    // right 120, which covers 101 logical pixels.
    frame.right = frame.left + width;
    frame.bottom = frame.top + height;
    fBackend->Feed().WindowFrameChanged(window->ServerWindowId(), frame);
    Settle();
}

void TestDesktop::UserMinimize(BWindow* window, bool minimized)
{
    fBackend->Feed().WindowMinimized(window->ServerWindowId(), minimized);
    Settle();
}

void TestDesktop::DropFiles(BPoint screen, const std::vector<std::string>& paths)
{
    fBackend->Feed().FilesDropped(-1, screen, paths);
    Settle();
}

// #pragma mark - The desktop

void TestDesktop::SetScreens(const std::vector<BRect>& screens)
{
    // The backend has the new list before the event is fed, so whoever asks for the screens in
    // answer to it gets the new ones.
    fBackend->SetScreens(screens);
    fBackend->Feed().ScreensChanged();
    Settle();
}

void TestDesktop::SetMouse(int32 buttonCount, mouse_map map)
{
    fBackend->SetMouse(buttonCount, map);
}

int32 TestDesktop::Beeps() const
{
    return fBackend->Beeps();
}

bool TestDesktop::CursorVisible() const
{
    return fBackend->CursorVisible();
}

bool TestDesktop::IsDragging() const
{
    return DisplayServer::Get().IsDragging();
}

// #pragma mark - Pixels

TestImage TestDesktop::WindowPixels(BWindow* window) const
{
    TestImage image;
    DisplayServer::Get().CopyWindowPixels(window->ServerWindowId(), &image.pixels, &image.width,
        &image.height);
    return image;
}

TestImage TestDesktop::ViewPixels(BView* view, BRect area, uint32 outside) const
{
    BWindow* owner = view->Window();
    TestImage whole = WindowPixels(owner);
    // The origin goes from view to screen coordinates, and taking off the window's left top below
    // makes it relative to the window, which is how the copied pixels are laid out.
    BPoint origin = ToScreen(view, area.LeftTop());
    EXPECT_TRUE(owner->Lock());
    origin -= owner->Frame().LeftTop();
    const int32 scale = owner->Scale();
    owner->Unlock();
    TestImage image;
    // Rectangles include both edges, hence the + 1. At scale 2 the area (10, 5) to (19, 9) gives
    // an image of 20 x 10; if the view sits at the window's left top, its first pixel is read from
    // (20, 10).
    image.width = (area.IntegerWidth() + 1) * scale;
    image.height = (area.IntegerHeight() + 1) * scale;
    image.pixels.resize(static_cast<size_t>(image.width) * image.height);
    for (int32 y = 0; y < image.height; y++)
        for (int32 x = 0; x < image.width; x++) {
            int32 sx = static_cast<int32>(origin.x) * scale + x;
            int32 sy = static_cast<int32>(origin.y) * scale + y;
            // Window pixels are made opaque whatever alpha they had, while `outside` is stored as
            // given, so its default of 0 can be told from anything the window shows.
            image.pixels[static_cast<size_t>(y) * image.width + x] = whole.Contains(sx, sy)
                ? whole.pixels[static_cast<size_t>(sy) * whole.width + sx] | 0xff000000u
                : outside;
        }
    return image;
}

rgb_color TestDesktop::PixelAt(BWindow* window, BPoint where) const
{
    TestImage image;
    int32 scale = 1;
    // The scale comes with the same copy as the pixels, so the two belong together.
    DisplayServer::Get().CopyWindowPixels(window->ServerWindowId(), &image.pixels, &image.width,
        &image.height, &scale);
    // Rounds to the nearest logical pixel, then goes to the middle of its square. At scale 2 the
    // point (3.4, 7.5) becomes logical (3, 8) and device (7, 17). A point beyond the window gives
    // black with alpha 0.
    return image.At(static_cast<int32>(std::floor(where.x + 0.5f)) * scale + scale / 2,
        static_cast<int32>(std::floor(where.y + 0.5f)) * scale + scale / 2);
}

rgb_color TestDesktop::DevicePixelAt(BWindow* window, int32 x, int32 y) const
{
    return WindowPixels(window).At(x, y);
}

rgb_color TestDesktop::PixelAt(BView* view, BPoint where) const
{
    BWindow* window = view->Window();
    if (window == nullptr)
        return rgb_color{0, 0, 0, 0};
    // Goes through screen coordinates because the view may lie at any depth inside the window.
    BPoint inWindow = window->ConvertFromScreen(ToScreen(view, where));
    return PixelAt(window, inWindow);
}

TestImage TestDesktop::ScreenPixels(BRect area) const
{
    TestImage image;
    const int32 scale = Scale();
    // ComposeScreen() hands back pixels without a size, so the size is computed here from the same
    // area and scale: 0 to 1023 at scale 2 is 2048 wide.
    image.width = (area.IntegerWidth() + 1) * scale;
    image.height = (area.IntegerHeight() + 1) * scale;
    DisplayServer::Get().ComposeScreen(area, &image.pixels, scale);
    return image;
}

void TestDesktop::SetScale(int32 scale)
{
    fBackend->SetScale(scale, DisplayServer::Get().WindowIds());
    Settle();
}

int32 TestDesktop::Scale() const
{
    return fBackend->Scale();
}

TestImage TestDesktop::ScreenPixels() const
{
    std::vector<BRect> screens = DisplayServer::Get().Screens();
    // The union starts from the first real screen, so the default rectangle counts only when there
    // is none. Screens at 0 to 1023 and 1024 to 2047 give an area from 0 to 2047.
    BRect all = screens.empty() ? BRect(0, 0, 1023, 767) : screens[0];
    for (const BRect& screen : screens)
        all = all | screen;
    return ScreenPixels(all);
}

TestImage TestDesktop::BitmapPixels(const BBitmap* bitmap)
{
    // A null or invalid bitmap gives an image of size 0, in which every At() is black with alpha
    // 0.
    TestImage image;
    if (bitmap == nullptr || !bitmap->IsValid())
        return image;
    image.width = bitmap->Bounds().IntegerWidth() + 1;
    image.height = bitmap->Bounds().IntegerHeight() + 1;
    image.pixels.resize(static_cast<size_t>(image.width) * image.height);
    // Source rows are stepped by the bitmap's own BytesPerRow(), which may include padding; the
    // target rows are exactly four bytes a pixel, as TestImage expects.
    PixelFormats::Convert(static_cast<const uint8*>(bitmap->Bits()), bitmap->BytesPerRow(),
        bitmap->ColorSpace(), reinterpret_cast<uint8*>(image.pixels.data()), image.width * 4,
        B_RGBA32, image.width, image.height);
    return image;
}

bool TestDesktop::WritePng(const TestImage& image, const std::string& path)
{
    return virtual_desktop::WritePng(image.pixels, image.width, image.height, path);
}
