/*
 * Keeps the display server's record of its windows: the state of each by id, their stacking order
 * from back to front, and which one is active. Changes a window asks for are stored and, as a
 * rule, passed to the window system through Update(). What the window system reports goes to the
 * window as a message, with no update back, so the two sides do not echo each other. fOrder and
 * fWindows must hold the same ids, since walks along the order look each one up.
 */
#include "WindowStack.h"

#include <algorithm>

#include "AppDefs.h"
#include "OS.h"
#include "WindowDefs.h"

WindowStack::WindowStack(BackendUpdate updates)
    : fUpdates(std::move(updates))
{
}

// #pragma mark - The windows

int32 WindowStack::Add(const BackendWindow& shape, const BMessenger& target,
    std::shared_ptr<WindowSurface> surface)
{
    auto window = std::make_unique<ServerWindow>();
    window->state = shape;
    window->state.id = fNextId++;
    // Whatever the shape says, a window starts hidden and waits for SetShown(); the window system
    // gets no update here.
    window->state.shown = false;
    window->target = target;
    window->surface = std::move(surface);
    int32 id = window->state.id;
    fWindows[id] = std::move(window);
    fOrder.push_back(id);
    // Needs the fWindows entry made above, as the sort looks up the ids in the order. The new
    // window lands on top of its own tier, below higher ones.
    Restack();
    return id;
}

bool WindowStack::Remove(int32 id)
{
    if (Find(id) == nullptr)
        return false;
    fWindows.erase(id);
    fOrder.erase(std::remove(fOrder.begin(), fOrder.end(), id), fOrder.end());
    // The window has left both containers by now, so it gets no deactivation message and cannot be
    // picked as its own successor.
    if (fActive == id) {
        fActive = -1;
        ActivateNextAfter(id);
    }
    return true;
}

ServerWindow* WindowStack::Find(int32 id)
{
    auto found = fWindows.find(id);
    return found == fWindows.end() ? nullptr : found->second.get();
}

const ServerWindow* WindowStack::Find(int32 id) const
{
    auto found = fWindows.find(id);
    return found == fWindows.end() ? nullptr : found->second.get();
}

std::vector<int32> WindowStack::VisibleOrder() const
{
    std::vector<int32> shown;
    for (int32 id : fOrder)
        if (fWindows.at(id)->IsVisible())
            shown.push_back(id);
    return shown;
}

int32 WindowStack::TopWindowAt(BPoint where) const
{
    // The order runs from back to front, so the first hit from its end is the topmost.
    for (auto it = fOrder.rbegin(); it != fOrder.rend(); ++it) {
        const ServerWindow& window = *fWindows.at(*it);
        if (window.IsVisible() && window.state.frame.Contains(where))
            return *it;
    }
    return -1;
}

int32 WindowStack::ModalWindow() const
{
    for (auto it = fOrder.rbegin(); it != fOrder.rend(); ++it) {
        const ServerWindow& window = *fWindows.at(*it);
        if (window.IsVisible() && window_feel_is_modal(window.state.feel))
            return *it;
    }
    return -1;
}

void WindowStack::Send(const ServerWindow& window, BMessage& message)
{
    window.target.SendMessage(&message);
}

void WindowStack::Update(const ServerWindow& window, uint32 changes)
{
    fUpdates(window.state, changes);
}

// #pragma mark - Stacking and activation

void WindowStack::Restack()
{
    // The sort must be stable: windows of one tier keep their order, and Raise() relies on that.
    std::stable_sort(fOrder.begin(), fOrder.end(), [this](int32 a, int32 b) {
        return window_feel_tier(fWindows[a]->state.feel)
            < window_feel_tier(fWindows[b]->state.feel);
    });
}

void WindowStack::Raise(int32 id)
{
    auto found = std::find(fOrder.begin(), fOrder.end(), id);
    if (found == fOrder.end())
        return;
    // Moved to the very end, then sorted back into its tier: with 1 and 3 normal and 2 floating,
    // raising 1 turns 1, 3, 2 into 3, 2, 1 and then 3, 1, 2.
    fOrder.erase(found);
    fOrder.push_back(id);
    Restack();
}

