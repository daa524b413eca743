/*
 * Computes the strip's colours row by row, repeating after 27 rows, and fills a canvas with them.
 * PaintBackdrop asks DeviceRow for each device row; that takes the edge rows from Row and blends
 * the rest itself, so the shade stays smooth at higher densities.
 */
#include "ToolbarShading.h"

#include "Drawing.h"

#include <algorithm>
#include <cmath>

namespace {

uint8 Channel(double value)
{
    return static_cast<uint8>(std::clamp(std::lround(value), 0L, 255L));
}

}  // namespace

Colour ToolbarShading::Row(int y)
{
    y %= kHeight;
    if (y == 0)
        return Rgb(250, 252, 255);
    if (y == kHeight - 1)
        return Rgb(112, 126, 150);
    if (y == kHeight - 2)
        return Rgb(176, 186, 203);
    // Rows 1 to 24 arrive here, so t runs from 0 to 1 in steps of 1/23.
    const double t = (y - 1) / double(kHeight - 4);
    return Mix(Rgb(234, 238, 245), Rgb(194, 203, 218), t);
}

Colour ToolbarShading::DeviceRow(int y, int scale)
{
    const int row = (y / scale) % kHeight;
    if (scale == 1 || row == 0 || row >= kHeight - 2)
        return Row(row);
    // Between the edge rows the shade runs smoothly at the device density.
    const double position = (y % (kHeight * scale) + 0.5) / scale - 0.5;
    // At scale 2, device row 2 gives position 0.75, clamped to t = 0; row 3 gives 1.25, so t =
    // 0.25 / 23.
    const double t = std::clamp((position - 1) / double(kHeight - 4), 0.0, 1.0);
    return Mix(Rgb(234, 238, 245), Rgb(194, 203, 218), t);
}

void ToolbarShading::PaintBackdrop(Canvas& canvas, int firstRow)
{
    const int scale = canvas.Scale();
    for (int y = 0; y < canvas.DeviceHeight(); ++y) {
        const Colour colour = DeviceRow(firstRow * scale + y, scale);
        const Pixel pixel{Channel(colour.red), Channel(colour.green), Channel(colour.blue), 255};
        for (int x = 0; x < canvas.DeviceWidth(); ++x)
            canvas.SetPixelAt(x, y, pixel);
    }
}
