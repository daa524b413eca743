#include "Painter.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "ArcRange.h"
#include "CoverageMask.h"
#include "FontFace.h"
#include "FontFallback.h"
#include "LineRaster.h"
#include "TextRendering.h"
#include "PixelCompositor.h"
#include "PixelFormats.h"
#include "RoundedShape.h"

namespace {

// Lines and polygons drawn through Cairo are moved by this much right and
// down before Cairo tests pixel centres against them, so a centre exactly on
// an edge is decided the same way every time (it falls to the left of and
// above the edge) instead of by Cairo's rounding.
constexpr double kNudge = 1.0 / 64;

// Beyond this, coordinates are off every target and only risk overflow
// (Cairo's fixed-point coordinates end at 2^23).
constexpr double kFar = 1 << 22;

struct Box {
    int32 left, top, right, bottom;
    bool Empty() const { return right < left || bottom < top; }
    Box Intersect(const Box& o) const
    {
        return {std::max(left, o.left), std::max(top, o.top), std::min(right, o.right),
            std::min(bottom, o.bottom)};
    }
};

double Clamp(double v)
{
    if (!(v > -kFar))
        return -kFar;
    return v < kFar ? v : kFar;
}

int32 ToPixel(double v)
{
    return static_cast<int32>(std::floor(Clamp(v) + 0.5));
}

// Points moved into the target and clamped to where coordinates are safe,
// the pixels they fall on, and the box of those pixels.
struct TargetPoints {
    std::vector<BPoint> points;
    std::vector<int32> xs, ys;
    Box box{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
};

TargetPoints InTarget(const BPoint* points, int32 count, BPoint origin)
{
    TargetPoints t;
    t.points.resize(count);
    t.xs.resize(count);
    t.ys.resize(count);
    for (int32 i = 0; i < count; i++) {
        BPoint moved = points[i] + origin;
        t.points[i] = BPoint(static_cast<float>(Clamp(moved.x)), static_cast<float>(Clamp(moved.y)));
        t.xs[i] = ToPixel(t.points[i].x);
        t.ys[i] = ToPixel(t.points[i].y);
        t.box = {std::min(t.box.left, t.xs[i]), std::min(t.box.top, t.ys[i]),
            std::max(t.box.right, t.xs[i]), std::max(t.box.bottom, t.ys[i])};
    }
    return t;
}

// The device pixels of a box of logical pixels: each becomes a block of
// scale x scale.
Box ToDevice(const Box& b, int32 scale)
{
    if (b.Empty() || scale == 1)
        return b;
    return {b.left * scale, b.top * scale, b.right * scale + scale - 1, b.bottom * scale + scale - 1};
}

// A logical coordinate in device pixels, both with pixel centres on whole
// numbers: logical pixel x is the block from scale * x to scale * x +
// scale - 1, whose centre is scale * x + (scale - 1) / 2.
double ToDevice(double v, int32 scale)
{
    return Clamp(v * scale + (scale - 1) / 2.0);
}

Box ToBox(BRect r)
{
    if (!r.IsValid())
        return {0, 0, -1, -1};
    return {ToPixel(r.left), ToPixel(r.top), ToPixel(r.right), ToPixel(r.bottom)};
}

Box Union(const Box& a, const Box& b)
{
    if (a.Empty())
        return b;
    if (b.Empty())
        return a;
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
        std::max(a.bottom, b.bottom)};
}

// The pixels a run of glyphs may touch, with a margin for anti-aliasing
// and for glyphs whose ink reaches past their advance; empty when the
// glyphs have no ink.
Box InkBox(const FontFace& face, const std::vector<cairo_glyph_t>& glyphs, float size, double ox,
    double oy)
{
    cairo_text_extents_t ink;
    cairo_scaled_font_glyph_extents(face.ScaledFont(size), glyphs.data(),
        static_cast<int>(glyphs.size()), &ink);
    if (ink.width <= 0 || ink.height <= 0)
        return {0, 0, -1, -1};
    Box box{ToPixel(ox + ink.x_bearing - 2), ToPixel(oy + ink.y_bearing - 2),
        ToPixel(ox + ink.x_bearing + ink.width + 2), ToPixel(oy + ink.y_bearing + ink.height + 2)};
    for (const cairo_glyph_t& g : glyphs)
        box.right = std::max(box.right, ToPixel(ox + g.x + size + 2));
    return box;
}

// The glyphs of a logical layout placed in device pixels for drawing at
// `scale`: with the spacing of the device size's own layout, stretched to
// the logical advance, so the text is spaced for the size it is drawn at
// and still as wide as measured. Where the two layouts do not match glyph
// for glyph, the logical positions scaled.
std::vector<std::vector<cairo_glyph_t>> DeviceGlyphs(const FontFallback& fonts,
    const FontFallback::TextLayout& layout, const char* utf8, int32 length, float size,
    const escapement_delta* delta, int32 scale)
{
    std::vector<std::vector<cairo_glyph_t>> placed;
    placed.reserve(layout.runs.size());
    for (const FontFallback::GlyphRun& run : layout.runs)
        placed.push_back(run.glyphs);
    if (scale == 1)
        return placed;
    escapement_delta deviceDelta{};
    if (delta != nullptr)
        deviceDelta = {delta->nonspace * scale, delta->space * scale};
    FontFallback::TextLayout device
        = fonts.Layout(utf8, length, size * scale, delta != nullptr ? &deviceDelta : nullptr);
    bool matches = device.runs.size() == layout.runs.size() && device.advance > 0 && layout.advance > 0;
    for (size_t r = 0; matches && r < device.runs.size(); r++)
        matches = device.runs[r].face == layout.runs[r].face
            && device.runs[r].glyphs.size() == layout.runs[r].glyphs.size();
    const double fit = matches ? layout.advance * scale / device.advance : 0;
    for (size_t r = 0; r < placed.size(); r++) {
        for (size_t g = 0; g < placed[r].size(); g++) {
            cairo_glyph_t& glyph = placed[r][g];
            if (matches) {
                glyph.x = device.runs[r].glyphs[g].x * fit;
                glyph.y = device.runs[r].glyphs[g].y;
            } else {
                glyph.x *= scale;
                glyph.y *= scale;
            }
        }
    }
    return placed;
}

Box FrameBox(const BRegion& clip)
{
    if (clip.IsEmpty())
        return {0, 0, -1, -1};
    return ToBox(clip.Frame());
}

// Infinite coordinates are clamped like any far one; a point that is not a
// number has no place at all, so shapes with one are not drawn.
bool HasNaN(const BPoint* points, int32 count)
{
    for (int32 i = 0; i < count; i++)
        if (std::isnan(points[i].x) || std::isnan(points[i].y))
            return true;
    return false;
}

bool PatternBit(const pattern& p, int32 x, int32 y)
{
    return (p.data[y & 7] >> (7 - (x & 7))) & 1;
}

// The bit for a device pixel: patterns repeat over the logical grid.
// Device pixels are never negative.
bool PatternBit(const pattern& p, int32 x, int32 y, int32 scale)
{
    if (scale == 1)
        return PatternBit(p, x, y);
    return PatternBit(p, x / scale, y / scale);
}

cairo_line_cap_t CairoCap(cap_mode cap)
{
    switch (cap) {
        case B_ROUND_CAP: return CAIRO_LINE_CAP_ROUND;
        case B_SQUARE_CAP: return CAIRO_LINE_CAP_SQUARE;
        default: return CAIRO_LINE_CAP_BUTT;
    }
}

cairo_line_join_t CairoJoin(join_mode join)
{
    switch (join) {
        case B_ROUND_JOIN: return CAIRO_LINE_JOIN_ROUND;
        case B_BEVEL_JOIN:
        case B_BUTT_JOIN: return CAIRO_LINE_JOIN_BEVEL;
        default: return CAIRO_LINE_JOIN_MITER;
    }
}

// A Cairo context drawing full coverage into the mask without anti-aliasing,
// in target coordinates.
CairoContextPtr MaskContext(CoverageMask& mask, cairo_surface_t* surface)
{
    CairoContextPtr cr(cairo_create(surface));
    cairo_set_antialias(cr.get(), CAIRO_ANTIALIAS_NONE);
    cairo_translate(cr.get(), -mask.Left() + 0.5 + kNudge, -mask.Top() + 0.5 + kNudge);
    cairo_set_source_rgba(cr.get(), 0, 0, 0, 1);
    return cr;
}

uint8* PixelAt(const PixelTarget& t, int32 x, int32 y)
{
    return t.bits + static_cast<size_t>(y) * t.bytesPerRow + static_cast<size_t>(x) * 4;
}

// Calls visit(part) for each piece of `box` within a clip box.
template <typename Visit>
void ForEachClippedPart(const BRegion& clip, const Box& box, Visit&& visit)
{
    for (const BRegion::Box& c : clip.Boxes()) {
        Box part = box.Intersect({c.left, c.top, c.right, c.bottom});
        if (!part.Empty())
            visit(part);
    }
}

// Calls visit(pixel, x, y, coverage) for each pixel within the clip that
// the mask covers at all.
template <typename Visit>
void ForEachCoveredPixel(const PixelTarget& target, const BRegion& clip, const CoverageMask& mask,
    Visit&& visit)
{
    Box box{mask.Left(), mask.Top(), mask.Right(), mask.Bottom()};
    ForEachClippedPart(clip, box, [&](const Box& part) {
        for (int32 y = part.top; y <= part.bottom; y++) {
            const uint8* coverage = mask.Row(y) + (part.left - mask.Left());
            uint8* d = PixelAt(target, part.left, y);
            for (int32 x = part.left; x <= part.right; x++, d += 4, coverage++)
                if (*coverage != 0)
                    visit(d, x, y, *coverage);
        }
    });
}

}   // namespace

