#pragma once
// Turns what a view drags (a bitmap, or only a rectangle) into the image
// the display server moves with the pointer.

#include <memory>

#include "DisplayServer.h"

class BBitmap;

class DragImageBuilder {
public:
    // A black frame of the rectangle's size, clear inside.
    static std::unique_ptr<BBitmap> Outline(BRect dragRect);
    // The image in B_RGBA32 pixels, at the bitmap's best density for the
    // scale; empty for a missing or broken bitmap.
    static DragImage FromBitmap(const BBitmap* image, drawing_mode mode, BPoint offset,
        int32 scale = 1);
    // The image enlarged or reduced by nearest neighbour to another scale.
    static DragImage Rescaled(const DragImage& image, int32 scale);

private:
    static void ClearTransparentColor(const BBitmap& image, DragImage& drag);
};
