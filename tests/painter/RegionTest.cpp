/*
 * Tests BRegion by turning regions into plain sets of pixels and comparing those with sets worked
 * out separately. Pixels lists what a region covers, but a set hides duplicates, so PixelsCounted
 * adds up the rectangle areas; the two agree only when no rectangles overlap. Several tests
 * compare regions with ==, which relies on equal pixel sets having equal rectangle lists, and the
 * last one repeats both pixel checks after each step of a long mixed sequence.
 */
#include <gtest/gtest.h>

#include <set>

#include <Region.h>

#include "PixelCanvas.h"

namespace {

using PixelSet = std::set<std::pair<int32, int32>>;

PixelSet Pixels(const BRegion& region)
{
    PixelSet pixels;
    for (int32 i = 0; i < region.CountRects(); i++) {
        BRect r = region.RectAt(i);
        for (int32 y = int32(r.top); y <= int32(r.bottom); y++)
            for (int32 x = int32(r.left); x <= int32(r.right); x++)
                pixels.insert({x, y});
    }
    return pixels;
}

// Goes through a one-rectangle BRegion, so the rounding and inclusive edges are those of the
// region, and an invalid rectangle gives an empty set.
PixelSet Pixels(BRect r)
{
    BRegion region(r);
    return Pixels(region);
}

// The rectangles of a region must never overlap: a pixel counted twice
// would be drawn twice through a clipping region.
int32 PixelsCounted(const BRegion& region)
{
    int32 n = 0;
    for (int32 i = 0; i < region.CountRects(); i++) {
        BRect r = region.RectAt(i);
        // IntegerWidth is right minus left, one less than the pixels covered: 0 to 97 gives 97, so
        // 98 columns.
        n += (r.IntegerWidth() + 1) * (r.IntegerHeight() + 1);
    }
    return n;
}

}   // namespace

TEST(BRegionTest, RectanglesAreInclusiveAndWholePixels)
{
    BRegion region(BRect(0, 0, 97, 17));
    EXPECT_EQ(region.CountRects(), 1);
    EXPECT_EQ(region.Frame(), BRect(0, 0, 97, 17));
    EXPECT_EQ(Pixels(region).size(), 98u * 18u);
    EXPECT_TRUE(region.Contains(BPoint(0, 0)));
    EXPECT_TRUE(region.Contains(BPoint(97, 17)));
    EXPECT_FALSE(region.Contains(BPoint(98, 17)));
    EXPECT_FALSE(region.Contains(BPoint(-1, 0)));

    // Edges are rounded to the nearest pixel, halves upwards.
    EXPECT_EQ(BRegion(BRect(0.4f, 0.5f, 9.49f, 9.5f)).Frame(), BRect(0, 1, 9, 10));
    EXPECT_TRUE(BRegion(BRect(5, 5, 4, 9)).IsEmpty());
    EXPECT_TRUE(BRegion(BRect()).IsEmpty());
    EXPECT_FALSE(BRegion().Frame().IsValid());
}

TEST(BRegionTest, SetOperationsGiveTheExpectedPixels)
{
    const BRect a(0, 0, 9, 9), b(5, 5, 14, 14);
    PixelSet pa = Pixels(a), pb = Pixels(b);
    PixelSet unionSet = pa, difference, intersection;
    unionSet.insert(pb.begin(), pb.end());
    // Splits the 100 pixels of a by membership in b: columns and rows 5 to 9 are shared, so 25 go
    // to the intersection and 75 to the difference, and the union has 175.
    for (auto p : pa)
        (pb.count(p) ? intersection : difference).insert(p);

    BRegion u(a);
    u.Include(b);
    EXPECT_EQ(Pixels(u), unionSet);
    EXPECT_EQ(PixelsCounted(u), int32(unionSet.size()));
    EXPECT_EQ(u.Frame(), BRect(0, 0, 14, 14));

    BRegion d(a);
    d.Exclude(b);
    EXPECT_EQ(Pixels(d), difference);
    EXPECT_EQ(PixelsCounted(d), int32(difference.size()));
    EXPECT_FALSE(d.Contains(BPoint(5, 5)));
    EXPECT_TRUE(d.Contains(BPoint(4, 9)));

    BRegion i(a);
    i.IntersectWith(b);
    EXPECT_EQ(Pixels(i), intersection);
    EXPECT_EQ(i.Frame(), BRect(5, 5, 9, 9));

    // The overloads that take a region must give the same result as those that take a rectangle.
    BRegion withRegion(a);
    withRegion.IntersectWith(BRegion(b));
    EXPECT_EQ(withRegion, i);
    BRegion excludeRegion(a);
    excludeRegion.Exclude(BRegion(b));
    EXPECT_EQ(excludeRegion, d);
    BRegion includeRegion(a);
    includeRegion.Include(BRegion(b));
    EXPECT_EQ(includeRegion, u);
}

