#include "View.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Bitmap.h"
#include "Canvas.h"
#include "DisplayServer.h"
#include "Painter.h"
#include "Picture.h"
#include "PixelFormats.h"
#include "Window.h"

struct BView::ViewBitmap {
    std::unique_ptr<BBitmap> bitmap;
    BRect source;
    BRect destination;
    uint32 follow = B_FOLLOW_TOP | B_FOLLOW_LEFT;
    uint32 options = B_TILE_BITMAP;
    BRect boundsWhenSet;
};

namespace {

// The anchor (1 near, 2 far, 3 centre) an edge follows in a resizing mode.
uint32 EdgeAnchor(uint32 mode, int shift)
{
    uint32 anchor = (mode >> shift) & 0xf;
    return anchor == 0 ? 1 : anchor;
}

float EdgeShift(uint32 anchor, float delta)
{
    switch (anchor) {
        case 2:
            return delta;
        case 3:
            return delta / 2;
        default:
            return 0;
    }
}

bool IsTransparent(rgb_color color)
{
    return color == B_TRANSPARENT_COLOR;
}

}   // namespace

// #pragma mark - Construction

BView::BView(BRect frame, const char* name, uint32 resizingMode, uint32 flags)
    : BHandler(name),
      fFrame(frame),
      fResizingMode(resizingMode),
      fFlags(flags)
{
    fState.font = *be_plain_font;
}

BView::~BView()
{
    if (fParent != nullptr) {
        // Deleted while still in the tree: take ourselves out without the
        // parent deleting us a second time. (The hooks of a subclass cannot
        // run any more; RemoveChild() first calls them.)
        auto& siblings = fParent->fChildren;
        auto found = std::find_if(siblings.begin(), siblings.end(),
            [this](const std::unique_ptr<BView>& child) { return child.get() == this; });
        if (found != siblings.end()) {
            found->release();
            siblings.erase(found);
        }
        fParent->MarkGeometryChanged();
        fParent = nullptr;
    }
    while (!fChildren.empty()) {
        std::unique_ptr<BView> child = std::move(fChildren.back());
        fChildren.pop_back();
        child->fParent = nullptr;
    }
    if (fCanvas != nullptr && !fIsRoot)
        Unattach();
}

// #pragma mark - Hooks

void BView::AttachedToWindow() {}
void BView::AllAttached() {}
void BView::DetachedFromWindow() {}
void BView::AllDetached() {}
void BView::Draw(BRect) {}
void BView::DrawAfterChildren(BRect) {}
void BView::MouseDown(BPoint) {}
void BView::MouseUp(BPoint) {}
void BView::MouseMoved(BPoint, uint32, const BMessage*) {}
void BView::FrameMoved(BPoint) {}
void BView::FrameResized(float, float) {}
void BView::WindowActivated(bool) {}

void BView::KeyDown(const char*, int32)
{
    if (BWindow* window = Window())
        if (BMessage* message = window->CurrentMessage())
            window->MessageReceived(message);
}

void BView::KeyUp(const char*, int32)
{
    if (BWindow* window = Window())
        if (BMessage* message = window->CurrentMessage())
            window->MessageReceived(message);
}

void BView::MakeFocus(bool focus)
{
    BWindow* window = Window();
    if (window == nullptr)
        return;
    if (focus)
        window->SetFocus(this);
    else if (window->fFocus == this)
        window->SetFocus(nullptr);
}

void BView::MessageReceived(BMessage* message)
{
    BHandler::MessageReceived(message);
}

// #pragma mark - The tree

void BView::AddChild(BView* child, BView* before)
{
    if (child == nullptr || child == this || child->fParent != nullptr || child->fIsRoot)
        return;
    auto position = fChildren.end();
    if (before != nullptr) {
        position = std::find_if(fChildren.begin(), fChildren.end(),
            [before](const std::unique_ptr<BView>& c) { return c.get() == before; });
    }
    fChildren.insert(position, std::unique_ptr<BView>(child));
    child->fParent = this;
    BHandler* next = this;
    if (fIsRoot)
        next = fCanvas != nullptr ? fCanvas->Window() : nullptr;
    child->SetNextHandler(next);
    if (fCanvas != nullptr) {
        fCanvas->GeometryChanged();
        child->Attach(fCanvas);
        child->CallAllAttached();
        child->Invalidate();
    }
}