void WindowStack::SetActive(int32 id)
{
    if (id == fActive)
        return;
    // The old window, if it still exists, is told of the loss before the new one is told of its
    // gain. With -1 no window is active, and no update goes out.
    int32 old = fActive;
    fActive = id;
    if (ServerWindow* previous = Find(old))
        SendActivated(*previous, false);
    if (ServerWindow* window = Find(id)) {
        SendActivated(*window, true);
        Update(*window, kBackendActivate);
    }
}

void WindowStack::SendActivated(const ServerWindow& window, bool active)
{
    BMessage message(B_WINDOW_ACTIVATED);
    message.AddInt64("when", system_time());
    message.AddBool("active", active);
    Send(window, message);
}

// Takes the topmost visible window that accepts the focus, so modal and floating ones come before
// normal ones. It is activated where it stands, not raised.
void WindowStack::ActivateNextAfter(int32 id)
{
    for (auto it = fOrder.rbegin(); it != fOrder.rend(); ++it) {
        ServerWindow* window = Find(*it);
        if (*it != id && window != nullptr && window->IsVisible()
            && (window->state.flags & B_AVOID_FOCUS) == 0) {
            SetActive(*it);
            return;
        }
    }
    SetActive(-1);
}

// #pragma mark - What a window asks for

bool WindowStack::SetShown(int32 id, bool shown)
{
    ServerWindow* window = Find(id);
    if (window == nullptr || window->state.shown == shown)
        return false;
    window->state.shown = shown;
    Update(*window, kBackendShown);
    if (shown) {
        Raise(id);
        // A window with B_AVOID_FOCUS still comes to the front of its tier, but the active window
        // stays as it is.
        if ((window->state.flags & B_AVOID_FOCUS) == 0)
            SetActive(id);
    } else if (fActive == id) {
        ActivateNextAfter(id);
    }
    return true;
}

void WindowStack::SetFrame(int32 id, BRect frame)
{
    ServerWindow* window = Find(id);
    if (window == nullptr || window->state.frame == frame)
        return;
    // If the window system reports this same frame back, FrameChanged() finds it in the state and
    // sends nothing.
    window->state.frame = frame;
    Update(*window, kBackendFrame);
}

void WindowStack::SetTitle(int32 id, const std::string& title)
{
    if (ServerWindow* window = Find(id)) {
        window->state.title = title;
        Update(*window, kBackendTitle);
    }
}

void WindowStack::SetLook(int32 id, int32 look, int32 feel, uint32 flags)
{
    if (ServerWindow* window = Find(id)) {
        window->state.look = look;
        window->state.feel = feel;
        window->state.flags = flags;
        // A new feel may mean another tier. A normal window made floating lands beneath the
        // floating ones already there, a modal one made normal on top of the normal ones.
        Restack();
        Update(*window, kBackendLook);
    }
}

void WindowStack::SetSizeSteps(int32 id, int32 widthStep, int32 widthOffset, int32 heightStep,
    int32 heightOffset)
{
    if (ServerWindow* window = Find(id)) {
        window->state.widthStep = widthStep;
        window->state.widthOffset = widthOffset;
        window->state.heightStep = heightStep;
        window->state.heightOffset = heightOffset;
        // The same change bit as in SetLimits(), so the bit alone does not tell steps from limits.
        Update(*window, kBackendLimits);
    }
}

void WindowStack::SetLimits(int32 id, float minWidth, float maxWidth, float minHeight,
    float maxHeight)
{
    if (ServerWindow* window = Find(id)) {
        window->state.minWidth = minWidth;
        window->state.maxWidth = maxWidth;
        window->state.minHeight = minHeight;
        window->state.maxHeight = maxHeight;
        Update(*window, kBackendLimits);
    }
}

void WindowStack::SetMinimized(int32 id, bool minimized)
{
    ServerWindow* window = Find(id);
    if (window == nullptr || window->state.minimized == minimized)
        return;
    window->state.minimized = minimized;
    Update(*window, kBackendMinimized);
    // Only minimizing moves the activation; restoring a window does not make it active here.
    if (minimized && fActive == id)
        ActivateNextAfter(id);
}

