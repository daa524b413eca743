// Windows: closing and quitting, geometry and its hooks, limits and
// alignment, showing, activation, update control, timers into a window,
// modal windows, screens.

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>

#include "DisplayServer.h"
#include "MessageRunner.h"
#include "Messenger.h"
#include "OS.h"
#include "RecordingView.h"
#include "Screen.h"
#include "WindowFixture.h"

namespace {

constexpr rgb_color kRed = {255, 0, 0, 255};
constexpr rgb_color kBlue = {0, 0, 255, 255};

// A window that reports its hooks and decides whether it may close.
class HookWindow : public BWindow {
public:
    explicit HookWindow(BRect frame = BRect(100, 100, 299, 199), uint32 flags = 0,
        window_feel feel = B_NORMAL_WINDOW_FEEL)
        : BWindow(frame, "Hooks", B_TITLED_WINDOW_LOOK, feel, flags)
    {
    }

    // Starts out refusing, since allowQuit is false until a test sets it. Both members are atomic
    // because the hook runs in the window's thread while the test thread reads the count and
    // changes the answer.
    bool QuitRequested() override
    {
        quitRequests++;
        return allowQuit;
    }
    // The hooks append to plain vectors in the window's thread. They have no lock of their own, so
    // a test must let the desktop settle before it reads them.
    void FrameMoved(BPoint where) override { moves.push_back(where); }
    void FrameResized(float width, float height) override
    {
        resizes.push_back(BPoint(width, height));
    }
    void WindowActivated(bool active) override { activations.push_back(active); }
    void Zoom(BPoint origin, float width, float height) override
    {
        // Counts first and then lets the base class do the real zoom; without that call the frame
        // would stay as it was.
        zooms++;
        BWindow::Zoom(origin, width, height);
    }
    void ScreenChanged(BRect frame, color_space) override { screens.push_back(frame); }
    void WorkspacesChanged(uint32, uint32 now) override { workspaces.push_back(now); }

