// The view's place: its frame in its parent and in the canvas, the area it
// may draw in, its coordinates, what it marks for redrawing, and the update
// pass that draws the tree.

#include "View.h"

#include <algorithm>

#include "Canvas.h"
#include "Painter.h"
#include "ResizingEdges.h"
#include "ViewBackground.h"
#include "Window.h"

// #pragma mark - Geometry

BRect BView::Bounds() const
{
    return BRect(0, 0, fFrame.Width(), fFrame.Height());
}

// Adds up the frame origins from this view through its ancestors and stops at the root, whose
// coordinates are the canvas's. A view at (5, 5) in a parent at (10, 20) under the root gives (15,
// 25).
BPoint BView::OffsetInCanvas() const
{
    BPoint offset;
    for (const BView* view = this; view != nullptr && !view->fIsRoot; view = view->fParent)
        offset += view->fFrame.LeftTop();
    return offset;
}

BRect BView::FrameInCanvas() const
{
    return Bounds().OffsetByCopy(OffsetInCanvas());
}

// Works by recursion: a view's area is its frame cut by its parent's area, so a hidden ancestor
// leaves it empty. The result is kept until the canvas's generation changes. The reference
// returned is to that kept region, which a later call may overwrite.
const BRegion& BView::Area() const
{
    // Generation 0 means there is no canvas to compare with, so the area is then worked out anew
    // on each call.
    uint64 generation = fCanvas != nullptr ? fCanvas->Generation() : 0;
    if (generation != 0 && generation == fAreaGeneration)
        return fArea;
    BRegion area;
    if (fCanvas != nullptr && !fHidden) {
        if (fIsRoot) {
            area.Set(Bounds());
        } else if (fParent != nullptr) {
            area = fParent->Area();
            area.IntersectWith(FrameInCanvas());
        }
    }
    fArea = std::move(area);
    fAreaGeneration = generation;
    return fArea;
}

BRegion BView::ClipRegion() const
{
    BRegion clip = Area();
    // The frames of the children that aren't hidden are cut out, so that the view can't paint over
    // them unless it asked for that with B_DRAW_ON_CHILDREN.
    if ((fFlags & B_DRAW_ON_CHILDREN) == 0 && !clip.IsEmpty()) {
        for (const std::unique_ptr<BView>& child : fChildren)
            if (!child->fHidden)
                clip.Exclude(child->FrameInCanvas());
    }
    return clip;
}

BRegion BView::DrawingClip() const
{
    BRegion clip = ClipRegion();
    // DrawTree() points this at its own clip while a draw hook runs, which keeps the hook's
    // drawing inside the dirty region.
    if (fUpdateClip != nullptr)
        clip.IntersectWith(*fUpdateClip);
    if (fState.hasClip) {
        BRegion user = fState.clip;
        // The state's clip is in the view's coordinates, while the other regions are in the
        // canvas's.
        user.OffsetBy(OffsetInCanvas());
        clip.IntersectWith(user);
    }
    return clip;
}

BView* BView::ViewAt(BPoint where)
{
    // Children are drawn first to last, so the last one lies on top and is tried first. The point
    // is passed on in the child's coordinates: (12, 8) over a child at (10, 5) becomes (2, 3).
    for (auto it = fChildren.rbegin(); it != fChildren.rend(); ++it) {
        BView* child = it->get();
        if (!child->fHidden && child->fFrame.Contains(where))
            return child->ViewAt(where - child->fFrame.LeftTop());
    }
    return this;
}

void BView::InvalidateArea()
{
    if (fCanvas != nullptr)
        fCanvas->Invalidate(Area());
}

void BView::MoveTo(BPoint where)
{
    if (where == fFrame.LeftTop())
        return;
    // The old place is marked before the frame changes and the new one after, since Area() knows
    // only the current frame.
    InvalidateArea();
    fFrame.OffsetTo(where);
    MarkGeometryChanged();
    InvalidateArea();
    if ((fFlags & B_FRAME_EVENTS) != 0 && fCanvas != nullptr)
        FrameMoved(where);
}

