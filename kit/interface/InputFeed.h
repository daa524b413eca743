#pragma once
// Input made up outside the window system, for the test desktop and the
// programs that play gestures by themselves. Any thread calls the
// BackendEvents methods: each call is queued and the backend woken. The
// backend's WaitForEvents() (the display server's thread) then reports the
// queued calls in the order they were made, through the very BackendEvents
// calls its own input takes.
//
// Locking: fLock guards only the queue; Report() takes the whole queue
// under it and makes the calls without it, so a call may feed more input
// (reported at the next wait) and a feeder never waits for the server.

#include <deque>
#include <functional>
#include <mutex>

#include "BackendEvents.h"

class InputFeed final : public BackendEvents {
public:
    // `wake` is called from the feeding thread after each call is queued.
    explicit InputFeed(std::function<void()> wake);

    // BackendEvents, from any thread: queued.
    void PointerEvent(BPoint where, uint32 buttons) override;
    void PointerLeft() override;
    void WheelEvent(float dx, float dy) override;
    void KeyEvent(bool down, uint32 rawKey, uint32 modifiers, const std::string& bytes,
        bool repeat) override;
    void ModifiersChanged(uint32 modifiers) override;
    void WindowFrameChanged(int32 id, BRect frame) override;
    void WindowCloseRequested(int32 id) override;
    void WindowFocusChanged(int32 id, bool focused) override;
    void WindowMinimized(int32 id, bool minimized) override;
    void WindowExposed(int32 id) override;
    void WindowScaleChanged(int32 id, int32 scale) override;
    void WindowZoomRequested(int32 id) override;
    void FilesDropped(int32 id, BPoint where, const std::vector<std::string>& paths) override;
    void ScreensChanged() override;

    // The pointer moved to `where` with the buttons of the last pointer
    // event reported: what a system reports after a warp.
    void PointerWarped(BPoint where);

    // In the backend's WaitForEvents(): reports everything queued so far.
    void Report(BackendEvents& events);
    // True while fed input waits or is being reported; any thread.
    bool IsPending() const;

private:
    using Event = std::function<void(BackendEvents&)>;
    void Queue(Event event);

    std::function<void()> fWake;
    mutable std::mutex fLock;
    std::deque<Event> fQueue;
    bool fReporting = false;
    uint32 fButtons = 0;   // of the last pointer event reported; Report()'s thread only
};
