#pragma once
// A window's back buffer: the B_RGB32 pixels its views draw into, and the
// copy of what they drew to the front buffer the display server shows.

#include <vector>

#include "Painter.h"
#include "Region.h"

class WindowSurface;

class BackBuffer {
public:
    // Keeps the pixels that remain inside; new ones are white. Answers the
    // target for the painter, valid until the next resize.
    PixelTarget Resize(int32 width, int32 height);
    // Copies the drawn boxes (clipped to the buffer) into the surface and
    // marks them dirty there.
    void CopyTo(WindowSurface& surface, const BRegion& drawn) const;

private:
    std::vector<uint32> fPixels;
    int32 fWidth = 0;
    int32 fHeight = 0;
};
