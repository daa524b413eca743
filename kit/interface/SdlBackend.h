#pragma once
// Real windows through SDL2 (X11 or Wayland, as SDL chooses). Each window
// shows its pixels through its SDL window surface (no GPU needed, so it
// runs under Xvfb too). All calls but Wake() come from the display server's
// thread, which is the only thread that touches SDL. SDL's own header stays
// in the source: the types below are named, not used.

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "Backend.h"

class X11Bridge;
struct SDL_Window;
struct SDL_WindowEvent;
struct SDL_KeyboardEvent;
union SDL_Event;

class SdlBackend : public Backend {
public:
    SdlBackend();
    ~SdlBackend() override;

    const char* Name() const override { return "sdl"; }
    bool IsVirtual() const override { return false; }
    status_t Open(BackendEvents* events) override;
    void Close() override;
    std::vector<BRect> Screens() override;
    int32 ScaleFor(BRect frame) override;
    void CreateWindow(const BackendWindow& window) override;
    void UpdateWindow(const BackendWindow& window, uint32 changes) override;
    void DestroyWindow(int32 id) override;
    bool Present(const PresentJob& job) override;
    void WaitForEvents(bigtime_t timeout) override;
    void Wake() override;
    bool WarpPointer(BPoint where) override;
    void SetCursorVisible(bool visible) override;
    void Beep() override;
    int32 MouseButtonCount() override { return 3; }
    mouse_map MouseMap() override;
    uint32 CurrentWorkspace() override;
    uint32 WindowWorkspaces(int32 id) override;

private:
    struct WindowDeleter {
        void operator()(SDL_Window* window) const;
    };
    struct Window {
        std::unique_ptr<SDL_Window, WindowDeleter> sdl;
        BackendWindow state;
        // Frames the program asked for whose echo from the window system
        // is still to come; echoes are not reported back as the user's.
        std::vector<BRect> requested;
    };
    static bool TakeEcho(Window& window, BRect reported, bool bySize);

    Window* Find(int32 id);
    Window* FindBySdlId(uint32 sdlId, int32* id);
    void Handle(const SDL_Event& event);
    void HandleWindowEvent(const SDL_WindowEvent& event);
    void HandleKey(const SDL_KeyboardEvent& event);
    void FocusGained(int32 id, const Window& window);
    void FocusLost(int32 id, const Window& window);
    void ReportPendingFocusLoss();
    void ApplyLimits(Window& window);
    void ApplyLook(Window& window);
    void RefreshScreens();
    void RefreshWorkspaces();
    BPoint ToScreen(uint32 sdlWindowId, int32 x, int32 y);
    uint32 Buttons() const { return fButtons; }
    unsigned long X11WindowOf(SDL_Window* window);

    BackendEvents* fEvents = nullptr;
    std::mutex fWakeLock;   // orders Wake() against Open() and Close()
    bool fOpen = false;
    uint32 fWakeEvent = 0;
    std::map<int32, Window> fWindows;
    uint32 fButtons = 0;
    bool fRelativeHold = false;   // warping is not allowed: the pointer is held
    BPoint fHeldPointer;
    std::unique_ptr<X11Bridge> fX11;

    mutable std::mutex fCacheLock;   // guards the caches read from other threads
    std::vector<BRect> fScreens;
    mouse_map fMouseMap{B_PRIMARY_MOUSE_BUTTON, B_SECONDARY_MOUSE_BUTTON, B_TERTIARY_MOUSE_BUTTON};
    std::map<int32, uint32> fWorkspaces;
    uint32 fCurrentWorkspace = 1;
    bigtime_t fWorkspacesChecked = 0;

    // A window's loss of the focus is held back briefly: when the system
    // hands the focus to one of the program's windows that take none (an
    // open menu; SDL does so itself where there is no window manager), the
    // focus goes back and the loss is never reported.
    int32 fFocused = -1;
    int32 fFocusLost = -1;
    bigtime_t fFocusLostDeadline = 0;
};
