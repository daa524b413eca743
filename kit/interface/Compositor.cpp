/*
 * Tracks which windows have changed pixels, hands those windows' surfaces to the backend, and
 * separately paints a whole screen area into a plain pixel buffer. The marking calls enlarge a
 * surface's dirty region under its mutex and then queue the window's id. Present() drains that
 * queue and puts back whatever the backend refuses. Compose() reads the same surfaces but leaves
 * the queue and the dirty regions alone, so a screenshot does not disturb what is still to be
 * presented.
 */
#include "Compositor.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>

#include "BackBuffer.h"
#include "DragSession.h"
#include "WindowStack.h"
#include "WindowSurface.h"

namespace {

constexpr uint32 kDesktopColor = 0xff3a6ea5;

// Mixes each colour channel by alpha and sets the result opaque. The 127 rounds the division to
// the nearest value: s = 200, d = 101, alpha = 128 gives 38427, which would truncate to 150, while
// 38554 / 255 gives 151.
uint32 BlendChannelPixel(uint32 dst, uint32 src, uint32 alpha)
{
    uint32 result = 0xff000000;
    for (int shift = 0; shift <= 16; shift += 8) {
        uint32 s = (src >> shift) & 0xff;
        uint32 d = (dst >> shift) & 0xff;
        uint32 c = (s * alpha + d * (255 - alpha) + 127) / 255;
        result |= c << shift;
    }
    return result;
}

// floor() rather than a plain cast keeps rounding even on both sides of zero: -1.4 becomes -1,
// where casting -0.9 would give 0. Windows and drag images can lie left of or above the origin.
int32 Rounded(float value)
{
    return static_cast<int32>(std::floor(value + 0.5f));
}

}   // namespace

Compositor::Compositor(WindowStack& windows)
    : fWindows(windows)
{
}

// #pragma mark - What waits to be shown

bool Compositor::MarkDirty(int32 id)
{
    // An id is queued once at most, so a size of 1 after the push means that the queue was empty
    // before.
    if (std::find(fDirty.begin(), fDirty.end(), id) != fDirty.end())
        return false;
    fDirty.push_back(id);
    return fDirty.size() == 1;
}

void Compositor::MarkWhole(ServerWindow& window)
{
    {
        std::lock_guard<std::mutex> surfaceGuard(window.surface->mutex);
        WindowSurface& surface = *window.surface;
        // The dirty region counts device pixels, so the box comes from the surface's size, not
        // from the window's frame. An empty surface adds nothing, yet its window is still queued.
        if (surface.width > 0 && surface.height > 0)
            surface.dirty.Include(BRect(0, 0, surface.width - 1, surface.height - 1));
    }
    MarkDirty(window.state.id);
}

void Compositor::MarkScreenArea(BRect area)
{
    if (!area.IsValid())
        return;
    for (const auto& [id, window] : fWindows.Windows()) {
        if (!window->state.shown)
            continue;
        BRect frame = window->state.frame;
        BRect overlap = area & frame;
        if (!overlap.IsValid())
            continue;
        {
            std::lock_guard<std::mutex> surfaceGuard(window->surface->mutex);
            // The overlap is in screen coordinates; it is moved to the window's own origin first,
            // then converted to the surface's device pixels.
            BRegion local(overlap.OffsetByCopy(-frame.LeftTop()));
            window->surface->dirty.Include(BackBuffer::ToDevice(local, window->surface->scale));
        }
        MarkDirty(id);
    }
}

void Compositor::Forget(int32 id)
{
    fDirty.erase(std::remove(fDirty.begin(), fDirty.end(), id), fDirty.end());
}

bigtime_t Compositor::TimeToFrame(bigtime_t now) const
{
    return std::max<bigtime_t>(fNextFrame - now, 0);
}

// #pragma mark - Presenting

void Compositor::Present(Backend& backend, const DragSession& drag, BPoint pointer)
{
    std::vector<int32> ids;
    // Refused windows are pushed onto fDirty inside the loop. Swapping the list out first means
    // that they wait for the next call instead of being retried here without end.
    ids.swap(fDirty);
    for (int32 id : ids) {
        ServerWindow* window = fWindows.Find(id);
        // A hidden window loses its place in the queue but keeps its dirty region; it has to be
        // marked again once it shows.
        if (window == nullptr || !window->IsVisible())
            continue;
        DragOverlay overlay;
        PresentJob job;
        job.id = id;
        // Held until the backend returns, because the job points straight into the surface's
        // pixels. The overlay is likewise a local that must outlive the call.
        std::lock_guard<std::mutex> surfaceGuard(window->surface->mutex);
        WindowSurface& surface = *window->surface;
        if (drag.Overlay(pointer, window->state.frame.LeftTop(), surface.scale, &overlay))
            job.overlay = &overlay;
        job.pixels = surface.pixels.data();
        job.width = surface.width;
        job.height = surface.height;
        job.bytesPerRow = surface.BytesPerRow();
        job.scale = surface.scale;
        job.dirty = surface.dirty;
        surface.dirty.MakeEmpty();
        if (!backend.Present(job)) {
            // Plain assignment loses no changes: the surface mutex has been held since the region
            // was copied and emptied.
            surface.dirty = job.dirty;
            fDirty.push_back(id);
            continue;
        }
        fFramesPresented++;
    }
}

// #pragma mark - Composing

