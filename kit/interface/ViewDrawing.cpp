// The view's drawing: its background, its drawing state and the drawing
// calls, which either draw at once or, between BeginPicture and
// EndPicture, are recorded into the picture.

#include "View.h"

#include <array>
#include <cassert>
#include <cmath>
#include <cstring>
#include <type_traits>

#include "Bitmap.h"
#include "Canvas.h"
#include "Painter.h"
#include "Picture.h"
#include "ViewBackground.h"
#include "Window.h"

// #pragma mark - Background

void BView::SetViewColor(rgb_color color)
{
    // Setting the same colour again costs no repaint.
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
    // The whole bitmap is shown unscaled, with its left-top corner at (0, 0) of the view.
    SetViewBitmap(bitmap, bounds, bounds.OffsetToCopy(0, 0), followFlags, options);
}

void BView::SetViewBitmap(const BBitmap* bitmap, BRect srcRect, BRect dstRect, uint32 followFlags,
    uint32 options)
{
    std::unique_ptr<ViewBackground> background;
    if (bitmap != nullptr)
        background = ViewBackground::Make(*bitmap, srcRect, dstRect, followFlags, options, Bounds());
    // A bitmap that Make refuses has the same effect as null: the previous background goes away
    // too, rather than staying in place.
    if (background == nullptr) {
        ClearViewBitmap();
        return;
    }
    fViewBitmap = std::move(background);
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

void BView::SetHighColor(rgb_color color)
{
    // The setters below share this pattern: change the view's own state, raise the serial so that
    // BeginDrawing hands the new state to the painter, and append the same call to a picture being
    // recorded. The own state changes even while recording, so getters and text measuring stay
    // correct between BeginPicture and EndPicture.
    fState.high = color;
    StateChanged();
    if (Recording())
        fPicture->Append([color](BView* view) { view->SetHighColor(color); });
}

void BView::SetLowColor(rgb_color color)
{
    fState.low = color;
    StateChanged();
    if (Recording())
        fPicture->Append([color](BView* view) { view->SetLowColor(color); });
}

void BView::SetDrawingMode(drawing_mode mode)
{
    fState.mode = mode;
    StateChanged();
    if (Recording())
        fPicture->Append([mode](BView* view) { view->SetDrawingMode(mode); });
}

void BView::SetBlendingMode(source_alpha srcAlpha, alpha_function alphaFunc)
{
    fState.srcAlpha = srcAlpha;
    fState.alphaFunc = alphaFunc;
    StateChanged();
    if (Recording())
        fPicture->Append([=](BView* view) { view->SetBlendingMode(srcAlpha, alphaFunc); });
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
        fPicture->Append([size](BView* view) { view->SetPenSize(size); });
}

void BView::MovePenTo(BPoint where)
{
    // The serial stays as it is, because BeginDrawing does not pass the pen position to the
    // painter; drawing calls read it from fState.
    fState.pen = where;
    if (Recording())
        fPicture->Append([where](BView* view) { view->MovePenTo(where); });
}

void BView::MovePenBy(float dx, float dy)
{
    // A picture records the resulting position, not the step: from (10, 20), a move by (5, 0) is
    // replayed as a move to (15, 20).
    MovePenTo(fState.pen + BPoint(dx, dy));
}

void BView::SetLineMode(cap_mode cap, join_mode join, float miterLimit)
{
    fState.cap = cap;
    fState.join = join;
    fState.miterLimit = miterLimit;
    StateChanged();
    if (Recording())
        fPicture->Append([=](BView* view) { view->SetLineMode(cap, join, miterLimit); });
}

void BView::SetFont(const BFont* font, uint32 mask)
{
    if (font == nullptr)
        return;
    // With a partial mask the properties outside it keep their current values.
    if (mask == B_FONT_ALL)
        fState.font = *font;
    else
        fState.font.CopyProperties(*font, mask);
    StateChanged();
    if (Recording()) {
        // The operation outlives this call, so it holds a font of its own instead of the caller's
        // pointer.
        BFont copy = *font;
        fPicture->Append([copy, mask](BView* view) { view->SetFont(&copy, mask); });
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
    // Going through SetFont with the size mask raises the serial and records the change in one
    // place, and a replay leaves the other font properties alone.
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
        fPicture->Append([origin](BView* view) { view->SetOrigin(origin); });
}

void BView::ConstrainClippingRegion(BRegion* region)
{
    if (region == nullptr) {
        fState.hasClip = false;
        fState.clip.MakeEmpty();
    } else {
        // The region is copied, so the caller may change or delete its own afterwards. An empty
        // region is a valid restriction and differs from null: hasClip stays true.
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
    // DrawingClip answers in canvas coordinates, so the view's offset is taken off again.
    region->OffsetBy(-OffsetInCanvas());
}

void BView::PushState()
{
    fStateStack.push_back(fState);
    if (Recording())
        fPicture->Append([](BView* view) { view->PushState(); });
}

void BView::PopState()
{
    // A pop without a matching push does nothing and is not recorded either.
    if (fStateStack.empty())
        return;
    fState = std::move(fStateStack.back());
    fStateStack.pop_back();
    // The serial is raised, not restored with the state: going back to an earlier number could
    // make BeginDrawing believe the painter already holds this state.
    StateChanged();
    if (Recording())
        fPicture->Append([](BView* view) { view->PopState(); });
}

// #pragma mark - Drawing

void BView::CheckDrawingThread() const
{
    // A window's views draw into its back buffer, which its thread flushes,
    // a bitmap's into its pixels, which other threads read: only the thread
    // that holds the window's (the bitmap's) lock may draw. Before the
    // window's thread runs, the window belongs to the thread that builds it.
    [[maybe_unused]] BWindow* window = fCanvas->Window();
    // Without asserts both variables are unused, hence the attributes.
    [[maybe_unused]] BBitmap* bitmap = fCanvas->Bitmap();
    assert((window == nullptr || window->IsLocked() || !window->IsRunning())
        && "drawing in a window without holding its lock");
    assert((bitmap == nullptr || bitmap->IsLocked())
        && "drawing in a bitmap without holding its lock");
}

// Prepares the canvas's painter for this view, or answers null when there is nothing to draw on:
// the view is unattached, the canvas has no painter, or the clip is empty. Callers skip the
// drawing then and do not call EndDrawing.
Painter* BView::BeginDrawing()
{
    if (fCanvas == nullptr)
        return nullptr;
    CheckDrawingThread();
    Painter* painter = fCanvas->GetPainter();
    if (painter == nullptr)
        return nullptr;
    // Kept in a member because the painter is given its address, and EndDrawing needs the same
    // clip to work out what was touched.
    fDrawingClip = DrawingClip();
    if (fDrawingClip.IsEmpty())
        return nullptr;
    painter->SetClipping(&fDrawingClip);
    // Clip and origin are set for each drawing, since the view's place and visible area can change
    // without the serial changing. A view at (100, 50) in the canvas with origin (10, 0) draws its
    // (0, 0) at (110, 50).
    painter->SetOrigin(OffsetInCanvas() + fState.origin);
    // The painter belongs to the canvas and serves several views. The pair of view and serial
    // tells whose state it holds, so a run of calls from one view with unchanged state skips the
    // setters below.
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

// Takes the primitive's bounds in the coordinates the caller drew with and adds the visible part
// to the canvas's drawn area. During an update pass, when fUpdateClip is set, it adds nothing.
void BView::EndDrawing(BRect touched)
{
    // Only what the primitive can have touched is copied to the screen: a
    // small drawing in a large view costs a small copy.
    if (fUpdateClip != nullptr)
        return;
    // Callers report the geometric outline, while a stroke reaches half the pen size beyond it;
    // one more pixel covers rounding. Pen size 1 gives a margin of 2, pen size 5 gives ceil(2.5) +
    // 1 = 4.
    float margin = std::ceil(fState.penSize / 2) + 1;
    // This must be the same sum as the painter's origin in BeginDrawing, or the reported area
    // would not match the drawn pixels.
    touched.OffsetBy(OffsetInCanvas() + fState.origin);
    touched.InsetBy(-margin, -margin);
    BRegion drawn = fDrawingClip;
    drawn.IntersectWith(touched);
    fCanvas->AddDrawn(drawn);
}

// A replay that accepts a BView* is the operation itself. One that takes no argument is a maker,
// called only while recording, so that plain drawing does not pay for copying points or pixels.
// The choice has to be made at compile time, because the other branch would not compile. Recording
// is tested before BeginDrawing, so a view without a canvas can still record.
template <typename Replay, typename Paint>
void BView::RecordOrPaint(Replay&& replay, Paint&& paint)
{
    if (Recording()) {
        if constexpr (std::is_invocable_v<Replay, BView*>)
            fPicture->Append(std::forward<Replay>(replay));
        else
            fPicture->Append(replay());
        return;
    }
    if (Painter* painter = BeginDrawing())
        EndDrawing(paint(*painter));
}

BRect BView::BoundsOf(const BPoint* points, int32 count)
{
    if (count <= 0)
        return BRect();
    // Starts from the first point, not from an empty rectangle, so that nothing but the points
    // shapes the result: (5, 9) and (2, 3) give (2, 3, 5, 9).
    BRect bounds(points[0], points[0]);
    for (int32 i = 1; i < count; i++)
        bounds = bounds | BRect(points[i], points[i]);
    return bounds;
}

namespace {

// Turns the centre forms into the rectangle forms: centre (50, 40) with radii 20 and 10 gives (30,
// 30, 70, 50).
BRect EllipseFrame(BPoint center, float xRadius, float yRadius)
{
    return BRect(center.x - xRadius, center.y - yRadius, center.x + xRadius, center.y + yRadius);
}

}   // namespace

void BView::StrokeLine(BPoint to, pattern p)
{
    StrokeLine(fState.pen, to, p);
}

void BView::StrokeLine(BPoint from, BPoint to, pattern p)
{
    // The pen moves even when the line is recorded or clipped away, so a chain of StrokeLine(to)
    // calls continues from the right point.
    fState.pen = to;
    // The replay captures by value because it is kept in the picture; the paint callable may refer
    // to the arguments, as it runs before this call returns.
    RecordOrPaint([=](BView* view) { view->StrokeLine(from, to, p); }, [&](Painter& painter) {
        painter.StrokeLine(from, to, p);
        return BoundsOf(std::array{from, to}.data(), 2);
    });
}

void BView::StrokeRect(BRect rect, pattern p)
{
    RecordOrPaint([=](BView* view) { view->StrokeRect(rect, p); }, [&](Painter& painter) {
        painter.StrokeRect(rect, p);
        // The outline is enough here, as EndDrawing adds the room for the pen.
        return rect;
    });
}

void BView::FillRect(BRect rect, pattern p)
{
    RecordOrPaint([=](BView* view) { view->FillRect(rect, p); }, [&](Painter& painter) {
        painter.FillRect(rect, p);
        return rect;
    });
}

void BView::StrokeRoundRect(BRect rect, float xRadius, float yRadius, pattern p)
{
    RecordOrPaint([=](BView* view) { view->StrokeRoundRect(rect, xRadius, yRadius, p); },
        [&](Painter& painter) {
            painter.StrokeRoundRect(rect, xRadius, yRadius, p);
            return rect;
        });
}

void BView::FillRoundRect(BRect rect, float xRadius, float yRadius, pattern p)
{
    RecordOrPaint([=](BView* view) { view->FillRoundRect(rect, xRadius, yRadius, p); },
        [&](Painter& painter) {
            painter.FillRoundRect(rect, xRadius, yRadius, p);
            return rect;
        });
}

void BView::StrokeEllipse(BRect rect, pattern p)
{
    RecordOrPaint([=](BView* view) { view->StrokeEllipse(rect, p); }, [&](Painter& painter) {
        painter.StrokeEllipse(rect, p);
        return rect;
    });
}

void BView::StrokeEllipse(BPoint center, float xRadius, float yRadius, pattern p)
{
    // Forwarding to the rectangle form leaves recording and painting in one place, so the call is
    // recorded once.
    StrokeEllipse(EllipseFrame(center, xRadius, yRadius), p);
}

void BView::FillEllipse(BRect rect, pattern p)
{
    RecordOrPaint([=](BView* view) { view->FillEllipse(rect, p); }, [&](Painter& painter) {
        painter.FillEllipse(rect, p);
        return rect;
    });
}

void BView::FillEllipse(BPoint center, float xRadius, float yRadius, pattern p)
{
    FillEllipse(EllipseFrame(center, xRadius, yRadius), p);
}

void BView::StrokeArc(BRect rect, float startAngle, float arcAngle, pattern p)
{
    RecordOrPaint([=](BView* view) { view->StrokeArc(rect, startAngle, arcAngle, p); },
        [&](Painter& painter) {
            painter.StrokeArc(rect, startAngle, arcAngle, p);
            // The frame of the whole ellipse is reported, whatever the angles: larger than a short
            // arc needs, but the arc lies within it.
            return rect;
        });
}

void BView::StrokeArc(BPoint center, float xRadius, float yRadius, float startAngle,
    float arcAngle, pattern p)
{
    StrokeArc(EllipseFrame(center, xRadius, yRadius), startAngle, arcAngle, p);
}

void BView::FillArc(BRect rect, float startAngle, float arcAngle, pattern p)
{
    RecordOrPaint([=](BView* view) { view->FillArc(rect, startAngle, arcAngle, p); },
        [&](Painter& painter) {
            painter.FillArc(rect, startAngle, arcAngle, p);
            return rect;
        });
}

void BView::FillArc(BPoint center, float xRadius, float yRadius, float startAngle,
    float arcAngle, pattern p)
{
    FillArc(EllipseFrame(center, xRadius, yRadius), startAngle, arcAngle, p);
}

void BView::StrokeTriangle(BPoint a, BPoint b, BPoint c, pattern p)
{
    RecordOrPaint([=](BView* view) { view->StrokeTriangle(a, b, c, p); }, [&](Painter& painter) {
        painter.StrokeTriangle(a, b, c, p);
        return BoundsOf(std::array{a, b, c}.data(), 3);
    });
}

void BView::FillTriangle(BPoint a, BPoint b, BPoint c, pattern p)
{
    RecordOrPaint([=](BView* view) { view->FillTriangle(a, b, c, p); }, [&](Painter& painter) {
        painter.FillTriangle(a, b, c, p);
        return BoundsOf(std::array{a, b, c}.data(), 3);
    });
}

// The points, the region, the bitmap or the text of a call are copied only
// for a picture, which keeps them.

void BView::StrokePolygon(const BPoint* points, int32 count, bool closed, pattern p)
{
    // Checked before the maker exists, since building the vector needs a valid pointer and a count
    // that is not negative.
    if (points == nullptr || count <= 0)
        return;
    // Calling this maker copies the points into the operation it returns. The caller's array
    // therefore has to last only as long as this call.
    auto replay = [&] {
        return [=, copy = std::vector<BPoint>(points, points + count)](BView* view) {
            view->StrokePolygon(copy.data(), count, closed, p);
        };
    };
    RecordOrPaint(replay, [&](Painter& painter) {
        painter.StrokePolygon(points, count, closed, p);
        return BoundsOf(points, count);
    });
}

void BView::FillPolygon(const BPoint* points, int32 count, pattern p)
{
    if (points == nullptr || count <= 0)
        return;
    auto replay = [&] {
        return [=, copy = std::vector<BPoint>(points, points + count)](BView* view) {
            view->FillPolygon(copy.data(), count, p);
        };
    };
    RecordOrPaint(replay, [&](Painter& painter) {
        painter.FillPolygon(points, count, p);
        return BoundsOf(points, count);
    });
}

void BView::FillRegion(BRegion* region, pattern p)
{
    if (region == nullptr)
        return;
    auto replay = [&] {
        // The lambda is mutable because FillRegion takes a pointer to a region that is not const.
        return [p, copy = *region](BView* view) mutable { view->FillRegion(&copy, p); };
    };
    RecordOrPaint(replay, [&](Painter& painter) {
        painter.FillRegion(*region, p);
        // One rectangle around the region is reported, so gaps between its parts count as touched.
        return region->Frame();
    });
}

void BView::InvertRect(BRect rect)
{
    RecordOrPaint([=](BView* view) { view->InvertRect(rect); }, [&](Painter& painter) {
        painter.InvertRect(rect);
        return rect;
    });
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
    // Source and destination have the same size, so the bitmap is drawn unscaled with its left-top
    // corner at the point.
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
    auto replay = [&] {
        // The pixels are copied once, when the call is recorded. Copies of the operation share
        // them through the pointer, and the last one frees them.
        std::shared_ptr<const BBitmap> copy = std::make_shared<BBitmap>(bitmap);
        return [=](BView* view) { view->DrawBitmap(copy.get(), srcRect, dstRect); };
    };
    RecordOrPaint(replay, [&](Painter& painter) {
        // The picture drawn for the target's density, when it carries one.
        const BBitmap* pixels = bitmap->BestDensity(painter.Target().scale);
        // The number of pixels per unit of the original bitmap: a 16 pixel wide icon with a 32
        // pixel version gives 2, the icon itself gives 1.
        int32 density = pixels == bitmap
            ? 1 : (pixels->Bounds().IntegerWidth() + 1) / (bitmap->Bounds().IntegerWidth() + 1);
        // Bits, row length and colour space come from the chosen version, while bounds and srcRect
        // stay in the original bitmap's units; density links the two.
        painter.DrawBitmap(static_cast<const uint8*>(pixels->Bits()), pixels->BytesPerRow(),
            pixels->ColorSpace(), bitmap->Bounds(), srcRect, dstRect, density);
        return dstRect;
    });
}

void BView::DrawString(const char* text, escapement_delta* delta)
{
    // A length of -1 means the text runs to its terminating zero.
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
    // A given length is an upper limit in bytes, and a zero byte ends the text earlier: "abcdef"
    // with 4 gives 4 bytes, "abc" with 10 gives 3. Text with a length need not be terminated, as
    // strnlen does not read past the limit.
    size_t bytes = length < 0 ? strlen(text) : strnlen(text, static_cast<size_t>(length));
    std::string copy(text, bytes);
    // This measured position stands when the text is recorded or BeginDrawing gives no painter;
    // when the text is painted, the painter's own end position replaces it.
    fState.pen = where + BPoint(fState.font.StringWidth(copy.c_str()), 0);
    auto replay = [&] {
        bool hasDelta = delta != nullptr;
        // The values are copied because the caller's delta may be gone at replay. The flag keeps a
        // missing delta apart from one of zeros, so the replay passes null again.
        escapement_delta extra = hasDelta ? *delta : escapement_delta{0, 0};
        return [=](BView* view) mutable {
            view->DrawString(copy.c_str(), -1, where, hasDelta ? &extra : nullptr);
        };
    };
    RecordOrPaint(replay, [&](Painter& painter) {
        // The pen has to be updated before the box is built, since its right edge comes from it.
        fState.pen = painter.DrawString(copy.c_str(), -1, where, delta);
        font_height height;
        fState.font.GetHeight(&height);
        // The box spans the font's height around the baseline, with 2 units to spare on each side:
        // from (10, 30) to x = 60 with ascent 12 and descent 4 it is (8, 16, 62, 36).
        return BRect(where.x - 2, where.y - height.ascent - 2, fState.pen.x + 2,
            where.y + height.descent + 2);
    });
}

void BView::CopyBits(BRect src, BRect dst)
{
    RecordOrPaint([=](BView* view) { view->CopyBits(src, dst); }, [&](Painter& painter) {
        painter.CopyBits(src, dst);
        // The source is only read, so the destination alone counts as touched.
        return dst;
    });
}

// #pragma mark - Pictures

void BView::BeginPicture(BPicture* picture)
{
    if (picture == nullptr)
        return;
    // Recording starts from an empty picture. The view stores just the pointer, so the picture
    // must stay alive until EndPicture.
    picture->Clear();
    fPicture = picture;
    State state = fState;
    // The first operation restores the state the view has now, so the picture looks the same when
    // it is played on a view with other colours or another font. The origin and the clip are left
    // out; DrawPicture sets the origin from its own position.
    fPicture->Append([state](BView* view) {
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
    // Answers null when nothing was being recorded. State changed during the recording stays
    // changed in the view.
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
        // The outer picture keeps a copy, so the caller may clear or delete the inner one before
        // the replay.
        BPicture copy = *picture;
        fPicture->Append([copy, where](BView* view) { view->DrawPicture(&copy, where); });
        return;
    }
    // Playing a picture sets font, colours, modes and pen. The push and pop around it give the
    // view its own state back, pen position included.
    PushState();
    BPoint origin = fState.origin;
    // SetOrigin takes an absolute value, so the current origin is added: origin (10, 0) and where
    // (5, 5) play the picture at (15, 5).
    SetOrigin(origin + where);
    // The operations call this view's public methods, so they pass through the same clipping and
    // touched-area steps as direct drawing.
    picture->Play(this);
    PopState();
}
