#include "SdlBackend.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <algorithm>
#include <climits>
#include <cstdio>

#include "DisplayServer.h"
#include "Keys.h"
#include "OS.h"
#include "WindowDefs.h"
#include "X11Bridge.h"

namespace {

// How long a window's loss of the focus waits for the system to show where
// the focus went (see FocusLost).
constexpr bigtime_t kFocusLossDelay = 100000;

int32 PixelWidth(BRect frame)
{
    return std::max(1, frame.IntegerWidth() + 1);
}

int32 PixelHeight(BRect frame)
{
    return std::max(1, frame.IntegerHeight() + 1);
}

uint32 ButtonCode(uint8 sdlButton)
{
    switch (sdlButton) {
        case SDL_BUTTON_LEFT:
            return B_PRIMARY_MOUSE_BUTTON;
        case SDL_BUTTON_RIGHT:
            return B_SECONDARY_MOUSE_BUTTON;
        case SDL_BUTTON_MIDDLE:
            return B_TERTIARY_MOUSE_BUTTON;
        default:
            return 0;
    }
}

// X numbers its logical buttons 1 left, 2 middle, 3 right.
uint32 CodeOfLogicalButton(uint8 logical)
{
    switch (logical) {
        case 1:
            return B_PRIMARY_MOUSE_BUTTON;
        case 2:
            return B_TERTIARY_MOUSE_BUTTON;
        case 3:
            return B_SECONDARY_MOUSE_BUTTON;
        default:
            return 0;
    }
}

uint32 ModifiersOf(uint16 mod)
{
    uint32 result = 0;
    if (mod & KMOD_LSHIFT)
        result |= B_SHIFT_KEY | B_LEFT_SHIFT_KEY;
    if (mod & KMOD_RSHIFT)
        result |= B_SHIFT_KEY | B_RIGHT_SHIFT_KEY;
    if (mod & KMOD_LCTRL)
        result |= B_COMMAND_KEY | B_CONTROL_KEY | B_LEFT_COMMAND_KEY | B_LEFT_CONTROL_KEY;
    if (mod & KMOD_RCTRL)
        result |= B_COMMAND_KEY | B_CONTROL_KEY | B_RIGHT_COMMAND_KEY | B_RIGHT_CONTROL_KEY;
    if (mod & KMOD_LALT)
        result |= B_OPTION_KEY | B_LEFT_OPTION_KEY;
    if (mod & KMOD_RALT)
        result |= B_OPTION_KEY | B_RIGHT_OPTION_KEY;
    if (mod & KMOD_GUI)
        result |= B_MENU_KEY;
    if (mod & KMOD_CAPS)
        result |= B_CAPS_LOCK;
    if (mod & KMOD_NUM)
        result |= B_NUM_LOCK;
    if (mod & KMOD_SCROLL)
        result |= B_SCROLL_LOCK;
    return result;
}

uint32 WorkspaceBits(int64 desktop)
{
    if (desktop < 0)
        return 1;
    if (desktop == 0xffffffff)
        return B_ALL_WORKSPACES;
    return desktop < 32 ? 1u << desktop : 1;
}

int64 DesktopOf(uint32 workspaces)
{
    if (workspaces == B_ALL_WORKSPACES)
        return 0xffffffff;
    for (int64 i = 0; i < 32; i++)
        if (workspaces & (1u << i))
            return i;
    return 0;
}

}   // namespace

void SdlBackend::WindowDeleter::operator()(SDL_Window* window) const
{
    SDL_DestroyWindow(window);
}

SdlBackend::SdlBackend() = default;

SdlBackend::~SdlBackend() = default;

