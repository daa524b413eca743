#pragma once

#include <vector>

#include "InterfaceDefs.h"
#include "Rect.h"
#include "SupportDefs.h"

// A drag image as the display server keeps it: B_RGBA32 pixels,
// non-premultiplied.
struct DragImage {
    std::vector<uint32> pixels;
    int32 width = 0;
    int32 height = 0;
    drawing_mode mode = B_OP_COPY;
    BPoint offset;   // where the pointer holds the image
};
