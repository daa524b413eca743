/*
 * Stores four edges and derives size, corners, hit tests and set operations from them. The methods
 * that change the rectangle work in place and return it for chaining, while the Copy variants run
 * the same methods on a local copy. Nothing here repairs swapped edges, so a result may be invalid
 * and callers test IsValid where that matters.
 */
#pragma once
// A rectangle whose right and bottom edges are inclusive: BRect(0, 0, 97, 17)
// covers 98 x 18 pixels, and Width() is right - left (97). A rectangle is
// valid while left <= right and top <= bottom; the default one is invalid.

#include <algorithm>

#include "Point.h"

class BRect {
public:
    float left = 0;
    float top = 0;
    // With left at 0 this makes Width() -1, so a default rectangle fails IsValid; 0 would make it
    // a valid one covering one pixel.
    float right = -1;
    float bottom = -1;

    constexpr BRect() = default;
    constexpr BRect(float l, float t, float r, float b) : left(l), top(t), right(r), bottom(b) {}
    constexpr BRect(BPoint lt, BPoint rb) : left(lt.x), top(lt.y), right(rb.x), bottom(rb.y) {}

    void Set(float l, float t, float r, float b) { left = l; top = t; right = r; bottom = b; }

    constexpr BPoint LeftTop() const { return BPoint(left, top); }
    constexpr BPoint RightBottom() const { return BPoint(right, bottom); }
    constexpr BPoint LeftBottom() const { return BPoint(left, bottom); }
    constexpr BPoint RightTop() const { return BPoint(right, top); }

    constexpr float Width() const { return right - left; }
    constexpr float Height() const { return bottom - top; }
    // Whole pixels covered, counting both edges.
    constexpr int IntegerWidth() const { return static_cast<int>(right - left); }
    constexpr int IntegerHeight() const { return static_cast<int>(bottom - top); }

    constexpr bool IsValid() const { return left <= right && top <= bottom; }

    // Moves each edge inward, so the width shrinks by twice dx; negative values grow it. Insetting
    // (0, 0, 10, 10) by 6 gives (6, 6, 4, 4), which is invalid.
    BRect& InsetBy(float dx, float dy) { left += dx; top += dy; right -= dx; bottom -= dy; return *this; }
    BRect& InsetBy(BPoint d) { return InsetBy(d.x, d.y); }
    BRect& OffsetBy(float dx, float dy) { left += dx; top += dy; right += dx; bottom += dy; return *this; }
    BRect& OffsetBy(BPoint d) { return OffsetBy(d.x, d.y); }
    // Turns the target into a distance before any edge moves, which keeps the size: (10, 20, 30,
    // 40) moved to (0, 0) shifts by -10, -20 and ends as (0, 0, 20, 20).
    BRect& OffsetTo(float x, float y) { return OffsetBy(x - left, y - top); }
    BRect& OffsetTo(BPoint p) { return OffsetTo(p.x, p.y); }

    BRect InsetByCopy(float dx, float dy) const { BRect r = *this; return r.InsetBy(dx, dy); }
    BRect OffsetByCopy(float dx, float dy) const { BRect r = *this; return r.OffsetBy(dx, dy); }
    BRect OffsetByCopy(BPoint d) const { BRect r = *this; return r.OffsetBy(d); }
    BRect OffsetToCopy(float x, float y) const { BRect r = *this; return r.OffsetTo(x, y); }
    BRect OffsetToCopy(BPoint p) const { BRect r = *this; return r.OffsetTo(p); }

    // Points on the edges count as inside. An invalid rectangle contains no point.
    constexpr bool Contains(BPoint p) const
    {
        return p.x >= left && p.x <= right && p.y >= top && p.y <= bottom;
    }
    constexpr bool Contains(const BRect& r) const
    {
        return r.left >= left && r.right <= right && r.top >= top && r.bottom <= bottom;
    }
    // Sharing an edge is enough: (0, 0, 9, 9) and (9, 0, 19, 9) have column 9 in common and
    // intersect.
    constexpr bool Intersects(const BRect& r) const
    {
        return IsValid() && r.IsValid() && std::max(left, r.left) <= std::min(right, r.right)
            && std::max(top, r.top) <= std::min(bottom, r.bottom);
    }

    // Intersection (may be invalid) and union (the smallest rectangle holding both).
    constexpr BRect operator&(const BRect& r) const
    {
        // For rectangles that lie apart the edges cross: (0, 0, 9, 9) and (20, 0, 29, 9) give (20,
        // 0, 9, 9), with left beyond right.
        return BRect(std::max(left, r.left), std::max(top, r.top), std::min(right, r.right),
            std::min(bottom, r.bottom));
    }
    constexpr BRect operator|(const BRect& r) const
    {
        // Validity is not looked at, so a default rectangle still counts with its edges: joined
        // with (10, 10, 20, 20) it gives (0, 0, 20, 20).
        return BRect(std::min(left, r.left), std::min(top, r.top), std::max(right, r.right),
            std::max(bottom, r.bottom));
    }

    constexpr bool operator==(const BRect& r) const
    {
        return left == r.left && top == r.top && right == r.right && bottom == r.bottom;
    }
    constexpr bool operator!=(const BRect& r) const { return !(*this == r); }
};
