/*
 * Keeps a window's pixels in memory across resizes and copies the drawn parts to the shared
 * surface. Resize() fixes the size and scale that CopyTo() later imposes on the surface, under the
 * surface's mutex.
 */
#include "BackBuffer.h"

#include <algorithm>
#include <cstring>
#include <mutex>

#include "WindowSurface.h"

PixelTarget BackBuffer::Resize(int32 width, int32 height, int32 scale)
{
    const int32 deviceWidth = width * scale;
    const int32 deviceHeight = height * scale;
    std::vector<uint32> pixels(static_cast<size_t>(deviceWidth) * deviceHeight, 0xffffffffu);
    // Rows are copied one by one because the old and new row lengths may differ. Pixels of another
    // scale would show at the wrong size, so they are dropped.
    if (scale == fScale) {
        int32 copyWidth = std::min(fWidth, deviceWidth);
        for (int32 y = 0; y < std::min(fHeight, deviceHeight); y++)
            std::memcpy(&pixels[static_cast<size_t>(y) * deviceWidth],
                &fPixels[static_cast<size_t>(y) * fWidth], static_cast<size_t>(copyWidth) * 4);
    }
    fPixels.swap(pixels);
    fWidth = deviceWidth;
    fHeight = deviceHeight;
    fScale = scale;
    PixelTarget target;
    target.bits = reinterpret_cast<uint8*>(fPixels.data());
    target.width = deviceWidth;
    target.height = deviceHeight;
    target.bytesPerRow = deviceWidth * 4;
    target.space = B_RGB32;
    target.scale = scale;
    return target;
}

BRegion BackBuffer::ToDevice(const BRegion& logical, int32 scale)
{
    if (scale == 1)
        return logical;
    BRegion device;
    // Box edges are inclusive, so the last logical pixel must cover all its device pixels: 1 to 2
    // at scale 2 becomes 2 to 5.
    for (const BRegion::Box& box : logical.Boxes())
        device.Include(BRect(box.left * scale, box.top * scale, box.right * scale + scale - 1,
            box.bottom * scale + scale - 1));
    return device;
}

void BackBuffer::CopyTo(WindowSurface& surface, const BRegion& logicalDrawn) const
{
    const BRegion drawn = ToDevice(logicalDrawn, fScale);
    std::lock_guard<std::mutex> guard(surface.mutex);
    if (surface.scale != fScale) {
        // Pixels of another scale cannot stay: the window redraws all of
        // itself after a change of scale, so the surface starts anew.
        surface.Resize(0, 0);
        surface.scale = fScale;
    }
    surface.Resize(fWidth, fHeight);
    for (const BRegion::Box& box : drawn.Boxes()) {
        int32 left = std::max(0, box.left);
        int32 right = std::min(fWidth - 1, box.right);
        if (right < left)
            continue;
        for (int32 y = std::max(0, box.top); y <= std::min(fHeight - 1, box.bottom); y++) {
            // One offset serves both buffers, which holds only because the surface was just
            // resized to this buffer's width.
            size_t offset = static_cast<size_t>(y) * fWidth + left;
            std::memcpy(&surface.pixels[offset], &fPixels[offset],
                static_cast<size_t>(right - left + 1) * 4);
        }
    }
    surface.dirty.Include(drawn);
}
