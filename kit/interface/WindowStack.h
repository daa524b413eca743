#pragma once
// The display server's model of the windows: each window's state, the
// stacking order (bottom to top, kept sorted by feel tier), the active
// window, and what the window system reports of them (moves, close and zoom
// boxes, focus, minimizing, screens). It tells a window of changes by
// posting messages to it; it never takes a window's lock.
//
// Threads and locks: every call is made with the server's model lock held,
// from whatever thread holds it (a window's thread for the Set* calls, the
// server's thread for the window system's reports). The `updates` callback
// is called under that lock too; it must only queue work.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Message.h"
#include "ServerWindow.h"

class WindowStack {
public:
    using WindowMap = std::map<int32, std::unique_ptr<ServerWindow>>;
    // Tells the backend of a change to a window (a copy of its state).
    using BackendUpdate = std::function<void(const BackendWindow& window, uint32 changes)>;

    explicit WindowStack(BackendUpdate updates);

    // A new window, hidden, on top of its tier; its id.
    int32 Add(const BackendWindow& shape, const BMessenger& target,
        std::shared_ptr<WindowSurface> surface);
    // False when there is no such window. The next window becomes active
    // when this one was.
    bool Remove(int32 id);

    ServerWindow* Find(int32 id);
    const ServerWindow* Find(int32 id) const;
    const WindowMap& Windows() const { return fWindows; }
    // Every window's id, bottom to top.
    const std::vector<int32>& Order() const { return fOrder; }
    // Visible windows' ids, bottom to top.
    std::vector<int32> VisibleOrder() const;
    // The top visible window at a screen point, -1 when none.
    int32 TopWindowAt(BPoint where) const;
    // The top visible modal window, -1 when none.
    int32 ModalWindow() const;
    int32 Active() const { return fActive; }

    // What a window asks for. SetShown() returns false when nothing changed;
    // a window shown comes to the front and, unless it avoids the focus,
    // becomes active.
    bool SetShown(int32 id, bool shown);
    void SetFrame(int32 id, BRect frame);
    void SetTitle(int32 id, const std::string& title);
    void SetLook(int32 id, int32 look, int32 feel, uint32 flags);
    void SetSizeSteps(int32 id, int32 widthStep, int32 widthOffset, int32 heightStep,
        int32 heightOffset);
    void SetLimits(int32 id, float minWidth, float maxWidth, float minHeight, float maxHeight);
    void SetMinimized(int32 id, bool minimized);
    void SetWorkspaces(int32 id, uint32 workspaces);
    void Activate(int32 id, bool active);

    // Stacking and activation as the user's presses cause them.
    void Raise(int32 id);
    void SetActive(int32 id);

    // What the window system reports.
    void FrameChanged(int32 id, BRect frame);
    void CloseRequested(int32 id);
    void FocusChanged(int32 id, bool focused);
    void Minimized(int32 id, bool minimized);
    void ZoomRequested(int32 id);
    // Every window hears of the screen that shows most of it now.
    void ScreensChanged(const std::function<BRect(BRect frame)>& screenFor);

    static void Send(const ServerWindow& window, BMessage& message);

private:
    void Restack();
    void ActivateNextAfter(int32 id);
    void SendActivated(const ServerWindow& window, bool active);
    void Update(const ServerWindow& window, uint32 changes);

    BackendUpdate fUpdates;
    WindowMap fWindows;
    std::vector<int32> fOrder;   // bottom to top
    int32 fNextId = 1;
    int32 fActive = -1;
};
