/*
 * Moves and clicks a pointer over a window with two views side by side, and checks which view
 * hears of it, in which coordinates, and with what transit code and buttons. The desktop helper
 * feeds the input, the window's thread hands it to the views, and the tests read the views' logs
 * afterwards. Expected points come from subtracting a view's left top on the screen from the
 * pointer's position. The tests for first clicks also rely on a newly shown window becoming the
 * active one.
 */
#include <gtest/gtest.h>

#include "DisplayServer.h"
#include "RecordingView.h"
#include "WindowFixture.h"

namespace {

// On the screen the left view covers (110, 110) to (149, 149) and the right one (160, 110) to
// (199, 149). The gap between them and the border around them belong to the window alone.
class MouseTest : public WindowFixture {
protected:
    void SetUp() override
    {
        left = new RecordingView(BRect(10, 10, 49, 49), "left");
        right = new RecordingView(BRect(60, 10, 99, 49), "right");
        window = ShowWindow(BRect(100, 100, 299, 199), 0, left, right);
    }

    std::vector<uint32> Transits(RecordingView* view)
    {
        std::vector<uint32> transits;
        for (const RecordedEvent& event : view->log.OfKind(RecordedEvent::kMoved))
            transits.push_back(event.transit);
        return transits;
    }

    RecordingView* left = nullptr;
    RecordingView* right = nullptr;
    BWindow* window = nullptr;
};

TEST_F(MouseTest, ClickReachesTheViewUnderThePointerInItsCoordinates)
{
    desktop.Click(left, BPoint(5, 7));
    auto downs = left->log.OfKind(RecordedEvent::kDown);
    auto ups = left->log.OfKind(RecordedEvent::kUp);
    ASSERT_EQ(downs.size(), 1u);
    ASSERT_EQ(ups.size(), 1u);
    EXPECT_EQ(downs[0].where, BPoint(5, 7));
    EXPECT_EQ(downs[0].buttons, B_PRIMARY_MOUSE_BUTTON);
    EXPECT_EQ(downs[0].message.GetInt32("clicks", 0), 1);
    // The message also has the place on the screen: (115, 117) for (5, 7) in the view.
    EXPECT_EQ(downs[0].message.GetPoint("screen_where", BPoint()), BPoint(100 + 10 + 5, 100 + 10 + 7));
    // A release reports the buttons still held after it, which here is none.
    EXPECT_EQ(ups[0].buttons, 0u);
    EXPECT_TRUE(right->log.Events().empty());
}

TEST_F(MouseTest, TransitCodesFollowThePointerFromViewToView)
{
    // The window's (5, 5) lies left of and above both views, so this move adds nothing to either
    // log.
    desktop.MoveTo(window->ConvertToScreen(BPoint(5, 5)));   // over the window only
    desktop.MoveTo(left, BPoint(1, 1));
    desktop.MoveTo(left, BPoint(2, 1));
    // This one move gives two events: the left view is told the pointer left, the right one that
    // it entered. A view without a mask hears nothing more once it has had its exit.
    desktop.MoveTo(right, BPoint(1, 1));
    desktop.MoveTo(BPoint(20, 20));                            // off the window
    EXPECT_EQ(Transits(left), (std::vector<uint32>{B_ENTERED_VIEW, B_INSIDE_VIEW, B_EXITED_VIEW}));
    EXPECT_EQ(Transits(right), (std::vector<uint32>{B_ENTERED_VIEW, B_EXITED_VIEW}));
}

TEST_F(MouseTest, PointerEventsMaskKeepsThePointerOutsideTheViewAndTheWindow)
{
    left->maskOnDown = true;
    desktop.MoveTo(left, BPoint(5, 5));
    desktop.Press();
    desktop.MoveTo(right, BPoint(5, 5));          // over another view
    desktop.MoveTo(BPoint(600, 500));             // off the window
    desktop.Release();
    auto moves = left->log.OfKind(RecordedEvent::kMoved);
    // Entering, crossing to the right view and leaving the window make at least three moves. The
    // check also guards the index below, which would wrap around with fewer than two.
    ASSERT_GE(moves.size(), 3u);
    EXPECT_EQ(moves[moves.size() - 2].transit, B_EXITED_VIEW);
    EXPECT_EQ(moves.back().transit, B_OUTSIDE_VIEW);
    // The captured position is still given in the left view's coordinates, here (490, 390), far
    // outside its bounds.
    EXPECT_EQ(moves.back().where, BPoint(600 - 110, 500 - 110));
    auto ups = left->log.OfKind(RecordedEvent::kUp);
    ASSERT_EQ(ups.size(), 1u);
    EXPECT_EQ(ups[0].where, BPoint(600 - 110, 500 - 110));
    EXPECT_TRUE(right->log.OfKind(RecordedEvent::kUp).empty()) << "the captured release went elsewhere";

    // The mask ends with the release: moves outside no longer come.
    left->log.Clear();
    desktop.MoveTo(BPoint(610, 510));
    EXPECT_TRUE(left->log.Events().empty());
}

TEST_F(MouseTest, WithoutMaskTheReleaseGoesToTheViewUnderThePointer)
{
    desktop.MoveTo(left, BPoint(5, 5));
    desktop.Press();
    // The press did not capture the pointer, so the view under it at the time of the release gets
    // the button-up, although it never saw the press.
    desktop.MoveTo(right, BPoint(5, 5));
    desktop.Release();
    EXPECT_TRUE(left->log.OfKind(RecordedEvent::kUp).empty());
    EXPECT_EQ(right->log.OfKind(RecordedEvent::kUp).size(), 1u);
}

TEST_F(MouseTest, PersistentEventMaskSeesMovesAnywhere)
{
    // This mask is set without a button held and does not end with a release. The right view
    // starts at (160, 110) on the screen, so (700, 700) arrives as (540, 590).
    Locked(window, [&] { right->SetEventMask(B_POINTER_EVENTS); });
    desktop.MoveTo(BPoint(700, 700));
    auto moves = right->log.OfKind(RecordedEvent::kMoved);
    ASSERT_FALSE(moves.empty());
    EXPECT_EQ(moves.back().transit, B_OUTSIDE_VIEW);
    EXPECT_EQ(moves.back().where, BPoint(700 - 160, 700 - 110));
}

TEST_F(MouseTest, GetMouseInMouseDownReportsThePressEvenWhenTheReleaseIsQueued)
{
    desktop.MoveTo(left, BPoint(3, 4));
    BPoint screen = desktop.PointerPosition();
    // Press and release back to back, before the window handles either.
    DisplayServer::Get().GetBackend()->Feed().PointerEvent(screen, B_SECONDARY_MOUSE_BUTTON);
    DisplayServer::Get().GetBackend()->Feed().PointerEvent(screen, 0);
    ASSERT_TRUE(desktop.WaitIdle());
    auto downs = left->log.OfKind(RecordedEvent::kDown);
    ASSERT_EQ(downs.size(), 1u);
    // The view asked GetMouse() inside MouseDown with the queue taken into account. The answer has
    // to be the state of the press being handled, not the released state the pointer may already
    // have.
    EXPECT_EQ(downs[0].mouseButtons, B_SECONDARY_MOUSE_BUTTON);
    EXPECT_EQ(downs[0].mouse, BPoint(3, 4));
}

TEST_F(MouseTest, GetMouseWithoutQueueReportsThePointerNow)
{
    desktop.MoveTo(left, BPoint(8, 9));
    BPoint where;
    // Starts at a value other than the expected 0, so the check shows that GetMouse() wrote it.
    uint32 buttons = 1;
    // The call comes from the test's thread, so the window has to be locked around it.
    ASSERT_TRUE(window->Lock());
    left->GetMouse(&where, &buttons, false);
    window->Unlock();
    EXPECT_EQ(where, BPoint(8, 9));
    EXPECT_EQ(buttons, 0u);
}

TEST_F(MouseTest, FirstClickIntoAnInactiveWindowOnlyActivatesIt)
{
    auto* other = new RecordingView(BRect(0, 0, 49, 49), "other");
    BWindow* second = ShowWindow(BRect(400, 100, 499, 199), 0, other);
    ASSERT_TRUE(second->IsActive());
    // The second window is active and does not overlap the first, so this click lands on the left
    // view but is used up by the activation. The same click again then reaches the view.
    desktop.Click(left, BPoint(5, 5));
    EXPECT_TRUE(left->log.OfKind(RecordedEvent::kDown).empty());
    EXPECT_TRUE(window->IsActive());
    desktop.Click(left, BPoint(5, 5));
    EXPECT_EQ(left->log.OfKind(RecordedEvent::kDown).size(), 1u);
}

TEST_F(MouseTest, WindowThatAcceptsTheFirstClickGetsIt)
{
    auto* other = new RecordingView(BRect(0, 0, 49, 49), "other");
    ShowWindow(BRect(400, 100, 499, 199), B_WILL_ACCEPT_FIRST_CLICK, other);
    // The new window is active when shown, so a click into it would not be a first click.
    // Activating the other window makes it one.
    desktop.Click(left, BPoint(5, 5));   // activates the first window
    desktop.Click(other, BPoint(5, 5));
    EXPECT_EQ(other->log.OfKind(RecordedEvent::kDown).size(), 1u);
}

TEST_F(MouseTest, MovesCarryTheButtonsHeldInTheCurrentMessage)
{
    desktop.MoveTo(left, BPoint(5, 5));
    desktop.Press(B_PRIMARY_MOUSE_BUTTON | B_SECONDARY_MOUSE_BUTTON);
    desktop.MoveTo(left, BPoint(6, 5));
    auto moves = left->log.OfKind(RecordedEvent::kMoved);
    ASSERT_FALSE(moves.empty());
    EXPECT_EQ(moves.back().buttons, B_PRIMARY_MOUSE_BUTTON | B_SECONDARY_MOUSE_BUTTON);
    desktop.Release(B_PRIMARY_MOUSE_BUTTON | B_SECONDARY_MOUSE_BUTTON);
}

TEST_F(MouseTest, HiddenViewTakesNoInput)
{
    Locked(window, [&] { left->Hide(); });
    // The window's (15, 15) is (5, 5) in the left view, so the click would reach that view if it
    // were visible.
    desktop.Click(window->ConvertToScreen(BPoint(15, 15)));
    EXPECT_TRUE(left->log.OfKind(RecordedEvent::kDown).empty());
}

}   // namespace
