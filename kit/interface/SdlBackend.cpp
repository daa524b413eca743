#include "SdlBackend.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "DisplayScale.h"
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

bool IsSet(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
}

// The device pixels of a box at scale `from` cover these at scale `to`.
SDL_Rect ScaledBox(const BRegion::Box& box, int32 from, int32 to)
{
    const int32 left = box.left * to / from;
    const int32 top = box.top * to / from;
    const int32 right = ((box.right + 1) * to + from - 1) / from;
    const int32 bottom = ((box.bottom + 1) * to + from - 1) / from;
    return SDL_Rect{left, top, right - left, bottom - top};
}

// Nearest neighbour: each pixel of `box` (at scale `to`) shows the source
// pixel (at scale `from`) it lies on.
void Resample(const uint8* source, int32 sourceBytesPerRow, int32 sourceWidth,
    int32 sourceHeight, int32 from, int32 to, const SDL_Rect& box, std::vector<uint32>* out)
{
    out->resize(static_cast<size_t>(box.w) * box.h);
    uint32* pixel = out->data();
    for (int32 y = box.y; y < box.y + box.h; y++) {
        const int32 sy = std::min(y * from / to, sourceHeight - 1);
        const uint32* row = reinterpret_cast<const uint32*>(
            source + static_cast<size_t>(sy) * sourceBytesPerRow);
        for (int32 x = box.x; x < box.x + box.w; x++)
            *pixel++ = row[std::min(x * from / to, sourceWidth - 1)];
    }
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

void SdlBackend::RendererDeleter::operator()(SDL_Renderer* renderer) const
{
    SDL_DestroyRenderer(renderer);
}

void SdlBackend::TextureDeleter::operator()(SDL_Texture* texture) const
{
    SDL_DestroyTexture(texture);
}

int32 SdlBackend::ToSdl(float logical) const
{
    return static_cast<int32>(std::floor(logical)) * fUnits;
}

float SdlBackend::FromSdl(float units) const
{
    return std::floor(units / static_cast<float>(fUnits));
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
    // SDL prefers X11 where both are there (XWayland); a Wayland session
    // is to get native Wayland windows unless SDL_VIDEODRIVER says else.
    if (IsSet("WAYLAND_DISPLAY") && !IsSet("SDL_VIDEODRIVER"))
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "wayland,x11");
    else
        SDL_ResetHint(SDL_HINT_VIDEODRIVER);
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
    fWayland = driver != nullptr && strcmp(driver, "wayland") == 0;
    fUnits = 1;
    if (driver != nullptr && strcmp(driver, "x11") == 0) {
        fX11 = std::move(x11);
        fUnits = DisplayScale::OfX11Desktop();
        fScale = fUnits;
    } else if (fWayland) {
        fScale = ProbeOutputScale();
    }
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

int32 SdlBackend::ProbeOutputScale()
{
    // SDL gives a new window the scale of the first output at once, before
    // it is shown (and so before the compositor sees it).
    SDL_Window* probe = SDL_CreateWindow("", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 16,
        16, SDL_WINDOW_HIDDEN | SDL_WINDOW_ALLOW_HIGHDPI);
    if (probe == nullptr)
        return 1;
    const int32 scale = DisplayScale::OfSdlWindow(SDL_GetWindowID(probe));
    SDL_DestroyWindow(probe);
    return scale;
}

void SdlBackend::RefreshScreens()
{
    std::vector<BRect> screens;
    int count = SDL_GetNumVideoDisplays();
    for (int i = 0; i < count; i++) {
        SDL_Rect bounds;
        if (SDL_GetDisplayBounds(i, &bounds) != 0)
            continue;
        // Whole logical pixels only: a device pixel left over at the right
        // or bottom edge is not a logical pixel of its own.
        const float left = FromSdl(bounds.x);
        const float top = FromSdl(bounds.y);
        screens.push_back(BRect(left, top, FromSdl(bounds.x + bounds.w) - 1,
            FromSdl(bounds.y + bounds.h) - 1));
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
    uint32 flags = SDL_WINDOW_HIDDEN | SDL_WINDOW_ALLOW_HIGHDPI;
    // Its renderer draws with GL, which SDL would otherwise bring by
    // making the window anew.
    if (fWayland)
        flags |= SDL_WINDOW_OPENGL;
    if (state.look == B_NO_BORDER_WINDOW_LOOK)
        flags |= SDL_WINDOW_BORDERLESS;
    // A borderless floating window that takes no focus is an open menu: the
    // window manager leaves it alone (placed exactly, above everything,
    // never focused).
    bool menu = state.look == B_NO_BORDER_WINDOW_LOOK && window_feel_tier(state.feel) == 1
        && (state.flags & B_AVOID_FOCUS) != 0;
    // SDL's Wayland popups need a parent it does not find for ours, and the
    // compositor then ends the program's connection: there a menu is a
    // plain borderless window.
    if (menu)
        flags |= (fWayland ? 0 : SDL_WINDOW_POPUP_MENU) | SDL_WINDOW_ALWAYS_ON_TOP;
    else if (window_feel_tier(state.feel) == 1)
        flags |= SDL_WINDOW_ALWAYS_ON_TOP | SDL_WINDOW_UTILITY;
    if ((state.flags & B_AVOID_FOCUS) != 0)
        flags |= SDL_WINDOW_SKIP_TASKBAR;
    if ((state.flags & B_NOT_RESIZABLE) == 0)
        flags |= SDL_WINDOW_RESIZABLE;
    SDL_Window* sdl = SDL_CreateWindow(state.title.c_str(), ToSdl(state.frame.left),
        ToSdl(state.frame.top), PixelWidth(state.frame) * fUnits,
        PixelHeight(state.frame) * fUnits, flags);
    if (sdl == nullptr) {
        fprintf(stderr, "Tamborix: cannot open a window: %s\n", SDL_GetError());
        return;
    }
    Window& window = fWindows[state.id];
    window.sdl.reset(sdl);
    window.state = state;
    window.madeWith = state.frame;
    if (fWayland) {
        window.renderer.reset(SDL_CreateRenderer(sdl, -1, 0));
        if (window.renderer == nullptr)
            fprintf(stderr, "Tamborix: a window cannot show its pixels: %s\n", SDL_GetError());
    }
    // The window is built at the scale ScaleFor() answers; where its output
    // has another, it is told at once.
    window.scale = fWayland ? DisplayScale::OfSdlWindow(SDL_GetWindowID(sdl)) : fUnits;
    if (window.scale != fScale) {
        window.reportedScale = window.scale;
        Feed().WindowScaleChanged(state.id, window.scale);
    }
    fScale = window.scale;
    ApplyLimits(window);
}

void SdlBackend::RefreshScale(int32 id, Window& window)
{
    if (!fWayland)
        return;
    const int32 scale = DisplayScale::OfSdlWindow(SDL_GetWindowID(window.sdl.get()));
    fScale = scale;
    if (scale == window.scale)
        return;
    window.scale = scale;
    window.reportedScale = scale;
    fEvents->WindowScaleChanged(id, scale);
}

void SdlBackend::ApplyLimits(Window& window)
{
    const BackendWindow& state = window.state;
    const float largest = 16383.0f / static_cast<float>(fUnits);
    int minWidth = static_cast<int>(state.minWidth) + 1;
    int maxWidth = static_cast<int>(std::min(state.maxWidth, largest)) + 1;
    int minHeight = static_cast<int>(state.minHeight) + 1;
    int maxHeight = static_cast<int>(std::min(state.maxHeight, largest)) + 1;
    if ((state.flags & (B_NOT_RESIZABLE | B_NOT_H_RESIZABLE)) != 0)
        minWidth = maxWidth = PixelWidth(state.frame);
    if ((state.flags & (B_NOT_RESIZABLE | B_NOT_V_RESIZABLE)) != 0)
        minHeight = maxHeight = PixelHeight(state.frame);
    SDL_SetWindowMinimumSize(window.sdl.get(), minWidth * fUnits, minHeight * fUnits);
    SDL_SetWindowMaximumSize(window.sdl.get(), maxWidth * fUnits, maxHeight * fUnits);
    // SDL offers no resize steps: on X11 the window manager gets them in
    // the size hints (after SDL's own, which it writes whole).
    if ((state.widthStep > 1 || state.heightStep > 1) && fX11 != nullptr) {
        if (unsigned long x11 = X11WindowOf(window.sdl.get())) {
            fX11->SetResizeSteps(x11, std::max<int32>(state.widthStep, 1) * fUnits,
                std::max<int32>(state.heightStep, 1) * fUnits, (state.widthOffset + 1) * fUnits,
                (state.heightOffset + 1) * fUnits);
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
        // The compositor places windows on Wayland: the position stays
        // the program's own.
        if (oldFrame.LeftTop() != state.frame.LeftTop() && !fWayland)
            SDL_SetWindowPosition(sdl, ToSdl(state.frame.left), ToSdl(state.frame.top));
        if (PixelWidth(oldFrame) != PixelWidth(state.frame)
            || PixelHeight(oldFrame) != PixelHeight(state.frame)) {
            ApplyLimits(*window);
            SDL_SetWindowSize(sdl, PixelWidth(state.frame) * fUnits,
                PixelHeight(state.frame) * fUnits);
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
            if (fWayland && !window->mapped) {
                window = RemakeAtItsSize(*window);
                if (window == nullptr)
                    return;
                sdl = window->sdl.get();
            }
            window->mapped = true;
            SDL_ShowWindow(sdl);
            if (fWayland) {
                ShowTexture(*window);
            } else {
                SDL_SetWindowPosition(sdl, ToSdl(state.frame.left), ToSdl(state.frame.top));
                SDL_UpdateWindowSurface(sdl);
            }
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

// A Wayland compositor cuts a window to the size its first buffer had when
// it was made, whatever size SDL gave it before it was mapped; a window the
// program resized while it was hidden (most are, between being built and
// shown) is made anew at its size before it is first shown.
SdlBackend::Window* SdlBackend::RemakeAtItsSize(Window& window)
{
    if (PixelWidth(window.madeWith) == PixelWidth(window.state.frame)
        && PixelHeight(window.madeWith) == PixelHeight(window.state.frame))
        return &window;
    const BackendWindow state = window.state;
    std::vector<BRect> requested = window.requested;
    fWindows.erase(state.id);
    CreateWindow(state);
    Window* remade = Find(state.id);
    if (remade != nullptr)
        remade->requested = std::move(requested);
    return remade;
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
    if (!window->state.shown || job.scale < 1
        || job.width != PixelWidth(window->state.frame) * job.scale
        || job.height != PixelHeight(window->state.frame) * job.scale)
        return false;
    // Drawn at another scale than the window shows: the window has not
    // redrawn since its scale changed, or was never told (it was built
    // while the scale was still unknown).
    if (job.scale != window->scale && window->reportedScale != window->scale) {
        window->reportedScale = window->scale;
        Feed().WindowScaleChanged(job.id, window->scale);
    }
    Target target;
    if (!BeginTarget(*window, &target))
        return true;
    BRegion dirty = job.dirty;
    if (target.fresh)
        dirty = BRegion(BRect(0, 0, job.width - 1, job.height - 1));
    if (job.overlay != nullptr)
        dirty.Include(BRect(job.overlay->leftTop.x, job.overlay->leftTop.y,
            job.overlay->leftTop.x + job.overlay->width - 1,
            job.overlay->leftTop.y + job.overlay->height - 1));
    dirty.IntersectWith(BRect(0, 0, job.width - 1, job.height - 1));
    if (dirty.IsEmpty()) {
        EndTarget(*window, {});
        return true;
    }
    // The drag image goes over the pixels before they are scaled, so that
    // it lands where the job's coordinates put it.
    const uint8* source = reinterpret_cast<const uint8*>(job.pixels);
    std::vector<uint32> composed;
    const bool resampled = job.scale != window->scale;
    const bool blendOnTarget = !resampled
        && (target.format == SDL_PIXELFORMAT_ARGB8888 || target.format == SDL_PIXELFORMAT_RGB888);
    if (job.overlay != nullptr && !blendOnTarget) {
        composed.resize(static_cast<size_t>(job.width) * job.height);
        SDL_ConvertPixels(job.width, job.height, SDL_PIXELFORMAT_ARGB8888, job.pixels,
            job.bytesPerRow, SDL_PIXELFORMAT_ARGB8888, composed.data(), job.width * 4);
        DisplayServer::BlendOverlay(composed.data(), job.width, job.height, job.width * 4,
            *job.overlay);
        source = reinterpret_cast<const uint8*>(composed.data());
    }
    const int32 sourceBytesPerRow = composed.empty() ? job.bytesPerRow : job.width * 4;
    const int bytesPerPixel = SDL_BYTESPERPIXEL(target.format);
    std::vector<SDL_Rect> rects;
    std::vector<uint32> scaled;
    for (const BRegion::Box& box : dirty.Boxes()) {
        SDL_Rect area = ScaledBox(box, job.scale, window->scale);
        area.w = std::min(area.w, target.width - area.x);
        area.h = std::min(area.h, target.height - area.y);
        if (area.w <= 0 || area.h <= 0)
            continue;
        const uint8* from = source + static_cast<size_t>(area.y) * sourceBytesPerRow + area.x * 4;
        int32 fromBytesPerRow = sourceBytesPerRow;
        if (resampled) {
            Resample(source, sourceBytesPerRow, job.width, job.height, job.scale, window->scale,
                area, &scaled);
            from = reinterpret_cast<const uint8*>(scaled.data());
            fromBytesPerRow = area.w * 4;
        }
        uint8* to = target.pixels + static_cast<size_t>(area.y) * target.bytesPerRow
            + area.x * bytesPerPixel;
        SDL_ConvertPixels(area.w, area.h, SDL_PIXELFORMAT_ARGB8888, from, fromBytesPerRow,
            target.format, to, target.bytesPerRow);
        rects.push_back(area);
    }
    if (job.overlay != nullptr && blendOnTarget)
        DisplayServer::BlendOverlay(reinterpret_cast<uint32*>(target.pixels), target.width,
            target.height, target.bytesPerRow, *job.overlay);
    EndTarget(*window, rects);
    return true;
}

bool SdlBackend::BeginTarget(Window& window, Target* target)
{
    if (!fWayland) {
        SDL_Surface* surface = SDL_GetWindowSurface(window.sdl.get());
        if (surface == nullptr || surface->w <= 0 || surface->h <= 0)
            return false;
        if (SDL_MUSTLOCK(surface))
            SDL_LockSurface(surface);
        target->pixels = static_cast<uint8*>(surface->pixels);
        target->bytesPerRow = surface->pitch;
        target->format = surface->format->format;
        target->width = surface->w;
        target->height = surface->h;
        return true;
    }
    if (window.renderer == nullptr)
        return false;
    int width = 0;
    int height = 0;
    SDL_GetWindowSizeInPixels(window.sdl.get(), &width, &height);
    if (width <= 0 || height <= 0)
        return false;
    if (window.texture == nullptr || width != window.shownWidth || height != window.shownHeight) {
        // Without alpha: a window's pixels are opaque whatever their fourth
        // byte holds, and the compositor would show the desktop through
        // those that hold 0.
        window.texture.reset(SDL_CreateTexture(window.renderer.get(), SDL_PIXELFORMAT_RGB888,
            SDL_TEXTUREACCESS_STREAMING, width, height));
        if (window.texture == nullptr)
            return false;
        SDL_SetTextureBlendMode(window.texture.get(), SDL_BLENDMODE_NONE);
        window.shown.assign(static_cast<size_t>(width) * height, 0xff000000);
        window.shownWidth = width;
        window.shownHeight = height;
        target->fresh = true;
    }
    target->pixels = reinterpret_cast<uint8*>(window.shown.data());
    target->bytesPerRow = width * 4;
    target->format = SDL_PIXELFORMAT_RGB888;
    target->width = width;
    target->height = height;
    return true;
}

void SdlBackend::EndTarget(Window& window, const std::vector<SDL_Rect>& rects)
{
    if (!fWayland) {
        SDL_Surface* surface = SDL_GetWindowSurface(window.sdl.get());
        if (surface != nullptr && SDL_MUSTLOCK(surface))
            SDL_UnlockSurface(surface);
        if (!rects.empty())
            SDL_UpdateWindowSurfaceRects(window.sdl.get(), rects.data(),
                static_cast<int>(rects.size()));
        return;
    }
    if (rects.empty())
        return;
    const uint8* shown = reinterpret_cast<const uint8*>(window.shown.data());
    for (const SDL_Rect& rect : rects)
        SDL_UpdateTexture(window.texture.get(), &rect,
            shown + (static_cast<size_t>(rect.y) * window.shownWidth + rect.x) * 4,
            window.shownWidth * 4);
    ShowTexture(window);
}

void SdlBackend::ShowTexture(Window& window)
{
    // Each frame of the renderer is drawn whole: the texture keeps what was
    // presented before.
    if (window.renderer == nullptr || window.texture == nullptr)
        return;
    SDL_RenderCopy(window.renderer.get(), window.texture.get(), nullptr, nullptr);
    SDL_RenderPresent(window.renderer.get());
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
        return BPoint(FromSdl(x), FromSdl(y));
    return window->state.frame.LeftTop() + BPoint(FromSdl(x), FromSdl(y));
}

void SdlBackend::Handle(const SDL_Event& event)
{
    switch (event.type) {
        case SDL_MOUSEMOTION: {
            BPoint where = ToScreen(event.motion.windowID, event.motion.x, event.motion.y);
            if (fRelativeHold) {
                // Whole logical pixels move the held pointer; the rest
                // waits for the next motion.
                BPoint moved = fHeldRemainder
                    + BPoint(static_cast<float>(event.motion.xrel) / static_cast<float>(fUnits),
                        static_cast<float>(event.motion.yrel) / static_cast<float>(fUnits));
                BPoint whole(std::trunc(moved.x), std::trunc(moved.y));
                fHeldRemainder = moved - whole;
                fHeldPointer += whole;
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
            BPoint where;
            if (fWayland) {
                // No global position there: the pointer in the window it
                // is over.
                SDL_Window* focus = SDL_GetMouseFocus();
                SDL_GetMouseState(&x, &y);
                where = focus != nullptr ? ToScreen(SDL_GetWindowID(focus), x, y) : BPoint(x, y);
            } else {
                SDL_GetGlobalMouseState(&x, &y);
                where = BPoint(FromSdl(x), FromSdl(y));
            }
            if (event.drop.file != nullptr) {
                fEvents->FilesDropped(id, where, {event.drop.file});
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
            // A Wayland client does not learn where its windows are (SDL
            // says 0, 0): the frame the program gave holds.
            if (fWayland)
                break;
            frame.OffsetTo(FromSdl(event.data1), FromSdl(event.data2));
            if (TakeEcho(*window, frame, false))
                break;
            window->state.frame = frame;
            fEvents->WindowFrameChanged(id, frame);
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            // SDL makes the window's pixel store anew at its next use, empty,
            // also when the program asked for the size.
            fEvents->WindowExposed(id);
            RefreshScale(id, *window);
            frame.right = frame.left + std::max(1.0f, FromSdl(event.data1)) - 1;
            frame.bottom = frame.top + std::max(1.0f, FromSdl(event.data2)) - 1;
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
            if (fWayland)
                ShowTexture(*window);
            else
                SDL_UpdateWindowSurface(window->sdl.get());
            fEvents->WindowExposed(id);
            break;
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_DISPLAY_CHANGED:
            RefreshScale(id, *window);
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
    // One scale for the X desktop; on Wayland the one of the output last
    // seen (SDL tells no output's scale before a window is on it).
    return fScale;
}

bool SdlBackend::WarpPointer(BPoint where)
{
    // Wayland lets no program move the pointer (SDL would emulate it with
    // a relative mode of its own); X11 does, in device pixels.
    if (!fWayland && SDL_WarpMouseGlobal(ToSdl(where.x), ToSdl(where.y)) == 0)
        return true;
    // Hold the pointer instead and count its moves from the given position
    // on; the system keeps the real pointer where it was meanwhile.
    if (!fRelativeHold) {
        fRelativeHold = true;
        fHeldRemainder = BPoint(0, 0);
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
