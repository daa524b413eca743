// Input fed to the backend from outside the window system: it reaches the
// windows in the order fed, and the server is not idle while any of it is
// still to be reported.

#include <gtest/gtest.h>

#include "DisplayServer.h"
#include "Input.h"
#include "OS.h"
#include "RecordingView.h"
#include "VirtualBackend.h"
#include "WindowFixture.h"

namespace {

// The window's left top is at (100, 100) and the view's at (10, 10) in it, so the view covers the
// screen from (110, 110) to (209, 159). The points fed below lie inside that area.
class InputFeedTest : public WindowFixture {
protected:
    void SetUp() override
    {
        view = new RecordingView(BRect(10, 10, 109, 59), "view");
        window = ShowWindow(BRect(100, 100, 299, 199), 0, view);
    }

    static InputFeed& Feed() { return DisplayServer::Get().GetBackend()->Feed(); }

    RecordingView* view = nullptr;
    BWindow* window = nullptr;
};

TEST_F(InputFeedTest, TheServerIsNotIdleWhileFedInputWaits)
{
    DisplayServer& server = DisplayServer::Get();
    for (int32 i = 0; i < 200; i++) {
        // The points run over x 115 to 204 and y 115 to 154, and no two in a row are equal. A
        // server that called itself idle too early would still give the point before, and the
        // comparison below would fail.
        BPoint where(115 + i % 90, 115 + i % 40);
        Feed().PointerEvent(where, 0);
        // WaitIdle takes a point in time, not a span: now plus 5,000,000 microseconds, which is
        // five seconds.
        ASSERT_TRUE(server.WaitIdle(system_time() + 5000000));
        ASSERT_EQ(server.PointerPosition(), where) << "after event " << i;
    }
}

TEST_F(InputFeedTest, EventsFedBackToBackArriveInTheOrderFed)
{
    Locked(window, [&] { view->MakeFocus(); });
    BPoint where = desktop.ToScreen(view, BPoint(20, 20));
    const std::string letters = "abcde";
    for (char letter : letters) {
        std::string bytes(1, letter);
        Feed().PointerEvent(where, B_PRIMARY_MOUSE_BUTTON);
        Feed().PointerEvent(where, 0);
        // The key code is the same for the five letters, so the bytes alone tell the presses apart
        // and show their order.
        Feed().KeyEvent(true, B_F1_KEY, 0, bytes, false);
        Feed().KeyEvent(false, B_F1_KEY, 0, bytes, false);
    }
    ASSERT_TRUE(desktop.WaitIdle());
    std::vector<RecordedEvent::Kind> kinds;
    std::string typed;
    for (const RecordedEvent& event : view->log.Events()) {
        // Moves and plain messages are left out, so the comparison rests on presses, releases and
        // keys: four for a letter, twenty in all.
        if (event.kind == RecordedEvent::kMoved || event.kind == RecordedEvent::kMessage)
            continue;
        kinds.push_back(event.kind);
        if (event.kind == RecordedEvent::kKeyDown)
            typed += event.bytes;
    }
    std::vector<RecordedEvent::Kind> expected;
    for (size_t i = 0; i < letters.size(); i++)
        expected.insert(expected.end(), {RecordedEvent::kDown, RecordedEvent::kUp,
            RecordedEvent::kKeyDown, RecordedEvent::kKeyUp});
    EXPECT_EQ(kinds, expected);
    EXPECT_EQ(typed, letters);
}

TEST_F(InputFeedTest, AWarpedPointerIsReportedWithTheButtonsStillHeld)
{
    desktop.MoveTo(view, BPoint(5, 5));
    desktop.Press();
    BPoint target = desktop.ToScreen(view, BPoint(60, 30));
    // The view's (60, 30) is (170, 140) on the screen. The call names no button, so the held one
    // must come from the server's own state.
    set_mouse_position(static_cast<int32>(target.x), static_cast<int32>(target.y));
    ASSERT_TRUE(desktop.WaitIdle());
    EXPECT_EQ(desktop.PointerPosition(), target);
    EXPECT_EQ(DisplayServer::Get().PointerButtons(), B_PRIMARY_MOUSE_BUTTON);
    auto moves = view->log.OfKind(RecordedEvent::kMoved);
    ASSERT_FALSE(moves.empty());
    EXPECT_EQ(moves.back().where, BPoint(60, 30));
    desktop.Release();
}

}   // namespace

namespace {

// The window system lost what it showed of a window (it made the window's
// pixel store anew): the next present carries all of the window, not only
// what changed since.
TEST_F(InputFeedTest, AnExposedWindowIsPresentedWhole)
{
    auto* backend = static_cast<VirtualBackend*>(DisplayServer::Get().GetBackend());
    const int32 id = window->ServerWindowId();
    ASSERT_TRUE(TestDesktop::WaitUntil([&] { return backend->LastPresented(id).IsValid(); }))
        << "the window was never presented";
    // Lets the presents of the first showing finish, so that they are not taken for the present of
    // the small change below.
    ASSERT_TRUE(desktop.WaitIdle());
    const int64 shown = backend->Presents();
    Locked(window, [&] { view->Invalidate(BRect(0, 0, 4, 4)); });
    ASSERT_TRUE(TestDesktop::WaitUntil([&] { return backend->Presents() > shown; }));
    ASSERT_TRUE(backend->LastPresented(id).IsValid());
    // Five by five pixels were invalidated. Width() is right minus left, so that area gives 4,
    // while the whole window would give 199.
    ASSERT_LT(backend->LastPresented(id).Width(), 10) << "a small change goes out small";

    const int64 before = backend->Presents();
    Feed().WindowExposed(id);
    ASSERT_TRUE(TestDesktop::WaitUntil([&] { return backend->Presents() > before; }));
    EXPECT_EQ(backend->LastPresented(id), BRect(0, 0, 199, 99));
}

}   // namespace