void BView::MoveBy(float dx, float dy)
{
    MoveTo(fFrame.LeftTop() + BPoint(dx, dy));
}

void BView::ResizeTo(float width, float height)
{
    float dx = width - fFrame.Width();
    float dy = height - fFrame.Height();
    if (dx == 0 && dy == 0)
        return;
    InvalidateArea();
    fFrame.right = fFrame.left + width;
    fFrame.bottom = fFrame.top + height;
    MarkGeometryChanged();
    // Goes by index because a child's frame hooks run in here and may change the list, which would
    // break an iterator.
    for (size_t i = 0; i < fChildren.size(); i++)
        fChildren[i]->ParentResized(dx, dy);
    InvalidateArea();
    if ((fFlags & B_FRAME_EVENTS) != 0 && fCanvas != nullptr)
        FrameResized(width, height);
}

void BView::ResizeBy(float dx, float dy)
{
    ResizeTo(fFrame.Width() + dx, fFrame.Height() + dy);
}

void BView::ParentResized(float dx, float dy)
{
    using namespace resizing_edges;
    // All four edges come from the old frame, before MoveTo() changes it. If only the right edge
    // shifts, by 10, the view stays in place and grows by 10.
    float left = fFrame.left + Shift(fResizingMode, kLeft, dx);
    float right = fFrame.right + Shift(fResizingMode, kRight, dx);
    float top = fFrame.top + Shift(fResizingMode, kTop, dy);
    float bottom = fFrame.bottom + Shift(fResizingMode, kBottom, dy);
    MoveTo(BPoint(left, top));
    // A parent that shrinks far enough could push the right edge past the left; the size then
    // stops at 0.
    ResizeTo(std::max(0.0f, right - left), std::max(0.0f, bottom - top));
}

void BView::SetFlags(uint32 flags)
{
    if (flags == fFlags)
        return;
    fFlags = flags;
    MarkGeometryChanged();
    Invalidate();
}

void BView::Hide()
{
    if (fHidden)
        return;
    // Has to come before fHidden is set: a hidden view's area is empty, so nothing would be
    // marked. Show() clears the flag first for the same reason.
    InvalidateArea();
    fHidden = true;
    MarkGeometryChanged();
}

void BView::Show()
{
    if (!fHidden)
        return;
    fHidden = false;
    MarkGeometryChanged();
    InvalidateArea();
}

bool BView::IsHidden() const
{
    // One hidden ancestor is enough, even if this view's own flag is clear. Whether the window is
    // shown plays no part.
    for (const BView* view = this; view != nullptr; view = view->fParent)
        if (view->fHidden)
            return true;
    return false;
}

// #pragma mark - Coordinates

void BView::ConvertToScreen(BPoint* point) const
{
    *point = ConvertToScreen(*point);
}

BPoint BView::ConvertToScreen(BPoint point) const
{
    // Without a window the result stays in the coordinates of the topmost view's parent or of the
    // root.
    BPoint result = point + OffsetInCanvas();
    if (BWindow* window = Window())
        result += window->Frame().LeftTop();
    return result;
}

void BView::ConvertToScreen(BRect* rect) const
{
    *rect = ConvertToScreen(*rect);
}

BRect BView::ConvertToScreen(BRect rect) const
{
    return rect.OffsetByCopy(ConvertToScreen(BPoint(0, 0)));
}

void BView::ConvertFromScreen(BPoint* point) const
{
    *point = ConvertFromScreen(*point);
}

BPoint BView::ConvertFromScreen(BPoint point) const
{
    return point - ConvertToScreen(BPoint(0, 0));
}

void BView::ConvertFromScreen(BRect* rect) const
{
    *rect = ConvertFromScreen(*rect);
}

BRect BView::ConvertFromScreen(BRect rect) const
{
    return rect.OffsetByCopy(-ConvertToScreen(BPoint(0, 0)));
}

void BView::ConvertToParent(BPoint* point) const
{
    *point = ConvertToParent(*point);
}

BPoint BView::ConvertToParent(BPoint point) const
{
    return point + fFrame.LeftTop();
}

