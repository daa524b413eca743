#include "BackBuffer.h"

#include <algorithm>
#include <cstring>
#include <mutex>

#include "WindowSurface.h"

PixelTarget BackBuffer::Resize(int32 width, int32 height)
{
    std::vector<uint32> pixels(static_cast<size_t>(width) * height, 0xffffffffu);
    int32 copyWidth = std::min(fWidth, width);
    for (int32 y = 0; y < std::min(fHeight, height); y++)
        std::memcpy(&pixels[static_cast<size_t>(y) * width], &fPixels[static_cast<size_t>(y) * fWidth],
            static_cast<size_t>(copyWidth) * 4);
    fPixels.swap(pixels);
    fWidth = width;
    fHeight = height;
    PixelTarget target;
    target.bits = reinterpret_cast<uint8*>(fPixels.data());
    target.width = width;
    target.height = height;
    target.bytesPerRow = width * 4;
    target.space = B_RGB32;
    return target;
}

void BackBuffer::CopyTo(WindowSurface& surface, const BRegion& drawn) const
{
    std::lock_guard<std::mutex> guard(surface.mutex);
    surface.Resize(fWidth, fHeight);
    for (const BRegion::Box& box : drawn.Boxes()) {
        int32 left = std::max(0, box.left);
        int32 right = std::min(fWidth - 1, box.right);
        if (right < left)
            continue;
        for (int32 y = std::max(0, box.top); y <= std::min(fHeight - 1, box.bottom); y++) {
            size_t offset = static_cast<size_t>(y) * fWidth + left;
            std::memcpy(&surface.pixels[offset], &fPixels[offset],
                static_cast<size_t>(right - left + 1) * 4);
        }
    }
    surface.dirty.Include(drawn);
}
