#pragma once
// The few things of the X server SDL does not offer: the user's pointer
// button mapping, the bell, EWMH desktops (workspaces), and X errors that do
// not end the program. libX11 is loaded
// at run time, so the program also runs where there is no X at all; every
// call then answers "not available".

#include <cstdint>
#include <memory>

#include "SupportDefs.h"

class X11Bridge {
public:
    // Opens its own connection to $DISPLAY; IsOpen() false when there is
    // none (no libX11, no X server, Wayland only).
    X11Bridge();
    ~X11Bridge();
    X11Bridge(const X11Bridge&) = delete;
    X11Bridge& operator=(const X11Bridge&) = delete;

    bool IsOpen() const;

    // The logical buttons of the physical buttons 1 (left), 2 (middle) and
    // 3 (right); false when unknown.
    bool PointerMapping(uint8 logical[3]);
    void Bell();

    // EWMH: the current desktop, and the desktop of a client window
    // (0xFFFFFFFF: all desktops); -1 when the window manager has none.
    int64 CurrentDesktop();
    int64 WindowDesktop(unsigned long window);
    void SetWindowDesktop(unsigned long window, int64 desktop);
    // ICCCM size hints: the window manager resizes the window in steps of
    // widthStep x heightStep pixels from the base size; the other hints
    // stay as they are.
    void SetResizeSteps(unsigned long window, int32 widthStep, int32 heightStep, int32 baseWidth,
        int32 baseHeight);

private:
    struct Library;
    std::unique_ptr<Library> fLibrary;
};
