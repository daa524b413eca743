#include "ToolbarShading.h"

#include "Drawing.h"

Colour ToolbarShading::Row(int y)
{
    y %= kHeight;
    if (y == 0)
        return Rgb(250, 252, 255);
    if (y == kHeight - 1)
        return Rgb(112, 126, 150);
    if (y == kHeight - 2)
        return Rgb(176, 186, 203);
    const double t = (y - 1) / double(kHeight - 4);
    return Mix(Rgb(234, 238, 245), Rgb(194, 203, 218), t);
}

void ToolbarShading::PaintBackdrop(Canvas& canvas, int firstRow)
{
    for (int y = 0; y < canvas.Height(); ++y)
        draw::FillPixels(canvas, 0, y, canvas.Width(), 1, Row(firstRow + y));
}
