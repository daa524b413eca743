#pragma once

#include <vector>

#include "InterfaceDefs.h"
#include "Rect.h"
#include "SupportDefs.h"

// A drag image as the display server keeps it: B_RGBA32 pixels,
// non-premultiplied, drawn at `scale` device pixels to a logical pixel
// (width and height count device pixels).
struct DragImage {
    std::vector<uint32> pixels;
    int32 width = 0;
    int32 height = 0;
    int32 scale = 1;
    drawing_mode mode = B_OP_COPY;
    BPoint offset;   // where the pointer holds the image, logical

    // The logical size the image covers on the screen.
    int32 LogicalWidth() const { return (width + scale - 1) / scale; }
    int32 LogicalHeight() const { return (height + scale - 1) / scale; }
};
