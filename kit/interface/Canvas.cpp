/*
 * Ties a view tree to its pixels and painter, and runs a window's redraw cycle. Invalidate gathers
 * regions and schedules an update, Update draws them through the root, and TakeDrawn hands over
 * and empties what was drawn.
 */
#include "Canvas.h"

#include "Bitmap.h"
#include "View.h"
#include "Window.h"

Canvas::Canvas(BWindow* window, BRect bounds)
    : fWindow(window)
{
    MakeRoot(bounds, make_color(255, 255, 255));
}

Canvas::Canvas(BBitmap* bitmap, BRect bounds)
    : fBitmap(bitmap)
{
    MakeRoot(bounds, B_TRANSPARENT_COLOR);
}

Canvas::~Canvas()
{
    // The tree goes before the painter it may still refer to.
    fRoot.reset();
}

void Canvas::MakeRoot(BRect bounds, rgb_color viewColor)
{
    fRoot = std::make_unique<BView>(bounds.OffsetToCopy(0, 0), "", B_FOLLOW_ALL, B_WILL_DRAW);
    fRoot->fIsRoot = true;
    fRoot->fViewColor = viewColor;
    fRoot->fCanvas = this;
}

void Canvas::SetTarget(PixelTarget target)
{
    fTarget = target;
    // A new painter holds no view's state, so the remembered view is forgotten.
    painterView = nullptr;
    if (target.bits == nullptr || (target.space != B_RGB32 && target.space != B_RGBA32))
        fPainter.reset();
    else
        fPainter = std::make_unique<Painter>(target);
}

void Canvas::Invalidate(const BRegion& region)
{
    // A bitmap's canvas has no window and ignores this.
    if (fWindow == nullptr || region.IsEmpty())
        return;
    fInvalid.Include(region);
    fWindow->ScheduleUpdate();
}

void Canvas::Update()
{
    if (fInvalid.IsEmpty() || fInUpdate)
        return;
    // Taken out before drawing, so what views invalidate meanwhile is kept for the next update.
    BRegion dirty = std::move(fInvalid);
    fInvalid.MakeEmpty();
    fInUpdate = true;
    fRoot->DrawTree(dirty);
    fInUpdate = false;
    AddDrawn(dirty);
}

void Canvas::AddDrawn(const BRegion& region)
{
    if (fWindow != nullptr)
        fDrawn.Include(region);
}

BRegion Canvas::TakeDrawn()
{
    BRegion drawn = std::move(fDrawn);
    fDrawn.MakeEmpty();
    return drawn;
}