bool BView::RemoveChild(BView* child)
{
    auto found = std::find_if(fChildren.begin(), fChildren.end(),
        [child](const std::unique_ptr<BView>& c) { return c.get() == child; });
    if (child == nullptr || found == fChildren.end())
        return false;
    if (child->fCanvas != nullptr) {
        child->InvalidateArea();
        child->CallDetachedHooks();
        child->Unattach();
        if (fCanvas != nullptr)
            fCanvas->GeometryChanged();
    }
    found->release();
    fChildren.erase(found);
    child->fParent = nullptr;
    child->SetNextHandler(nullptr);
    return true;
}

bool BView::RemoveSelf()
{
    return fParent != nullptr && fParent->RemoveChild(this);
}

int32 BView::CountChildren() const
{
    return static_cast<int32>(fChildren.size());
}

BView* BView::ChildAt(int32 index) const
{
    if (index < 0 || index >= CountChildren())
        return nullptr;
    return fChildren[index].get();
}

BView* BView::NextSibling() const
{
    if (fParent == nullptr)
        return nullptr;
    const auto& siblings = fParent->fChildren;
    for (size_t i = 0; i + 1 < siblings.size(); i++)
        if (siblings[i].get() == this)
            return siblings[i + 1].get();
    return nullptr;
}

BView* BView::PreviousSibling() const
{
    if (fParent == nullptr)
        return nullptr;
    const auto& siblings = fParent->fChildren;
    for (size_t i = 1; i < siblings.size(); i++)
        if (siblings[i].get() == this)
            return siblings[i - 1].get();
    return nullptr;
}

BView* BView::Parent() const
{
    return fParent != nullptr && !fParent->fIsRoot ? fParent : nullptr;
}

BWindow* BView::Window() const
{
    return fCanvas != nullptr ? fCanvas->Window() : nullptr;
}

BView* BView::FindView(const char* name) const
{
    if (name == nullptr)
        return nullptr;
    if (!fIsRoot && Name() != nullptr && strcmp(Name(), name) == 0)
        return const_cast<BView*>(this);
    for (const std::unique_ptr<BView>& child : fChildren)
        if (BView* found = child->FindView(name))
            return found;
    return nullptr;
}

bool BView::IsInSubtree(const BView* view) const
{
    if (view == this)
        return true;
    for (const std::unique_ptr<BView>& child : fChildren)
        if (child->IsInSubtree(view))
            return true;
    return false;
}

// #pragma mark - Attaching

void BView::Attach(Canvas* canvas)
{
    fCanvas = canvas;
    fAllAttachedPending = true;
    canvas->GeometryChanged();
    if (BWindow* window = canvas->Window()) {
        window->AddHandler(this);
        if (((fEventMask | fMouseMask) & B_POINTER_EVENTS) != 0)
            window->PointerInterestChanged();
    }
    AttachedToWindow();
    // Children added by AttachedToWindow are attached already.
    for (size_t i = 0; i < fChildren.size(); i++)
        if (fChildren[i]->fCanvas == nullptr)
            fChildren[i]->Attach(canvas);
}

void BView::CallAllAttached()
{
    for (size_t i = 0; i < fChildren.size(); i++)
        fChildren[i]->CallAllAttached();
    if (fAllAttachedPending) {
        fAllAttachedPending = false;
        AllAttached();
    }
}

void BView::CallDetachedHooks()
{
    DetachedFromWindow();
    for (size_t i = 0; i < fChildren.size(); i++)
        fChildren[i]->CallDetachedHooks();
    AllDetached();
}

void BView::Unattach()
{
    for (std::unique_ptr<BView>& child : fChildren)
        child->Unattach();
    if (fCanvas == nullptr)
        return;
    if (BWindow* window = fCanvas->Window()) {
        window->ViewDetached(this);
        window->RemoveHandler(this);
    }
    if (fCanvas->painterView == this)
        fCanvas->painterView = nullptr;
    fCanvas->GeometryChanged();
    fCanvas = nullptr;
    fMouseMask = 0;
    fMouseOptions = 0;
    fMouseInside = false;
}

void BView::MarkGeometryChanged()
{
    if (fCanvas != nullptr)
        fCanvas->GeometryChanged();
}

// #pragma mark - Geometry

BRect BView::Bounds() const
{
    return BRect(0, 0, fFrame.Width(), fFrame.Height());
}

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

const BRegion& BView::Area() const
{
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
    if (fUpdateClip != nullptr)
        clip.IntersectWith(*fUpdateClip);
    if (fState.hasClip) {
        BRegion user = fState.clip;
        user.OffsetBy(OffsetInCanvas());
        clip.IntersectWith(user);
    }
    return clip;
}

