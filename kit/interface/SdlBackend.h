#pragma once
// Real windows through SDL2: on Wayland (WAYLAND_DISPLAY set, and
// SDL_VIDEODRIVER naming no other) through SDL's Wayland driver, else on
// X11. All calls but Wake() and ScaleFor() come from the display server's
// thread, which is the only thread that touches SDL. SDL's own header stays
// in the source: the types below are named, not used.
//
// Scale: the program counts logical pixels, the window system device
// pixels, `scale` of them to a logical pixel each way.
// - X11: SDL counts device pixels; the desktop's scale (DisplayScale) holds
//   for every window. Frames, sizes and warps go out multiplied, pointer
//   positions, window frames and screens come in divided. Windows show
//   their pixels through their SDL window surface (no GPU needed, so it
//   runs under Xvfb too).
// - Wayland: SDL counts logical units; each window has the scale of the
//   output it is on (the ratio of its size in pixels to its size). A window
//   shows its pixels through a streaming texture of its size in pixels
//   (SDL's window surface has the logical size there), and the compositor
//   places windows itself: asked positions stay in the model only.

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "Backend.h"

class X11Bridge;
struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Rect;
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
    struct RendererDeleter {
        void operator()(SDL_Renderer* renderer) const;
    };
    struct TextureDeleter {
        void operator()(SDL_Texture* texture) const;
    };
    struct Window {
        std::unique_ptr<SDL_Window, WindowDeleter> sdl;
        // Wayland: what the window shows, at its size in pixels (ARGB),
        // and the texture it goes to the screen through.
        std::unique_ptr<SDL_Renderer, RendererDeleter> renderer;
        std::unique_ptr<SDL_Texture, TextureDeleter> texture;
        std::vector<uint32> shown;
        int32 shownWidth = 0;
        int32 shownHeight = 0;
        BackendWindow state;
        // Frames the program asked for whose echo from the window system
        // is still to come; echoes are not reported back as the user's.
        std::vector<BRect> requested;
        int32 scale = 1;           // device pixels to a logical pixel it shows
        int32 reportedScale = 0;   // the scale it was last told (0: none yet)
        BRect madeWith;            // the frame the system's window was made with
        bool mapped = false;       // shown at least once
    };
    // Where Present() writes a window's device pixels.
    struct Target {
        uint8* pixels = nullptr;
        int32 bytesPerRow = 0;
        uint32 format = 0;
        int32 width = 0;
        int32 height = 0;
        bool fresh = false;   // made anew: holds nothing of the window yet
    };
    static bool TakeEcho(Window& window, BRect reported, bool bySize);

    Window* Find(int32 id);
    Window* RemakeAtItsSize(Window& window);
    Window* FindBySdlId(uint32 sdlId, int32* id);
    void Handle(const SDL_Event& event);
    void HandleWindowEvent(const SDL_WindowEvent& event);
    void HandleKey(const SDL_KeyboardEvent& event);
    void FocusGained(int32 id, const Window& window);
    void FocusLost(int32 id, const Window& window);
    void ReportPendingFocusLoss();
    void ApplyLimits(Window& window);
    bool BeginTarget(Window& window, Target* target);
    void EndTarget(Window& window, const std::vector<SDL_Rect>& rects);
    void ShowTexture(Window& window);
    void RefreshScale(int32 id, Window& window);
    int32 ToSdl(float logical) const;
    float FromSdl(float units) const;
    void ApplyLook(Window& window);
    int32 ProbeOutputScale();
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
    bool fWayland = false;
    // SDL's units to a logical pixel: the desktop's scale on X11, 1 on
    // Wayland (whose units are logical already).
    int32 fUnits = 1;
    std::atomic<int32> fScale{1};   // what ScaleFor() answers
    bool fRelativeHold = false;   // warping is not allowed: the pointer is held
    BPoint fHeldPointer;
    // Relative motion of less than a logical pixel, kept for the next.
    BPoint fHeldRemainder;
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