    std::atomic<bool> allowQuit{false};
    std::atomic<int> quitRequests{0};
    std::vector<BPoint> moves;
    std::vector<BPoint> resizes;
    std::vector<bool> activations;
    std::vector<BRect> screens;
    std::vector<uint32> workspaces;
    int zooms = 0;
};

class WindowTest : public WindowFixture {
protected:
    HookWindow* ShowHookWindow(uint32 flags = 0, window_feel feel = B_NORMAL_WINDOW_FEEL,
        BRect frame = BRect(100, 100, 299, 199))
    {
        auto* window = new HookWindow(frame, flags, feel);
        window->Show();
        // EXPECT rather than ASSERT, because a failing ASSERT returns without a value and this
        // method has to return the window.
        EXPECT_TRUE(desktop.WaitIdle());
        return window;
    }
};

TEST_F(WindowTest, CloseBoxAsksQuitRequestedWhichDecides)
{
    HookWindow* window = ShowHookWindow();
    // Taken while the window still exists. After a successful quit the window pointer dangles, and
    // the messenger is what can still be asked whether the window is there.
    BMessenger messenger(window);
    desktop.CloseBox(window);
    EXPECT_EQ(window->quitRequests, 1);
    EXPECT_TRUE(messenger.IsValid()) << "QuitRequested said no";
    window->allowQuit = true;
    desktop.CloseBox(window);
    // The window's own thread deletes it right after the loop ends.
    EXPECT_TRUE(desktop.WaitUntil([&] { return !messenger.IsValid(); })) << "the window quit";
}

TEST_F(WindowTest, QuitFromAnotherThreadDeletesTheWindow)
{
    HookWindow* window = ShowHookWindow();
    BMessenger messenger(window);
    ASSERT_TRUE(window->Lock());
    // Quit() needs the window locked and deletes it, so no Unlock() follows and the pointer must
    // not be used again.
    window->Quit();
    EXPECT_FALSE(messenger.IsValid());
    ASSERT_TRUE(desktop.WaitIdle());
    EXPECT_EQ(desktop.ScreenPixels().CountColor(make_color(255, 255, 255), BRect(100, 100, 299, 199)),
        0)
        << "nothing of it is left on the screen";
}

TEST_F(WindowTest, MovesAndResizesTakeEffectAtOnceAndCallTheHooksAfter)
{
    HookWindow* window = ShowHookWindow();
    Locked(window, [&] {
        window->MoveTo(150, 160);
        window->ResizeTo(99, 49);
        // Read under the same lock as the changes, so the new geometry has to be visible before
        // any hook has run: 150 + 99 = 249 and 160 + 49 = 209.
        EXPECT_EQ(window->Frame(), BRect(150, 160, 249, 209));
        EXPECT_EQ(window->Bounds(), BRect(0, 0, 99, 49));
    });
    // One move and one resize are reported, each with its final value, although the two calls came
    // in a single locked section.
    ASSERT_EQ(window->moves.size(), 1u);
    EXPECT_EQ(window->moves[0], BPoint(150, 160));
    ASSERT_EQ(window->resizes.size(), 1u);
    EXPECT_EQ(window->resizes[0], BPoint(99, 49));
    // The same size again: nothing happens.
    Locked(window, [&] { window->ResizeTo(99, 49); });
    EXPECT_EQ(window->resizes.size(), 1u);
    TestImage pixels = desktop.WindowPixels(window);
    EXPECT_EQ(pixels.width, 100);
    EXPECT_EQ(pixels.height, 50);
}

TEST_F(WindowTest, SizeLimitsClampResizes)
{
    HookWindow* window = ShowHookWindow();
    Locked(window, [&] {
        window->SetSizeLimits(50, 300, 40, 120);
        // The limits are minimum and maximum width, then minimum and maximum height. So a width of
        // 1000 comes down to 300 and a height of 10 goes up to 40.
        window->ResizeTo(1000, 10);
        EXPECT_EQ(window->Bounds(), BRect(0, 0, 300, 40));
        // The limits must be widened first, or the next resize to 20 by 30 would be clamped to 50
        // by 40.
        window->SetSizeLimits(0, 10000, 0, 10000);
        window->ResizeTo(20, 30);
        EXPECT_EQ(window->Bounds(), BRect(0, 0, 20, 30));
    });
}

TEST_F(WindowTest, TheUsersResizeIsSnappedToTheAlignment)
{
    HookWindow* window = ShowHookWindow();
    Locked(window, [&] {
        // Permits widths of 11 plus a multiple of 97 and heights of 5 plus a multiple of 17; the
        // zeros leave the position alone.
        window->SetWindowAlignment(B_PIXEL_ALIGNMENT, 0, 0, 97, 11, 0, 0, 17, 5);
    });
    // Asks for 322 by 67 and expects 302 by 73. The width is 20 above a permitted value and the
    // height 6 below one, so snapping has to go to the nearest step, not just downwards.
    desktop.UserResize(window, 11 + 97 * 3 + 20, 5 + 17 * 4 - 6);
    ASSERT_TRUE(window->Lock());
    EXPECT_EQ(window->Bounds(), BRect(0, 0, 11 + 97 * 3, 5 + 17 * 4));
    window->Unlock();
    // Looks at the last report alone, so a resize that passes through intermediate sizes is
    // accepted too.
    ASSERT_FALSE(window->resizes.empty());
    EXPECT_EQ(window->resizes.back(), BPoint(11 + 97 * 3, 5 + 17 * 4));
}

TEST_F(WindowTest, TheUsersMoveUpdatesTheFrame)
{
    HookWindow* window = ShowHookWindow();
    desktop.UserMove(window, BPoint(300, 40));
    ASSERT_TRUE(window->Lock());
    EXPECT_EQ(window->Frame().LeftTop(), BPoint(300, 40));
    window->Unlock();
    ASSERT_EQ(window->moves.size(), 1u);
}

TEST_F(WindowTest, ZoomBoxZoomsUnlessTheWindowIsNotZoomable)
{
    HookWindow* zoomable = ShowHookWindow();
    desktop.ZoomBox(zoomable);
    EXPECT_EQ(zoomable->zooms, 1);
    ASSERT_TRUE(zoomable->Lock());
    // Inclusive edges again: this frame is 1024 by 768 pixels.
    EXPECT_EQ(zoomable->Frame(), BRect(0, 0, 1023, 767));
    zoomable->Unlock();
    HookWindow* fixed = ShowHookWindow(B_NOT_ZOOMABLE);
    desktop.ZoomBox(fixed);
    // The hook itself must not be called; an unchanged frame would not be enough.
    EXPECT_EQ(fixed->zooms, 0);
}

TEST_F(WindowTest, HiddenWindowsLeaveTheScreenAndShowLevelsNest)
{
    auto* view = new BView(BRect(0, 0, 199, 99), "red", B_FOLLOW_ALL, 0);
    view->SetViewColor(kRed);
    BWindow* window = ShowWindow(BRect(100, 100, 299, 199), 0, view);
    BRect area(100, 100, 299, 199);
    // The view covers the whole content area of the window, so every one of its 20000 pixels has
    // to be red.
    EXPECT_EQ(desktop.ScreenPixels().CountColor(kRed, area), 200 * 100);
    Locked(window, [&] {
        // Hiding counts: two calls bring the level to two, the Show() below takes it to one, and
        // the window is still hidden when the lock is released. The Show() in the next locked
        // section brings it to zero.
        window->Hide();
        window->Hide();
        EXPECT_TRUE(window->IsHidden());
        window->Show();
        EXPECT_TRUE(window->IsHidden()) << "two hides need two shows";
    });
    EXPECT_EQ(desktop.ScreenPixels().CountColor(kRed, area), 0);
    Locked(window, [&] { window->Show(); });
    EXPECT_FALSE(window->IsHidden());
    EXPECT_EQ(desktop.ScreenPixels().CountColor(kRed, area), 200 * 100);
}

TEST_F(WindowTest, ActivationFollowsShowingAndActivate)
{
    HookWindow* first = ShowHookWindow();
    HookWindow* second = ShowHookWindow(0, B_NORMAL_WINDOW_FEEL, BRect(400, 100, 499, 199));
    // Showing the second window is enough to take the activation away from the first.
    EXPECT_TRUE(second->IsActive());
    EXPECT_FALSE(first->IsActive());
    first->Activate();
    ASSERT_TRUE(desktop.WaitIdle());
    EXPECT_TRUE(first->IsActive());
    // The first window is activated when shown, loses it to the second and gets it back through
    // Activate(). The second sees just its gain and its loss.
    EXPECT_EQ(first->activations, (std::vector<bool>{true, false, true}));
    EXPECT_EQ(second->activations, (std::vector<bool>{true, false}));
}

TEST_F(WindowTest, AvoidFocusWindowsAreNeverActivated)
{
    HookWindow* normal = ShowHookWindow();
    // This frame lies inside that of the normal window, so the point (130, 130) used below is over
    // both, and the stacking order decides which one is hit.
    HookWindow* floating = ShowHookWindow(B_AVOID_FOCUS, B_FLOATING_ALL_WINDOW_FEEL,
        BRect(120, 120, 169, 149));
    EXPECT_TRUE(normal->IsActive());
    EXPECT_FALSE(floating->IsActive());
    desktop.Click(BPoint(130, 130));
    EXPECT_TRUE(normal->IsActive());
    // The floating window stays above the normal one.
    normal->Activate();
    ASSERT_TRUE(desktop.WaitIdle());
    EXPECT_EQ(DisplayServer::Get().WindowAt(BPoint(130, 130)), floating->ServerWindowId());
}

TEST_F(WindowTest, DisabledUpdatesKeepTheScreenUntilEnabled)
{
    auto* view = new BView(BRect(0, 0, 199, 99), "view", B_FOLLOW_ALL, 0);
    view->SetViewColor(kRed);
    BWindow* window = ShowWindow(BRect(100, 100, 299, 199), 0, view);
    Locked(window, [&] {
        window->DisableUpdates();
        // Changes the colour while updates are off. Locked() then waits until the desktop is idle,
        // so the missing blue is not merely a drawing that has yet to arrive.
        view->SetViewColor(kBlue);
    });
    EXPECT_EQ(desktop.WindowPixels(window).CountColor(kBlue), 0);
    Locked(window, [&] { window->EnableUpdates(); });
    EXPECT_EQ(desktop.WindowPixels(window).CountColor(kBlue), 200 * 100);
}

// A view that, on a message, invalidates itself, draws what is pending at
// once and then waits in the window's thread until the test lets it go.
class WaitingView : public BView {
public:
    WaitingView() : BView(BRect(0, 0, 199, 99), "waiting", B_FOLLOW_ALL, B_WILL_DRAW) {}