BView* BView::ViewAt(BPoint where)
{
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
    float left = fFrame.left + EdgeShift(EdgeAnchor(fResizingMode, 0), dx);
    float right = fFrame.right + EdgeShift(EdgeAnchor(fResizingMode, 4), dx);
    float top = fFrame.top + EdgeShift(EdgeAnchor(fResizingMode, 8), dy);
    float bottom = fFrame.bottom + EdgeShift(EdgeAnchor(fResizingMode, 12), dy);
    MoveTo(BPoint(left, top));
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
            fUpdateClip = &clip;
            Draw(clip.Frame().OffsetByCopy(-offset));
            fUpdateClip = nullptr;
        }
    }
    for (size_t i = 0; i < fChildren.size(); i++)
        fChildren[i]->DrawTree(dirty);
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
    fCanvas->painterView = nullptr;
    painter.SetClipping(&clip);
    painter.SetOrigin(OffsetInCanvas());
    painter.SetDrawingMode(B_OP_COPY);
    if (!IsTransparent(fViewColor)) {
        painter.SetHighColor(fViewColor);
        painter.FillRect(Bounds());
    }
    if (fViewBitmap == nullptr || !fViewBitmap->bitmap->IsValid())
        return;
    const BBitmap& bitmap = *fViewBitmap->bitmap;
    BRect bounds = Bounds();
    BRect dst = fViewBitmap->destination;
    BRect then = fViewBitmap->boundsWhenSet;
    dst.OffsetBy(EdgeShift(EdgeAnchor(fViewBitmap->follow, 0), bounds.right - then.right),
        EdgeShift(EdgeAnchor(fViewBitmap->follow, 8), bounds.bottom - then.bottom));
    float tileWidth = dst.Width() + 1;
    float tileHeight = dst.Height() + 1;
    if (tileWidth < 1 || tileHeight < 1)
        return;
    BRect area = clip.Frame().OffsetByCopy(-OffsetInCanvas());
    float startX = dst.left;
    float startY = dst.top;
    if ((fViewBitmap->options & B_TILE_BITMAP_X) != 0)
        startX -= std::ceil((dst.left - area.left) / tileWidth) * tileWidth;
    if ((fViewBitmap->options & B_TILE_BITMAP_Y) != 0)
        startY -= std::ceil((dst.top - area.top) / tileHeight) * tileHeight;
    for (float y = startY; y <= area.bottom; y += tileHeight) {
        for (float x = startX; x <= area.right; x += tileWidth) {
            painter.DrawBitmap(static_cast<const uint8*>(bitmap.Bits()), bitmap.BytesPerRow(),
                bitmap.ColorSpace(), bitmap.Bounds(), fViewBitmap->source,
                BRect(x, y, x + tileWidth - 1, y + tileHeight - 1));
            if ((fViewBitmap->options & B_TILE_BITMAP_X) == 0)
                break;
        }
        if ((fViewBitmap->options & B_TILE_BITMAP_Y) == 0)
            break;
    }
}

// #pragma mark - Background

void BView::SetViewColor(rgb_color color)
{
    if (color == fViewColor)
        return;
    fViewColor = color;
    Invalidate();
}

void BView::SetViewBitmap(const BBitmap* bitmap, uint32 followFlags, uint32 options)
{
    if (bitmap == nullptr) {
        ClearViewBitmap();
        return;
    }
    BRect bounds = bitmap->Bounds();
    SetViewBitmap(bitmap, bounds, bounds.OffsetToCopy(0, 0), followFlags, options);
}

void BView::SetViewBitmap(const BBitmap* bitmap, BRect srcRect, BRect dstRect, uint32 followFlags,
    uint32 options)
{
    if (bitmap == nullptr || !bitmap->IsValid()) {
        ClearViewBitmap();
        return;
    }
    auto viewBitmap = std::make_unique<ViewBitmap>();
    // Kept in a space the Painter draws without converting, as it is drawn
    // on every update.
    if (bitmap->ColorSpace() == B_RGB32 || bitmap->ColorSpace() == B_RGBA32) {
        viewBitmap->bitmap = std::make_unique<BBitmap>(bitmap);
    } else {
        viewBitmap->bitmap = std::make_unique<BBitmap>(bitmap->Bounds(), B_RGBA32);
        viewBitmap->bitmap->ImportBits(bitmap);
    }
    viewBitmap->source = srcRect;
    viewBitmap->destination = dstRect;
    viewBitmap->follow = followFlags;
    viewBitmap->options = options;
    viewBitmap->boundsWhenSet = Bounds();
    fViewBitmap = std::move(viewBitmap);
    Invalidate();
}