Painter::Painter(PixelTarget target)
    : fTarget(target), fScale(std::clamp(target.scale, int32(1), int32(3)))
{
    SetClipping(nullptr);
}

Painter::~Painter() = default;

void Painter::SetClipping(const BRegion* clipInTarget)
{
    bool usable = fTarget.bits != nullptr && fTarget.width > 0 && fTarget.height > 0
        && fTarget.bytesPerRow >= fTarget.width * 4
        && (fTarget.space == B_RGB32 || fTarget.space == B_RGBA32);
    if (!usable) {
        fClip.MakeEmpty();
        fLogicalClip.MakeEmpty();
        return;
    }
    if (fScale == 1) {
        BRect bounds(0, 0, fTarget.width - 1, fTarget.height - 1);
        if (clipInTarget == nullptr) {
            fClip.Set(bounds);
            return;
        }
        fClip = *clipInTarget;
        fClip.IntersectWith(bounds);
        return;
    }
    // Device columns and rows past the last whole logical pixel stay
    // outside.
    BRect bounds(0, 0, fTarget.width / fScale - 1, fTarget.height / fScale - 1);
    BRegion logical = clipInTarget != nullptr ? *clipInTarget : BRegion(bounds);
    logical.IntersectWith(bounds);
    // Views set the same clipping for each of their drawing calls.
    if (logical == fLogicalClip)
        return;
    fLogicalClip = std::move(logical);
    fClip.MakeEmpty();
    for (const BRegion::Box& b : fLogicalClip.Boxes()) {
        Box d = ToDevice(Box{b.left, b.top, b.right, b.bottom}, fScale);
        fClip.Include(BRect(d.left, d.top, d.right, d.bottom));
    }
}