status_t SdlBackend::Open(BackendEvents* events)
{
    fEvents = events;
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    SDL_SetHint(SDL_HINT_MOUSE_AUTO_CAPTURE, "1");
    // The windows show plain pixels: the system's own window surface does,
    // without SDL making a GL texture of it, which recreates the native
    // window behind our back (at a place of its own, for a window that was
    // just moved).
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // Made before SDL's own connections, so that the error handler SDL puts
    // back when it ends is the bridge's (see X11Bridge), not Xlib's, which
    // would end the program for an error still on its way then.
    auto x11 = std::make_unique<X11Bridge>();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return B_ERROR;
    fWakeEvent = SDL_RegisterEvents(1);
    SDL_EventState(SDL_DROPFILE, SDL_ENABLE);
    SDL_StartTextInput();
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver != nullptr && strcmp(driver, "x11") == 0)
        fX11 = std::move(x11);
    RefreshScreens();
    if (fX11 != nullptr && fX11->IsOpen()) {
        uint8 logical[3];
        if (fX11->PointerMapping(logical)) {
            std::lock_guard<std::mutex> guard(fCacheLock);
            fMouseMap.left = CodeOfLogicalButton(logical[0]);
            fMouseMap.middle = CodeOfLogicalButton(logical[1]);
            fMouseMap.right = CodeOfLogicalButton(logical[2]);
        }
        int64 desktop = fX11->CurrentDesktop();
        std::lock_guard<std::mutex> guard(fCacheLock);
        fCurrentWorkspace = WorkspaceBits(desktop);
    }
    std::lock_guard<std::mutex> guard(fWakeLock);
    fOpen = true;
    return B_OK;
}

void SdlBackend::Close()
{
    {
        // No Wake() may be pushing into the event queue SDL is about to free.
        std::lock_guard<std::mutex> guard(fWakeLock);
        fOpen = false;
    }
    fWindows.clear();
    fX11.reset();
    SDL_StopTextInput();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void SdlBackend::RefreshScreens()
{
    std::vector<BRect> screens;
    int count = SDL_GetNumVideoDisplays();
    for (int i = 0; i < count; i++) {
        SDL_Rect bounds;
        if (SDL_GetDisplayBounds(i, &bounds) == 0)
            screens.push_back(BRect(bounds.x, bounds.y, bounds.x + bounds.w - 1,
                bounds.y + bounds.h - 1));
    }
    std::lock_guard<std::mutex> guard(fCacheLock);
    fScreens = std::move(screens);
}

std::vector<BRect> SdlBackend::Screens()
{
    std::lock_guard<std::mutex> guard(fCacheLock);
    return fScreens;
}

mouse_map SdlBackend::MouseMap()
{
    std::lock_guard<std::mutex> guard(fCacheLock);
    return fMouseMap;
}

uint32 SdlBackend::CurrentWorkspace()
{
    std::lock_guard<std::mutex> guard(fCacheLock);
    return fCurrentWorkspace;
}

uint32 SdlBackend::WindowWorkspaces(int32 id)
{
    std::lock_guard<std::mutex> guard(fCacheLock);
    auto found = fWorkspaces.find(id);
    return found != fWorkspaces.end() ? found->second : fCurrentWorkspace;
}

SdlBackend::Window* SdlBackend::Find(int32 id)
{
    auto found = fWindows.find(id);
    return found == fWindows.end() ? nullptr : &found->second;
}

SdlBackend::Window* SdlBackend::FindBySdlId(uint32 sdlId, int32* id)
{
    SDL_Window* sdl = SDL_GetWindowFromID(sdlId);
    for (auto& [key, window] : fWindows) {
        if (window.sdl.get() == sdl) {
            *id = key;
            return &window;
        }
    }
    return nullptr;
}

unsigned long SdlBackend::X11WindowOf(SDL_Window* window)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11)
        return info.info.x11.window;
    return 0;
}

void SdlBackend::CreateWindow(const BackendWindow& state)
{
    uint32 flags = SDL_WINDOW_HIDDEN;
    if (state.look == B_NO_BORDER_WINDOW_LOOK)
        flags |= SDL_WINDOW_BORDERLESS;
    // A borderless floating window that takes no focus is an open menu: the
    // window manager leaves it alone (placed exactly, above everything,
    // never focused).
    bool menu = state.look == B_NO_BORDER_WINDOW_LOOK && window_feel_tier(state.feel) == 1
        && (state.flags & B_AVOID_FOCUS) != 0;
    if (menu)
        flags |= SDL_WINDOW_POPUP_MENU | SDL_WINDOW_ALWAYS_ON_TOP;
    else if (window_feel_tier(state.feel) == 1)
        flags |= SDL_WINDOW_ALWAYS_ON_TOP | SDL_WINDOW_UTILITY;
    if ((state.flags & B_AVOID_FOCUS) != 0)
        flags |= SDL_WINDOW_SKIP_TASKBAR;
    if ((state.flags & B_NOT_RESIZABLE) == 0)
        flags |= SDL_WINDOW_RESIZABLE;
    SDL_Window* sdl = SDL_CreateWindow(state.title.c_str(), static_cast<int>(state.frame.left),
        static_cast<int>(state.frame.top), PixelWidth(state.frame), PixelHeight(state.frame), flags);
    if (sdl == nullptr) {
        fprintf(stderr, "Tamborix: cannot open a window: %s\n", SDL_GetError());
        return;
    }
    Window& window = fWindows[state.id];
    window.sdl.reset(sdl);
    window.state = state;
    ApplyLimits(window);
}

