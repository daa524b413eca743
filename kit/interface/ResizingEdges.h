#pragma once
// How far an edge that follows its parent moves when the parent grows by
// `delta`. A resizing mode (see View.h) holds four 4-bit anchors: bits 0-3
// the left edge, 4-7 the right, 8-11 the top, 12-15 the bottom; 1 (or 0)
// keeps the edge where it is, 2 moves it with the far edge, 3 with the
// centre.

#include "SupportDefs.h"

namespace resizing_edges {

enum Edge : int { kLeft = 0, kRight = 4, kTop = 8, kBottom = 12 };

inline float Shift(uint32 mode, Edge edge, float delta)
{
    switch ((mode >> edge) & 0xf) {
        case 2:
            return delta;
        case 3:
            return delta / 2;
        default:
            return 0;
    }
}

}   // namespace resizing_edges
