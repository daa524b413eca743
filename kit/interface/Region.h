#pragma once
// A set of pixels described by non-overlapping rectangles. Rectangles are
// inclusive and whole-pixel: pixel x spans [x - 0.5, x + 0.5), so each edge of
// a rectangle given is rounded to the nearest whole number (halves upwards)
// and a region is always exactly a set of integer pixel coordinates. The
// Painter fills a BRect by the same rule.
//
// The rectangles are kept in bands (sorted by top, then left; within a band
// rectangles share top and bottom and do not touch), so equal pixel sets
// have equal rectangle lists.

#include <vector>

#include "Rect.h"
#include "SupportDefs.h"

class BRegion {
public:
    BRegion() = default;
    explicit BRegion(BRect rect);
    BRegion(const BRegion&) = default;
    BRegion(BRegion&&) noexcept = default;
    BRegion& operator=(const BRegion&) = default;
    BRegion& operator=(BRegion&&) noexcept = default;

    void Set(BRect rect);
    void MakeEmpty();

    // The smallest rectangle holding every pixel; invalid when empty.
    BRect Frame() const;
    int32 CountRects() const;
    BRect RectAt(int32 index) const;   // an invalid BRect when out of range
    bool IsEmpty() const { return fRects.empty(); }

    bool Contains(BPoint point) const;
    bool Intersects(BRect rect) const;

    void Include(BRect rect);
    void Include(const BRegion& region);
    void Exclude(BRect rect);
    void Exclude(const BRegion& region);
    void IntersectWith(BRect rect);
    void IntersectWith(const BRegion& region);
    void OffsetBy(float dx, float dy);
    void OffsetBy(BPoint delta) { OffsetBy(delta.x, delta.y); }

    bool operator==(const BRegion& other) const;
    bool operator!=(const BRegion& other) const { return !(*this == other); }

    // Integer pixel rectangles, inclusive, in band order.
    struct Box {
        int32 left, top, right, bottom;
        bool operator==(const Box&) const = default;
    };
    const std::vector<Box>& Boxes() const { return fRects; }

private:
    enum class Op { Union, Subtract, Intersect };
    static bool ToBox(BRect rect, Box* box);
    void Combine(const std::vector<Box>& other, Op op);

    std::vector<Box> fRects;
};