void SdlBackend::ApplyLimits(Window& window)
{
    const BackendWindow& state = window.state;
    int minWidth = static_cast<int>(state.minWidth) + 1;
    int maxWidth = static_cast<int>(std::min(state.maxWidth, 16383.0f)) + 1;
    int minHeight = static_cast<int>(state.minHeight) + 1;
    int maxHeight = static_cast<int>(std::min(state.maxHeight, 16383.0f)) + 1;
    if ((state.flags & (B_NOT_RESIZABLE | B_NOT_H_RESIZABLE)) != 0)
        minWidth = maxWidth = PixelWidth(state.frame);
    if ((state.flags & (B_NOT_RESIZABLE | B_NOT_V_RESIZABLE)) != 0)
        minHeight = maxHeight = PixelHeight(state.frame);
    SDL_SetWindowMinimumSize(window.sdl.get(), minWidth, minHeight);
    SDL_SetWindowMaximumSize(window.sdl.get(), maxWidth, maxHeight);
    // SDL offers no resize steps: on X11 the window manager gets them in
    // the size hints (after SDL's own, which it writes whole).
    if ((state.widthStep > 1 || state.heightStep > 1) && fX11 != nullptr) {
        if (unsigned long x11 = X11WindowOf(window.sdl.get())) {
            fX11->SetResizeSteps(x11, std::max<int32>(state.widthStep, 1),
                std::max<int32>(state.heightStep, 1), state.widthOffset + 1,
                state.heightOffset + 1);
        }
    }
}

void SdlBackend::ApplyLook(Window& window)
{
    const BackendWindow& state = window.state;
    SDL_SetWindowBordered(window.sdl.get(),
        state.look == B_NO_BORDER_WINDOW_LOOK ? SDL_FALSE : SDL_TRUE);
    SDL_SetWindowResizable(window.sdl.get(),
        (state.flags & B_NOT_RESIZABLE) != 0 ? SDL_FALSE : SDL_TRUE);
    SDL_SetWindowAlwaysOnTop(window.sdl.get(),
        window_feel_tier(state.feel) >= 1 ? SDL_TRUE : SDL_FALSE);
}

void SdlBackend::UpdateWindow(const BackendWindow& state, uint32 changes)
{
    Window* window = Find(state.id);
    if (window == nullptr)
        return;
    SDL_Window* sdl = window->sdl.get();
    BRect oldFrame = window->state.frame;
    window->state = state;
    if ((changes & kBackendFrame) != 0) {
        if (window->requested.size() >= 16)
            window->requested.erase(window->requested.begin());
        window->requested.push_back(state.frame);
        if (oldFrame.LeftTop() != state.frame.LeftTop())
            SDL_SetWindowPosition(sdl, static_cast<int>(state.frame.left),
                static_cast<int>(state.frame.top));
        if (PixelWidth(oldFrame) != PixelWidth(state.frame)
            || PixelHeight(oldFrame) != PixelHeight(state.frame)) {
            ApplyLimits(*window);
            SDL_SetWindowSize(sdl, PixelWidth(state.frame), PixelHeight(state.frame));
        }
    }
    if ((changes & kBackendTitle) != 0)
        SDL_SetWindowTitle(sdl, state.title.c_str());
    if ((changes & kBackendLook) != 0) {
        ApplyLook(*window);
        ApplyLimits(*window);
    }
    if ((changes & kBackendLimits) != 0)
        ApplyLimits(*window);
    if ((changes & kBackendShown) != 0) {
        if (state.shown) {
            SDL_SetHint(SDL_HINT_WINDOW_NO_ACTIVATION_WHEN_SHOWN,
                (state.flags & B_AVOID_FOCUS) != 0 ? "1" : "0");
            SDL_ShowWindow(sdl);
            SDL_SetWindowPosition(sdl, static_cast<int>(state.frame.left),
                static_cast<int>(state.frame.top));
            SDL_UpdateWindowSurface(sdl);
        } else {
            SDL_HideWindow(sdl);
        }
    }
    if ((changes & kBackendMinimized) != 0) {
        if (state.minimized)
            SDL_MinimizeWindow(sdl);
        else
            SDL_RestoreWindow(sdl);
    }
    if ((changes & kBackendActivate) != 0 && state.shown) {
        SDL_RaiseWindow(sdl);
        SDL_SetWindowInputFocus(sdl);
    }
    if ((changes & kBackendWorkspaces) != 0 && fX11 != nullptr) {
        uint32 workspaces = state.workspaces == B_CURRENT_WORKSPACE ? CurrentWorkspace()
                                                                    : state.workspaces;
        if (unsigned long x11 = X11WindowOf(sdl))
            fX11->SetWindowDesktop(x11, DesktopOf(workspaces));
        std::lock_guard<std::mutex> guard(fCacheLock);
        fWorkspaces[state.id] = workspaces;
    }
}