void Painter::SetBlendingMode(source_alpha srcAlpha, alpha_function alphaFunc)
{
    fSrcAlpha = srcAlpha;
    fAlphaFunc = alphaFunc;
}

void Painter::SetLineMode(cap_mode cap, join_mode join, float miterLimit)
{
    fCap = cap;
    fJoin = join;
    fMiterLimit = miterLimit;
}

void Painter::SetFont(const BFont& font)
{
    fFont = font;
}

PixelCompositor Painter::Compositor() const
{
    return PixelCompositor(fHigh, fLow, fMode, fSrcAlpha, fAlphaFunc, fTarget.space == B_RGB32);
}

void Painter::FillBox(int32 left, int32 top, int32 right, int32 bottom, const pattern& p)
{
    Box box{left, top, right, bottom};
    PixelCompositor compositor = Compositor();
    bool plain = (fMode == B_OP_COPY || fMode == B_OP_OVER) && p == B_SOLID_HIGH;
    uint8 colour[4] = {fHigh.blue, fHigh.green, fHigh.red, fHigh.alpha};
    ForEachClippedPart(fClip, box, [&](const Box& part) {
        for (int32 y = part.top; y <= part.bottom; y++) {
            uint8* d = PixelAt(fTarget, part.left, y);
            if (plain) {
                for (int32 x = part.left; x <= part.right; x++, d += 4)
                    std::memcpy(d, colour, 4);
                continue;
            }
            for (int32 x = part.left; x <= part.right; x++, d += 4)
                compositor.Shape(d, PatternBit(p, x, y, fScale));
        }
    });
}

