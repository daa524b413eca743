/*
 * Does set arithmetic on pixels. Rectangles given are first rounded to inclusive boxes by ToBox();
 * Combine() then sweeps both box lists from top to bottom and builds a new list. For each band of
 * rows, SpansAt() takes the horizontal stretches of each operand and CombineSpans() joins them
 * under the rule for union, subtraction or intersection. The queries and operator== rely on the
 * sorted, merged order this yields, so code that changes fRects must keep it.
 */
#include "Region.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Half-open spans make the band arithmetic simple; boxes stay inclusive.
struct Span {
    int32 begin, end;
    bool operator==(const Span&) const = default;
};

// Halves go upwards for negative numbers too: 2.5 gives 3 and -2.5 gives -2, where std::round()
// would give -3.
int32 RoundEdge(float v)
{
    return static_cast<int32>(std::floor(v + 0.5f));
}

// The spans of the boxes that cover row y, in order (boxes in band order
// never overlap, so the spans of one row are sorted already).
std::vector<Span> SpansAt(const std::vector<BRegion::Box>& boxes, int32 y)
{
    std::vector<Span> spans;
    for (const BRegion::Box& b : boxes) {
        // Boxes are sorted by top, so no later one can reach row y either.
        if (b.top > y)
            break;
        if (b.bottom >= y)
            spans.push_back({b.left, b.right + 1});
    }
    return spans;
}

// Cuts the row at the span ends of both lists. Between two neighbouring cuts membership cannot
// change, so testing the left end decides the whole piece. Subtracting [4, 6) from [0, 10) gives
// the cuts 0, 4, 6, 10 and leaves [0, 4) and [6, 10).
template <typename Keep>
std::vector<Span> CombineSpans(const std::vector<Span>& a, const std::vector<Span>& b, Keep keep)
{
    std::vector<int32> xs;
    for (const Span& s : a) { xs.push_back(s.begin); xs.push_back(s.end); }
    for (const Span& s : b) { xs.push_back(s.begin); xs.push_back(s.end); }
    std::sort(xs.begin(), xs.end());
    xs.erase(std::unique(xs.begin(), xs.end()), xs.end());

    auto inside = [](const std::vector<Span>& spans, int32 x) {
        for (const Span& s : spans)
            if (x >= s.begin && x < s.end)
                return true;
        return false;
    };
    std::vector<Span> out;
    // Adding to i, rather than subtracting from the unsigned size, makes two empty lists give no
    // pass instead of wrapping around.
    for (size_t i = 0; i + 1 < xs.size(); i++) {
        if (!keep(inside(a, xs[i]), inside(b, xs[i])))
            continue;
        // Pieces that meet become one span, since boxes of a band must not touch: [0, 4) and [4,
        // 8) come out as [0, 8).
        if (!out.empty() && out.back().end == xs[i])
            out.back().end = xs[i + 1];
        else
            out.push_back({xs[i], xs[i + 1]});
    }
    return out;
}

}   // namespace

BRegion::BRegion(BRect rect)
{
    Set(rect);
}

void BRegion::Set(BRect rect)
{
    fRects.clear();
    Box box;
    if (ToBox(rect, &box))
        fRects.push_back(box);
}

void BRegion::MakeEmpty()
{
    fRects.clear();
}

// False means that the rectangle covers no pixels; callers must not use the box then.
bool BRegion::ToBox(BRect rect, Box* box)
{
    if (!rect.IsValid() || !std::isfinite(rect.left) || !std::isfinite(rect.right)
        || !std::isfinite(rect.top) || !std::isfinite(rect.bottom))
        return false;
    *box = {RoundEdge(rect.left), RoundEdge(rect.top), RoundEdge(rect.right), RoundEdge(rect.bottom)};
    return box->left <= box->right && box->top <= box->bottom;
}

BRect BRegion::Frame() const
{
    if (fRects.empty())
        return BRect();
    // The top needs no search: the first box in band order has the smallest one.
    Box f = fRects.front();
    for (const Box& b : fRects) {
        f.left = std::min(f.left, b.left);
        f.right = std::max(f.right, b.right);
        f.bottom = std::max(f.bottom, b.bottom);
    }
    return BRect(f.left, f.top, f.right, f.bottom);
}

int32 BRegion::CountRects() const
{
    return static_cast<int32>(fRects.size());
}

