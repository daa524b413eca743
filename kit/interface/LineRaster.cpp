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
        if (x1 < x0) {
            std::swap(x0, x1);
            std::swap(y0, y1);
            dx = -dx;
            dy = -dy;
        }
        int32 from = std::max(x0, mask.Left());
        int32 to = std::min(x1, mask.Right());
        for (int32 x = from; x <= to; x++) {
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
