#pragma once
// A window's back buffer: the B_RGB32 pixels its views draw into, and the
// copy of what they drew to the front buffer the display server shows. The
// pixels are the device's: width * scale by height * scale for a window of
// width by height logical pixels.

#include <vector>

#include "Painter.h"
#include "Region.h"

class WindowSurface;

class BackBuffer {
public:
    // Sizes in logical pixels. Keeps the pixels that remain inside when the
    // scale stays; new ones (all of them at a new scale) are white. Answers
    // the target for the painter, valid until the next resize.
    PixelTarget Resize(int32 width, int32 height, int32 scale = 1);
    // Copies the drawn boxes (logical, clipped to the buffer) into the
    // surface and marks them dirty there.
    void CopyTo(WindowSurface& surface, const BRegion& drawn) const;
    int32 Scale() const { return fScale; }

    // The device pixels of a logical region.
    static BRegion ToDevice(const BRegion& logical, int32 scale);

private:
    std::vector<uint32> fPixels;
    int32 fWidth = 0;    // device pixels
    int32 fHeight = 0;
    int32 fScale = 1;
};
