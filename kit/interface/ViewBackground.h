#pragma once
// The bitmap a view shows under its drawing (SetViewBitmap): a copy of the
// caller's bitmap, the part of it to show, where, and how it follows the
// view's size and tiles.

#include <memory>

#include "Rect.h"
#include "SupportDefs.h"

class BBitmap;
class Painter;

class ViewBackground {
public:
    // Null when the bitmap cannot be drawn. viewBounds: the view's bounds
    // now, from which the anchors count later resizes.
    static std::unique_ptr<ViewBackground> Make(const BBitmap& bitmap, BRect source,
        BRect destination, uint32 followFlags, uint32 options, BRect viewBounds);
    ~ViewBackground();

    // Draws the tiles that meet `area` for a view whose bounds are `bounds`
    // now (both in view coordinates).
    void Draw(Painter& painter, BRect bounds, BRect area) const;

private:
    ViewBackground() = default;

    std::unique_ptr<BBitmap> fBitmap;
    BRect fSource;
    BRect fDestination;
    uint32 fFollow = 0;
    uint32 fOptions = 0;
    BRect fBoundsWhenSet;
};
