#pragma once
// What the screen shows: which windows have new pixels to present, handing
// them to the backend at most once per display frame, and composing the
// whole screen (windows in stacking order over the desktop, the drag image
// on top) for the test desktop and the tools' screenshots.
//
// Threads and locks: every call but BlendOverlay() and FramesPresented() is
// made with the server's model lock held. Present() runs in the server's
// thread and takes each window's surface mutex in turn (model lock, then
// surface mutex; a window never asks for the model lock while it holds its
// surface mutex). The frame clock (FrameDue(), StartFrame(), TimeToFrame())
// belongs to the server's thread.

#include <atomic>
#include <vector>

#include "Backend.h"

class DragSession;
class WindowSurface;
class WindowStack;
struct ServerWindow;

class Compositor {
public:
    explicit Compositor(WindowStack& windows);

    // The window has new pixels; true when it is the first waiting.
    bool MarkDirty(int32 id);
    // All of the window is to be shown again (it was hidden meanwhile).
    void MarkWhole(ServerWindow& window);
    // Whatever the windows show of a screen rectangle is to be shown again.
    void MarkScreenArea(BRect area);
    void Forget(int32 id);
    bool HasDirty() const { return !fDirty.empty(); }

    // Hands the waiting windows to the backend; a window the backend cannot
    // take yet waits for the next frame.
    // A running drag's image is drawn over them where the pointer is.
    void Present(Backend& backend, const DragSession& drag, BPoint pointer);
    bool FrameDue(bigtime_t now) const { return now >= fNextFrame; }
    void StartFrame(bigtime_t now) { fNextFrame = now + fFrameInterval; }
    bigtime_t TimeToFrame(bigtime_t now) const;
    int64 FramesPresented() const { return fFramesPresented; }

    // The screen's B_RGB32 pixels in `area` (logical), at `scale` device
    // pixels to a logical one.
    void Compose(BRect area, const DragSession& drag, BPoint pointer,
        std::vector<uint32>* pixels, int32 scale = 1) const;
    // Draws a drag image over B_RGB32 pixels the way the screen shows it.
    static void BlendOverlay(uint32* pixels, int32 width, int32 height, int32 bytesPerRow,
        const DragOverlay& overlay);

private:
    static void CopySurface(const WindowSurface& surface, int32 wx, int32 wy, int32 width,
        int32 height, std::vector<uint32>* pixels);
    static void ResampleSurface(const WindowSurface& surface, int32 scale, int32 wx, int32 wy,
        int32 width, int32 height, std::vector<uint32>* pixels);

    WindowStack& fWindows;
    std::vector<int32> fDirty;   // windows waiting to be presented, in order marked
    bigtime_t fNextFrame = 0;
    bigtime_t fFrameInterval = 16667;
    std::atomic<int64> fFramesPresented{0};
};