TEST(BRegionTest, EqualPixelSetsHaveEqualRectangles)
{
    // Built in different orders, the same pixels must give the same list,
    // and touching rectangles merge.
    BRegion first;
    first.Include(BRect(0, 0, 4, 9));
    first.Include(BRect(5, 0, 9, 9));
    BRegion second(BRect(0, 0, 9, 9));
    EXPECT_EQ(first, second);
    EXPECT_EQ(first.CountRects(), 1);

    BRegion stacked;
    stacked.Include(BRect(0, 5, 9, 9));
    stacked.Include(BRect(0, 0, 9, 4));
    EXPECT_EQ(stacked, second);
}

TEST(BRegionTest, HoleLeavesFourRectanglesAroundIt)
{
    BRegion region(BRect(0, 0, 9, 9));
    region.Exclude(BRect(3, 3, 6, 6));
    EXPECT_EQ(PixelsCounted(region), 100 - 16);
    // For example, rows 0 to 2 and 7 to 9 at full width, and two pieces of rows 3 to 6, columns 0
    // to 2 and 7 to 9.
    EXPECT_EQ(region.CountRects(), 4);
    EXPECT_FALSE(region.Contains(BPoint(4, 4)));
    EXPECT_TRUE(region.Contains(BPoint(2, 4)));
    EXPECT_TRUE(region.Contains(BPoint(7, 4)));
    EXPECT_EQ(region.Frame(), BRect(0, 0, 9, 9));
    // Valid indices run from 0 to 3 here; outside them RectAt gives an invalid rectangle.
    EXPECT_FALSE(region.RectAt(4).IsValid());
    EXPECT_FALSE(region.RectAt(-1).IsValid());

    region.Include(BRect(3, 3, 6, 6));
    EXPECT_EQ(region, BRegion(BRect(0, 0, 9, 9)));
}

TEST(BRegionTest, OffsetEmptyAndDisjointIntersection)
{
    BRegion region(BRect(0, 0, 9, 9));
    region.Include(BRect(20, 0, 29, 4));
    region.OffsetBy(5, -3);
    EXPECT_EQ(region.Frame(), BRect(5, -3, 34, 6));
    EXPECT_TRUE(region.Contains(BPoint(25, -3)));
    // The gap of columns 10 to 19 moves to 15 to 24. Column 16 lies in it, inside the frame but
    // outside the region, and the rectangle tested by the last Intersects call lies wholly in it
    // too.
    EXPECT_FALSE(region.Contains(BPoint(16, 0)));
    EXPECT_TRUE(region.Intersects(BRect(30, 0, 40, 0)));
    EXPECT_FALSE(region.Intersects(BRect(16, -3, 24, 6)));

    BRegion other(BRect(100, 100, 110, 110));
    other.IntersectWith(region);
    EXPECT_TRUE(other.IsEmpty());
    EXPECT_EQ(other.CountRects(), 0);

    region.MakeEmpty();
    EXPECT_TRUE(region.IsEmpty());
    EXPECT_FALSE(region.Contains(BPoint(5, 0)));
    region.IntersectWith(BRect(0, 0, 5, 5));
    EXPECT_TRUE(region.IsEmpty());
}

TEST(BRegionTest, ManyOperationsAgreeWithAPixelModel)
{
    // A fixed pseudo-random sequence against a plain set of pixels.
    uint32 seed = 12345;
    auto next = [&seed](int32 range) {
        // Unsigned arithmetic wraps, as the generator needs. The result is taken from bit 16 up,
        // because the low bits of such a generator repeat after short cycles.
        seed = seed * 1103515245u + 12345u;
        return int32((seed >> 16) % uint32(range));
    };
    BRegion region;
    PixelSet model;
    for (int step = 0; step < 200; step++) {
        int32 l = next(40), t = next(40);
        BRect r(l, t, l + next(15), t + next(15));
        PixelSet rp = Pixels(r);
        switch (next(3)) {
            case 0:
                region.Include(r);
                model.insert(rp.begin(), rp.end());
                break;
            case 1:
                region.Exclude(r);
                for (auto p : rp)
                    model.erase(p);
                break;
            default: {
                // Only about one in four of these steps intersects; the others leave region and
                // model as they are.
                if (next(4) != 0)
                    break;   // intersections empty the model quickly
                region.IntersectWith(r);
                PixelSet kept;
                for (auto p : model)
                    if (rp.count(p))
                        kept.insert(p);
                model = kept;
                break;
            }
        }
        ASSERT_EQ(Pixels(region), model) << "after step " << step;
        ASSERT_EQ(PixelsCounted(region), int32(model.size())) << "after step " << step;
    }
}
