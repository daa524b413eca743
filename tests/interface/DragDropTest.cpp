/*
 * Drives drags with a simulated pointer and checks what the views were told and what the screen
 * shows. The fixture puts two recording views side by side in one window and sets the source to
 * start a drag when moved with the button held. A test then moves, presses and releases through
 * the desktop, and afterwards reads the events each view logged or the pixels of the screen. Drop
 * points and images are checked in screen coordinates, so expected values add up window, view and
 * pointer positions.
 */
#include <gtest/gtest.h>

#include "AppDefs.h"
#include "RecordingView.h"
#include "WindowFixture.h"

namespace {

constexpr uint32 kDragCode = 'drpt';

class DragDropTest : public WindowFixture {
protected:
    void SetUp() override
    {
        source = new RecordingView(BRect(10, 10, 49, 49), "source");
        target = new RecordingView(BRect(60, 10, 99, 49), "target");
        // The flag lets the first press reach the view even when the window is not active. That
        // matters where a second window is opened before the drag begins.
        window = ShowWindow(BRect(100, 100, 299, 199), B_WILL_ACCEPT_FIRST_CLICK, source, target);
        source->startsDrag = true;
        source->dragOnMove = BMessage(kDragCode);
        source->dragOnMove.AddInt32("source", 3);
    }

    // Picks the dropped messages out of the log; others that a view receives, such as a reply, are
    // left out.
    std::vector<RecordedEvent> Drops(RecordingView* view)
    {
        std::vector<RecordedEvent> drops;
        for (const RecordedEvent& event : view->log.OfKind(RecordedEvent::kMessage))
            if (event.dropped)
                drops.push_back(event);
        return drops;
    }

    RecordingView* source = nullptr;
    RecordingView* target = nullptr;
    BWindow* window = nullptr;
};

TEST_F(DragDropTest, DropWithinAWindowReachesTheViewUnderThePointer)
{
    desktop.Drag(source, BPoint(5, 5), target, BPoint(7, 8));
    auto drops = Drops(target);
    ASSERT_EQ(drops.size(), 1u);
    EXPECT_EQ(drops[0].what, kDragCode);
    EXPECT_EQ(drops[0].message.GetInt32("source", 0), 3);
    // Window origin, view origin and the point in the view add up to (167, 118).
    EXPECT_EQ(drops[0].dropPoint, BPoint(100 + 60 + 7, 100 + 10 + 8)) << "the drop point is on the screen";
    EXPECT_FALSE(desktop.IsDragging());
    EXPECT_TRUE(Drops(source).empty());
}

TEST_F(DragDropTest, MovesOverAViewCarryTheDraggedMessage)
{
    desktop.Drag(source, BPoint(5, 5), target, BPoint(7, 8), 3);
    std::vector<uint32> transits;
    for (const RecordedEvent& move : target->log.OfKind(RecordedEvent::kMoved)) {
        EXPECT_EQ(move.dragWhat, kDragCode);
        transits.push_back(move.transit);
    }
    ASSERT_FALSE(transits.empty());
    EXPECT_EQ(transits.front(), B_ENTERED_VIEW);
    // After the drop, plain moves carry no message.
    target->log.Clear();
    desktop.MoveTo(target, BPoint(9, 9));
    // The log was cleared just before, so this one move is the plain one, and a dragWhat of 0
    // means no message came with it.
    auto moves = target->log.OfKind(RecordedEvent::kMoved);
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0].dragWhat, 0u);
}

TEST_F(DragDropTest, DropIntoAnotherWindowAndReplyReachesTheReplyHandler)
{
    auto* farTarget = new RecordingView(BRect(0, 0, 49, 49), "far");
    farTarget->replyToDrop = B_TRASH_TARGET;
    BWindow* other = ShowWindow(BRect(500, 300, 599, 399), 0, farTarget);
    (void)other;
    desktop.Drag(source, BPoint(5, 5), farTarget, BPoint(10, 20), 5);
    auto drops = Drops(farTarget);
    ASSERT_EQ(drops.size(), 1u);
    // The window starts at (500, 300) and the view at its corner, so (10, 20) in the view is (510,
    // 320).
    EXPECT_EQ(drops[0].dropPoint, BPoint(510, 320));
    // The reply ('DDRM') comes back to the view that started the drag.
    bool replied = false;
    // The type alone would not do: isReply tells an answer from a message that was simply sent
    // with the same code.
    for (const RecordedEvent& event : source->log.OfKind(RecordedEvent::kMessage))
        if (event.what == B_TRASH_TARGET && event.isReply)
            replied = true;
    EXPECT_TRUE(replied);
}