void SdlBackend::DestroyWindow(int32 id)
{
    fWindows.erase(id);
    if (fFocusLost == id)
        fFocusLost = -1;
    if (fFocused == id)
        fFocused = -1;
    std::lock_guard<std::mutex> guard(fCacheLock);
    fWorkspaces.erase(id);
}

bool SdlBackend::Present(const PresentJob& job)
{
    Window* window = Find(job.id);
    if (window == nullptr)
        return true;
    // The server's new size of the window, or its showing, may still be on
    // its way here; pixels shown at the old size, or into a window not yet
    // mapped, would never reach the screen.
    if (!window->state.shown || job.width != PixelWidth(window->state.frame)
        || job.height != PixelHeight(window->state.frame))
        return false;
    SDL_Surface* surface = SDL_GetWindowSurface(window->sdl.get());
    if (surface == nullptr)
        return true;
    int32 width = std::min(surface->w, job.width);
    int32 height = std::min(surface->h, job.height);
    if (width <= 0 || height <= 0)
        return true;
    BRegion dirty = job.dirty;
    if (job.overlay != nullptr)
        dirty.Include(BRect(job.overlay->leftTop.x, job.overlay->leftTop.y,
            job.overlay->leftTop.x + job.overlay->width - 1,
            job.overlay->leftTop.y + job.overlay->height - 1));
    dirty.IntersectWith(BRect(0, 0, width - 1, height - 1));
    if (dirty.IsEmpty())
        return true;
    if (SDL_MUSTLOCK(surface))
        SDL_LockSurface(surface);
    uint8* target = static_cast<uint8*>(surface->pixels);
    int bytesPerPixel = surface->format->BytesPerPixel;
    std::vector<SDL_Rect> rects;
    for (const BRegion::Box& box : dirty.Boxes()) {
        int w = box.right - box.left + 1;
        int h = box.bottom - box.top + 1;
        const uint8* source = reinterpret_cast<const uint8*>(job.pixels)
            + static_cast<size_t>(box.top) * job.bytesPerRow + box.left * 4;
        uint8* destination = target + static_cast<size_t>(box.top) * surface->pitch
            + box.left * bytesPerPixel;
        SDL_ConvertPixels(w, h, SDL_PIXELFORMAT_ARGB8888, source, job.bytesPerRow,
            surface->format->format, destination, surface->pitch);
        rects.push_back(SDL_Rect{box.left, box.top, w, h});
    }
    uint32 format = surface->format->format;
    if (job.overlay != nullptr
        && (format == SDL_PIXELFORMAT_ARGB8888 || format == SDL_PIXELFORMAT_RGB888))
        DisplayServer::BlendOverlay(static_cast<uint32*>(surface->pixels), width, height,
            surface->pitch, *job.overlay);
    if (SDL_MUSTLOCK(surface))
        SDL_UnlockSurface(surface);
    SDL_UpdateWindowSurfaceRects(window->sdl.get(), rects.data(), static_cast<int>(rects.size()));
    return true;
}

void SdlBackend::WaitForEvents(bigtime_t timeout)
{
    if (fFocusLost >= 0)
        timeout = std::max<bigtime_t>(0, std::min(timeout, fFocusLostDeadline - system_time()));
    SDL_Event event;
    bool got;
    if (timeout <= 0) {
        got = SDL_PollEvent(&event) != 0;
    } else {
        int ms = static_cast<int>(std::min<bigtime_t>((timeout + 999) / 1000, INT_MAX));
        got = SDL_WaitEventTimeout(&event, ms) != 0;
    }
    while (got) {
        Handle(event);
        got = SDL_PollEvent(&event) != 0;
    }
    ReportFedInput(fEvents);
    if (fFocusLost >= 0 && system_time() >= fFocusLostDeadline)
        ReportPendingFocusLoss();
    RefreshWorkspaces();
}

