/*
 * Checks the edge cases of rectangles, of a list of pointers and of the mapping from errno to
 * status codes against values worked out by hand. ListTest fills a new list with the addresses of
 * its own members before each test, so contents are compared by identity and not by the numbers
 * pointed to. The member d starts outside the list and serves as the item to insert or to miss.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include "Errors.h"
#include "GraphicsDefs.h"
#include "List.h"
#include "Rect.h"

namespace {

TEST(Rect, EdgesAreInclusive)
{
    // Width is right minus left, 97, although the inclusive edges cover the 98 columns 0 to 97.
    BRect button(0, 0, 97, 17);
    EXPECT_EQ(button.Width(), 97);
    EXPECT_EQ(button.Height(), 17);
    EXPECT_TRUE(button.Contains(BPoint(97, 17)));
    EXPECT_FALSE(button.Contains(BPoint(97.5f, 17)));
    // The two share just the corner point (97, 17), and that is enough; a rectangle starting at 98
    // shares none.
    EXPECT_TRUE(button.Intersects(BRect(97, 17, 120, 30)));
    EXPECT_FALSE(button.Intersects(BRect(98, 0, 120, 17)));
}

TEST(Rect, DefaultIsInvalidAndNeverIntersects)
{
    BRect none;
    EXPECT_FALSE(none.IsValid());
    EXPECT_FALSE(none.Intersects(BRect(-100, -100, 100, 100)));
    EXPECT_FALSE(BRect(-100, -100, 100, 100).Intersects(none));
    EXPECT_TRUE(BRect(5, 5, 5, 5).IsValid());   // a single pixel
}

TEST(Rect, InsetOffsetAndCombine)
{
    BRect r(10, 20, 30, 40);
    // Each side moves inward: 10 + 2, 20 + 3, 30 - 2 and 40 - 3.
    r.InsetBy(2, 3);
    EXPECT_EQ(r, BRect(12, 23, 28, 37));
    // Moving keeps the extent, 28 - 12 = 16 by 37 - 23 = 14.
    r.OffsetTo(0, 0);
    EXPECT_EQ(r, BRect(0, 0, 16, 14));
    r.OffsetBy(BPoint(1, -1));
    EXPECT_EQ(r, BRect(1, -1, 17, 13));
    EXPECT_EQ(BRect(0, 0, 10, 10) & BRect(5, 5, 20, 20), BRect(5, 5, 10, 10));
    EXPECT_EQ(BRect(0, 0, 10, 10) | BRect(5, 5, 20, 20), BRect(0, 0, 20, 20));
    // The larger left edge, 6, lies beyond the smaller right edge, 4, so the empty intersection
    // has to come out invalid.
    EXPECT_FALSE((BRect(0, 0, 4, 4) & BRect(6, 6, 9, 9)).IsValid());
}

class ListTest : public ::testing::Test {
protected:
    int a = 1, b = 2, c = 3, d = 4;
    BList list{2};
    void SetUp() override
    {
        list.AddItem(&a);
        list.AddItem(&b);
        list.AddItem(&c);
    }
    std::vector<void*> Items() const
    {
        std::vector<void*> items;
        for (int32 i = 0; i < list.CountItems(); i++)
            items.push_back(list.ItemAt(i));
        return items;
    }
};

TEST_F(ListTest, InsertAndRemoveKeepOrder)
{
    EXPECT_TRUE(list.AddItem(&d, 1));
    EXPECT_EQ(Items(), (std::vector<void*>{&a, &d, &b, &c}));
    EXPECT_TRUE(list.AddItem(&d, 4));   // at the end is allowed
    // The list holds five items by now, so 5 would still append and 6 would leave a gap.
    EXPECT_FALSE(list.AddItem(&d, 6));
    EXPECT_FALSE(list.AddItem(&d, -1));
    EXPECT_TRUE(list.RemoveItem(&d));   // the first of two
    EXPECT_EQ(Items(), (std::vector<void*>{&a, &b, &c, &d}));
    // The cast selects the overload that takes an index and answers the removed pointer; the one
    // that takes a pointer answers a bool.
    EXPECT_EQ(list.RemoveItem(int32(0)), &a);
    EXPECT_EQ(list.RemoveItem(int32(7)), nullptr);
    EXPECT_FALSE(list.RemoveItem(&a));
}

TEST_F(ListTest, MoveItemBothWays)
{
    // The target index counts after the item is taken out: without a the list is b, c, and index 2
    // is its end.
    EXPECT_TRUE(list.MoveItem(0, 2));
    EXPECT_EQ(Items(), (std::vector<void*>{&b, &c, &a}));
    EXPECT_TRUE(list.MoveItem(2, 0));
    EXPECT_EQ(Items(), (std::vector<void*>{&a, &b, &c}));
    EXPECT_FALSE(list.MoveItem(0, 3));
    EXPECT_FALSE(list.MoveItem(-1, 0));
    EXPECT_EQ(Items(), (std::vector<void*>{&a, &b, &c}));
}

// A count that runs past the end removes the tail, however large it is.
TEST_F(ListTest, RemoveItemsClipsAtTheEnd)
{
    // 1 + INT32_MAX does not fit an int32, so the count has to be clipped without forming that
    // sum.
    EXPECT_TRUE(list.RemoveItems(1, INT32_MAX));
    EXPECT_EQ(Items(), (std::vector<void*>{&a}));
    EXPECT_TRUE(list.RemoveItems(1, 5));   // from the end: nothing to remove
    EXPECT_EQ(Items(), (std::vector<void*>{&a}));
    // With one item left, start 1 is the end and accepted, while 2 lies past it.
    EXPECT_FALSE(list.RemoveItems(2, 1));
    EXPECT_FALSE(list.RemoveItems(0, -1));
    EXPECT_EQ(Items(), (std::vector<void*>{&a}));
}

TEST_F(ListTest, LookupOutsideTheListAnswersNothing)
{
    EXPECT_EQ(list.ItemAt(3), nullptr);
    EXPECT_EQ(list.ItemAt(-1), nullptr);
    EXPECT_EQ(list.IndexOf(&d), -1);
    EXPECT_TRUE(list.HasItem(&b));
    EXPECT_FALSE(list.HasItem(nullptr));
    // The source is also the target: just the three items it held before the call may be appended,
    // which gives 6 and leaves c last.
    list.AddList(&list);
    EXPECT_EQ(list.CountItems(), 6);
    EXPECT_EQ(list.LastItem(), &c);
}

TEST(Errors, ErrnoMapsToStatusWithText)
{
    struct Case {
        int err;
        status_t status;
    };
    const Case cases[] = {
        {0, B_OK},
        {ENOENT, B_ENTRY_NOT_FOUND},
        {EACCES, B_PERMISSION_DENIED},
        {ENOMEM, B_NO_MEMORY},
        {EINVAL, B_BAD_VALUE},
        {EAGAIN, B_WOULD_BLOCK},
        {ETIMEDOUT, B_TIMED_OUT},
        {ENOSPC, B_DEVICE_FULL},
        {EXDEV, B_ERROR},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(status_from_errno(c.err), c.status) << std::strerror(c.err);
        // Each status in the table needs a text of its own; the fallback text is for numbers such
        // as 12345.
        EXPECT_STRNE(strerror_status(c.status), "Unknown error");
    }
    EXPECT_STREQ(strerror_status(12345), "Unknown error");
}

}   // namespace
