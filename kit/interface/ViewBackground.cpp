/*
 * Keeps a copy of a bitmap in a form that can be drawn directly and paints it, once or tiled. Make
 * stores the placement together with the view's bounds at that moment. Draw compares those with
 * the bounds it is given, so a resize needs no call here.
 */
#include "ViewBackground.h"

#include <cmath>

#include "Bitmap.h"
#include "Painter.h"
#include "ResizingEdges.h"
#include "View.h"

std::unique_ptr<ViewBackground> ViewBackground::Make(const BBitmap& bitmap, BRect source,
    BRect destination, uint32 followFlags, uint32 options, BRect viewBounds)
{
    if (!bitmap.IsValid())
        return nullptr;
    std::unique_ptr<ViewBackground> background(new ViewBackground);
    // Kept in a space the Painter draws without converting, as it is drawn
    // on every update.
    if (bitmap.ColorSpace() == B_RGB32 || bitmap.ColorSpace() == B_RGBA32) {
        background->fBitmap = std::make_unique<BBitmap>(&bitmap);
    } else {
        background->fBitmap = std::make_unique<BBitmap>(bitmap.Bounds(), B_RGBA32);
        background->fBitmap->ImportBits(&bitmap);
    }
    if (!background->fBitmap->IsValid())
        return nullptr;
    background->fSource = source;
    background->fDestination = destination;
    background->fFollow = followFlags;
    background->fOptions = options;
    background->fBoundsWhenSet = viewBounds;
    return background;
}

// Defined here because deleting the bitmap through unique_ptr needs the full BBitmap type, which
// the header only declares.
ViewBackground::~ViewBackground() = default;

void ViewBackground::Draw(Painter& painter, BRect bounds, BRect area) const
{
    using namespace resizing_edges;
    BRect dst = fDestination;
    // The offset moves both edges together, so a resize shifts the image but does not stretch it.
    dst.OffsetBy(Shift(fFollow, kLeft, bounds.right - fBoundsWhenSet.right),
        Shift(fFollow, kTop, bounds.bottom - fBoundsWhenSet.bottom));
    float tileWidth = dst.Width() + 1;
    float tileHeight = dst.Height() + 1;
    // A step of zero or less would keep the tiling loops from ending.
    if (tileWidth < 1 || tileHeight < 1)
        return;
    bool tileX = (fOptions & B_TILE_BITMAP_X) != 0;
    bool tileY = (fOptions & B_TILE_BITMAP_Y) != 0;
    float startX = dst.left;
    float startY = dst.top;
    // Moves by whole tiles to the one covering the area's left edge: with dst.left 0, width 10 and
    // area.left 25, ceil(-2.5) is -2 and startX becomes 20.
    if (tileX)
        startX -= std::ceil((dst.left - area.left) / tileWidth) * tileWidth;
    if (tileY)
        startY -= std::ceil((dst.top - area.top) / tileHeight) * tileHeight;
    const BBitmap& bitmap = *fBitmap;
    const BBitmap& pixels = *bitmap.BestDensity(painter.Target().scale);
    // Pixels per bitmap unit: a 128 pixel version of a 64 pixel wide bitmap gives 2.
    int32 density = (pixels.Bounds().IntegerWidth() + 1) / (bitmap.Bounds().IntegerWidth() + 1);
    for (float y = startY; y <= area.bottom; y += tileHeight) {
        for (float x = startX; x <= area.right; x += tileWidth) {
            painter.DrawBitmap(static_cast<const uint8*>(pixels.Bits()), pixels.BytesPerRow(),
                pixels.ColorSpace(), bitmap.Bounds(), fSource,
                BRect(x, y, x + tileWidth - 1, y + tileHeight - 1), density);
            if (!tileX)
                break;
        }
        if (!tileY)
            break;
    }
}
