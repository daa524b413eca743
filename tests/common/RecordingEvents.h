#pragma once
// For tests that drive a backend directly, below the display server: what
// the backend reported, kept in order, and a bounded wait that lets the
// backend take its events meanwhile. The backend reports from inside
// WaitForEvents(), in the thread that waits, so no locking is needed.

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "Backend.h"
#include "BackendEvents.h"

class RecordingEvents : public BackendEvents {
public:
    struct Pointer {
        BPoint where;
        uint32 buttons;
    };
    struct Frame {
        int32 id;
        BRect frame;
    };
    struct Scale {
        int32 id;
        int32 scale;
    };

    void PointerEvent(BPoint where, uint32 buttons) override { pointer.push_back({where, buttons}); }
    void PointerLeft() override {}
    void WheelEvent(float, float) override {}
    void KeyEvent(bool, uint32, uint32, const std::string&, bool) override {}
    void ModifiersChanged(uint32) override {}
    void WindowFrameChanged(int32 id, BRect frame) override { frames.push_back({id, frame}); }
    void WindowCloseRequested(int32) override {}
    void WindowFocusChanged(int32, bool) override {}
    void WindowMinimized(int32, bool) override {}
    void WindowZoomRequested(int32) override {}
    void WindowExposed(int32) override { exposed++; }
    void WindowScaleChanged(int32 id, int32 scale) override { scales.push_back({id, scale}); }
    void FilesDropped(int32, BPoint, const std::vector<std::string>&) override {}
    void ScreensChanged() override {}

    std::vector<Pointer> pointer;
    std::vector<Frame> frames;
    std::vector<Scale> scales;
    int exposed = 0;
};

// Lets the backend report its events until `done` holds or the time is up.
inline bool PumpUntil(Backend& backend, const std::function<bool()>& done,
    std::chrono::milliseconds limit = std::chrono::milliseconds(20000))
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        backend.WaitForEvents(10000);
    }
    return true;
}
