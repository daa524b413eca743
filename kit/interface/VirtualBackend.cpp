/*
 * Plays the window system's part by keeping its state in fields and letting one thread sleep, wake
 * and report input. A single lock guards the screens, the mouse map, the wake flag and the last
 * presented bounds, which several threads may touch. Input from the feed goes to the events object
 * given to Open(), so Open() has to come before WaitForEvents().
 */
#include "VirtualBackend.h"

#include <algorithm>
#include <chrono>

VirtualBackend::VirtualBackend(std::vector<BRect> screens)
    : fScreens(std::move(screens))
{
    // Edges are inclusive, so this is a screen of 1024 by 768 pixels.
    if (fScreens.empty())
        fScreens.push_back(BRect(0, 0, 1023, 767));
}

status_t VirtualBackend::Open(BackendEvents* events)
{
    fEvents = events;
    return B_OK;
}

void VirtualBackend::Close()
{
}

std::vector<BRect> VirtualBackend::Screens()
{
    std::lock_guard<std::mutex> guard(fLock);
    return fScreens;
}

void VirtualBackend::SetScreens(std::vector<BRect> screens)
{
    std::lock_guard<std::mutex> guard(fLock);
    fScreens = std::move(screens);
}

void VirtualBackend::SetMouse(int32 buttonCount, mouse_map map)
{
    std::lock_guard<std::mutex> guard(fLock);
    fButtonCount = buttonCount;
    fMap = map;
}

mouse_map VirtualBackend::MouseMap()
{
    std::lock_guard<std::mutex> guard(fLock);
    return fMap;
}

bool VirtualBackend::WarpPointer(BPoint where)
{
    Feed().PointerWarped(where);
    return true;
}

bool VirtualBackend::Present(const PresentJob& job)
{
    {
        std::lock_guard<std::mutex> guard(fLock);
        fLastPresented[job.id] = job.dirty.Frame();
    }
    fPresents++;
    return true;
}

BRect VirtualBackend::LastPresented(int32 id) const
{
    std::lock_guard<std::mutex> guard(fLock);
    auto found = fLastPresented.find(id);
    return found == fLastPresented.end() ? BRect() : found->second;
}

void VirtualBackend::WaitForEvents(bigtime_t timeout)
{
    std::unique_lock<std::mutex> guard(fLock);
    // The flag remembers a Wake() that came before the wait, which would otherwise be lost. A
    // timeout of 0 or less doesn't sleep.
    if (!fWoken && timeout > 0)
        fWake.wait_for(guard, std::chrono::microseconds(timeout), [this] { return fWoken; });
    fWoken = false;
    // Released before reporting, since a handler that calls back into this backend would block on
    // the lock.
    guard.unlock();
    ReportFedInput(fEvents);
}

void VirtualBackend::Wake()
{
    {
        std::lock_guard<std::mutex> guard(fLock);
        fWoken = true;
    }
    fWake.notify_one();
}

void VirtualBackend::SetScale(int32 scale, const std::vector<int32>& existingWindows)
{
    fScale = std::clamp<int32>(scale, 1, 3);
    for (int32 id : existingWindows)
        Feed().WindowScaleChanged(id, fScale);
}