    void Draw(BRect) override
    {
        // Paints the whole view in fColor, so the pixels tell whether Draw() has run since the
        // colour changed.
        SetHighColor(fColor);
        FillRect(Bounds());
    }
    void MessageReceived(BMessage* message) override
    {
        if (message->what != 'wait') {
            BView::MessageReceived(message);
            return;
        }
        // fColor needs no lock: this handler and Draw() both run in the window's thread.
        fColor = kBlue;
        Invalidate();
        // Invalidate() just marks the area. This call runs the pending Draw() here and now, which
        // matters because the window's loop can't do it while the handler blocks below.
        Window()->UpdateIfNeeded();
        std::unique_lock<std::mutex> guard(fLock);
        // Set after the drawing is done, so whoever sees fWaiting may count on the new pixels.
        fWaiting = true;
        fChanged.notify_all();
        // Waiting gives up fLock, so Release() can get in. The predicate also covers a release
        // that came before the wait, and the ten seconds keep a failed test from blocking the
        // window for good.
        fChanged.wait_for(guard, std::chrono::seconds(10), [this] { return fReleased; });
    }
    // For the test's thread; answers false if the handler has not got that far within ten seconds.
    bool WaitUntilWaiting()
    {
        std::unique_lock<std::mutex> guard(fLock);
        return fChanged.wait_for(guard, std::chrono::seconds(10), [this] { return fWaiting; });
    }
    void Release()
    {
        std::lock_guard<std::mutex> guard(fLock);
        fReleased = true;
        fChanged.notify_all();
    }

private:
    rgb_color fColor = kRed;
    std::mutex fLock;
    std::condition_variable fChanged;
    // Neither flag is ever reset, so one view serves a single wait and release.
    bool fWaiting = false;
    bool fReleased = false;
};

TEST_F(WindowTest, UpdateIfNeededDrawsWhileTheThreadWaits)
{
    auto* view = new WaitingView;
    BWindow* window = ShowWindow(BRect(100, 100, 299, 199), 0, view);
    EXPECT_EQ(desktop.WindowPixels(window).CountColor(kRed), 200 * 100);
    window->PostMessage('wait', view);
    ASSERT_TRUE(view->WaitUntilWaiting());
    // The window's thread is blocked in the handler, yet the screen shows
    // the new drawing.
    EXPECT_EQ(desktop.WindowPixels(window).CountColor(kBlue), 200 * 100);
    // The handler must be let go before WaitIdle(), which could not find the desktop idle while
    // the window's thread is blocked.
    view->Release();
    ASSERT_TRUE(desktop.WaitIdle());
}

TEST_F(WindowTest, MessageRunnerPostsIntoAView)
{
    auto* view = new RecordingView(BRect(0, 0, 49, 49), "timed");
    BWindow* window = ShowWindow(BRect(100, 100, 299, 199), 0, view);
    // The view belongs to a window whose thread is running, so the window is locked while the
    // messenger looks the view up.
    ASSERT_TRUE(window->Lock());
    BMessenger target(view);
    window->Unlock();
    BMessage tick('upda');
    // Five messages at 2500 microseconds, so the last is due after about 12.5 ms.
    auto runner = std::make_unique<BMessageRunner>(target, &tick, 2500, 5);
    ASSERT_EQ(runner->InitCheck(), B_OK);
    // The result is not needed here: if the messages fail to come, the count asserted below
    // reports it.
    desktop.WaitUntil([&] { return view->log.OfKind(RecordedEvent::kMessage).size() >= 5; });
    runner.reset();
    ASSERT_TRUE(desktop.WaitIdle());
    auto messages = view->log.OfKind(RecordedEvent::kMessage);
    ASSERT_EQ(messages.size(), 5u);
    for (const RecordedEvent& message : messages)
        EXPECT_EQ(message.what, 'upda');
}

TEST_F(WindowTest, ModalWindowKeepsInputFromTheOthers)
{
    auto* view = new RecordingView(BRect(0, 0, 199, 99), "behind");
    BWindow* window = ShowWindow(BRect(100, 100, 299, 199), 0, view);
    // Placed clear of the other window, so a click that fails to arrive was held back by the modal
    // feel and not by a window in the way.
    HookWindow* modal = ShowHookWindow(0, B_MODAL_APP_WINDOW_FEEL, BRect(500, 500, 599, 549));
    desktop.Click(view, BPoint(10, 10));
    desktop.PressKey(B_F2_KEY);
    EXPECT_TRUE(view->log.OfKind(RecordedEvent::kDown).empty());
    Locked(modal, [&] { modal->Hide(); });
    // Clicks twice and is content with one recorded press, so it does not matter whether the first
    // click reaches the view.
    desktop.Click(view, BPoint(10, 10));
    desktop.Click(view, BPoint(10, 10));
    EXPECT_FALSE(view->log.OfKind(RecordedEvent::kDown).empty());
    (void)window;
}

TEST_F(WindowTest, ScreensAndScreenChanges)
{
    // Two screens side by side, 800 and 480 pixels wide. The second begins at 800 because the
    // first includes column 799.
    desktop.SetScreens({BRect(0, 0, 799, 599), BRect(800, 0, 1279, 599)});
    HookWindow* window = ShowHookWindow(0, B_NORMAL_WINDOW_FEEL, BRect(900, 100, 999, 199));
    // The window starts at x = 900 and so belongs to the second screen; without a window BScreen
    // answers the first.
    EXPECT_EQ(BScreen(window).Frame(), BRect(800, 0, 1279, 599));
    EXPECT_EQ(BScreen().Frame(), BRect(0, 0, 799, 599));
    // The window's screen disappears and a single larger one takes its place, which the window
    // must learn through its hook.
    desktop.SetScreens({BRect(0, 0, 1599, 899)});
    ASSERT_FALSE(window->screens.empty());
    EXPECT_EQ(window->screens.back(), BRect(0, 0, 1599, 899));
}

TEST_F(WindowTest, TitleIsTheNameAndWorkspacesDefaultToTheCurrentOne)
{
    HookWindow* window = ShowHookWindow();
    Locked(window, [&] {
        window->SetTitle("Song: /tmp/a");
        EXPECT_STREQ(window->Title(), "Song: /tmp/a");
        EXPECT_STREQ(window->Name(), "Song: /tmp/a");
        // Workspaces are a bit mask, so 1 is the first workspace alone.
        EXPECT_EQ(window->Workspaces(), 1u);
        window->SetWorkspaces(B_ALL_WORKSPACES);
    });
    EXPECT_EQ(window->workspaces, (std::vector<uint32>{B_ALL_WORKSPACES}));
}

TEST_F(WindowTest, MinimizeHidesFromTheScreenAndRestores)
{
    HookWindow* window = ShowHookWindow();
    Locked(window, [&] { window->Minimize(true); });
    EXPECT_TRUE(window->IsMinimized());
    // The point lies inside the default frame, and -1 says that no window is there.
    EXPECT_EQ(DisplayServer::Get().WindowAt(BPoint(150, 150)), -1);
    // Restores from the user's side, while the minimizing above came from the program.
    desktop.UserMinimize(window, false);
    EXPECT_FALSE(window->IsMinimized());
    EXPECT_EQ(DisplayServer::Get().WindowAt(BPoint(150, 150)), window->ServerWindowId());
}

}   // namespace
