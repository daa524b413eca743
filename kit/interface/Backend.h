#pragma once
// What the display server needs of a window system: real windows (SDL) or a
// desktop in memory (virtual). Every call except Wake() and ScaleFor() comes from the
// server's own thread, so a backend needs no locking of its own; it reports
// input and window-manager changes through BackendEvents from inside
// WaitForEvents(). Input made up outside the window system comes in through
// the backend's feed and is reported from WaitForEvents() as well, so the
// server cannot tell it from the system's own.

#include <memory>
#include <string>
#include <vector>

#include "BackendEvents.h"
#include "Input.h"
#include "InputFeed.h"
#include "InterfaceDefs.h"
#include "Rect.h"
#include "Region.h"
#include "SupportDefs.h"

// A window as the server keeps it; the backend gets a copy on every change.
struct BackendWindow {
    int32 id = -1;
    BRect frame;          // content area in screen coordinates
    std::string title;
    int32 look = 0;       // window_look
    int32 feel = 0;       // window_feel
    uint32 flags = 0;     // window flags
    uint32 workspaces = 0;
    bool shown = false;
    bool minimized = false;
    float minWidth = 0, maxWidth = 32768, minHeight = 0, maxHeight = 32768;
    // Sizes the user gives snap to offset + n * step (steps of 1 or less:
    // free), in frame units (one less than pixels).
    int32 widthStep = 0, widthOffset = 0, heightStep = 0, heightOffset = 0;
};

// What changed in an UpdateWindow call.
enum : uint32 {
    kBackendFrame = 0x01,
    kBackendTitle = 0x02,
    kBackendShown = 0x04,
    kBackendMinimized = 0x08,
    kBackendLook = 0x10,
    kBackendLimits = 0x20,
    kBackendWorkspaces = 0x40,
    kBackendActivate = 0x80,
};

// The drag image to draw over a window while it is presented, in the
// window's device pixels (the image itself is drawn at the window's scale).
struct DragOverlay {
    const uint32* pixels = nullptr;   // B_RGBA32
    int32 width = 0;
    int32 height = 0;
    drawing_mode mode = B_OP_COPY;
    BPoint leftTop;                   // in the window's device pixels
};

// The pixels to show: a window's front buffer, locked by the caller. Its
// sizes and dirty region count device pixels: `scale` of them to a logical
// pixel each way. A frame of w x h logical pixels shows w * scale x h * scale
// device pixels.
struct PresentJob {
    int32 id = -1;
    const uint32* pixels = nullptr;
    int32 width = 0;
    int32 height = 0;
    int32 bytesPerRow = 0;
    int32 scale = 1;
    BRegion dirty;                    // in the window's device pixels
    const DragOverlay* overlay = nullptr;
};

class Backend {
public:
    Backend();
    virtual ~Backend();
    Backend(const Backend&) = delete;
    Backend& operator=(const Backend&) = delete;

    virtual const char* Name() const = 0;
    virtual bool IsVirtual() const = 0;

    virtual status_t Open(BackendEvents* events) = 0;
    virtual void Close() = 0;

    virtual std::vector<BRect> Screens() = 0;
    // The scale (device pixels to a logical pixel: 1, 2 or 3) a window with
    // this frame (screen coordinates, logical) is to be drawn at, before it
    // exists; for an invalid frame the highest scale of the screens (what
    // off-screen pictures and loaded pictures are made for). Once it does, the backend reports changes of its scale (it
    // moved to a screen of another density) with WindowScaleChanged().
    // Unlike the other calls it may come from any thread (a window asks
    // while it is built), so the backend answers from what it knows.
    virtual int32 ScaleFor(BRect frame) = 0;

    virtual void CreateWindow(const BackendWindow& window) = 0;
    virtual void UpdateWindow(const BackendWindow& window, uint32 changes) = 0;
    virtual void DestroyWindow(int32 id) = 0;
    // False when the window cannot take these pixels yet (the system's
    // window has not caught up with a change of size the server made): the
    // server presents them again at the next frame.
    virtual bool Present(const PresentJob& job) = 0;

    // Waits up to `timeout` microseconds (0: only looks) for events, reports
    // them, and returns early when Wake() is called.
    virtual void WaitForEvents(bigtime_t timeout) = 0;
    virtual void Wake() = 0;   // from any thread

    // Moves the system pointer; false where the system does not allow it.
    virtual bool WarpPointer(BPoint where) = 0;
    virtual void SetCursorVisible(bool visible) = 0;
    virtual void Beep() = 0;
    virtual int32 MouseButtonCount() = 0;
    virtual mouse_map MouseMap() = 0;

    // Workspaces as a bit set (bit n: workspace n); one workspace where the
    // system has none.
    virtual uint32 CurrentWorkspace() = 0;
    virtual uint32 WindowWorkspaces(int32 id) = 0;

    // Input made up outside the window system (the test desktop, scripted
    // demos, benches): any thread calls its BackendEvents methods; the
    // backend reports the calls from WaitForEvents(), in the order made,
    // after the system's own events of that wait.
    InputFeed& Feed() { return *fFeed; }

protected:
    // For WaitForEvents(): reports what was fed since the last call.
    void ReportFedInput(BackendEvents* events) { fFeed->Report(*events); }

private:
    std::unique_ptr<InputFeed> fFeed;
};
