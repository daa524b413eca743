#pragma once
// The toolbar's light steel strip. Every column is the same, so that the
// opaque pictures placed on a toolbar (transport buttons, trash, mouse
// pictures) can carry the very rows behind them and sit in the strip without
// an edge, wherever they are placed across it.

#include "Canvas.h"
#include "Colour.h"

class ToolbarShading {
public:
    static constexpr int kHeight = 27;

    // The colour of toolbar row y (0 = top); rows below the strip repeat it.
    static Colour Row(int y);

    // The colour of device row y at `scale` device pixels to a logical one.
    static Colour DeviceRow(int y, int scale);

    // Fills the canvas with the toolbar rows from firstRow on: the backdrop of
    // a picture whose top edge sits at toolbar row firstRow.
    static void PaintBackdrop(Canvas& canvas, int firstRow);
};
