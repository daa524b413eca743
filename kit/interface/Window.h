#pragma once
// A window: a looper with its own thread that draws its views into its own
// back buffer and hands what changed to the display server.
//
// A new window is hidden; the first Show() starts its thread. Its frame is
// the content area in screen coordinates (inclusive edges), Bounds() the
// same size at (0, 0). Moves and resizes take effect at once; FrameMoved and
// FrameResized follow as messages, for the program's own changes as for the
// user's. A resize to the size the window has does nothing.
//
// Drawing reaches the screen after every batch of messages (and on Flush(),
// UpdateIfNeeded(), EnableUpdates()); between DisableUpdates() and
// EnableUpdates() nothing of the window changes on screen.
//
// Closing: the close box posts B_QUIT_REQUESTED; QuitRequested() decides.
// Quit() from another thread needs the lock, ends the thread and deletes the
// window, as for every looper.
//
// The window's preferred handler is the window itself; input messages are
// routed to views by the window (see View.h and DisplayServer.h).

#include <memory>
#include <string>
#include <vector>

#include "GraphicsDefs.h"
#include "Input.h"
#include "InterfaceDefs.h"
#include "Keys.h"
#include "Looper.h"
#include "Rect.h"
#include "Region.h"
#include "SizeLimits.h"
#include "WindowDefs.h"

class BackBuffer;
class BMenuBar;
class BView;
class Canvas;
class PointerRouter;
class ShortcutTable;
class WindowSurface;

class BWindow : public BLooper {
public:
    BWindow(BRect frame, const char* title, window_type type, uint32 flags,
        uint32 workspace = B_CURRENT_WORKSPACE);
    BWindow(BRect frame, const char* title, window_look look, window_feel feel, uint32 flags,
        uint32 workspace = B_CURRENT_WORKSPACE);
    ~BWindow() override;

    void Quit() override;
    bool QuitRequested() override;
    thread_id Run() override;
    void DispatchMessage(BMessage* message, BHandler* handler) override;
    void MessageReceived(BMessage* message) override;

    // Hooks.
    virtual void FrameMoved(BPoint newPosition);
    virtual void FrameResized(float newWidth, float newHeight);
    virtual void WindowActivated(bool active);
    virtual void WorkspacesChanged(uint32 oldWorkspaces, uint32 newWorkspaces);
    virtual void WorkspaceActivated(int32 workspace, bool active);
    virtual void ScreenChanged(BRect screenFrame, color_space depth);
    // Minimizes (true) or restores the window; called for the user's
    // minimizing too.
    virtual void Minimize(bool minimize);
    // Moves and resizes to the rectangle; Zoom() computes it (the screen,
    // within the zoom and size limits) and calls this.
    virtual void Zoom(BPoint origin, float width, float height);
    void Zoom();

    // Views.
    void AddChild(BView* child, BView* before = nullptr);
    bool RemoveChild(BView* child);
    int32 CountChildren() const;
    BView* ChildAt(int32 index) const;
    // By name, anywhere in the tree.
    BView* FindView(const char* name) const;
    // The deepest view at a point in window coordinates.
    BView* FindView(BPoint point) const;
    BView* CurrentFocus() const { return fFocus; }
    BView* LastMouseMovedView() const;

    // Showing.
    virtual void Show();
    virtual void Hide();
    bool IsHidden() const;
    bool IsMinimized() const;
    void Activate(bool active = true);
    bool IsActive() const;

    // Geometry.
    BRect Frame() const;
    BRect Bounds() const;
    void MoveTo(BPoint where);
    void MoveTo(float x, float y) { MoveTo(BPoint(x, y)); }
    void MoveBy(float dx, float dy);
    void ResizeTo(float width, float height);
    void ResizeBy(float dx, float dy);
    void SetSizeLimits(float minWidth, float maxWidth, float minHeight, float maxHeight);
    void GetSizeLimits(float* minWidth, float* maxWidth, float* minHeight,
        float* maxHeight) const;
    void SetZoomLimits(float maxWidth, float maxHeight);
    // Sizes the user gives the window are snapped to width = widthOffset +
    // n * width and height = heightOffset + n * height (steps of 1 or less:
    // free). Positions are not aligned.
    status_t SetWindowAlignment(window_alignment mode, int32 h, int32 hOffset = 0,
        int32 width = 0, int32 widthOffset = 0, int32 v = 0, int32 vOffset = 0,
        int32 height = 0, int32 heightOffset = 0);
    status_t GetWindowAlignment(window_alignment* mode = nullptr, int32* h = nullptr,
        int32* hOffset = nullptr, int32* width = nullptr, int32* widthOffset = nullptr,
        int32* v = nullptr, int32* vOffset = nullptr, int32* height = nullptr,
        int32* heightOffset = nullptr) const;
    void ConvertToScreen(BPoint* point) const;
    BPoint ConvertToScreen(BPoint point) const;
    void ConvertToScreen(BRect* rect) const;
    BRect ConvertToScreen(BRect rect) const;
    void ConvertFromScreen(BPoint* point) const;
    BPoint ConvertFromScreen(BPoint point) const;
    void ConvertFromScreen(BRect* rect) const;
    BRect ConvertFromScreen(BRect rect) const;