void SdlBackend::RefreshWorkspaces()
{
    // The window manager moves windows between desktops without telling
    // SDL; a look once a second keeps Workspaces() current.
    bigtime_t now = system_time();
    if (fX11 == nullptr || !fX11->IsOpen() || now - fWorkspacesChecked < 1000000)
        return;
    fWorkspacesChecked = now;
    uint32 current = WorkspaceBits(fX11->CurrentDesktop());
    std::map<int32, uint32> windows;
    for (auto& [id, window] : fWindows) {
        if (unsigned long x11 = X11WindowOf(window.sdl.get())) {
            int64 desktop = fX11->WindowDesktop(x11);
            if (desktop >= 0)
                windows[id] = WorkspaceBits(desktop);
        }
    }
    std::lock_guard<std::mutex> guard(fCacheLock);
    fCurrentWorkspace = current;
    for (auto& [id, workspaces] : windows)
        fWorkspaces[id] = workspaces;
}

void SdlBackend::Wake()
{
    std::lock_guard<std::mutex> guard(fWakeLock);
    if (!fOpen)
        return;
    SDL_Event event{};
    event.type = fWakeEvent;
    SDL_PushEvent(&event);
}

BPoint SdlBackend::ToScreen(uint32 sdlWindowId, int32 x, int32 y)
{
    int32 id = -1;
    Window* window = FindBySdlId(sdlWindowId, &id);
    if (window == nullptr)
        return BPoint(x, y);
    return window->state.frame.LeftTop() + BPoint(x, y);
}

void SdlBackend::Handle(const SDL_Event& event)
{
    switch (event.type) {
        case SDL_MOUSEMOTION: {
            BPoint where = ToScreen(event.motion.windowID, event.motion.x, event.motion.y);
            if (fRelativeHold) {
                fHeldPointer += BPoint(event.motion.xrel, event.motion.yrel);
                where = fHeldPointer;
            }
            fEvents->PointerEvent(where, fButtons);
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            uint32 code = ButtonCode(event.button.button);
            if (code == 0)
                break;
            if (event.type == SDL_MOUSEBUTTONDOWN)
                fButtons |= code;
            else
                fButtons &= ~code;
            BPoint where = fRelativeHold
                ? fHeldPointer
                : ToScreen(event.button.windowID, event.button.x, event.button.y);
            fEvents->PointerEvent(where, fButtons);
            break;
        }
        case SDL_MOUSEWHEEL:
            fEvents->WheelEvent(-event.wheel.preciseX, -event.wheel.preciseY);
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            HandleKey(event.key);
            break;
        case SDL_WINDOWEVENT:
            HandleWindowEvent(event.window);
            break;
        case SDL_DROPFILE: {
            int32 id = -1;
            FindBySdlId(event.drop.windowID, &id);
            int x = 0;
            int y = 0;
            SDL_GetGlobalMouseState(&x, &y);
            if (event.drop.file != nullptr) {
                fEvents->FilesDropped(id, BPoint(x, y), {event.drop.file});
                SDL_free(event.drop.file);
            }
            break;
        }
        case SDL_DISPLAYEVENT:
            RefreshScreens();
            fEvents->ScreensChanged();
            break;
        default:
            break;
    }
}