void BView::ClearViewBitmap()
{
    if (fViewBitmap == nullptr)
        return;
    fViewBitmap.reset();
    Invalidate();
}

// #pragma mark - Drawing state

void BView::Record(std::function<void(BView*)> operation)
{
    fPicture->Append(std::move(operation));
}

void BView::SetHighColor(rgb_color color)
{
    fState.high = color;
    StateChanged();
    if (Recording())
        Record([color](BView* view) { view->SetHighColor(color); });
}

void BView::SetLowColor(rgb_color color)
{
    fState.low = color;
    StateChanged();
    if (Recording())
        Record([color](BView* view) { view->SetLowColor(color); });
}

void BView::SetDrawingMode(drawing_mode mode)
{
    fState.mode = mode;
    StateChanged();
    if (Recording())
        Record([mode](BView* view) { view->SetDrawingMode(mode); });
}

void BView::SetBlendingMode(source_alpha srcAlpha, alpha_function alphaFunc)
{
    fState.srcAlpha = srcAlpha;
    fState.alphaFunc = alphaFunc;
    StateChanged();
    if (Recording())
        Record([=](BView* view) { view->SetBlendingMode(srcAlpha, alphaFunc); });
}

void BView::GetBlendingMode(source_alpha* srcAlpha, alpha_function* alphaFunc) const
{
    if (srcAlpha != nullptr)
        *srcAlpha = fState.srcAlpha;
    if (alphaFunc != nullptr)
        *alphaFunc = fState.alphaFunc;
}

void BView::SetPenSize(float size)
{
    fState.penSize = size;
    StateChanged();
    if (Recording())
        Record([size](BView* view) { view->SetPenSize(size); });
}

void BView::MovePenTo(BPoint where)
{
    fState.pen = where;
    if (Recording())
        Record([where](BView* view) { view->MovePenTo(where); });
}

void BView::MovePenBy(float dx, float dy)
{
    MovePenTo(fState.pen + BPoint(dx, dy));
}

void BView::SetLineMode(cap_mode cap, join_mode join, float miterLimit)
{
    fState.cap = cap;
    fState.join = join;
    fState.miterLimit = miterLimit;
    StateChanged();
    if (Recording())
        Record([=](BView* view) { view->SetLineMode(cap, join, miterLimit); });
}

void BView::SetFont(const BFont* font, uint32 mask)
{
    if (font == nullptr)
        return;
    if (mask == B_FONT_ALL)
        fState.font = *font;
    else
        fState.font.CopyProperties(*font, mask);
    StateChanged();
    if (Recording()) {
        BFont copy = *font;
        Record([copy, mask](BView* view) { view->SetFont(&copy, mask); });
    }
}

void BView::GetFont(BFont* font) const
{
    if (font != nullptr)
        *font = fState.font;
}

void BView::SetFontSize(float size)
{
    BFont font = fState.font;
    font.SetSize(size);
    SetFont(&font, B_FONT_SIZE);
}

float BView::StringWidth(const char* text) const
{
    return text != nullptr ? fState.font.StringWidth(text) : 0;
}

float BView::StringWidth(const char* text, int32 length) const
{
    return text != nullptr ? fState.font.StringWidth(text, length) : 0;
}

void BView::GetFontHeight(font_height* height) const
{
    if (height != nullptr)
        fState.font.GetHeight(height);
}

void BView::SetOrigin(BPoint origin)
{
    fState.origin = origin;
    StateChanged();
    if (Recording())
        Record([origin](BView* view) { view->SetOrigin(origin); });
}

void BView::ConstrainClippingRegion(BRegion* region)
{
    if (region == nullptr) {
        fState.hasClip = false;
        fState.clip.MakeEmpty();
    } else {
        fState.hasClip = true;
        fState.clip = *region;
    }
    StateChanged();
}

void BView::GetClippingRegion(BRegion* region) const
{
    if (region == nullptr)
        return;
    *region = DrawingClip();
    region->OffsetBy(-OffsetInCanvas());
}

void BView::PushState()
{
    fStateStack.push_back(fState);
    if (Recording())
        Record([](BView* view) { view->PushState(); });
}

void BView::PopState()
{
    if (fStateStack.empty())
        return;
    fState = std::move(fStateStack.back());
    fStateStack.pop_back();
    StateChanged();
    if (Recording())
        Record([](BView* view) { view->PopState(); });
}

