#pragma once
// The front buffer of a window: the pixels the display server shows. The
// window copies what it drew into it when it flushes; the server reads it
// when it presents. Every member is guarded by `mutex`; both sides hold it
// only for a copy. Sizes and the dirty region count device pixels, `scale`
// of them to a logical pixel each way.

#include <algorithm>
#include <cstring>
#include <mutex>
#include <vector>

#include "Region.h"
#include "SupportDefs.h"

class WindowSurface {
public:
    std::mutex mutex;
    std::vector<uint32> pixels;   // B_RGB32, width * height
    int32 width = 0;
    int32 height = 0;
    int32 scale = 1;
    BRegion dirty;                // changed since the last present

    // Keeps the pixels that remain inside; new ones are white.
    void Resize(int32 newWidth, int32 newHeight)
    {
        if (newWidth == width && newHeight == height)
            return;
        std::vector<uint32> grown(static_cast<size_t>(newWidth) * newHeight, 0xffffffffu);
        int32 w = std::min(width, newWidth);
        for (int32 y = 0; y < std::min(height, newHeight); y++)
            std::memcpy(&grown[static_cast<size_t>(y) * newWidth],
                &pixels[static_cast<size_t>(y) * width], static_cast<size_t>(w) * 4);
        pixels.swap(grown);
        width = newWidth;
        height = newHeight;
        dirty.Include(BRect(0, 0, newWidth - 1, newHeight - 1));
    }

    int32 BytesPerRow() const { return width * 4; }
};
