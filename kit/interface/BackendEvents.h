#pragma once
// Events a backend reports to the display server, in screen coordinates
// (logical pixels: a backend whose system counts device pixels divides by
// the window's scale first).
// The backend calls them from inside its WaitForEvents(), in the server's
// thread, with no lock of the server held.

#include <string>
#include <vector>

#include "Rect.h"
#include "SupportDefs.h"

class BackendEvents {
public:
    virtual ~BackendEvents() = default;
    // The pointer is at `where` with `buttons` held (B_PRIMARY_MOUSE_BUTTON...).
    virtual void PointerEvent(BPoint where, uint32 buttons) = 0;
    // The pointer went where none of the program's windows is.
    virtual void PointerLeft() = 0;
    virtual void WheelEvent(float dx, float dy) = 0;
    virtual void KeyEvent(bool down, uint32 rawKey, uint32 modifiers, const std::string& bytes,
        bool repeat) = 0;
    virtual void ModifiersChanged(uint32 modifiers) = 0;
    // The window manager or the user moved or resized the window.
    virtual void WindowFrameChanged(int32 id, BRect frame) = 0;
    virtual void WindowCloseRequested(int32 id) = 0;
    virtual void WindowFocusChanged(int32 id, bool focused) = 0;
    virtual void WindowMinimized(int32 id, bool minimized) = 0;
    virtual void WindowZoomRequested(int32 id) = 0;
    // What the window system shows of the window is gone (it was mapped or
    // resized, and its pixel store made anew): all of it is to be presented
    // again.
    virtual void WindowExposed(int32 id) = 0;
    // The window is now to be drawn at another scale (1, 2 or 3).
    virtual void WindowScaleChanged(int32 id, int32 scale) = 0;
    virtual void FilesDropped(int32 id, BPoint where, const std::vector<std::string>& paths) = 0;
    virtual void ScreensChanged() = 0;
};