// #pragma mark - Drawing

Painter* BView::BeginDrawing()
{
    if (fCanvas == nullptr)
        return nullptr;
    Painter* painter = fCanvas->GetPainter();
    if (painter == nullptr)
        return nullptr;
    fDrawingClip = DrawingClip();
    if (fDrawingClip.IsEmpty())
        return nullptr;
    painter->SetClipping(&fDrawingClip);
    painter->SetOrigin(OffsetInCanvas() + fState.origin);
    if (fCanvas->painterView != this || fCanvas->painterSerial != fStateSerial) {
        painter->SetHighColor(fState.high);
        painter->SetLowColor(fState.low);
        painter->SetDrawingMode(fState.mode);
        painter->SetBlendingMode(fState.srcAlpha, fState.alphaFunc);
        painter->SetPenSize(fState.penSize);
        painter->SetLineMode(fState.cap, fState.join, fState.miterLimit);
        painter->SetFont(fState.font);
        fCanvas->painterView = this;
        fCanvas->painterSerial = fStateSerial;
    }
    return painter;
}

void BView::EndDrawing(BRect touched)
{
    // Only what the primitive can have touched is copied to the screen: a
    // small drawing in a large view costs a small copy.
    if (fUpdateClip != nullptr)
        return;
    float margin = std::ceil(fState.penSize / 2) + 1;
    touched.OffsetBy(OffsetInCanvas() + fState.origin);
    touched.InsetBy(-margin, -margin);
    BRegion drawn = fDrawingClip;
    drawn.IntersectWith(touched);
    fCanvas->AddDrawn(drawn);
}

BRect BView::BoundsOf(const std::vector<BPoint>& points)
{
    if (points.empty())
        return BRect();
    BRect bounds(points[0], points[0]);
    for (const BPoint& point : points)
        bounds = bounds | BRect(point, point);
    return bounds;
}

void BView::StrokeLine(BPoint to, pattern p)
{
    StrokeLine(fState.pen, to, p);
}

void BView::StrokeLine(BPoint from, BPoint to, pattern p)
{
    fState.pen = to;
    if (Recording()) {
        Record([=](BView* view) { view->StrokeLine(from, to, p); });
        return;
    }
    if (Painter* painter = BeginDrawing()) {
        painter->StrokeLine(from, to, p);
        EndDrawing(BRect(std::min(from.x, to.x), std::min(from.y, to.y), std::max(from.x, to.x),
            std::max(from.y, to.y)));
    }
}

void BView::StrokeRect(BRect rect, pattern p)
{
    if (Recording()) {
        Record([=](BView* view) { view->StrokeRect(rect, p); });
        return;
    }
    if (Painter* painter = BeginDrawing()) {
        painter->StrokeRect(rect, p);
        EndDrawing(rect);
    }
}

void BView::FillRect(BRect rect, pattern p)
{
    if (Recording()) {
        Record([=](BView* view) { view->FillRect(rect, p); });
        return;
    }
    if (Painter* painter = BeginDrawing()) {
        painter->FillRect(rect, p);
        EndDrawing(rect);
    }
}

void BView::StrokeRoundRect(BRect rect, float xRadius, float yRadius, pattern p)
{
    if (Recording()) {
        Record([=](BView* view) { view->StrokeRoundRect(rect, xRadius, yRadius, p); });
        return;
    }
    if (Painter* painter = BeginDrawing()) {
        painter->StrokeRoundRect(rect, xRadius, yRadius, p);
        EndDrawing(rect);
    }
}

void BView::FillRoundRect(BRect rect, float xRadius, float yRadius, pattern p)
{
    if (Recording()) {
        Record([=](BView* view) { view->FillRoundRect(rect, xRadius, yRadius, p); });
        return;
    }
    if (Painter* painter = BeginDrawing()) {
        painter->FillRoundRect(rect, xRadius, yRadius, p);
        EndDrawing(rect);
    }
}

void BView::StrokeEllipse(BRect rect, pattern p)
{
    if (Recording()) {
        Record([=](BView* view) { view->StrokeEllipse(rect, p); });
        return;
    }
    if (Painter* painter = BeginDrawing()) {
        painter->StrokeEllipse(rect, p);
        EndDrawing(rect);
    }
}

void BView::StrokeEllipse(BPoint center, float xRadius, float yRadius, pattern p)
{
    StrokeEllipse(BRect(center.x - xRadius, center.y - yRadius, center.x + xRadius,
        center.y + yRadius), p);
}