void Painter::CompositeShape(const CoverageMask& mask, const pattern& p)
{
    PixelCompositor compositor = Compositor();
    ForEachCoveredPixel(fTarget, fClip, mask, [&](uint8* d, int32 x, int32 y, uint8) {
        compositor.Shape(d, PatternBit(p, x, y, fScale));
    });
}

void Painter::CompositeText(const CoverageMask& mask)
{
    PixelCompositor compositor = Compositor();
    ForEachCoveredPixel(fTarget, fClip, mask, [&](uint8* d, int32, int32, uint8 coverage) {
        compositor.Text(d, coverage);
    });
}

void Painter::FillRect(BRect rect, const pattern& p)
{
    Box b = ToDevice(ToBox(ToTarget(rect)), fScale);
    if (!b.Empty())
        FillBox(b.left, b.top, b.right, b.bottom, p);
}

void Painter::FillRegion(const BRegion& region, const pattern& p)
{
    BRegion shifted = region;
    shifted.OffsetBy(fOrigin);
    shifted.IntersectWith(LogicalClip());
    for (const BRegion::Box& b : shifted.Boxes()) {
        Box d = ToDevice(Box{b.left, b.top, b.right, b.bottom}, fScale);
        FillBox(d.left, d.top, d.right, d.bottom, p);
    }
}

void Painter::StrokeRect(BRect rect, const pattern& p)
{
    if (fPenSize > 1) {
        RoundShape(rect, 0, 0, false, nullptr, p);
        return;
    }
    Box l = ToBox(ToTarget(rect));
    if (l.Empty())
        return;
    // Four edges that do not overlap, so no pixel is drawn twice; each
    // is a row or column of logical pixels.
    const int32 s = fScale;
    Box b = ToDevice(l, s);
    FillBox(b.left, b.top, b.right, b.top + s - 1, p);
    if (l.bottom > l.top)
        FillBox(b.left, b.bottom - s + 1, b.right, b.bottom, p);
    if (l.bottom - l.top >= 2) {
        FillBox(b.left, b.top + s, b.left + s - 1, b.bottom - s, p);
        if (l.right > l.left)
            FillBox(b.right - s + 1, b.top + s, b.right, b.bottom - s, p);
    }
}

void Painter::InvertRect(BRect rect)
{
    ForEachClippedPart(fClip, ToDevice(ToBox(ToTarget(rect)), fScale), [&](const Box& part) {
        for (int32 y = part.top; y <= part.bottom; y++) {
            uint8* d = PixelAt(fTarget, part.left, y);
            for (int32 x = part.left; x <= part.right; x++, d += 4) {
                d[0] = static_cast<uint8>(255 - d[0]);
                d[1] = static_cast<uint8>(255 - d[1]);
                d[2] = static_cast<uint8>(255 - d[2]);
            }
        }
    });
}

void Painter::StrokeLine(BPoint a, BPoint b, const pattern& p)
{
    const BPoint ends[2] = {a, b};
    if (HasNaN(ends, 2))
        return;
    if (fPenSize > 1) {
        BPoint points[2] = {a, b};
        StrokeWide(points, 2, false, p);
        return;
    }
    BPoint ta = ToTarget(a), tb = ToTarget(b);
    int32 x0 = ToPixel(ta.x), y0 = ToPixel(ta.y), x1 = ToPixel(tb.x), y1 = ToPixel(tb.y);
    Box shape{std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1)};
    Box box = ToDevice(shape, fScale).Intersect(FrameBox(fClip));
    if (box.Empty())
        return;
    CoverageMask mask(box.left, box.top, box.right, box.bottom);
    LineRaster::ScaledLine(mask, x0, y0, x1, y1, fScale);
    CompositeShape(mask, p);
}

void Painter::StrokePolygon(const BPoint* points, int32 count, bool closed, const pattern& p)
{
    if (points == nullptr || count <= 0 || HasNaN(points, count))
        return;
    if (fPenSize > 1) {
        StrokeWide(points, count, closed, p);
        return;
    }
    TargetPoints t = InTarget(points, count, fOrigin);
    const std::vector<int32>& xs = t.xs;
    const std::vector<int32>& ys = t.ys;
    Box box = ToDevice(t.box, fScale).Intersect(FrameBox(fClip));
    if (box.Empty())
        return;
    CoverageMask mask(box.left, box.top, box.right, box.bottom);
    for (int32 i = 0; i + 1 < count; i++)
        LineRaster::ScaledLine(mask, xs[i], ys[i], xs[i + 1], ys[i + 1], fScale);
    if (closed || count == 1)
        LineRaster::ScaledLine(mask, xs[count - 1], ys[count - 1], xs[0], ys[0], fScale);
    CompositeShape(mask, p);
}