void Compositor::BlendOverlay(uint32* pixels, int32 width, int32 height, int32 bytesPerRow,
    const DragOverlay& overlay)
{
    int32 left = Rounded(overlay.leftTop.x);
    int32 top = Rounded(overlay.leftTop.y);
    // Starts at the first overlay row inside the target: with top = -3, source row 3 lands on
    // target row 0. Columns are clipped the same way.
    for (int32 y = std::max(0, -top); y < overlay.height; y++) {
        int32 dy = top + y;
        if (dy >= height)
            break;
        uint32* row = reinterpret_cast<uint32*>(reinterpret_cast<uint8*>(pixels)
            + static_cast<size_t>(dy) * bytesPerRow);
        // Overlay rows are packed without padding, while the target's rows are bytesPerRow apart.
        const uint32* source = overlay.pixels + static_cast<size_t>(y) * overlay.width;
        for (int32 x = std::max(0, -left); x < overlay.width; x++) {
            int32 dx = left + x;
            if (dx >= width)
                break;
            uint32 src = source[x];
            uint32 alpha = src >> 24;
            // Copy ignores alpha, over treats it as a yes or no for each pixel, and the other
            // modes blend by it.
            switch (overlay.mode) {
                case B_OP_COPY:
                    row[dx] = src | 0xff000000;
                    break;
                case B_OP_OVER:
                    if (alpha != 0)
                        row[dx] = src | 0xff000000;
                    break;
                default:
                    if (alpha == 255)
                        row[dx] = src;
                    else if (alpha != 0)
                        row[dx] = BlendChannelPixel(row[dx], src, alpha);
                    break;
            }
        }
    }
}

void Compositor::Compose(BRect area, const DragSession& drag, BPoint pointer,
    std::vector<uint32>* pixels, int32 scale) const
{
    int32 left = Rounded(area.left);
    int32 top = Rounded(area.top);
    // Rectangle edges are inclusive, hence the + 1: an area of (0, 0, 99, 49) at scale 2 makes 200
    // by 100 pixels.
    int32 width = (area.IntegerWidth() + 1) * scale;
    int32 height = (area.IntegerHeight() + 1) * scale;
    pixels->assign(static_cast<size_t>(width) * height, kDesktopColor);
    // Later windows overwrite earlier ones, so the order of this list decides what is on top.
    for (int32 id : fWindows.Order()) {
        const ServerWindow& window = *fWindows.Find(id);
        if (!window.IsVisible())
            continue;
        // Negative when the window starts left of the area: a frame at 90 in an area from 100, at
        // scale 2, gives -20. The copying methods clip that.
        int32 wx = (Rounded(window.state.frame.left) - left) * scale;
        int32 wy = (Rounded(window.state.frame.top) - top) * scale;
        std::lock_guard<std::mutex> surfaceGuard(window.surface->mutex);
        const WindowSurface& surface = *window.surface;
        if (surface.scale == scale)
            CopySurface(surface, wx, wy, width, height, pixels);
        else
            ResampleSurface(surface, scale, wx, wy, width, height, pixels);
    }
    // Surface pixels are copied with whatever alpha they hold, so the result is made opaque before
    // the drag image is blended in.
    for (uint32& pixel : *pixels)
        pixel |= 0xff000000;
    DragOverlay overlay;
    if (drag.Overlay(pointer, BPoint(left, top), scale, &overlay))
        BlendOverlay(pixels->data(), width, height, width * 4, overlay);
}

void Compositor::CopySurface(const WindowSurface& surface, int32 wx, int32 wy, int32 width,
    int32 height, std::vector<uint32>* pixels)
{
    for (int32 y = 0; y < surface.height; y++) {
        int32 sy = wy + y;
        if (sy < 0 || sy >= height)
            continue;
        // Clips the row to the target: wx = -20, a surface 100 wide and a target 50 wide give
        // source columns 20 to 69, copied to column 0 onwards.
        int32 x0 = std::max(0, -wx);
        int32 x1 = std::min(surface.width, width - wx);
        if (x1 <= x0)
            continue;
        std::memcpy(&(*pixels)[static_cast<size_t>(sy) * width + wx + x0],
            &surface.pixels[static_cast<size_t>(y) * surface.width + x0],
            static_cast<size_t>(x1 - x0) * 4);
    }
}

// A window drawn at another scale than the screen's shows its pixels
// enlarged or reduced by nearest neighbour (it redraws at the screen's
// scale once it hears of it).
void Compositor::ResampleSurface(const WindowSurface& surface, int32 scale, int32 wx, int32 wy,
    int32 width, int32 height, std::vector<uint32>* pixels)
{
    if (surface.width <= 0 || surface.height <= 0)
        return;
    // Dividing first gives the logical size. A surface 300 wide at scale 2 shows 150 columns at
    // scale 1, and column 75 reads source column 150. From scale 1 to 2, columns 0 and 1 both read
    // source column 0.
    int32 shownWidth = surface.width / surface.scale * scale;
    int32 shownHeight = surface.height / surface.scale * scale;
    for (int32 y = std::max(0, -wy); y < shownHeight && wy + y < height; y++) {
        int32 sy = std::min(surface.height - 1, y * surface.scale / scale);
        for (int32 x = std::max(0, -wx); x < shownWidth && wx + x < width; x++) {
            int32 sx = std::min(surface.width - 1, x * surface.scale / scale);
            (*pixels)[static_cast<size_t>(wy + y) * width + wx + x]
                = surface.pixels[static_cast<size_t>(sy) * surface.width + sx];
        }
    }
}
