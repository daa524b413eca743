#pragma once
// The display server inside the process. One thread owns the backend (all
// SDL calls happen there); it turns the backend's input into messages posted
// to the windows and shows what the windows drew, at most once per display
// frame.
//
// Windows talk to the server from their own threads. The server keeps its
// own model of every window (frame, stacking, visibility, the active one) so
// that it can route input without asking a window; it never takes a window's
// lock, only posts to it, so a window may call the server while it holds its
// own lock.
//
// Input routing:
// - B_MOUSE_DOWN goes to the window under the pointer. A press in an inactive
//   window activates and raises it; unless the window has
//   B_WILL_ACCEPT_FIRST_CLICK that press and its release go nowhere else.
//   B_AVOID_FOCUS windows get their clicks but are never activated.
// - B_MOUSE_MOVED and B_MOUSE_UP go to the window under the pointer, to the
//   window the buttons were pressed in (until all are released), to every
//   window that asked for all pointer events (a view with B_POINTER_EVENTS),
//   and once to the window the pointer just left. "be:under" tells a window
//   whether the pointer is over it.
// - While a drag runs, every B_MOUSE_MOVED carries the dragged message in
//   "be:drag_message"; releasing the last button drops a copy (WasDropped,
//   DropPoint, replies to the drag's reply target) on the window under the
//   pointer, before the B_MOUSE_UP.
// - Keys go to the active window. While a B_MODAL_APP_WINDOW_FEEL window is
//   shown, the other windows get no input.

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Backend.h"
#include "Message.h"
#include "Messenger.h"

class WindowSurface;

// A drag image as the server keeps it: B_RGBA32 pixels, non-premultiplied.
struct DragImage {
    std::vector<uint32> pixels;
    int32 width = 0;
    int32 height = 0;
    drawing_mode mode = B_OP_COPY;
    BPoint offset;   // where the pointer holds the image
};

class DisplayServer final : private BackendEvents {
public:
    // The running server; started on first use with the backend the
    // environment asks for: TBX_BACKEND=virtual gives the virtual desktop
    // (TBX_VIRTUAL_SCREEN=WIDTHxHEIGHT, default 1024x768), anything else SDL,
    // falling back to the virtual desktop when no display can be opened.
    static DisplayServer& Get();
    // Starts a server with this backend. B_BUSY when one is running.
    static status_t Start(std::unique_ptr<Backend> backend);
    // Stops and deletes the running server; windows still open lose their
    // connection to the screen.
    static void Stop();
    static bool IsRunning();

    ~DisplayServer() override;

    const char* BackendName() const;
    bool IsVirtual() const;

    // Windows.
    int32 AddWindow(const BackendWindow& shape, const BMessenger& target,
        std::shared_ptr<WindowSurface> surface);
    void RemoveWindow(int32 id);
    void SetWindowShown(int32 id, bool shown);
    void SetWindowFrame(int32 id, BRect frame);
    void SetWindowTitle(int32 id, const std::string& title);
    void SetWindowLook(int32 id, int32 look, int32 feel, uint32 flags);
    // The size steps the user's resizing keeps to (BWindow::SetWindowAlignment).
    void SetWindowSizeSteps(int32 id, int32 widthStep, int32 widthOffset, int32 heightStep,
        int32 heightOffset);
    void SetWindowLimits(int32 id, float minWidth, float maxWidth, float minHeight,
        float maxHeight);
    void SetWindowMinimized(int32 id, bool minimized);
    void SetWindowWorkspaces(int32 id, uint32 workspaces);
    uint32 WindowWorkspaces(int32 id);
    void ActivateWindow(int32 id, bool active);
    bool IsWindowActive(int32 id);
    void SetWantsAllPointerEvents(int32 id, bool wants);
    // The window's front buffer has new pixels to show.
    void SurfaceChanged(int32 id);
    BRect WindowFrame(int32 id);
    // Shown windows, bottom to top.
    std::vector<int32> WindowStack();
    // Every window's messenger (the test desktop closes what a test left).
    std::vector<BMessenger> WindowMessengers();
    // A copy of what the screen shows of the window (its front buffer).
    bool CopyWindowPixels(int32 id, std::vector<uint32>* pixels, int32* width, int32* height);
    // The top shown window at a screen point, -1 when none.
    int32 WindowAt(BPoint where);

    // Pointer, keyboard, cursor.
    BPoint PointerPosition();
    uint32 PointerButtons();
    uint32 Modifiers();
    void WarpPointer(BPoint where);
    void SetCursorHidden(bool hidden);
    bool IsCursorHidden();
    void Beep();
    int32 MouseButtonCount();
    mouse_map MouseMap();

    // An open menu's hold on the pointer: while it is set, every move, press
    // and release goes only to the target (B_MOUSE_MOVED/DOWN/UP with "where"
    // and "screen_where" in screen coordinates, "buttons", "modifiers"),
    // presses neither raise nor activate windows, and the wheel is ignored.
    // Setting it first sends the target the pointer as it is then (a
    // B_MOUSE_MOVED), so a release that came before the grab is not lost.
    // Both calls take effect in order with the input events.
    void SetPointerGrab(const BMessenger& target);
    // Ends the grab if it is still the target's; the window under the
    // pointer then hears of the pointer again.
    void ReleasePointerGrab(const BMessenger& target);