void BView::FillEllipse(BRect rect, pattern p)
{
    if (Recording()) {
        Record([=](BView* view) { view->FillEllipse(rect, p); });
        return;
    }
    if (Painter* painter = BeginDrawing()) {
        painter->FillEllipse(rect, p);
        EndDrawing(rect);
    }
}

void BView::FillEllipse(BPoint center, float xRadius, float yRadius, pattern p)
{
    FillEllipse(BRect(center.x - xRadius, center.y - yRadius, center.x + xRadius,
        center.y + yRadius), p);
}

void BView::StrokeArc(BRect rect, float startAngle, float arcAngle, pattern p)
{
    if (Recording()) {
        Record([=](BView* view) { view->StrokeArc(rect, startAngle, arcAngle, p); });
        return;
    }
    if (Painter* painter = BeginDrawing()) {
        painter->StrokeArc(rect, startAngle, arcAngle, p);
        EndDrawing(rect);
    }
}

void BView::StrokeArc(BPoint center, float xRadius, float yRadius, float startAngle,
    float arcAngle, pattern p)
{
    StrokeArc(BRect(center.x - xRadius, center.y - yRadius, center.x + xRadius,
        center.y + yRadius), startAngle, arcAngle, p);
}

void BView::FillArc(BRect rect, float startAngle, float arcAngle, pattern p)
{
    if (Recording()) {
        Record([=](BView* view) { view->FillArc(rect, startAngle, arcAngle, p); });
        return;
    }
    if (Painter* painter = BeginDrawing()) {
        painter->FillArc(rect, startAngle, arcAngle, p);
        EndDrawing(rect);
    }
}

void BView::FillArc(BPoint center, float xRadius, float yRadius, float startAngle,
    float arcAngle, pattern p)
{
    FillArc(BRect(center.x - xRadius, center.y - yRadius, center.x + xRadius,
        center.y + yRadius), startAngle, arcAngle, p);
}

void BView::StrokeTriangle(BPoint a, BPoint b, BPoint c, pattern p)
{
    if (Recording()) {
        Record([=](BView* view) { view->StrokeTriangle(a, b, c, p); });
        return;
    }
    if (Painter* painter = BeginDrawing()) {
        painter->StrokeTriangle(a, b, c, p);
        EndDrawing(BoundsOf({a, b, c}));
    }
}

void BView::FillTriangle(BPoint a, BPoint b, BPoint c, pattern p)
{
    if (Recording()) {
        Record([=](BView* view) { view->FillTriangle(a, b, c, p); });
        return;
    }
    if (Painter* painter = BeginDrawing()) {
        painter->FillTriangle(a, b, c, p);
        EndDrawing(BoundsOf({a, b, c}));
    }
}

void BView::StrokePolygon(const BPoint* points, int32 count, bool closed, pattern p)
{
    if (points == nullptr || count <= 0)
        return;
    if (Recording()) {
        std::vector<BPoint> copy(points, points + count);
        Record([=](BView* view) { view->StrokePolygon(copy.data(), count, closed, p); });
        return;
    }
    if (Painter* painter = BeginDrawing()) {
        painter->StrokePolygon(points, count, closed, p);
        EndDrawing(BoundsOf(std::vector<BPoint>(points, points + count)));
    }
}

void BView::FillPolygon(const BPoint* points, int32 count, pattern p)
{
    if (points == nullptr || count <= 0)
        return;
    if (Recording()) {
        std::vector<BPoint> copy(points, points + count);
        Record([=](BView* view) { view->FillPolygon(copy.data(), count, p); });
        return;
    }
    if (Painter* painter = BeginDrawing()) {
        painter->FillPolygon(points, count, p);
        EndDrawing(BoundsOf(std::vector<BPoint>(points, points + count)));
    }
}

void BView::FillRegion(BRegion* region, pattern p)
{
    if (region == nullptr)
        return;
    if (Recording()) {
        BRegion copy = *region;
        Record([=](BView* view) mutable { view->FillRegion(&copy, p); });
        return;
    }
    if (Painter* painter = BeginDrawing()) {
        painter->FillRegion(*region, p);
        EndDrawing(region->Frame());
    }
}

void BView::InvertRect(BRect rect)
{
    if (Recording()) {
        Record([=](BView* view) { view->InvertRect(rect); });
        return;
    }
    if (Painter* painter = BeginDrawing()) {
        painter->InvertRect(rect);
        EndDrawing(rect);
    }
}

void BView::DrawBitmap(const BBitmap* bitmap)
{
    DrawBitmap(bitmap, fState.pen);
}