    // Title, look, feel, flags, workspaces.
    void SetTitle(const char* title);
    const char* Title() const { return fTitle.c_str(); }
    status_t SetLook(window_look look);
    window_look Look() const { return fLook; }
    status_t SetFeel(window_feel feel);
    window_feel Feel() const { return fFeel; }
    status_t SetFlags(uint32 flags);
    uint32 Flags() const { return fFlags; }
    status_t SetType(window_type type);
    window_type Type() const;
    uint32 Workspaces() const;
    void SetWorkspaces(uint32 workspaces);

    // Drawing.
    void DisableUpdates();
    void EnableUpdates();
    // From the window's thread: draws what needs drawing now and shows it.
    // A thread that waits inside a handler (an alert's Go()) calls it to
    // keep the window current.
    void UpdateIfNeeded();
    bool NeedsUpdate() const;
    void Flush() const;
    void Sync() const;

    // Keyboard shortcuts: Command (Ctrl) + key, with the given extra
    // modifiers (B_SHIFT_KEY, B_OPTION_KEY), post the message to the target
    // (the window when null). The window owns the message.
    void AddShortcut(uint32 key, uint32 modifiers, BMessage* message, BHandler* target = nullptr);
    void RemoveShortcut(uint32 key, uint32 modifiers);
    bool HasShortcut(uint32 key, uint32 modifiers) const;
    // The menu bar whose items' shortcuts the window matches (before its
    // own shortcuts and before the keys reach the views); the first menu bar
    // attached to the window becomes it.
    void SetKeyMenuBar(BMenuBar* bar) { fKeyMenuBar = bar; }
    BMenuBar* KeyMenuBar() const { return fKeyMenuBar; }
    // While set, every key message goes to this handler (one of the
    // window's) instead of the shortcuts and the views: an open menu takes
    // the keyboard this way. Null ends it.
    void SetKeyboardGrab(BHandler* handler) { fKeyboardGrab = handler; }
    BHandler* KeyboardGrab() const { return fKeyboardGrab; }

    // The display server's id of the window (for the test desktop).
    int32 ServerWindowId() const { return fServerId; }
    // Device pixels to a logical pixel (1 to 3) the window draws at, as the
    // screen it is on asks; every coordinate the window and its views use
    // stays logical.
    int32 Scale() const { return fScale; }

protected:
    void MessagesDispatched() override;

private:
    friend class BView;
    friend class Canvas;

    // Posted to the window by itself when drawing is needed and the
    // window's thread would not notice on its own.
    static constexpr uint32 kMsgUpdate = '_UPD';

    void Init(BRect frame, const char* title, window_look look, window_feel feel, uint32 flags,
        uint32 workspace);
    void ScheduleUpdate();
    void FlushDrawing();
    void ResizeBackBuffer();
    void ApplyResize(float width, float height);

    // Input routing (the pointer's is in PointerRouter).
    void HandleDrop(BMessage* message);
    void HandleWheel(BMessage* message);
    void HandleKey(BMessage* message);
    bool HandleShortcut(BMessage* message);
    void HandleActivated(BMessage* message);
    void HandleMoved(BMessage* message);
    void HandleResized(BMessage* message);
    void ApplyScale(int32 scale);

    // Called by views.
    void SetFocus(BView* view);
    void ViewDetached(BView* view);
    PointerRouter& Pointers() const { return *fPointers; }
    void ViewsActivated(BView* view, bool active);

    std::unique_ptr<BackBuffer> fBackBuffer;
    std::unique_ptr<Canvas> fCanvas;
    std::shared_ptr<WindowSurface> fSurface;
    int32 fServerId = -1;
    int32 fScale = 1;

    std::string fTitle;
    window_look fLook = B_TITLED_WINDOW_LOOK;
    window_feel fFeel = B_NORMAL_WINDOW_FEEL;
    uint32 fFlags = 0;
    uint32 fWorkspaces = B_CURRENT_WORKSPACE;
    BRect fFrame;
    SizeLimits fWidthLimits;
    SizeLimits fHeightLimits;
    int32 fShowLevel = 1;
    bool fMinimized = false;
    bool fActive = false;
    int32 fUpdatesDisabled = 0;
    bool fUpdatePosted = false;

    BView* fFocus = nullptr;
    std::unique_ptr<PointerRouter> fPointers;
    std::unique_ptr<ShortcutTable> fShortcuts;
    BMenuBar* fKeyMenuBar = nullptr;
    BHandler* fKeyboardGrab = nullptr;
};