BRect BRegion::RectAt(int32 index) const
{
    if (index < 0 || index >= CountRects())
        return BRect();
    const Box& b = fRects[index];
    return BRect(b.left, b.top, b.right, b.bottom);
}

bool BRegion::Contains(BPoint point) const
{
    int32 x = RoundEdge(point.x);
    int32 y = RoundEdge(point.y);
    for (const Box& b : fRects) {
        if (b.top > y)
            break;
        if (y <= b.bottom && x >= b.left && x <= b.right)
            return true;
    }
    return false;
}

bool BRegion::Intersects(BRect rect) const
{
    Box r;
    if (!ToBox(rect, &r))
        return false;
    for (const Box& b : fRects)
        if (b.left <= r.right && r.left <= b.right && b.top <= r.bottom && r.top <= b.bottom)
            return true;
    return false;
}

void BRegion::Include(BRect rect)
{
    Box box;
    if (ToBox(rect, &box))
        Combine({box}, Op::Union);
}

void BRegion::Include(const BRegion& region)
{
    Combine(region.fRects, Op::Union);
}

void BRegion::Exclude(BRect rect)
{
    Box box;
    if (ToBox(rect, &box))
        Combine({box}, Op::Subtract);
}

void BRegion::Exclude(const BRegion& region)
{
    Combine(region.fRects, Op::Subtract);
}

void BRegion::IntersectWith(BRect rect)
{
    Box box;
    // A rectangle without pixels empties the region here, while Include() and Exclude() leave the
    // region as it is.
    if (ToBox(rect, &box))
        Combine({box}, Op::Intersect);
    else
        fRects.clear();
}

void BRegion::IntersectWith(const BRegion& region)
{
    Combine(region.fRects, Op::Intersect);
}

void BRegion::OffsetBy(float dx, float dy)
{
    // The distances are rounded, not the moved edges, so boxes keep their size and order. Two
    // moves by 0.4 therefore do nothing, while one by 0.8 moves a whole pixel.
    int32 ix = RoundEdge(dx);
    int32 iy = RoundEdge(dy);
    for (Box& b : fRects) {
        b.left += ix;
        b.right += ix;
        b.top += iy;
        b.bottom += iy;
    }
}

bool BRegion::operator==(const BRegion& other) const
{
    return fRects == other.fRects;
}

// Sweeps the rows where either set changes, combines the spans of each band
// and merges bands whose spans are equal, which keeps the box list canonical.
void BRegion::Combine(const std::vector<Box>& other, Op op)
{
    std::vector<int32> ys;
    // A box stops counting at the row below its bottom, so neither set changes between
    // neighbouring entries and the top row can stand for its whole band.
    for (const Box& b : fRects) { ys.push_back(b.top); ys.push_back(b.bottom + 1); }
    for (const Box& b : other) { ys.push_back(b.top); ys.push_back(b.bottom + 1); }
    std::sort(ys.begin(), ys.end());
    ys.erase(std::unique(ys.begin(), ys.end()), ys.end());

    auto keep = [op](bool inA, bool inB) {
        switch (op) {
            case Op::Union: return inA || inB;
            case Op::Subtract: return inA && !inB;
            case Op::Intersect: return inA && inB;
        }
        return false;
    };

    std::vector<Box> result;
    std::vector<Span> previous;
    // Where the latest band begins in the result; extending that band must lengthen all of its
    // boxes, not just the last.
    size_t previousStart = 0;
    for (size_t i = 0; i + 1 < ys.size(); i++) {
        int32 top = ys[i];
        int32 bottom = ys[i + 1] - 1;
        std::vector<Span> spans = CombineSpans(SpansAt(fRects, top), SpansAt(other, top), keep);
        // Rows 5 to 9 below rows 0 to 4 with the same spans lengthen the boxes above to 0 to 9
        // instead of adding new ones.
        bool continues = !result.empty() && spans == previous && !spans.empty()
            && result.back().bottom + 1 == top;
        if (continues) {
            for (size_t k = previousStart; k < result.size(); k++)
                result[k].bottom = bottom;
            continue;
        }
        previousStart = result.size();
        for (const Span& s : spans)
            result.push_back({s.begin, top, s.end - 1, bottom});
        previous = std::move(spans);
    }
    // Stored only after the sweep, because `other` may be this region's own list, as when a region
    // is excluded from itself.
    fRects = std::move(result);
}