void Painter::StrokeTriangle(BPoint a, BPoint b, BPoint c, const pattern& p)
{
    BPoint points[3] = {a, b, c};
    StrokePolygon(points, 3, true, p);
}

void Painter::FillTriangle(BPoint a, BPoint b, BPoint c, const pattern& p)
{
    BPoint points[3] = {a, b, c};
    FillPolygon(points, 3, p);
}

void Painter::FillPolygon(const BPoint* points, int32 count, const pattern& p)
{
    if (points == nullptr || count <= 0 || HasNaN(points, count))
        return;
    TargetPoints target = InTarget(points, count, fOrigin);
    const std::vector<BPoint>& t = target.points;
    const std::vector<int32>& xs = target.xs;
    const std::vector<int32>& ys = target.ys;
    Box box = ToDevice(target.box, fScale).Intersect(FrameBox(fClip));
    if (box.Empty())
        return;
    const int32 s = fScale;
    CoverageMask mask(box.left, box.top, box.right, box.bottom);
    {
        CairoSurfacePtr surface = mask.Surface();
        CairoContextPtr cr = MaskContext(mask, surface.get());
        cairo_move_to(cr.get(), ToDevice(t[0].x, s), ToDevice(t[0].y, s));
        for (int32 i = 1; i < count; i++)
            cairo_line_to(cr.get(), ToDevice(t[i].x, s), ToDevice(t[i].y, s));
        cairo_close_path(cr.get());
        cairo_fill(cr.get());
        cairo_surface_flush(surface.get());
    }
    for (int32 i = 0; i < count; i++)
        LineRaster::ScaledLine(mask, xs[i], ys[i], xs[(i + 1) % count], ys[(i + 1) % count], s);
    CompositeShape(mask, p);
}

void Painter::StrokeWide(const BPoint* points, int32 count, bool closed, const pattern& p)
{
    // In device pixels: the logical path and pen scaled.
    const int32 s = fScale;
    double width = double(fPenSize) * s;
    std::vector<BPoint> t(count);
    double minX = kFar, minY = kFar, maxX = -kFar, maxY = -kFar;
    for (int32 i = 0; i < count; i++) {
        t[i] = ToTarget(points[i]);
        t[i] = BPoint(static_cast<float>(Clamp(t[i].x)), static_cast<float>(Clamp(t[i].y)));
        if (s != 1)
            t[i] = BPoint(static_cast<float>(ToDevice(t[i].x, s)), static_cast<float>(ToDevice(t[i].y, s)));
        minX = std::min(minX, double(t[i].x));
        minY = std::min(minY, double(t[i].y));
        maxX = std::max(maxX, double(t[i].x));
        maxY = std::max(maxY, double(t[i].y));
    }
    double reach = width / 2 + 2;
    if (fJoin == B_MITER_JOIN && count > 2)
        reach += width * std::max(1.0f, fMiterLimit) / 2;
    Box shape{ToPixel(minX - reach), ToPixel(minY - reach), ToPixel(maxX + reach), ToPixel(maxY + reach)};
    Box box = shape.Intersect(FrameBox(fClip));
    if (box.Empty())
        return;

    bool open = !closed && count > 1;
    cairo_line_cap_t cap = CairoCap(fCap);
    if (open && fCap == B_BUTT_CAP) {
        // Butt ends half a pixel beyond the end points, as thin lines do.
        const double half = 0.5 * s;
        auto extend = [half](BPoint& end, BPoint toward) {
            double dx = end.x - toward.x, dy = end.y - toward.y;
            double length = std::hypot(dx, dy);
            if (length > 0) {
                end.x += static_cast<float>(dx / length * half);
                end.y += static_cast<float>(dy / length * half);
            }
        };
        extend(t[0], t[1]);
        extend(t[count - 1], t[count - 2]);
    }
    bool dot = true;
    for (int32 i = 1; i < count; i++)
        dot = dot && t[i] == t[0];
    if (dot)
        cap = fCap == B_ROUND_CAP ? CAIRO_LINE_CAP_ROUND : CAIRO_LINE_CAP_SQUARE;

    CoverageMask mask(box.left, box.top, box.right, box.bottom);
    {
        CairoSurfacePtr surface = mask.Surface();
        CairoContextPtr cr = MaskContext(mask, surface.get());
        cairo_set_line_width(cr.get(), width);
        cairo_set_line_cap(cr.get(), cap);
        cairo_set_line_join(cr.get(), CairoJoin(fJoin));
        cairo_set_miter_limit(cr.get(), std::max(1.0f, fMiterLimit));
        cairo_move_to(cr.get(), t[0].x, t[0].y);
        for (int32 i = 1; i < count; i++)
            cairo_line_to(cr.get(), t[i].x, t[i].y);
        if (dot)
            cairo_line_to(cr.get(), t[0].x, t[0].y);
        if (closed && count > 2)
            cairo_close_path(cr.get());
        cairo_stroke(cr.get());
        cairo_surface_flush(surface.get());
    }
    CompositeShape(mask, p);
}