    // Drag and drop. B_ERROR (and no drag) when no mouse button is held.
    status_t StartDrag(int32 sourceWindow, const BMessage& message, DragImage image,
        const BMessenger& replyTo);
    bool IsDragging();

    // Screens.
    std::vector<BRect> Screens();
    // The screen that shows most of the frame (the first one when none does).
    BRect ScreenFrameFor(BRect frame);
    uint32 CurrentWorkspace();

    // Input made up by the test desktop, handled in the server's thread in
    // the order given, exactly as the backend's own events.
    void InjectPointer(BPoint where, uint32 buttons);
    void InjectWheel(float dx, float dy);
    void InjectKey(bool down, uint32 rawKey, uint32 modifiers, const std::string& bytes,
        bool repeat);
    void InjectModifiers(uint32 modifiers);
    void InjectCloseRequest(int32 id);
    void InjectZoomRequest(int32 id);
    void InjectFrame(int32 id, BRect frame);
    void InjectMinimize(int32 id, bool minimized);
    void InjectScreensChanged();
    void InjectFiles(BPoint where, const std::vector<std::string>& paths);

    // Waits until the server has nothing queued or running (false at the
    // deadline). EventsHandled() counts everything the thread has done.
    bool WaitIdle(bigtime_t deadline);
    uint64 EventsHandled() const { return fHandled; }

    // What the screen shows in `area`: every shown window in stacking order
    // over the desktop colour, and the drag image. B_RGB32 pixels.
    void ComposeScreen(BRect area, std::vector<uint32>* pixels);
    int64 FramesPresented() const { return fFramesPresented; }
    // Draws a drag image over B_RGB32 pixels the way the screen shows it.
    static void BlendOverlay(uint32* pixels, int32 width, int32 height, int32 bytesPerRow,
        const DragOverlay& overlay);

    // The backend, for the test desktop (a VirtualBackend there).
    Backend* GetBackend() { return fBackend.get(); }

private:
    struct Window;

    explicit DisplayServer(std::unique_ptr<Backend> backend);
    status_t Launch();
    void Loop();
    void Post(std::function<void()> command);
    void RunCommands();
    void PresentDue();

    // BackendEvents, in the server's thread.
    void PointerEvent(BPoint where, uint32 buttons) override;
    void PointerLeft() override;
    void WheelEvent(float dx, float dy) override;
    void KeyEvent(bool down, uint32 rawKey, uint32 modifiers, const std::string& bytes,
        bool repeat) override;
    void ModifiersChanged(uint32 modifiers) override;
    void WindowFrameChanged(int32 id, BRect frame) override;
    void WindowCloseRequested(int32 id) override;
    void WindowFocusChanged(int32 id, bool focused) override;
    void WindowMinimized(int32 id, bool minimized) override;
    void WindowZoomRequested(int32 id) override;
    void FilesDropped(int32 id, BPoint where, const std::vector<std::string>& paths) override;
    void ScreensChanged() override;

    // Under fLock.
    Window* Find(int32 id);
    int32 TopWindowAt(BPoint where) const;
    int32 ModalWindow() const;
    void Restack();
    void Raise(int32 id);
    void SetActive(int32 id);
    void ActivateNextAfter(int32 id);
    void Send(const Window& window, BMessage& message);
    void SendActivated(const Window& window, bool active);
    BMessage PointerMessage(uint32 what, const Window& window, BPoint where, bool under) const;
    void DeliverMoved(int32 under, int32 previousUnder);
    void DeliverDown(int32 under, uint32 pressed);
    void DeliverUp(int32 under);
    void DeliverToPointerGrab(uint32 oldButtons, bool moved);
    void Drop(int32 under);
    void MarkDragArea();
    void UpdateBackend(const Window& window, uint32 changes);
    static BackendWindow Snapshot(const Window& window);

    std::unique_ptr<Backend> fBackend;
    std::thread fThread;

    // The command queue and the thread's state.
    std::mutex fQueueLock;
    std::condition_variable fIdle;
    std::deque<std::function<void()>> fQueue;
    bool fRunning = false;
    bool fQuit = false;
    std::atomic<uint64> fHandled{0};

    // The model, guarded by fLock.
    mutable std::mutex fLock;
    std::map<int32, std::unique_ptr<Window>> fWindows;
    std::vector<int32> fStack;   // bottom to top
    int32 fNextId = 1;
    int32 fActive = -1;
    int32 fUnder = -1;
    int32 fGrab = -1;
    bool fSwallowPress = false;
    BPoint fPointer;
    uint32 fButtons = 0;
    uint32 fModifiers = 0;
    bool fCursorHidden = false;
    bigtime_t fLastClickTime = 0;
    BPoint fLastClickWhere;
    int32 fClicks = 0;
    std::map<uint32, int32> fRepeats;   // raw key -> auto-repeat count

    struct Drag {
        BMessage message;
        DragImage image;
        BMessenger replyTo;
        BRect shownArea;   // screen rectangle of the image as last marked
    };
    std::unique_ptr<Drag> fDrag;
    BMessenger fPointerGrab;   // invalid: no grab

    // Presenting.
    std::vector<int32> fDirty;
    bigtime_t fNextFrame = 0;
    bigtime_t fFrameInterval = 16667;
    std::atomic<int64> fFramesPresented{0};
};
