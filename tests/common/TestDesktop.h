#pragma once
// A desktop in memory for GUI tests: screens of a given size, a pointer, a
// keyboard and eyes. Create it before any window; it runs the display server
// on the virtual backend for as long as it lives and closes the windows a
// test left open when it goes.
//
// Every input call feeds the event to the virtual backend, which reports it
// to the display server as a window system reports its input, and then
// waits until the whole program has settled (the server and every looper
// idle), so the next line of the test sees its effect:
//
//     TestDesktop desktop;
//     ... make and show a window with a view ...
//     desktop.Click(view, BPoint(5, 5));
//     desktop.Drag(source, BPoint(3, 3), target, BPoint(10, 4));
//     desktop.PressKey(B_F3_KEY);
//     EXPECT_EQ(desktop.PixelAt(view, BPoint(0, 0)), make_color(255, 0, 0));
//
// A press in a window that is not active only activates it (as on the
// real desktop), unless the window has B_WILL_ACCEPT_FIRST_CLICK; a shown
// window is active until another one is shown or clicked, or call
// Activate() first.

#include <functional>
#include <string>
#include <vector>

#include "Input.h"
#include "InterfaceDefs.h"
#include "Rect.h"
#include "TestImage.h"

class BAlert;
class BView;
class BWindow;
class VirtualBackend;

class TestDesktop {
public:
    explicit TestDesktop(BRect screen = BRect(0, 0, 1023, 767));
    explicit TestDesktop(const std::vector<BRect>& screens);
    // A desktop whose screen has `scale` device pixels to a logical one:
    // windows draw at that scale, input and geometry stay logical.
    TestDesktop(BRect screen, int32 scale);
    ~TestDesktop();
    TestDesktop(const TestDesktop&) = delete;
    TestDesktop& operator=(const TestDesktop&) = delete;

    // Waits until the display server and every looper are idle; false when
    // that did not happen within the timeout.
    bool WaitIdle(bigtime_t timeout = 5000000);
    // Waits until the condition holds (polled every millisecond), for what
    // ends outside any message, as a looper deleting itself; false at the
    // timeout.
    static bool WaitUntil(const std::function<bool()>& condition, bigtime_t timeout = 5000000);
    // The alert that is up, if one is (the first of them); null otherwise.
    static BAlert* ShownAlert();
    // Waits until an alert is up and shown, then until the program settled;
    // null when none came within the timeout.
    BAlert* WaitForAlert(bigtime_t timeout = 5000000);

    // The pointer, in screen coordinates or a view's.
    void MoveTo(BPoint screen);
    void MoveTo(BView* view, BPoint where);
    // Moves in `steps` equal moves (at least one), as a hand does.
    void MoveSmoothly(BPoint screen, int32 steps);
    void Press(uint32 buttons = B_PRIMARY_MOUSE_BUTTON);
    void Release(uint32 buttons = B_PRIMARY_MOUSE_BUTTON);
    void Click(BPoint screen, uint32 buttons = B_PRIMARY_MOUSE_BUTTON);
    void Click(BView* view, BPoint where, uint32 buttons = B_PRIMARY_MOUSE_BUTTON);
    // Press at one view's point, move there in steps, release at the other.
    void Drag(BView* from, BPoint fromPoint, BView* to, BPoint toPoint, int32 steps = 4,
        uint32 buttons = B_PRIMARY_MOUSE_BUTTON);
    void Drag(BPoint fromScreen, BPoint toScreen, int32 steps = 4,
        uint32 buttons = B_PRIMARY_MOUSE_BUTTON);
    void Wheel(float dx, float dy);
    BPoint PointerPosition() const;
    uint32 Buttons() const { return fButtons; }
    // A view's point in screen coordinates (the view's window is locked
    // for the conversion).
    static BPoint ToScreen(BView* view, BPoint where);
    // Runs an action with the view's window locked, then settles.
    void Locked(BView* view, const std::function<void()>& action);

    // The keyboard. Modifiers set with SetModifiers stay held for the keys
    // that follow (and for modifiers()).
    void SetModifiers(uint32 modifiers);
    uint32 Modifiers() const { return fModifiers; }
    void KeyDown(uint32 rawKey, uint32 extraModifiers = 0, const char* bytes = nullptr);
    void KeyUp(uint32 rawKey, uint32 extraModifiers = 0, const char* bytes = nullptr);
    void PressKey(uint32 rawKey, uint32 extraModifiers = 0, const char* bytes = nullptr);
    // Down, `repeats` auto-repeats, up.
    void HoldKey(uint32 rawKey, int32 repeats, uint32 extraModifiers = 0);

    // What the user does to windows.
    void CloseBox(BWindow* window);
    void ZoomBox(BWindow* window);
    void UserMove(BWindow* window, BPoint leftTop);
    void UserResize(BWindow* window, float width, float height);
    void UserMinimize(BWindow* window, bool minimized);
    void DropFiles(BPoint screen, const std::vector<std::string>& paths);

    // The desktop.
    void SetScreens(const std::vector<BRect>& screens);
    void SetMouse(int32 buttonCount, mouse_map map);
    // Moves the desktop to another scale: the windows hear of it and redraw.
    void SetScale(int32 scale);
    int32 Scale() const;
    int32 Beeps() const;
    bool CursorVisible() const;
    bool IsDragging() const;

    // Pixels: what the screen shows of a window (its last flushed drawing),
    // of a view (in the view's coordinates), or of the composed screen with
    // the drag image; and the pixels of an off-screen bitmap. Images are at
    // the device's resolution (Scale() pixels to a logical one each way);
    // PixelAt() takes a logical point and reads the middle of its square.
    TestImage WindowPixels(BWindow* window) const;
    // What the view's window shows of `area` (view coordinates), opaque;
    // the parts of the area beyond the window are `outside`.
    TestImage ViewPixels(BView* view, BRect area, uint32 outside = 0) const;
    rgb_color PixelAt(BWindow* window, BPoint where) const;
    rgb_color PixelAt(BView* view, BPoint where) const;
    // The window's pixels at a device point (window's device pixels).
    rgb_color DevicePixelAt(BWindow* window, int32 x, int32 y) const;
    TestImage ScreenPixels(BRect area) const;
    TestImage ScreenPixels() const;
    static TestImage BitmapPixels(const class BBitmap* bitmap);
    // Writes the image as a PNG (opaque), for a person to look at.
    static bool WritePng(const TestImage& image, const std::string& path);

private:
    void Start(const std::vector<BRect>& screens, int32 scale = 1);
    void Settle();

    VirtualBackend* fBackend = nullptr;   // owned by the display server
    uint32 fButtons = 0;
    uint32 fModifiers = 0;
};
