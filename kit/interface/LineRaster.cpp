/*
 * Works out which pixels a straight line covers and sets them to 255 in a coverage mask. Both line
 * methods walk the longer axis pixel by pixel, clip that walk to the mask's box and get the other
 * coordinate from RoundDiv. ScaledLine leaves scales of 1 or less to ThinLine and otherwise paints
 * through Set, which drops pixels outside the box.
 */
#include "LineRaster.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "CoverageMask.h"

int64 LineRaster::RoundDiv(int64 n, int64 d)
{
    if (d < 0) {
        n = -n;
        d = -d;
    }
    // The sum is floor((2n + d) / 2d). Division truncates towards zero, so a negative quotient
    // with a remainder is lowered by one: for -5 / 3, num is -7, den 6, q -1, then -2. Halves go
    // up: 1 / 2 gives 1, -3 / 2 gives -1.
    int64 num = 2 * n + d;
    int64 den = 2 * d;
    int64 q = num / den;
    if ((num % den != 0) && (num < 0))
        q--;
    return q;
}

void LineRaster::ThinLine(CoverageMask& mask, int32 x0, int32 y0, int32 x1, int32 y1)
{
    int64 dx = int64(x1) - x0;
    int64 dy = int64(y1) - y0;
    if (std::llabs(dx) >= std::llabs(dy)) {
        // Starting at the smaller x makes halves round the same way whichever end came first.
        if (x1 < x0) {
            std::swap(x0, x1);
            std::swap(y0, y1);
            dx = -dx;
            dy = -dy;
        }
        int32 from = std::max(x0, mask.Left());
        int32 to = std::min(x1, mask.Right());
        for (int32 x = from; x <= to; x++) {
            // Measured from the unclipped x0, so clipping does not shift the line. (0, 0) to (4,
            // 2) gives y = 0, 1, 1, 2, 2. Here dx is 0 only for a single point.
            int64 y = dx == 0 ? y0 : y0 + RoundDiv((x - int64(x0)) * dy, dx);
            mask.Set(x, static_cast<int32>(y), 255);
        }
    } else {
        if (y1 < y0) {
            std::swap(x0, x1);
            std::swap(y0, y1);
            dx = -dx;
            dy = -dy;
        }
        int32 from = std::max(y0, mask.Top());
        int32 to = std::min(y1, mask.Bottom());
        for (int32 y = from; y <= to; y++) {
            int64 x = x0 + RoundDiv((y - int64(y0)) * dx, dy);
            mask.Set(static_cast<int32>(x), y, 255);
        }
    }
}

void LineRaster::Set(CoverageMask& mask, int64 x, int64 y)
{
    // Compared in 64 bits before narrowing, so a far-off coordinate cannot wrap into the box.
    if (x >= mask.Left() && x <= mask.Right() && y >= mask.Top() && y <= mask.Bottom())
        mask.Set(static_cast<int32>(x), static_cast<int32>(y), 255);
}

void LineRaster::Block(CoverageMask& mask, int64 left, int64 top, int32 size)
{
    for (int64 y = top; y < top + size; y++)
        for (int64 x = left; x < left + size; x++)
            Set(mask, x, y);
}

void LineRaster::ScaledLine(CoverageMask& mask, int32 x0, int32 y0, int32 x1, int32 y1, int32 scale)
{
    if (scale <= 1) {
        ThinLine(mask, x0, y0, x1, y1);
        return;
    }
    // The device line runs between the blocks' first pixels; each of its
    // pixels stands for a run of `scale` across the main direction.
    const int64 s = scale;
    int64 ax = x0 * s, ay = y0 * s, bx = x1 * s, by = y1 * s;
    // The walk below stops at the last block's first pixel. At scale 2, (0, 0) to (3, 1) walks x
    // from 0 to 6, and column 7 comes from the end block alone.
    Block(mask, ax, ay, scale);
    Block(mask, bx, by, scale);
    int64 dx = bx - ax, dy = by - ay;
    if (std::llabs(dx) >= std::llabs(dy)) {
        if (bx < ax) {
            std::swap(ax, bx);
            std::swap(ay, by);
            dx = -dx;
            dy = -dy;
        }
        int64 from = std::max<int64>(ax, mask.Left());
        int64 to = std::min<int64>(bx, mask.Right());
        for (int64 x = from; x <= to; x++) {
            int64 y = dx == 0 ? ay : ay + RoundDiv((x - ax) * dy, dx);
            for (int64 k = 0; k < s; k++)
                Set(mask, x, y + k);
        }
    } else {
        if (by < ay) {
            std::swap(ax, bx);
            std::swap(ay, by);
            dx = -dx;
            dy = -dy;
        }
        int64 from = std::max<int64>(ay, mask.Top());
        int64 to = std::min<int64>(by, mask.Bottom());
        for (int64 y = from; y <= to; y++) {
            int64 x = ax + RoundDiv((y - ay) * dx, dy);
            for (int64 k = 0; k < s; k++)
                Set(mask, x + k, y);
        }
    }
}
