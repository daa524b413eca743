// The view tree: clipping, backgrounds, the update pass, resizing modes,
// the handler chain and attach hooks.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Bitmap.h"
#include "WindowFixture.h"

namespace {

constexpr rgb_color kRed = {255, 0, 0, 255};
constexpr rgb_color kBlue = {0, 0, 255, 255};
constexpr rgb_color kGreen = {0, 255, 0, 255};
constexpr rgb_color kWhite = {255, 255, 255, 255};

// Fills its whole bounds with a colour in Draw and counts its updates.
class FillView : public BView {
public:
    FillView(BRect frame, const char* name, rgb_color color, uint32 flags = B_WILL_DRAW,
        uint32 mode = B_FOLLOW_NONE)
        : BView(frame, name, mode, flags), fColor(color)
    {
    }
    // Fills the whole bounds, not just the update rectangle. Whatever stays unpainted was
    // therefore kept out by clipping, which several tests below rely on.
    void Draw(BRect updateRect) override
    {
        draws++;
        lastUpdate = updateRect;
        SetHighColor(fColor);
        FillRect(Bounds());
    }
    void FrameResized(float width, float height) override
    {
        resized.push_back(BPoint(width, height));
    }
    // These fields have no lock. The window's thread writes them, so a test reads them when the
    // window has settled or while it holds the window's lock.
    int draws = 0;
    BRect lastUpdate;
    // Width and height as a point. Both are right minus left or bottom minus top, so a view 10
    // pixels wide is listed with 9.
    std::vector<BPoint> resized;

private:
    rgb_color fColor;
};

class ViewTreeTest : public WindowFixture {
protected:
    // Shows the view in a window of 100 by 80 pixels, so window coordinates run from (0, 0) to
    // (99, 79).
    BWindow* Show(BView* top)
    {
        return ShowWindow(BRect(100, 100, 199, 179), 0, top);
    }
};

TEST_F(ViewTreeTest, ChildDrawingIsClippedToItsParent)
{
    auto* parent = new BView(BRect(10, 10, 29, 29), "parent", B_FOLLOW_NONE, 0);
    parent->SetViewColor(kWhite);
    // The child asks for 40 by 40 pixels, but its parent is only 20 by 20 and the child starts 5
    // in from its corner, which leaves 15 by 15 to be seen.
    parent->AddChild(new FillView(BRect(5, 5, 44, 44), "child", kRed));
    BWindow* window = Show(parent);
    TestImage image = desktop.WindowPixels(window);
    // The child's frame lies at (15, 15)-(54, 54) in the window; the parent
    // shows only (15, 15)-(29, 29) of it.
    EXPECT_EQ(image.CountColor(kRed), 15 * 15);
    // The first count covers the whole window and this one just the visible part. Equal numbers
    // mean that no red lies outside it.
    EXPECT_EQ(image.CountColor(kRed, BRect(15, 15, 29, 29)), 15 * 15);
}

TEST_F(ViewTreeTest, ParentDoesNotDrawUnderItsChildrenUnlessAsked)
{
    auto* plain = new FillView(BRect(0, 0, 39, 39), "plain", kBlue);
    auto* hole = new BView(BRect(10, 10, 19, 19), "hole", B_FOLLOW_NONE, 0);
    // A transparent view colour means no background is painted for this view, so its area shows
    // whether the parent drew there.
    hole->SetViewColor(B_TRANSPARENT_COLOR);
    plain->AddChild(hole);
    // The same arrangement 50 pixels to the right, with the flag as the one difference that
    // matters.
    auto* under = new FillView(BRect(50, 0, 89, 39), "under", kBlue,
        B_WILL_DRAW | B_DRAW_ON_CHILDREN);
    auto* glass = new BView(BRect(10, 10, 19, 19), "glass", B_FOLLOW_NONE, 0);
    glass->SetViewColor(B_TRANSPARENT_COLOR);
    under->AddChild(glass);
    // The white background lies under both pairs and gives the hole a known colour.
    auto* top = new BView(BRect(0, 0, 99, 79), "top", B_FOLLOW_ALL, 0);
    top->SetViewColor(kWhite);
    top->AddChild(plain);
    top->AddChild(under);
    BWindow* window = Show(top);
    TestImage image = desktop.WindowPixels(window);
    // Nothing drew the transparent child of the plain parent: what the
    // window showed before (white) stays.
    EXPECT_EQ(image.CountColor(kBlue, BRect(10, 10, 19, 19)), 0);
    // The view has 1600 pixels and the hole takes 100 of them, so 1500 must be blue.
    EXPECT_EQ(image.CountColor(kBlue, BRect(0, 0, 39, 39)), 40 * 40 - 100);
    // With B_DRAW_ON_CHILDREN the parent's picture shows through.
    EXPECT_EQ(image.CountColor(kBlue, BRect(60, 10, 69, 19)), 100);
}

TEST_F(ViewTreeTest, ViewColourFillsAndTransparentColourErasesNothing)
{
    // Draws under its children, so blue would be seen in both small areas. Green in the first
    // shows that the view colour was filled in over it, and blue in the second that nothing was
    // erased.
    auto* top = new FillView(BRect(0, 0, 99, 79), "top", kBlue, B_WILL_DRAW | B_DRAW_ON_CHILDREN);
    auto* colored = new BView(BRect(0, 0, 9, 9), "colored", B_FOLLOW_NONE, 0);
    colored->SetViewColor(kGreen);
    auto* clear = new BView(BRect(20, 0, 29, 9), "clear", B_FOLLOW_NONE, 0);
    clear->SetViewColor(B_TRANSPARENT_COLOR);
    top->AddChild(colored);
    top->AddChild(clear);
    BWindow* window = Show(top);
    TestImage image = desktop.WindowPixels(window);
    EXPECT_EQ(image.CountColor(kGreen, BRect(0, 0, 9, 9)), 100);
    EXPECT_EQ(image.CountColor(kBlue, BRect(20, 0, 29, 9)), 100);
}

TEST_F(ViewTreeTest, ViewBitmapIsTiledFromTheViewsLeftTop)
{
    // Four pixels: red and green in the upper row, blue and white in the lower.
    BBitmap tile(BRect(0, 0, 1, 1), B_RGB32);
    uint32* pixels = static_cast<uint32*>(tile.Bits());
    // The row length in pixels, not bytes. Rows may be padded, so the second one is reached
    // through the stride and not by adding the width of 2.
    int32 stride = tile.BytesPerRow() / 4;
    pixels[0] = 0xffff0000;
    pixels[1] = 0xff00ff00;
    pixels[stride] = 0xff0000ff;
    pixels[stride + 1] = 0xffffffff;
    auto* view = new BView(BRect(3, 4, 12, 10), "tiled", B_FOLLOW_NONE, 0);
    view->SetViewBitmap(&tile, B_FOLLOW_TOP | B_FOLLOW_LEFT, B_TILE_BITMAP);
    BWindow* window = Show(view);
    for (int y = 0; y < 7; y++)
        for (int x = 0; x < 10; x++) {
            // The view starts at x 3, an odd column. Tiles laid from the window's corner would put
            // green at the view's first pixel, while tiles laid from the view's own corner put red
            // there.
            uint32 expected = pixels[(y % 2) * stride + x % 2];
            // Red and blue are enough to tell the four pixels apart: red has the first alone, blue
            // the second alone, white both and green neither.
            rgb_color c = desktop.PixelAt(window, BPoint(3 + x, 4 + y));
            EXPECT_EQ(c.red, (expected >> 16) & 0xff) << x << "," << y;
            EXPECT_EQ(c.blue, expected & 0xff) << x << "," << y;
        }
}

TEST_F(ViewTreeTest, InvalidateRedrawsOnlyTheInvalidArea)
{
    auto* view = new FillView(BRect(0, 0, 99, 79), "view", kRed);
    BWindow* window = Show(view);
    int drawsBefore = 0;
    Locked(window, [&] {
        drawsBefore = view->draws;
        // Paint something else directly, then ask for part of it back.
        view->SetHighColor(kBlue);
        // This paints the window blue at once, outside the update pass. Draw() then runs for the
        // invalid part and is the only thing that can bring red back.
        view->FillRect(view->Bounds());
        view->Invalidate(BRect(10, 10, 19, 19));
    });
    // The count is read straight after Locked(), so the test depends on the window having finished
    // its update by then.
    EXPECT_EQ(view->draws, drawsBefore + 1);
    EXPECT_EQ(view->lastUpdate, BRect(10, 10, 19, 19));
    TestImage image = desktop.WindowPixels(window);
    // Draw() filled the whole view, yet only the 10 by 10 invalid pixels turned red. The other
    // 7900 of the 8000 keep the blue painted before.
    EXPECT_EQ(image.CountColor(kRed), 100);
    EXPECT_EQ(image.CountColor(kBlue), 100 * 80 - 100);
}

TEST_F(ViewTreeTest, InvalidateFromAnotherThreadIsDrawnByTheWindow)
{
    auto* view = new FillView(BRect(0, 0, 99, 79), "view", kRed);
    BWindow* window = Show(view);
    int before = view->draws;
    // The call is made in the test's thread, but Draw() belongs to the window's thread. One more
    // draw means the request was passed on and carried out once.
    Locked(window, [&] { view->Invalidate(); });
    EXPECT_EQ(view->draws, before + 1);
    (void)window;
}

struct FollowCase {
    uint32 mode;
    BRect after;   // the child's frame after the parent grew by (10, 20)
};

// Runs the test below once for each resizing mode in the list.
class ResizingModeTest : public ViewTreeTest, public ::testing::WithParamInterface<FollowCase> {};

TEST_P(ResizingModeTest, ChildFollowsItsParentsEdges)
{
    auto* parent = new BView(BRect(0, 0, 59, 39), "parent", B_FOLLOW_NONE, 0);
    auto* child = new BView(BRect(10, 10, 29, 19), "child", GetParam().mode, 0);
    parent->AddChild(child);
    BWindow* window = Show(parent);
    // The parent grows from 60 by 40 to 70 by 60 pixels. Its left top stays put, so the right edge
    // moves by 10 and the bottom edge by 20.
    Locked(window, [&] { parent->ResizeBy(10, 20); });
    // The frame is read from the test's thread, so the window is locked for it.
    ASSERT_TRUE(window->Lock());
    EXPECT_EQ(child->Frame(), GetParam().after);
    window->Unlock();
}

// An edge that follows moves by what the parent grew. With B_FOLLOW_RIGHT both x edges go along,
// 10 to 20 and 29 to 39; with B_FOLLOW_LEFT_RIGHT just the right one does, and the child gets
// wider. Centring moves the child by half the growth, 5 across and 10 down. A direction without a
// mode keeps its place, as B_FOLLOW_BOTTOM does across.
INSTANTIATE_TEST_SUITE_P(Modes, ResizingModeTest,
    ::testing::Values(FollowCase{B_FOLLOW_LEFT | B_FOLLOW_TOP, BRect(10, 10, 29, 19)},
        FollowCase{B_FOLLOW_NONE, BRect(10, 10, 29, 19)},
        FollowCase{B_FOLLOW_RIGHT | B_FOLLOW_TOP, BRect(20, 10, 39, 19)},
        FollowCase{B_FOLLOW_LEFT_RIGHT | B_FOLLOW_TOP, BRect(10, 10, 39, 19)},
        FollowCase{B_FOLLOW_BOTTOM, BRect(10, 30, 29, 39)},
        FollowCase{B_FOLLOW_TOP_BOTTOM, BRect(10, 10, 29, 39)},
        FollowCase{B_FOLLOW_ALL, BRect(10, 10, 39, 39)},
        FollowCase{B_FOLLOW_H_CENTER | B_FOLLOW_V_CENTER, BRect(15, 20, 34, 29)}));

TEST_F(ViewTreeTest, FrameResizedComesOnlyWithFrameEvents)
{
    auto* parent = new BView(BRect(0, 0, 59, 39), "parent", B_FOLLOW_ALL, 0);
    auto* listening = new FillView(BRect(0, 0, 9, 9), "listening", kRed,
        B_WILL_DRAW | B_FRAME_EVENTS, B_FOLLOW_ALL);
    // Follows its parent in the same way and is resized as well. It lacks B_FRAME_EVENTS, so its
    // hook must stay silent.
    auto* deaf = new FillView(BRect(20, 0, 29, 9), "deaf", kRed, B_WILL_DRAW, B_FOLLOW_ALL);
    parent->AddChild(listening);
    parent->AddChild(deaf);
    BWindow* window = Show(parent);
    Locked(window, [&] { parent->ResizeBy(5, 6); });
    ASSERT_EQ(listening->resized.size(), 1u);
    // The view was 10 by 10 pixels, width and height 9. Growing by 5 and 6 gives 14 and 15.
    EXPECT_EQ(listening->resized[0], BPoint(14, 15));
    EXPECT_TRUE(deaf->resized.empty());
}

TEST_F(ViewTreeTest, WindowResizeResizesTopViewsByTheirModes)
{
    auto* all = new FillView(BRect(0, 0, 99, 79), "all", kRed, B_WILL_DRAW | B_FRAME_EVENTS,
        B_FOLLOW_ALL);
    BWindow* window = Show(all);
    // The top view follows all four edges, so it must grow with the window from 100 by 80 to 120
    // by 90 pixels.
    Locked(window, [&] { window->ResizeBy(20, 10); });
    TestImage image = desktop.WindowPixels(window);
    EXPECT_EQ(image.width, 120);
    EXPECT_EQ(image.height, 90);
    // Red in all 10800 pixels shows that the newly uncovered strips were drawn too, not just the
    // old area.
    EXPECT_EQ(image.CountColor(kRed), 120 * 90);
    ASSERT_FALSE(all->resized.empty());
    // Looks at the last report only, so earlier ones on the way to the final size do no harm.
    EXPECT_EQ(all->resized.back(), BPoint(119, 89));
}

// Records the order of its hooks into a shared list.
class HookView : public BView {
public:
    // The list belongs to the test and is kept as a plain pointer, so it has to outlive the view,
    // including its detach hook.
    HookView(const char* name, std::vector<std::string>* order, bool addsChild = false)
        : BView(BRect(0, 0, 9, 9), name, B_FOLLOW_NONE, 0), fOrder(order), fAddsChild(addsChild)
    {
    }
    void AttachedToWindow() override
    {
        // The name goes into the list before the new child is added, because adding it runs that
        // child's own hooks right here. The late child is made without addsChild, so it adds none
        // itself.
        fOrder->push_back(std::string("attached ") + Name());
        if (fAddsChild)
            AddChild(new HookView("late", fOrder));
    }
    void AllAttached() override { fOrder->push_back(std::string("all attached ") + Name()); }
    void DetachedFromWindow() override { fOrder->push_back(std::string("detached ") + Name()); }
    void MessageReceived(BMessage* message) override
    {
        fOrder->push_back(std::string("message ") + Name());
        // The base class hands an unhandled message to the next handler. Without this call the
        // message would stop at the first view.
        BView::MessageReceived(message);
    }

private:
    std::vector<std::string>* fOrder;
    bool fAddsChild;
};

TEST_F(ViewTreeTest, AttachHooksRunTopDownAndAllAttachedBottomUp)
{
    std::vector<std::string> order;
    auto* parent = new HookView("parent", &order, true);
    parent->AddChild(new HookView("child", &order));
    BWindow* window = Show(parent);
    // The late child is added while its parent's hook runs, so both of its hooks come before those
    // of the child that was there from the start. The parent's own "all attached" waits until its
    // children are done.
    EXPECT_EQ(order, (std::vector<std::string>{"attached parent", "attached late",
                         "all attached late", "attached child", "all attached child",
                         "all attached parent"}));
    // Drops the attach entries, so the next comparison sees the detaching alone.
    order.clear();
    Locked(window, [&] { window->RemoveChild(parent); });
    // Detaching also goes from the top down, with the children in the order they were added:
    // "child" before "late".
    EXPECT_EQ(order, (std::vector<std::string>{"detached parent", "detached child", "detached late"}));
    // A removed view is no longer the window's to delete, so the test does it. The children go
    // with their parent.
    delete parent;
}

TEST_F(ViewTreeTest, UnhandledMessagesClimbTheHandlerChain)
{
    std::vector<std::string> order;
    auto* parent = new HookView("parent", &order);
    auto* child = new HookView("child", &order);
    parent->AddChild(child);
    BWindow* window = Show(parent);
    // Showing the window has already filled the list with the attach hooks.
    order.clear();
    window->PostMessage('test', child);
    ASSERT_TRUE(desktop.WaitIdle());
    // The child is the target and its parent comes next. The window would follow, but it is a
    // plain BWindow and writes nothing into the list.
    EXPECT_EQ(order, (std::vector<std::string>{"message child", "message parent"}));
    // Quit() needs the window locked and ends it, so the pointer must not be used afterwards. The
    // views' detach hooks still write into the list on the way out, which is why it must exist
    // until then.
    EXPECT_TRUE(window->Lock());
    window->Quit();   // before `order` goes
}

TEST_F(ViewTreeTest, TreeNavigationAndCoordinates)
{
    auto* parent = new BView(BRect(10, 20, 59, 69), "parent", B_FOLLOW_NONE, 0);
    auto* child = new BView(BRect(5, 6, 14, 15), "child", B_FOLLOW_NONE, 0);
    parent->AddChild(child);
    BWindow* window = Show(parent);
    ASSERT_TRUE(window->Lock());
    EXPECT_EQ(window->FindView("child"), child);
    EXPECT_EQ(parent->FindView("child"), child);
    EXPECT_EQ(window->FindView("nothing"), nullptr);
    EXPECT_EQ(child->Parent(), parent);
    EXPECT_EQ(parent->Parent(), nullptr) << "a window's top view has no parent";
    EXPECT_EQ(child->Window(), window);
    // The offsets of the window, the parent and the child add up: (1, 2) in the child is (116,
    // 128) on the screen. The next check takes the same point back.
    EXPECT_EQ(child->ConvertToScreen(BPoint(1, 2)), BPoint(100 + 10 + 5 + 1, 100 + 20 + 6 + 2));
    EXPECT_EQ(child->ConvertFromScreen(BPoint(116, 128)), BPoint(1, 2));
    EXPECT_EQ(child->ConvertToParent(BPoint(0, 0)), BPoint(5, 6));
    // The child's left top is at (15, 26) in the window, so (16, 27) falls inside it and the
    // deepest view wins. (11, 21) is in the parent but before the child.
    EXPECT_EQ(window->FindView(BPoint(16, 27)), child);
    EXPECT_EQ(window->FindView(BPoint(11, 21)), parent);
    // Bounds start at (0, 0) wherever the frame lies in the parent.
    EXPECT_EQ(child->Bounds(), BRect(0, 0, 9, 9));
    window->Unlock();
}

TEST_F(ViewTreeTest, MovingAViewRepaintsWhereItWas)
{
    auto* top = new BView(BRect(0, 0, 99, 79), "top", B_FOLLOW_ALL, 0);
    top->SetViewColor(kWhite);
    auto* mover = new FillView(BRect(0, 0, 9, 9), "mover", kRed);
    top->AddChild(mover);
    BWindow* window = Show(top);
    // The move uncovers part of the top view, which nobody invalidates by hand. No red there
    // afterwards means the old place was repainted by the move itself.
    Locked(window, [&] { mover->MoveTo(50, 40); });
    TestImage image = desktop.WindowPixels(window);
    EXPECT_EQ(image.CountColor(kRed, BRect(0, 0, 9, 9)), 0);
    EXPECT_EQ(image.CountColor(kRed, BRect(50, 40, 59, 49)), 100);
}

}   // namespace