// Rectangles, round rectangles, ellipses and arcs: the pixels whose centres
// lie in the shape (fills), its outermost pixels (strokes of pen size 1),
// or a band of the pen's width centred on the path through them. Above
// scale 1 the shape is laid on the device pixels of the logical box, with
// radii, pen and the outermost band (a logical pixel) scaled.
void Painter::RoundShape(BRect rect, float xRadius, float yRadius, bool fill, const float* arc,
    const pattern& p)
{
    const int32 s = fScale;
    Box b = ToDevice(ToBox(ToTarget(rect)), s);
    if (b.Empty())
        return;
    bool ellipse = xRadius < 0;
    RoundedShape filled = RoundedShape::Filling(b.left, b.top, b.right, b.bottom,
        ellipse ? kFar : double(xRadius) * s, ellipse ? kFar : double(yRadius) * s);
    bool wide = !fill && fPenSize > 1;
    double half = wide ? fPenSize / 2.0 : 0;
    RoundedShape outer = wide ? filled.Grown((half - 0.5) * s) : filled;
    RoundedShape inner = wide ? filled.Grown((-0.5 - half) * s) : filled;
    int32 reach = static_cast<int32>(std::ceil(half * s)) + 1;
    Box shape{b.left - reach, b.top - reach, b.right + reach, b.bottom + reach};
    Box box = shape.Intersect(FrameBox(fClip));
    if (box.Empty())
        return;

    ArcRange range;
    if (arc != nullptr)
        range = ArcRange::Make(arc[0], arc[1]);
    auto covered = [&](int32 x, int32 y) {
        if (!outer.Contains(x, y))
            return false;
        if (fill)
            return true;
        if (wide)
            return !(inner.Valid() && inner.Contains(x, y));
        // The shapes are convex: s steps inside in all four directions
        // means every pixel between is inside too.
        return !(filled.Contains(x - s, y) && filled.Contains(x + s, y) && filled.Contains(x, y - s)
            && filled.Contains(x, y + s));
    };

    CoverageMask mask(box.left, box.top, box.right, box.bottom);
    for (int32 y = box.top; y <= box.bottom; y++) {
        uint8* row = mask.Row(y);
        for (int32 x = box.left; x <= box.right; x++) {
            if (!covered(x, y))
                continue;
            if (arc != nullptr && !range.Contains(filled.DegreesOf(x, y)))
                continue;
            row[x - box.left] = 255;
        }
    }
    CompositeShape(mask, p);
}

void Painter::StrokeRoundRect(BRect rect, float xRadius, float yRadius, const pattern& p)
{
    RoundShape(rect, std::max(0.0f, xRadius), std::max(0.0f, yRadius), false, nullptr, p);
}

void Painter::FillRoundRect(BRect rect, float xRadius, float yRadius, const pattern& p)
{
    RoundShape(rect, std::max(0.0f, xRadius), std::max(0.0f, yRadius), true, nullptr, p);
}

void Painter::StrokeEllipse(BRect rect, const pattern& p)
{
    RoundShape(rect, -1, -1, false, nullptr, p);
}

void Painter::FillEllipse(BRect rect, const pattern& p)
{
    RoundShape(rect, -1, -1, true, nullptr, p);
}

void Painter::StrokeArc(BRect rect, float startAngle, float arcAngle, const pattern& p)
{
    float arc[2] = {startAngle, arcAngle};
    RoundShape(rect, -1, -1, false, arc, p);
}

