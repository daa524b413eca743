#pragma once
// Lines one pixel wide, set into a coverage mask without Cairo, so that
// their pixels are exact and do not depend on the line's direction.

#include "SupportDefs.h"

class CoverageMask;

class LineRaster {
public:
    // Sets the pixels from (x0, y0) to (x1, y1), both included, into the
    // mask (only the part inside the mask's box is computed).
    static void ThinLine(CoverageMask& mask, int32 x0, int32 y0, int32 x1, int32 y1);
    // The same line at `scale` device pixels a logical one: from the block
    // of logical pixel (x0, y0) to the block of (x1, y1), both covered, and
    // `scale` pixels thick across its main direction in between, stepping
    // at device resolution. The mask is in device pixels.
    static void ScaledLine(CoverageMask& mask, int32 x0, int32 y0, int32 x1, int32 y1, int32 scale);

private:
    static void Block(CoverageMask& mask, int64 left, int64 top, int32 size);
    static void Set(CoverageMask& mask, int64 x, int64 y);
    // floor(n / d + 1/2) for d != 0.
    static int64 RoundDiv(int64 n, int64 d);
};