void WindowStack::SetWorkspaces(int32 id, uint32 workspaces)
{
    if (ServerWindow* window = Find(id)) {
        window->state.workspaces = workspaces;
        Update(*window, kBackendWorkspaces);
    }
}

void WindowStack::Activate(int32 id, bool active)
{
    ServerWindow* window = Find(id);
    if (window == nullptr)
        return;
    if (!active) {
        // No other window takes over here, unlike when the active window is hidden or minimized.
        if (fActive == id)
            SetActive(-1);
        return;
    }
    if (!window->state.shown || (window->state.flags & B_AVOID_FOCUS) != 0)
        return;
    Raise(id);
    SetActive(id);
}

// #pragma mark - What the window system reports

void WindowStack::FrameChanged(int32 id, BRect frame)
{
    ServerWindow* window = Find(id);
    if (window == nullptr || window->state.frame == frame)
        return;
    // Kept for the comparisons below, as the state is overwritten at once. Dragging the left edge
    // from 100 to 90 changes both position and width, so the window gets the move first and then
    // the resize.
    BRect old = window->state.frame;
    window->state.frame = frame;
    if (old.LeftTop() != frame.LeftTop()) {
        BMessage moved(B_WINDOW_MOVED);
        moved.AddInt64("when", system_time());
        moved.AddPoint("where", frame.LeftTop());
        moved.AddBool("be:from_server", true);
        Send(*window, moved);
    }
    if (old.Width() != frame.Width() || old.Height() != frame.Height()) {
        BMessage resized(B_WINDOW_RESIZED);
        resized.AddInt64("when", system_time());
        resized.AddFloat("width", frame.Width());
        resized.AddFloat("height", frame.Height());
        resized.AddBool("be:from_server", true);
        Send(*window, resized);
    }
}

void WindowStack::CloseRequested(int32 id)
{
    if (ServerWindow* window = Find(id)) {
        // This only asks; the window stays in the stack until Remove().
        BMessage quit(B_QUIT_REQUESTED);
        Send(*window, quit);
    }
}

void WindowStack::FocusChanged(int32 id, bool focused)
{
    if (focused) {
        ServerWindow* window = Find(id);
        if (window == nullptr || id == fActive || (window->state.flags & B_AVOID_FOCUS) != 0)
            return;
        // The system gave the focus; take it without asking back.
        int32 old = fActive;
        fActive = id;
        Raise(id);
        if (ServerWindow* previous = Find(old))
            SendActivated(*previous, false);
        SendActivated(*window, true);
    } else if (fActive == id) {
        // Reached only while id is still the active one: if window 5 gains the focus before 3
        // reports its loss, fActive is 5 and the late report is ignored. No successor is chosen.
        ServerWindow* window = Find(id);
        fActive = -1;
        if (window != nullptr)
            SendActivated(*window, false);
    }
}

void WindowStack::Minimized(int32 id, bool minimized)
{
    ServerWindow* window = Find(id);
    // Also ends the echo of SetMinimized(), which has already stored the state.
    if (window == nullptr || window->state.minimized == minimized)
        return;
    window->state.minimized = minimized;
    BMessage message(B_MINIMIZE);
    message.AddInt64("when", system_time());
    message.AddBool("minimize", minimized);
    message.AddBool("be:from_server", true);
    Send(*window, message);
}

void WindowStack::ZoomRequested(int32 id)
{
    if (ServerWindow* window = Find(id)) {
        // No state changes here: the window checks B_NOT_ZOOMABLE and works out the new frame
        // itself.
        BMessage zoom(B_ZOOM);
        Send(*window, zoom);
    }
}

void WindowStack::ScreensChanged(const std::function<BRect(BRect frame)>& screenFor)
{
    for (const auto& [id, window] : fWindows) {
        BMessage changed(B_SCREEN_CHANGED);
        changed.AddInt64("when", system_time());
        // Asked with each window's own frame, so windows on different screens can get different
        // answers; hidden windows are told too.
        changed.AddRect("frame", screenFor(window->state.frame));
        changed.AddInt32("mode", B_RGB32);
        Send(*window, changed);
    }
}