void Painter::FillArc(BRect rect, float startAngle, float arcAngle, const pattern& p)
{
    float arc[2] = {startAngle, arcAngle};
    RoundShape(rect, -1, -1, true, arc, p);
}

void Painter::DrawBitmap(const uint8* bits, int32 bytesPerRow, color_space space, BRect bitmapBounds,
    BPoint where, int32 density)
{
    DrawBitmap(bits, bytesPerRow, space, bitmapBounds, bitmapBounds,
        bitmapBounds.OffsetToCopy(where), density);
}

void Painter::DrawBitmap(const uint8* bits, int32 bytesPerRow, color_space space, BRect bitmapBounds,
    BRect src, BRect dst, int32 density)
{
    int32 bpp = PixelFormats::BytesPerPixel(space);
    Box bounds = ToBox(bitmapBounds);
    Box from = ToBox(src);
    Box to = ToDevice(ToBox(ToTarget(dst)), fScale);
    if (bits == nullptr || bpp == 0 || bounds.Empty() || from.Empty() || to.Empty() || density < 1)
        return;
    // The bitmap's own pixels, `density` of them a side for each logical one.
    const int64 n = density;
    int64 bitmapWidth = (int64(bounds.right) - bounds.left + 1) * n;
    int64 bitmapHeight = (int64(bounds.bottom) - bounds.top + 1) * n;
    if (bytesPerRow < bitmapWidth * bpp)
        return;
    // Source pixels relative to the bitmap's first pixel.
    int64 sx0 = (int64(from.left) - bounds.left) * n, sy0 = (int64(from.top) - bounds.top) * n;
    int64 sw = (int64(from.right) - from.left + 1) * n, sh = (int64(from.bottom) - from.top + 1) * n;
    int64 dw = int64(to.right) - to.left + 1, dh = int64(to.bottom) - to.top + 1;

    // Nearest neighbour by pixel centres: destination pixel i samples
    // source pixel floor((i + 1/2) * sw / dw), which is i itself when the
    // sizes are equal.
    auto sourceX = [&](int32 x) { return sx0 + ((2 * (int64(x) - to.left) + 1) * sw) / (2 * dw); };
    auto sourceY = [&](int32 y) { return sy0 + ((2 * (int64(y) - to.top) + 1) * sh) / (2 * dh); };

    PixelCompositor compositor = Compositor();
    std::vector<uint8> converted(space == B_RGBA32 ? 0 : static_cast<size_t>(bitmapWidth) * 4);
    std::vector<int64> columns;
    int64 convertedRow = -1;
    const uint8* row = nullptr;
    ForEachClippedPart(fClip, to, [&](const Box& part) {
        columns.resize(static_cast<size_t>(part.right - part.left + 1));
        for (int32 x = part.left; x <= part.right; x++)
            columns[x - part.left] = sourceX(x);
        for (int32 y = part.top; y <= part.bottom; y++) {
            int64 sy = sourceY(y);
            if (sy < 0 || sy >= bitmapHeight)
                continue;
            if (sy != convertedRow) {
                const uint8* source = bits + static_cast<size_t>(sy) * bytesPerRow;
                if (space == B_RGBA32) {
                    row = source;
                } else {
                    PixelFormats::RowToRGBA32(source, space, converted.data(), static_cast<int32>(bitmapWidth));
                    row = converted.data();
                }
                convertedRow = sy;
            }
            uint8* d = PixelAt(fTarget, part.left, y);
            for (size_t i = 0; i < columns.size(); i++, d += 4) {
                int64 sx = columns[i];
                if (sx < 0 || sx >= bitmapWidth)
                    continue;
                const uint8* s = row + sx * 4;
                rgb_color colour = {s[2], s[1], s[0], s[3]};
                bool transparent = colour.alpha == 0
                    || (space == B_RGB32 && colour.red == B_TRANSPARENT_COLOR.red
                        && colour.green == B_TRANSPARENT_COLOR.green
                        && colour.blue == B_TRANSPARENT_COLOR.blue);
                compositor.Bitmap(d, colour, transparent);
            }
        }
    });
}