void BView::DrawBitmap(const BBitmap* bitmap, BPoint where)
{
    if (bitmap == nullptr || !bitmap->IsValid())
        return;
    BRect bounds = bitmap->Bounds();
    DrawBitmap(bitmap, bounds, bounds.OffsetToCopy(where));
}

void BView::DrawBitmap(const BBitmap* bitmap, BRect dstRect)
{
    if (bitmap == nullptr || !bitmap->IsValid())
        return;
    DrawBitmap(bitmap, bitmap->Bounds(), dstRect);
}

void BView::DrawBitmap(const BBitmap* bitmap, BRect srcRect, BRect dstRect)
{
    if (bitmap == nullptr || !bitmap->IsValid())
        return;
    if (Recording()) {
        std::shared_ptr<const BBitmap> copy = std::make_shared<BBitmap>(bitmap);
        Record([=](BView* view) { view->DrawBitmap(copy.get(), srcRect, dstRect); });
        return;
    }
    if (Painter* painter = BeginDrawing()) {
        painter->DrawBitmap(static_cast<const uint8*>(bitmap->Bits()), bitmap->BytesPerRow(),
            bitmap->ColorSpace(), bitmap->Bounds(), srcRect, dstRect);
        EndDrawing(dstRect);
    }
}

void BView::DrawString(const char* text, escapement_delta* delta)
{
    DrawString(text, -1, fState.pen, delta);
}

void BView::DrawString(const char* text, BPoint where, escapement_delta* delta)
{
    DrawString(text, -1, where, delta);
}

void BView::DrawString(const char* text, int32 length, escapement_delta* delta)
{
    DrawString(text, length, fState.pen, delta);
}

void BView::DrawString(const char* text, int32 length, BPoint where, escapement_delta* delta)
{
    if (text == nullptr)
        return;
    size_t bytes = length < 0 ? strlen(text) : strnlen(text, static_cast<size_t>(length));
    std::string copy(text, bytes);
    fState.pen = where + BPoint(fState.font.StringWidth(copy.c_str()), 0);
    if (Recording()) {
        bool hasDelta = delta != nullptr;
        escapement_delta extra = hasDelta ? *delta : escapement_delta{0, 0};
        Record([=](BView* view) mutable {
            view->DrawString(copy.c_str(), -1, where, hasDelta ? &extra : nullptr);
        });
        return;
    }
    if (Painter* painter = BeginDrawing()) {
        fState.pen = painter->DrawString(copy.c_str(), -1, where, delta);
        font_height height;
        fState.font.GetHeight(&height);
        EndDrawing(BRect(where.x - 2, where.y - height.ascent - 2, fState.pen.x + 2,
            where.y + height.descent + 2));
    }
}

void BView::CopyBits(BRect src, BRect dst)
{
    if (Recording()) {
        Record([=](BView* view) { view->CopyBits(src, dst); });
        return;
    }
    if (Painter* painter = BeginDrawing()) {
        painter->CopyBits(src, dst);
        EndDrawing(dst);
    }
}

// #pragma mark - Pictures

void BView::BeginPicture(BPicture* picture)
{
    if (picture == nullptr)
        return;
    picture->Clear();
    fPicture = picture;
    State state = fState;
    Record([state](BView* view) {
        view->SetFont(&state.font);
        view->SetHighColor(state.high);
        view->SetLowColor(state.low);
        view->SetDrawingMode(state.mode);
        view->SetBlendingMode(state.srcAlpha, state.alphaFunc);
        view->SetPenSize(state.penSize);
        view->SetLineMode(state.cap, state.join, state.miterLimit);
        view->MovePenTo(state.pen);
    });
}

BPicture* BView::EndPicture()
{
    BPicture* picture = fPicture;
    fPicture = nullptr;
    return picture;
}

void BView::DrawPicture(const BPicture* picture)
{
    DrawPicture(picture, fState.pen);
}

void BView::DrawPicture(const BPicture* picture, BPoint where)
{
    if (picture == nullptr)
        return;
    if (Recording()) {
        BPicture copy = *picture;
        Record([copy, where](BView* view) { view->DrawPicture(&copy, where); });
        return;
    }
    PushState();
    BPoint origin = fState.origin;
    SetOrigin(origin + where);
    picture->Play(this);
    PopState();
}

// #pragma mark - Input

