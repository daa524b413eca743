#pragma once
// Which pixels of a box of the target a shape or a string covers, and how
// much (0 none, 255 all), as an A8 image Cairo can draw into. Coordinates
// are the target's pixels; the box is inclusive.

#include <algorithm>
#include <vector>

#include <cairo.h>

#include "CairoPtr.h"
#include "SupportDefs.h"

class CoverageMask {
public:
    // An empty mask when right < left or bottom < top.
    CoverageMask(int32 left, int32 top, int32 right, int32 bottom)
        : fLeft(left), fTop(top), fWidth(std::max(0, right - left + 1)),
          fHeight(std::max(0, bottom - top + 1))
    {
        if (fWidth == 0 || fHeight == 0) {
            fWidth = fHeight = 0;
            return;
        }
        fStride = cairo_format_stride_for_width(CAIRO_FORMAT_A8, fWidth);
        fData.assign(static_cast<size_t>(fStride) * fHeight, 0);
    }

    bool IsEmpty() const { return fWidth == 0; }
    int32 Left() const { return fLeft; }
    int32 Top() const { return fTop; }
    int32 Right() const { return fLeft + fWidth - 1; }
    int32 Bottom() const { return fTop + fHeight - 1; }
    int32 Width() const { return fWidth; }
    int32 Height() const { return fHeight; }

    bool InBox(int32 x, int32 y) const
    {
        return x >= fLeft && y >= fTop && x < fLeft + fWidth && y < fTop + fHeight;
    }
    uint8 At(int32 x, int32 y) const
    {
        return InBox(x, y) ? fData[Offset(x, y)] : 0;
    }
    void Set(int32 x, int32 y, uint8 value)
    {
        if (InBox(x, y))
            fData[Offset(x, y)] = value;
    }
    // Row y of the target, starting at column Left().
    const uint8* Row(int32 y) const { return fData.data() + static_cast<size_t>(y - fTop) * fStride; }
    uint8* Row(int32 y) { return fData.data() + static_cast<size_t>(y - fTop) * fStride; }

    // A Cairo surface over the mask's bytes, pixel (0, 0) being (Left(), Top()).
    CairoSurfacePtr Surface()
    {
        return CairoSurfacePtr(cairo_image_surface_create_for_data(fData.data(), CAIRO_FORMAT_A8,
            fWidth, fHeight, fStride));
    }

private:
    size_t Offset(int32 x, int32 y) const
    {
        return static_cast<size_t>(y - fTop) * fStride + static_cast<size_t>(x - fLeft);
    }

    int32 fLeft;
    int32 fTop;
    int32 fWidth;
    int32 fHeight;
    int32 fStride = 0;
    std::vector<uint8> fData;
};