void Painter::CopyBits(BRect src, BRect dst)
{
    Box from = ToDevice(ToBox(ToTarget(src)), fScale);
    Box to = ToDevice(ToBox(ToTarget(dst)), fScale);
    Box target{0, 0, fTarget.width - 1, fTarget.height - 1};
    Box readable = from.Intersect(target);
    if (fClip.IsEmpty() || from.Empty() || to.Empty() || readable.Empty())
        return;
    // The source is copied out first, so overlapping areas read the
    // pixels as they were before the copy.
    int32 rw = readable.right - readable.left + 1, rh = readable.bottom - readable.top + 1;
    std::vector<uint8> copy(static_cast<size_t>(rw) * rh * 4);
    for (int32 y = 0; y < rh; y++)
        std::memcpy(copy.data() + static_cast<size_t>(y) * rw * 4, PixelAt(fTarget, readable.left, readable.top + y),
            static_cast<size_t>(rw) * 4);

    int64 sw = int64(from.right) - from.left + 1, sh = int64(from.bottom) - from.top + 1;
    int64 dw = int64(to.right) - to.left + 1, dh = int64(to.bottom) - to.top + 1;
    ForEachClippedPart(fClip, to, [&](const Box& part) {
        for (int32 y = part.top; y <= part.bottom; y++) {
            int64 sy = from.top + ((2 * (int64(y) - to.top) + 1) * sh) / (2 * dh) - readable.top;
            if (sy < 0 || sy >= rh)
                continue;
            uint8* d = PixelAt(fTarget, part.left, y);
            for (int32 x = part.left; x <= part.right; x++, d += 4) {
                int64 sx = from.left + ((2 * (int64(x) - to.left) + 1) * sw) / (2 * dw) - readable.left;
                if (sx >= 0 && sx < rw)
                    std::memcpy(d, copy.data() + (static_cast<size_t>(sy) * rw + sx) * 4, 4);
            }
        }
    });
}

BPoint Painter::DrawString(const char* utf8, int32 length, BPoint baseline, const escapement_delta* delta)
{
    if (utf8 == nullptr || HasNaN(&baseline, 1))
        return baseline;
    if (length < 0)
        length = static_cast<int32>(std::strlen(utf8));
    const float size = fFont.Size();
    std::shared_ptr<const FontFallback> fonts = fFont.ResolvedFallback();
    FontFallback::TextLayout layout = fonts->Layout(utf8, length, size, delta);
    BPoint after(baseline.x + static_cast<float>(layout.advance), baseline.y);
    if (layout.runs.empty() || fClip.IsEmpty())
        return after;

    // Glyph outlines use the target's device coordinates with pixel x
    // spanning [x, x + 1), which puts the baseline on the top edge of row
    // y. Above scale 1 the glyphs are drawn at the device size.
    const int32 s = fScale;
    const float deviceSize = size * static_cast<float>(s);
    BPoint origin = ToTarget(baseline);
    double ox = Clamp(double(origin.x) * s), oy = Clamp(double(origin.y) * s);
    // Hinted glyphs are fitted to the grid at a whole-pixel origin.
    const bool wholePixels = TextRendering::ForSize(deviceSize).wholePixelGlyphs;
    if (wholePixels) {
        ox = std::round(ox);
        oy = std::round(oy);
    }
    std::vector<std::vector<cairo_glyph_t>> scaled
        = DeviceGlyphs(*fonts, layout, utf8, length, size, delta, s);
    Box shape{0, 0, -1, -1};
    for (size_t r = 0; r < layout.runs.size(); r++)
        shape = Union(shape, InkBox(*layout.runs[r].face, scaled[r], deviceSize, ox, oy));
    Box box = shape.Intersect(FrameBox(fClip));
    if (box.Empty())
        return after;

    CoverageMask mask(box.left, box.top, box.right, box.bottom);
    {
        CairoSurfacePtr surface = mask.Surface();
        CairoContextPtr cr(cairo_create(surface.get()));
        cairo_set_source_rgba(cr.get(), 0, 0, 0, 1);
        for (size_t r = 0; r < layout.runs.size(); r++) {
            cairo_set_scaled_font(cr.get(), layout.runs[r].face->ScaledFont(deviceSize));
            std::vector<cairo_glyph_t>& placed = scaled[r];
            for (cairo_glyph_t& g : placed) {
                g.x += ox - box.left;
                g.y += oy - box.top;
                if (wholePixels)
                    g.x = std::round(g.x);
            }
            cairo_show_glyphs(cr.get(), placed.data(), static_cast<int>(placed.size()));
        }
        cairo_surface_flush(surface.get());
    }
    CompositeText(mask);
    return after;
}