void BView::GetMouse(BPoint* location, uint32* buttons, bool checkMessageQueue)
{
    BWindow* window = Window();
    BPoint where;
    uint32 held;
    if (window != nullptr && checkMessageQueue && window->fPointer.valid) {
        where = window->fPointer.where - OffsetInCanvas();
        held = window->fPointer.buttons;
    } else {
        DisplayServer& server = DisplayServer::Get();
        where = ConvertFromScreen(server.PointerPosition());
        held = server.PointerButtons();
    }
    if (location != nullptr)
        *location = where;
    if (buttons != nullptr)
        *buttons = held;
}

status_t BView::SetEventMask(uint32 mask, uint32 options)
{
    fEventMask = mask;
    fEventOptions = options;
    if (BWindow* window = Window())
        window->PointerInterestChanged();
    return B_OK;
}

status_t BView::SetMouseEventMask(uint32 mask, uint32 options)
{
    BWindow* window = Window();
    if (window == nullptr)
        return B_ERROR;
    uint32 held = window->fPointer.valid ? window->fPointer.buttons : 0;
    if (held == 0)
        held = DisplayServer::Get().PointerButtons();
    if (held == 0)
        return B_ERROR;
    fMouseMask = mask;
    fMouseOptions = options;
    window->PointerInterestChanged();
    return B_OK;
}

bool BView::IsFocus() const
{
    BWindow* window = Window();
    return window != nullptr && window->fFocus == this;
}

void BView::DragMessage(BMessage* message, BRect dragRect, BHandler* replyTo)
{
    int32 width = std::max(1, dragRect.IntegerWidth() + 1);
    int32 height = std::max(1, dragRect.IntegerHeight() + 1);
    auto image = std::make_unique<BBitmap>(BRect(0, 0, width - 1, height - 1), B_RGBA32);
    uint32* pixels = static_cast<uint32*>(image->Bits());
    int32 stride = image->BytesPerRow() / 4;
    for (int32 y = 0; y < height; y++)
        for (int32 x = 0; x < width; x++)
            if (x == 0 || y == 0 || x == width - 1 || y == height - 1)
                pixels[y * stride + x] = 0xff000000;
    BPoint pointer;
    GetMouse(&pointer, nullptr);
    DragMessage(message, image.release(), B_OP_ALPHA, pointer - dragRect.LeftTop(), replyTo);
}

void BView::DragMessage(BMessage* message, BBitmap* image, BPoint offset, BHandler* replyTo)
{
    DragMessage(message, image, B_OP_COPY, offset, replyTo);
}

void BView::DragMessage(BMessage* message, BBitmap* image, drawing_mode mode, BPoint offset,
    BHandler* replyTo)
{
    std::unique_ptr<BBitmap> owned(image);
    BWindow* window = Window();
    if (message == nullptr || window == nullptr)
        return;
    DragImage drag;
    drag.mode = mode;
    drag.offset = offset;
    if (owned != nullptr && owned->IsValid()) {
        drag.width = owned->Bounds().IntegerWidth() + 1;
        drag.height = owned->Bounds().IntegerHeight() + 1;
        drag.pixels.resize(static_cast<size_t>(drag.width) * drag.height);
        const uint8* bits = static_cast<const uint8*>(owned->Bits());
        // A 32-bit image drawn with B_OP_ALPHA keeps the alpha its drawing
        // left in it, also in B_RGB32: drag images are built that way, with
        // translucent shadows.
        color_space space = owned->ColorSpace();
        if (space == B_RGB32 && mode == B_OP_ALPHA)
            space = B_RGBA32;
        PixelFormats::Convert(bits, owned->BytesPerRow(), space,
            reinterpret_cast<uint8*>(drag.pixels.data()), drag.width * 4, B_RGBA32, drag.width,
            drag.height);
        if (space == B_RGB32) {
            // The transparent colour of a 32-bit image without alpha.
            for (int32 y = 0; y < drag.height; y++) {
                const uint8* row = bits + static_cast<size_t>(y) * owned->BytesPerRow();
                for (int32 x = 0; x < drag.width; x++) {
                    const uint8* pixel = row + x * 4;
                    if (pixel[2] == B_TRANSPARENT_COLOR.red && pixel[1] == B_TRANSPARENT_COLOR.green
                        && pixel[0] == B_TRANSPARENT_COLOR.blue)
                        drag.pixels[static_cast<size_t>(y) * drag.width + x] &= 0x00ffffff;
                }
            }
        }
    }
    BMessenger reply(replyTo != nullptr ? replyTo : this);
    DisplayServer::Get().StartDrag(window->fServerId, *message, std::move(drag), reply);
}
