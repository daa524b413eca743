/*
 * Waits by comparing the display server's event count before and after a round of idle waits,
 * saves pixels through the PNG codec, and closes windows by locking each through its messenger.
 */
#include "VirtualDesktop.h"

#include "DisplayServer.h"
#include "Looper.h"
#include "Messenger.h"
#include "OS.h"
#include "PngCodec.h"
#include "Window.h"

namespace virtual_desktop {

bool WaitUntilSettled(bigtime_t timeout)
{
    DisplayServer& server = DisplayServer::Get();
    bigtime_t deadline = system_time() + timeout;
    for (;;) {
        uint64 before = server.EventsHandled();
        if (!server.WaitIdle(deadline))
            return false;
        bigtime_t left = deadline - system_time();
        if (left <= 0 || !BLooper::WaitForAllIdle(left))
            return false;
        if (!server.WaitIdle(deadline))
            return false;
        // A looper may have given the server new work during the waits. A changed count starts
        // another round under the same deadline.
        if (server.EventsHandled() == before)
            return true;
    }
}

bool WritePng(std::vector<uint32> pixels, int32 width, int32 height, const std::string& path)
{
    for (uint32& pixel : pixels)
        pixel |= 0xff000000u;
    return PngCodec::Save(path, reinterpret_cast<const uint8*>(pixels.data()), width, height,
               width * 4) == B_OK;
}

void QuitWindows()
{
    for (const BMessenger& messenger : DisplayServer::Get().WindowMessengers()) {
        // A window that stays locked for a second is skipped. Quit needs this lock and ends the
        // looper with it, so only the other branch unlocks.
        if (messenger.LockTargetWithTimeout(1000000) != B_OK)
            continue;
        BLooper* looper = nullptr;
        messenger.Target(&looper);
        if (auto* window = dynamic_cast<BWindow*>(looper))
            window->Quit();
        else if (looper != nullptr)
            looper->Unlock();
    }
}

}   // namespace virtual_desktop
