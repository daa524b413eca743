/*
 * Turns each input call into a closure that repeats the same call later on another BackendEvents.
 * The feeding methods capture their arguments by value and pass the closure to Queue(), which
 * appends it and then wakes the backend; Report() runs the closures on its caller's thread. fQueue
 * and fReporting are shared under fLock, while fButtons is touched only inside closures and so
 * needs no lock.
 */
#include "InputFeed.h"

InputFeed::InputFeed(std::function<void()> wake)
    : fWake(std::move(wake))
{
}

void InputFeed::Queue(Event event)
{
    {
        std::lock_guard<std::mutex> guard(fLock);
        fQueue.push_back(std::move(event));
    }
    // Runs after the lock is dropped: a wake that calls IsPending() or feeds more input would
    // otherwise lock fLock twice.
    fWake();
}

void InputFeed::Report(BackendEvents& events)
{
    std::deque<Event> batch;
    {
        std::lock_guard<std::mutex> guard(fLock);
        batch.swap(fQueue);
        if (batch.empty())
            return;
        // Set in the same locked section as the swap, so IsPending() cannot see an empty queue and
        // answer false before the batch has run.
        fReporting = true;
    }
    for (Event& event : batch)
        event(events);
    std::lock_guard<std::mutex> guard(fLock);
    fReporting = false;
}

bool InputFeed::IsPending() const
{
    std::lock_guard<std::mutex> guard(fLock);
    return fReporting || !fQueue.empty();
}

void InputFeed::PointerEvent(BPoint where, uint32 buttons)
{
    Queue([this, where, buttons](BackendEvents& events) {
        fButtons = buttons;
        events.PointerEvent(where, buttons);
    });
}

void InputFeed::PointerWarped(BPoint where)
{
    // fButtons is read when the closure runs, not when it is queued. With PointerEvent(p, 1) and
    // PointerWarped(q) fed back to back, the warp reports buttons 1.
    Queue([this, where](BackendEvents& events) { events.PointerEvent(where, fButtons); });
}

void InputFeed::PointerLeft()
{
    Queue([](BackendEvents& events) { events.PointerLeft(); });
}

void InputFeed::WheelEvent(float dx, float dy)
{
    Queue([dx, dy](BackendEvents& events) { events.WheelEvent(dx, dy); });
}

void InputFeed::KeyEvent(bool down, uint32 rawKey, uint32 modifiers, const std::string& bytes,
    bool repeat)
{
    // The copy capture gives the closure its own string, since the caller's may be gone by the
    // time of the report.
    Queue([=](BackendEvents& events) { events.KeyEvent(down, rawKey, modifiers, bytes, repeat); });
}

void InputFeed::ModifiersChanged(uint32 modifiers)
{
    Queue([modifiers](BackendEvents& events) { events.ModifiersChanged(modifiers); });
}

void InputFeed::WindowFrameChanged(int32 id, BRect frame)
{
    Queue([id, frame](BackendEvents& events) { events.WindowFrameChanged(id, frame); });
}

void InputFeed::WindowCloseRequested(int32 id)
{
    Queue([id](BackendEvents& events) { events.WindowCloseRequested(id); });
}

void InputFeed::WindowFocusChanged(int32 id, bool focused)
{
    Queue([id, focused](BackendEvents& events) { events.WindowFocusChanged(id, focused); });
}

void InputFeed::WindowExposed(int32 id)
{
    Queue([id](BackendEvents& events) { events.WindowExposed(id); });
}

void InputFeed::WindowScaleChanged(int32 id, int32 scale)
{
    Queue([id, scale](BackendEvents& events) { events.WindowScaleChanged(id, scale); });
}

void InputFeed::WindowMinimized(int32 id, bool minimized)
{
    Queue([id, minimized](BackendEvents& events) { events.WindowMinimized(id, minimized); });
}

void InputFeed::WindowZoomRequested(int32 id)
{
    Queue([id](BackendEvents& events) { events.WindowZoomRequested(id); });
}

void InputFeed::FilesDropped(int32 id, BPoint where, const std::vector<std::string>& paths)
{
    Queue([id, where, paths](BackendEvents& events) { events.FilesDropped(id, where, paths); });
}

void InputFeed::ScreensChanged()
{
    Queue([](BackendEvents& events) { events.ScreensChanged(); });
}