void SdlBackend::HandleKey(const SDL_KeyboardEvent& event)
{
    const key_info* key = key_info_for_scancode(event.keysym.scancode);
    if (key == nullptr)
        return;
    uint32 modifiers = ModifiersOf(event.keysym.mod);
    std::string bytes;
    if (event.type == SDL_KEYDOWN) {
        // The character the keyboard layout gives, when SDL reports one: its
        // text event comes right behind the key's. Only then is it this
        // key's; further back it belongs to a later key (a Shift pressed
        // before a capital would otherwise take the capital's text).
        SDL_Event next;
        if ((modifiers & (B_COMMAND_KEY | B_OPTION_KEY)) == 0
            && SDL_PeepEvents(&next, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1
            && next.type == SDL_TEXTINPUT
            && SDL_PeepEvents(&next, 1, SDL_GETEVENT, SDL_TEXTINPUT, SDL_TEXTINPUT) == 1)
            bytes = next.text.text;
    }
    fEvents->KeyEvent(event.type == SDL_KEYDOWN, key->raw, modifiers, bytes, event.repeat != 0);
}

void SdlBackend::HandleWindowEvent(const SDL_WindowEvent& event)
{
    int32 id = -1;
    Window* window = FindBySdlId(event.windowID, &id);
    if (window == nullptr)
        return;
    BRect frame = window->state.frame;
    switch (event.event) {
        case SDL_WINDOWEVENT_MOVED:
            frame.OffsetTo(event.data1, event.data2);
            if (TakeEcho(*window, frame, false))
                break;
            window->state.frame = frame;
            fEvents->WindowFrameChanged(id, frame);
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            // SDL makes the window's pixel store anew at its next use, empty,
            // also when the program asked for the size.
            fEvents->WindowExposed(id);
            frame.right = frame.left + event.data1 - 1;
            frame.bottom = frame.top + event.data2 - 1;
            if (TakeEcho(*window, frame, true))
                break;
            window->state.frame = frame;
            fEvents->WindowFrameChanged(id, frame);
            break;
        case SDL_WINDOWEVENT_CLOSE:
            fEvents->WindowCloseRequested(id);
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            FocusGained(id, *window);
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            FocusLost(id, *window);
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
            fEvents->WindowMinimized(id, true);
            break;
        case SDL_WINDOWEVENT_RESTORED:
            fEvents->WindowMinimized(id, false);
            break;
        case SDL_WINDOWEVENT_MAXIMIZED:
            SDL_RestoreWindow(window->sdl.get());
            fEvents->WindowZoomRequested(id);
            break;
        case SDL_WINDOWEVENT_LEAVE:
            if (fButtons == 0)
                fEvents->PointerLeft();
            break;
        case SDL_WINDOWEVENT_EXPOSED:
            SDL_UpdateWindowSurface(window->sdl.get());
            fEvents->WindowExposed(id);
            break;

        default:
            break;
    }
}

void SdlBackend::FocusGained(int32 id, const Window& window)
{
    if ((window.state.flags & B_AVOID_FOCUS) != 0) {
        int32 previous = fFocusLost >= 0 ? fFocusLost : fFocused;
        fFocusLost = -1;
        if (Window* back = Find(previous))
            SDL_SetWindowInputFocus(back->sdl.get());
        return;
    }
    if (fFocusLost == id)
        fFocusLost = -1;
    ReportPendingFocusLoss();
    fFocused = id;
    fEvents->WindowFocusChanged(id, true);
}

void SdlBackend::FocusLost(int32 id, const Window& window)
{
    if ((window.state.flags & B_AVOID_FOCUS) != 0)
        return;
    ReportPendingFocusLoss();
    fFocusLost = id;
    fFocusLostDeadline = system_time() + kFocusLossDelay;
}

void SdlBackend::ReportPendingFocusLoss()
{
    if (fFocusLost < 0)
        return;
    int32 id = fFocusLost;
    fFocusLost = -1;
    if (fFocused == id)
        fFocused = -1;
    fEvents->WindowFocusChanged(id, false);
}

bool SdlBackend::TakeEcho(Window& window, BRect reported, bool bySize)
{
    for (size_t i = 0; i < window.requested.size(); i++) {
        BRect asked = window.requested[i];
        bool same = bySize ? PixelWidth(asked) == PixelWidth(reported)
                && PixelHeight(asked) == PixelHeight(reported)
                           : asked.LeftTop() == reported.LeftTop();
        if (same) {
            window.requested.erase(window.requested.begin(),
                window.requested.begin() + static_cast<long>(i) + 1);
            return true;
        }
    }
    return false;
}

int32 SdlBackend::ScaleFor(BRect)
{
    return 1;
}

bool SdlBackend::WarpPointer(BPoint where)
{
    if (SDL_WarpMouseGlobal(static_cast<int>(where.x), static_cast<int>(where.y)) == 0)
        return true;
    // The system forbids warping: hold the pointer and count its moves from
    // the given position on.
    if (!fRelativeHold) {
        fRelativeHold = true;
        SDL_SetRelativeMouseMode(SDL_TRUE);
    }
    fHeldPointer = where;
    fEvents->PointerEvent(where, fButtons);
    return false;
}

void SdlBackend::SetCursorVisible(bool visible)
{
    SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
    if (visible && fRelativeHold) {
        fRelativeHold = false;
        SDL_SetRelativeMouseMode(SDL_FALSE);
    }
}

void SdlBackend::Beep()
{
    if (fX11 != nullptr)
        fX11->Bell();
}