void BView::ConvertToParent(BRect* rect) const
{
    *rect = ConvertToParent(*rect);
}

BRect BView::ConvertToParent(BRect rect) const
{
    return rect.OffsetByCopy(fFrame.LeftTop());
}

void BView::ConvertFromParent(BPoint* point) const
{
    *point = ConvertFromParent(*point);
}

BPoint BView::ConvertFromParent(BPoint point) const
{
    return point - fFrame.LeftTop();
}

void BView::ConvertFromParent(BRect* rect) const
{
    *rect = ConvertFromParent(*rect);
}

BRect BView::ConvertFromParent(BRect rect) const
{
    return rect.OffsetByCopy(-fFrame.LeftTop());
}

// #pragma mark - Updating

void BView::Invalidate()
{
    Invalidate(Bounds());
}

void BView::Invalidate(BRect rect)
{
    if (fCanvas == nullptr)
        return;
    BRegion region(rect.OffsetByCopy(OffsetInCanvas()));
    // Cutting by the area means that a hidden view, or a part scrolled or clipped out of sight,
    // marks nothing.
    region.IntersectWith(Area());
    fCanvas->Invalidate(region);
}

void BView::Invalidate(const BRegion* region)
{
    if (fCanvas == nullptr || region == nullptr)
        return;
    BRegion inCanvas = *region;
    inCanvas.OffsetBy(OffsetInCanvas());
    inCanvas.IntersectWith(Area());
    fCanvas->Invalidate(inCanvas);
}

void BView::Flush() const
{
    if (BWindow* window = Window())
        window->Flush();
}

void BView::Sync() const
{
    if (BWindow* window = Window())
        window->Sync();
}

void BView::DrawTree(const BRegion& dirty)
{
    if (fHidden)
        return;
    // The children's areas lie inside this one, so a miss here skips the whole subtree. Only the
    // bounds of the dirty region are tested; the exact cut follows below.
    const BRegion& area = Area();
    if (area.IsEmpty() || !area.Intersects(dirty.Frame()))
        return;
    BRegion clip = ClipRegion();
    clip.IntersectWith(dirty);
    BPoint offset = OffsetInCanvas();
    if (!clip.IsEmpty()) {
        if (Painter* painter = fCanvas->GetPainter())
            DrawBackground(*painter, clip);
        if ((fFlags & B_WILL_DRAW) != 0) {
            // Points at a local region, so it must be cleared again before that region goes away.
            fUpdateClip = &clip;
            // The hook gets the bounds of the clip in its own coordinates: with an offset of (15,
            // 25), a clip from (15, 25) to (30, 40) becomes (0, 0) to (15, 15).
            Draw(clip.Frame().OffsetByCopy(-offset));
            fUpdateClip = nullptr;
        }
    }
    for (size_t i = 0; i < fChildren.size(); i++)
        fChildren[i]->DrawTree(dirty);
    // The canvas is checked again because the hooks run above may have taken this view out of its
    // window.
    if ((fFlags & (B_DRAW_ON_CHILDREN | B_WILL_DRAW)) == (B_DRAW_ON_CHILDREN | B_WILL_DRAW)
        && fCanvas != nullptr) {
        BRegion all = Area();
        all.IntersectWith(dirty);
        if (!all.IsEmpty()) {
            fUpdateClip = &all;
            DrawAfterChildren(all.Frame().OffsetByCopy(-offset));
            fUpdateClip = nullptr;
        }
    }
}

void BView::DrawBackground(Painter& painter, const BRegion& clip)
{
    // The settings below replace those of the view recorded here, so the painter must no longer
    // count as set up for it.
    fCanvas->painterView = nullptr;
    painter.SetClipping(&clip);
    painter.SetOrigin(OffsetInCanvas());
    painter.SetDrawingMode(B_OP_COPY);
    if (fViewColor != B_TRANSPARENT_COLOR) {
        painter.SetHighColor(fViewColor);
        painter.FillRect(Bounds());
    }
    if (fViewBitmap != nullptr)
        fViewBitmap->Draw(painter, Bounds(), clip.Frame().OffsetByCopy(-OffsetInCanvas()));
}