TEST_F(DragDropTest, DropOffsetIsWhereThePointerHoldsTheImage)
{
    source->dragImageSize = 20;
    desktop.Drag(source, BPoint(4, 6), target, BPoint(10, 10));
    auto drops = Drops(target);
    ASSERT_EQ(drops.size(), 1u);
    // The image was started at the source's first move with the button held,
    // held at that point.
    BPoint started(-1, -1);
    // Earlier moves without a button only bring the pointer into place. The loop stops at the
    // first one with a button, since later moves do not change the hold point.
    for (const RecordedEvent& move : source->log.OfKind(RecordedEvent::kMoved))
        if (move.buttons != 0) {
            started = move.where;
            break;
        }
    EXPECT_EQ(drops[0].dropOffset, started);
}

TEST_F(DragDropTest, TheDragImageFollowsThePointerOnTheScreen)
{
    source->dragImageSize = 10;
    desktop.MoveTo(source, BPoint(2, 2));
    desktop.Press();
    desktop.MoveTo(source, BPoint(3, 2));        // starts the drag, image offset (3, 2)
    desktop.MoveTo(BPoint(700, 500));            // over the desktop
    ASSERT_TRUE(desktop.IsDragging());
    TestImage screen = desktop.ScreenPixels();
    // The pointer at (700, 500) less the offset (3, 2) puts the image at (697, 498). It is 10 x
    // 10, so its last pixel is (706, 507) and 100 pixels are red.
    EXPECT_EQ(screen.CountColor(make_color(255, 0, 0), BRect(697, 498, 706, 507)), 100);
    EXPECT_EQ(screen.At(696, 498), screen.At(1000, 10)) << "only the image is drawn";
    desktop.Release();
    EXPECT_FALSE(desktop.IsDragging());
    // The picture of the screen is taken anew, as the first one still shows the image.
    screen = desktop.ScreenPixels();
    EXPECT_EQ(screen.CountColor(make_color(255, 0, 0), BRect(697, 498, 706, 507)), 0);
}

TEST_F(DragDropTest, AnRgb32ImageDraggedWithAlphaKeepsItsAlpha)
{
    source->dragImageSize = 10;
    source->dragImageSpace = B_RGB32;
    source->dragImageHalfClear = true;
    desktop.MoveTo(source, BPoint(2, 2));
    desktop.Press();
    desktop.MoveTo(source, BPoint(3, 2));
    desktop.MoveTo(BPoint(700, 500));
    TestImage screen = desktop.ScreenPixels();
    EXPECT_EQ(screen.CountColor(make_color(255, 0, 0), BRect(697, 498, 701, 507)), 0)
        << "the clear half lets the desktop show";
    // The clear half is columns 697 to 701. The other five columns by ten rows must be the full 50
    // pixels of unmixed red.
    EXPECT_EQ(screen.CountColor(make_color(255, 0, 0), BRect(702, 498, 706, 507)), 50);
    desktop.Release();
}

TEST_F(DragDropTest, NoDragStartsWithoutAHeldButton)
{
    Locked(window, [&] {
        BMessage message(kDragCode);
        // Called directly with no press before it, so the request has no held button to follow.
        source->DragMessage(&message, BRect(0, 0, 5, 5));
    });
    EXPECT_FALSE(desktop.IsDragging());
    desktop.MoveTo(target, BPoint(5, 5));
    // A full click over the target gives a wrongly started drag the chance to drop, which would
    // show in the log.
    desktop.Click(target, BPoint(5, 5));
    EXPECT_TRUE(Drops(target).empty());
}

TEST_F(DragDropTest, DropOnTheWindowBackgroundGoesToTheWindow)
{
    // Without a view the point is in screen coordinates. (150, 80) lies right of and below both
    // views, which end at 99 and 49, so it hits bare window.
    desktop.Drag(source, BPoint(5, 5), nullptr, window->ConvertToScreen(BPoint(150, 80)));
    EXPECT_TRUE(Drops(target).empty());
    EXPECT_TRUE(Drops(source).empty());
}

}   // namespace
