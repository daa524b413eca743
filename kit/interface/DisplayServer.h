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
// The server is the wiring of its parts, each with its own job:
// - CommandQueue: the event loop's queue; windows post commands for the
//   backend, the thread runs them a pass at a time;
// - WindowStack: the windows, their stacking and the active one;
// - InputRouter: where the pointer and the keys go, and a menu's grab;
// - DragSession: drag and drop;
// - Compositor: what the screen shows, presented once per display frame.
//
// Threads and locks: the public calls come from any thread (a window's, the
// application's, a test's). Everything the parts model is guarded by one
// lock, fLock, which a public call holds while it asks the parts; the
// server's thread takes it for each backend event and each present. Lock
// order: fLock, then the queue's lock, then a window surface's mutex. The
// queue's commands run without fLock (they take it themselves if they need
// it), and no lock of the server is held while the backend waits.

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Backend.h"
#include "DragImage.h"
#include "Message.h"
#include "Messenger.h"

class CommandQueue;
class Compositor;
class DragSession;
class InputRouter;
class WindowStack;
class WindowSurface;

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
    // Every window's id, shown or not.
    std::vector<int32> WindowIds();
    // A copy of what the screen shows of the window (its front buffer), in
    // device pixels, `scale` of them to a logical pixel.
    bool CopyWindowPixels(int32 id, std::vector<uint32>* pixels, int32* width, int32* height,
        int32* scale = nullptr);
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
    // The scale (device pixels to a logical pixel) a window with this frame
    // starts at; the server tells the window when that changes.
    int32 ScaleFor(BRect frame);
    uint32 CurrentWorkspace();

    // Waits until the server has nothing queued or running and the
    // backend no input fed to report (false at the deadline).
    // EventsHandled() counts everything the thread has done.
    bool WaitIdle(bigtime_t deadline);
    uint64 EventsHandled() const;

    // What the screen shows in `area`: every shown window in stacking order
    // over the desktop colour, and the drag image. B_RGB32 pixels, `scale`
    // device pixels to a logical one.
    void ComposeScreen(BRect area, std::vector<uint32>* pixels, int32 scale = 1);
    int64 FramesPresented() const;
    // Draws a drag image over B_RGB32 pixels the way the screen shows it.
    static void BlendOverlay(uint32* pixels, int32 width, int32 height, int32 bytesPerRow,
        const DragOverlay& overlay);

    // The backend: the test desktop's VirtualBackend, and where input made
    // up outside the window system is fed (Backend::Feed()).
    Backend* GetBackend() { return fBackend.get(); }

private:
    explicit DisplayServer(std::unique_ptr<Backend> backend);
    status_t Launch();
    void Loop();
    void Post(std::function<void()> command);
    void PresentDue();
    void UpdateBackend(const BackendWindow& window, uint32 changes);

    // BackendEvents, in the server's thread; each takes fLock.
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
    void WindowExposed(int32 id) override;
    void WindowScaleChanged(int32 id, int32 scale) override;
    void WindowZoomRequested(int32 id) override;
    void FilesDropped(int32 id, BPoint where, const std::vector<std::string>& paths) override;
    void ScreensChanged() override;

    std::unique_ptr<Backend> fBackend;
    std::unique_ptr<CommandQueue> fQueue;
    std::thread fThread;

    // The model: the parts, guarded by fLock.
    mutable std::mutex fLock;
    std::unique_ptr<::WindowStack> fWindows;
    std::unique_ptr<Compositor> fCompositor;
    std::unique_ptr<DragSession> fDrag;
    std::unique_ptr<InputRouter> fInput;
    bool fCursorHidden = false;
};
