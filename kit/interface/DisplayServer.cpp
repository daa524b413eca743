#include "DisplayServer.h"

#include <pthread.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <future>

#include "AppDefs.h"
#include "EntryRef.h"
#include "Input.h"
#include "Keys.h"
#include "MessageDelivery.h"
#include "OS.h"
#include "SdlBackend.h"
#include "VirtualBackend.h"
#include "WindowDefs.h"
#include "WindowSurface.h"

struct DisplayServer::Window {
    BackendWindow state;
    BMessenger target;
    std::shared_ptr<WindowSurface> surface;
    bool wantsAllPointer = false;
};

namespace {

std::mutex sServerLock;
std::unique_ptr<DisplayServer> sServer;
std::atomic<DisplayServer*> sCurrent{nullptr};

constexpr bigtime_t kDoubleClickInterval = 500000;
constexpr float kDoubleClickDistance = 4;
constexpr uint32 kDesktopColor = 0xff3a6ea5;

std::vector<BRect> ScreensFromEnvironment()
{
    int width = 1024;
    int height = 768;
    if (const char* size = getenv("TBX_VIRTUAL_SCREEN")) {
        int w = 0;
        int h = 0;
        if (sscanf(size, "%dx%d", &w, &h) == 2 && w > 0 && h > 0) {
            width = w;
            height = h;
        }
    }
    return {BRect(0, 0, width - 1, height - 1)};
}

bool WantsVirtualBackend()
{
    const char* choice = getenv("TBX_BACKEND");
    return choice != nullptr && strcmp(choice, "virtual") == 0;
}

BRect IntersectionOf(BRect a, BRect b)
{
    return a & b;
}

uint32 BlendChannelPixel(uint32 dst, uint32 src, uint32 alpha)
{
    uint32 result = 0xff000000;
    for (int shift = 0; shift <= 16; shift += 8) {
        uint32 s = (src >> shift) & 0xff;
        uint32 d = (dst >> shift) & 0xff;
        uint32 c = (s * alpha + d * (255 - alpha) + 127) / 255;
        result |= c << shift;
    }
    return result;
}

}   // namespace

// #pragma mark - Starting and stopping

DisplayServer& DisplayServer::Get()
{
    if (DisplayServer* server = sCurrent.load(std::memory_order_acquire))
        return *server;
    std::lock_guard<std::mutex> guard(sServerLock);
    if (!sServer) {
        bool wantsVirtual = WantsVirtualBackend();
        std::unique_ptr<Backend> backend;
        if (wantsVirtual)
            backend = std::make_unique<VirtualBackend>(ScreensFromEnvironment());
        else
            backend = std::make_unique<SdlBackend>();
        std::unique_ptr<DisplayServer> server(new DisplayServer(std::move(backend)));
        if (server->Launch() != B_OK) {
            fprintf(stderr, "Tamborix: no display could be opened; using a desktop in memory\n");
            server.reset(new DisplayServer(
                std::make_unique<VirtualBackend>(ScreensFromEnvironment())));
            server->Launch();
        }
        sServer = std::move(server);
        sCurrent.store(sServer.get(), std::memory_order_release);
    }
    return *sServer;
}

status_t DisplayServer::Start(std::unique_ptr<Backend> backend)
{
    std::lock_guard<std::mutex> guard(sServerLock);
    if (sServer)
        return B_BUSY;
    std::unique_ptr<DisplayServer> server(new DisplayServer(std::move(backend)));
    status_t status = server->Launch();
    if (status != B_OK)
        return status;
    sServer = std::move(server);
    sCurrent.store(sServer.get(), std::memory_order_release);
    return B_OK;
}

void DisplayServer::Stop()
{
    std::unique_ptr<DisplayServer> server;
    {
        std::lock_guard<std::mutex> guard(sServerLock);
        sCurrent.store(nullptr, std::memory_order_release);
        server = std::move(sServer);
    }
}

bool DisplayServer::IsRunning()
{
    return sCurrent.load(std::memory_order_acquire) != nullptr;
}

DisplayServer::DisplayServer(std::unique_ptr<Backend> backend)
    : fBackend(std::move(backend))
{
    tbx_install_cursor_control();
}

DisplayServer::~DisplayServer()
{
    if (fThread.joinable()) {
        {
            std::lock_guard<std::mutex> guard(fQueueLock);
            fQuit = true;
        }
        fBackend->Wake();
        fThread.join();
    }
}

status_t DisplayServer::Launch()
{
    std::promise<status_t> opened;
    std::future<status_t> result = opened.get_future();
    fThread = std::thread([this, &opened] {
        pthread_setname_np(pthread_self(), "display server");
        status_t status = fBackend->Open(this);
        opened.set_value(status);
        if (status != B_OK)
            return;
        Loop();
        fBackend->Close();
    });
    status_t status = result.get();
    if (status != B_OK)
        fThread.join();
    return status;
}

const char* DisplayServer::BackendName() const
{
    return fBackend->Name();
}

bool DisplayServer::IsVirtual() const
{
    return fBackend->IsVirtual();
}

// #pragma mark - The server's thread

void DisplayServer::Loop()
{
    for (;;) {
        RunCommands();
        bigtime_t now = system_time();
        bool dirty;
        {
            std::lock_guard<std::mutex> guard(fLock);
            dirty = !fDirty.empty();
        }
        if (dirty && now >= fNextFrame) {
            PresentDue();
            fNextFrame = now + fFrameInterval;
            dirty = false;
        }
        bigtime_t timeout;
        {
            std::lock_guard<std::mutex> guard(fQueueLock);
            if (fQuit)
                return;
            if (!fQueue.empty()) {
                timeout = 0;
            } else {
                timeout = dirty ? std::max<bigtime_t>(fNextFrame - now, 0) : 500000;
                fRunning = false;
                fIdle.notify_all();
            }
        }
        fBackend->WaitForEvents(timeout);
    }
}

void DisplayServer::Post(std::function<void()> command)
{
    {
        std::lock_guard<std::mutex> guard(fQueueLock);
        fQueue.push_back(std::move(command));
        fRunning = true;
    }
    fBackend->Wake();
}

void DisplayServer::RunCommands()
{
    std::deque<std::function<void()>> batch;
    {
        std::lock_guard<std::mutex> guard(fQueueLock);
        batch.swap(fQueue);
        if (!batch.empty())
            fRunning = true;
    }
    for (std::function<void()>& command : batch) {
        command();
        fHandled++;
    }
}

bool DisplayServer::WaitIdle(bigtime_t deadline)
{
    std::unique_lock<std::mutex> guard(fQueueLock);
    while (!fQueue.empty() || fRunning) {
        bigtime_t left = deadline - system_time();
        if (left <= 0)
            return false;
        fIdle.wait_for(guard, std::chrono::microseconds(std::min<bigtime_t>(left, 10000)));
    }
    return true;
}

void DisplayServer::PresentDue()
{
    std::lock_guard<std::mutex> guard(fLock);
    std::vector<int32> ids;
    ids.swap(fDirty);
    for (int32 id : ids) {
        Window* window = Find(id);
        if (window == nullptr || !window->state.shown || window->state.minimized)
            continue;
        DragOverlay overlay;
        PresentJob job;
        job.id = id;
        if (fDrag) {
            overlay.pixels = fDrag->image.pixels.data();
            overlay.width = fDrag->image.width;
            overlay.height = fDrag->image.height;
            overlay.mode = fDrag->image.mode;
            overlay.leftTop = fPointer - fDrag->image.offset - window->state.frame.LeftTop();
            job.overlay = &overlay;
        }
        std::lock_guard<std::mutex> surfaceGuard(window->surface->mutex);
        WindowSurface& surface = *window->surface;
        job.pixels = surface.pixels.data();
        job.width = surface.width;
        job.height = surface.height;
        job.bytesPerRow = surface.BytesPerRow();
        job.dirty = surface.dirty;
        surface.dirty.MakeEmpty();
        if (!fBackend->Present(job)) {
            surface.dirty = job.dirty;
            fDirty.push_back(id);
            continue;
        }
        fFramesPresented++;
    }
}

// #pragma mark - The model

DisplayServer::Window* DisplayServer::Find(int32 id)
{
    auto found = fWindows.find(id);
    return found == fWindows.end() ? nullptr : found->second.get();
}

BackendWindow DisplayServer::Snapshot(const Window& window)
{
    return window.state;
}

void DisplayServer::UpdateBackend(const Window& window, uint32 changes)
{
    BackendWindow snapshot = Snapshot(window);
    Post([this, snapshot, changes] { fBackend->UpdateWindow(snapshot, changes); });
}

int32 DisplayServer::AddWindow(const BackendWindow& shape, const BMessenger& target,
    std::shared_ptr<WindowSurface> surface)
{
    std::lock_guard<std::mutex> guard(fLock);
    auto window = std::make_unique<Window>();
    window->state = shape;
    window->state.id = fNextId++;
    window->state.shown = false;
    window->target = target;
    window->surface = std::move(surface);
    int32 id = window->state.id;
    BackendWindow snapshot = window->state;
    fWindows[id] = std::move(window);
    fStack.push_back(id);
    Restack();
    Post([this, snapshot] { fBackend->CreateWindow(snapshot); });
    return id;
}

void DisplayServer::RemoveWindow(int32 id)
{
    std::lock_guard<std::mutex> guard(fLock);
    if (Find(id) == nullptr)
        return;
    fWindows.erase(id);
    fStack.erase(std::remove(fStack.begin(), fStack.end(), id), fStack.end());
    fDirty.erase(std::remove(fDirty.begin(), fDirty.end(), id), fDirty.end());
    if (fUnder == id)
        fUnder = -1;
    if (fGrab == id)
        fGrab = -1;
    if (fActive == id) {
        fActive = -1;
        ActivateNextAfter(id);
    }
    Post([this, id] { fBackend->DestroyWindow(id); });
}

void DisplayServer::Restack()
{
    std::stable_sort(fStack.begin(), fStack.end(), [this](int32 a, int32 b) {
        return window_feel_tier(fWindows[a]->state.feel) < window_feel_tier(fWindows[b]->state.feel);
    });
}

void DisplayServer::Raise(int32 id)
{
    auto found = std::find(fStack.begin(), fStack.end(), id);
    if (found == fStack.end())
        return;
    fStack.erase(found);
    fStack.push_back(id);
    Restack();
}

void DisplayServer::SetActive(int32 id)
{
    if (id == fActive)
        return;
    int32 old = fActive;
    fActive = id;
    if (Window* previous = Find(old))
        SendActivated(*previous, false);
    if (Window* window = Find(id)) {
        SendActivated(*window, true);
        UpdateBackend(*window, kBackendActivate);
    }
}

void DisplayServer::SendActivated(const Window& window, bool active)
{
    BMessage message(B_WINDOW_ACTIVATED);
    message.AddInt64("when", system_time());
    message.AddBool("active", active);
    Send(window, message);
}

void DisplayServer::ActivateNextAfter(int32 id)
{
    for (auto it = fStack.rbegin(); it != fStack.rend(); ++it) {
        Window* window = Find(*it);
        if (*it != id && window != nullptr && window->state.shown && !window->state.minimized
            && (window->state.flags & B_AVOID_FOCUS) == 0) {
            SetActive(*it);
            return;
        }
    }
    SetActive(-1);
}

void DisplayServer::SetWindowShown(int32 id, bool shown)
{
    std::lock_guard<std::mutex> guard(fLock);
    Window* window = Find(id);
    if (window == nullptr || window->state.shown == shown)
        return;
    window->state.shown = shown;
    UpdateBackend(*window, kBackendShown);
    if (shown) {
        // What the window drew while it was hidden was never presented.
        {
            std::lock_guard<std::mutex> surfaceGuard(window->surface->mutex);
            WindowSurface& surface = *window->surface;
            if (surface.width > 0 && surface.height > 0)
                surface.dirty.Include(BRect(0, 0, surface.width - 1, surface.height - 1));
        }
        if (std::find(fDirty.begin(), fDirty.end(), id) == fDirty.end())
            fDirty.push_back(id);
        Raise(id);
        if ((window->state.flags & B_AVOID_FOCUS) == 0)
            SetActive(id);
    } else if (fActive == id) {
        ActivateNextAfter(id);
    }
    if (fDrag)
        MarkDragArea();
}

void DisplayServer::SetWindowFrame(int32 id, BRect frame)
{
    std::lock_guard<std::mutex> guard(fLock);
    Window* window = Find(id);
    if (window == nullptr || window->state.frame == frame)
        return;
    window->state.frame = frame;
    UpdateBackend(*window, kBackendFrame);
}

void DisplayServer::SetWindowTitle(int32 id, const std::string& title)
{
    std::lock_guard<std::mutex> guard(fLock);
    if (Window* window = Find(id)) {
        window->state.title = title;
        UpdateBackend(*window, kBackendTitle);
    }
}

void DisplayServer::SetWindowLook(int32 id, int32 look, int32 feel, uint32 flags)
{
    std::lock_guard<std::mutex> guard(fLock);
    if (Window* window = Find(id)) {
        window->state.look = look;
        window->state.feel = feel;
        window->state.flags = flags;
        Restack();
        UpdateBackend(*window, kBackendLook);
    }
}

void DisplayServer::SetWindowSizeSteps(int32 id, int32 widthStep, int32 widthOffset,
    int32 heightStep, int32 heightOffset)
{
    std::lock_guard<std::mutex> guard(fLock);
    if (Window* window = Find(id)) {
        window->state.widthStep = widthStep;
        window->state.widthOffset = widthOffset;
        window->state.heightStep = heightStep;
        window->state.heightOffset = heightOffset;
        UpdateBackend(*window, kBackendLimits);
    }
}

void DisplayServer::SetWindowLimits(int32 id, float minWidth, float maxWidth, float minHeight,
    float maxHeight)
{
    std::lock_guard<std::mutex> guard(fLock);
    if (Window* window = Find(id)) {
        window->state.minWidth = minWidth;
        window->state.maxWidth = maxWidth;
        window->state.minHeight = minHeight;
        window->state.maxHeight = maxHeight;
        UpdateBackend(*window, kBackendLimits);
    }
}

void DisplayServer::SetWindowMinimized(int32 id, bool minimized)
{
    std::lock_guard<std::mutex> guard(fLock);
    Window* window = Find(id);
    if (window == nullptr || window->state.minimized == minimized)
        return;
    window->state.minimized = minimized;
    UpdateBackend(*window, kBackendMinimized);
    if (minimized && fActive == id)
        ActivateNextAfter(id);
}

void DisplayServer::SetWindowWorkspaces(int32 id, uint32 workspaces)
{
    std::lock_guard<std::mutex> guard(fLock);
    if (Window* window = Find(id)) {
        window->state.workspaces = workspaces;
        UpdateBackend(*window, kBackendWorkspaces);
    }
}

uint32 DisplayServer::WindowWorkspaces(int32 id)
{
    uint32 workspaces = 0;
    {
        std::lock_guard<std::mutex> guard(fLock);
        if (Window* window = Find(id))
            workspaces = window->state.workspaces;
    }
    if (workspaces == B_CURRENT_WORKSPACE)
        workspaces = fBackend->CurrentWorkspace();
    return workspaces;
}

void DisplayServer::ActivateWindow(int32 id, bool active)
{
    std::lock_guard<std::mutex> guard(fLock);
    Window* window = Find(id);
    if (window == nullptr)
        return;
    if (!active) {
        if (fActive == id)
            SetActive(-1);
        return;
    }
    if (!window->state.shown || (window->state.flags & B_AVOID_FOCUS) != 0)
        return;
    Raise(id);
    SetActive(id);
}

bool DisplayServer::IsWindowActive(int32 id)
{
    std::lock_guard<std::mutex> guard(fLock);
    return fActive == id;
}

void DisplayServer::SetWantsAllPointerEvents(int32 id, bool wants)
{
    std::lock_guard<std::mutex> guard(fLock);
    if (Window* window = Find(id))
        window->wantsAllPointer = wants;
}

void DisplayServer::SurfaceChanged(int32 id)
{
    bool wake = false;
    {
        std::lock_guard<std::mutex> guard(fLock);
        if (std::find(fDirty.begin(), fDirty.end(), id) == fDirty.end()) {
            wake = fDirty.empty();
            fDirty.push_back(id);
        }
    }
    if (wake)
        fBackend->Wake();
}

BRect DisplayServer::WindowFrame(int32 id)
{
    std::lock_guard<std::mutex> guard(fLock);
    Window* window = Find(id);
    return window != nullptr ? window->state.frame : BRect();
}

std::vector<int32> DisplayServer::WindowStack()
{
    std::lock_guard<std::mutex> guard(fLock);
    std::vector<int32> shown;
    for (int32 id : fStack)
        if (fWindows[id]->state.shown && !fWindows[id]->state.minimized)
            shown.push_back(id);
    return shown;
}

std::vector<BMessenger> DisplayServer::WindowMessengers()
{
    std::lock_guard<std::mutex> guard(fLock);
    std::vector<BMessenger> messengers;
    for (const auto& [id, window] : fWindows)
        messengers.push_back(window->target);
    return messengers;
}

bool DisplayServer::CopyWindowPixels(int32 id, std::vector<uint32>* pixels, int32* width,
    int32* height)
{
    std::shared_ptr<WindowSurface> surface;
    {
        std::lock_guard<std::mutex> guard(fLock);
        Window* window = Find(id);
        if (window == nullptr)
            return false;
        surface = window->surface;
    }
    std::lock_guard<std::mutex> surfaceGuard(surface->mutex);
    *pixels = surface->pixels;
    *width = surface->width;
    *height = surface->height;
    return true;
}

int32 DisplayServer::WindowAt(BPoint where)
{
    std::lock_guard<std::mutex> guard(fLock);
    return TopWindowAt(where);
}

int32 DisplayServer::TopWindowAt(BPoint where) const
{
    for (auto it = fStack.rbegin(); it != fStack.rend(); ++it) {
        const Window& window = *fWindows.at(*it);
        if (window.state.shown && !window.state.minimized && window.state.frame.Contains(where))
            return *it;
    }
    return -1;
}

int32 DisplayServer::ModalWindow() const
{
    for (auto it = fStack.rbegin(); it != fStack.rend(); ++it) {
        const Window& window = *fWindows.at(*it);
        if (window.state.shown && !window.state.minimized
            && window_feel_is_modal(window.state.feel))
            return *it;
    }
    return -1;
}

// #pragma mark - Pointer, keyboard, cursor

BPoint DisplayServer::PointerPosition()
{
    std::lock_guard<std::mutex> guard(fLock);
    return fPointer;
}

uint32 DisplayServer::PointerButtons()
{
    std::lock_guard<std::mutex> guard(fLock);
    return fButtons;
}

uint32 DisplayServer::Modifiers()
{
    std::lock_guard<std::mutex> guard(fLock);
    return fModifiers;
}

void DisplayServer::WarpPointer(BPoint where)
{
    Post([this, where] {
        fBackend->WarpPointer(where);
        // The virtual desktop has no system to report the move; it reports
        // it itself, as a real pointer does after a warp.
        if (fBackend->IsVirtual())
            PointerEvent(where, PointerButtons());
    });
}

void DisplayServer::SetCursorHidden(bool hidden)
{
    {
        std::lock_guard<std::mutex> guard(fLock);
        if (fCursorHidden == hidden)
            return;
        fCursorHidden = hidden;
    }
    Post([this, hidden] { fBackend->SetCursorVisible(!hidden); });
}

bool DisplayServer::IsCursorHidden()
{
    std::lock_guard<std::mutex> guard(fLock);
    return fCursorHidden;
}

void DisplayServer::Beep()
{
    Post([this] { fBackend->Beep(); });
}

int32 DisplayServer::MouseButtonCount()
{
    return fBackend->MouseButtonCount();
}

mouse_map DisplayServer::MouseMap()
{
    return fBackend->MouseMap();
}

std::vector<BRect> DisplayServer::Screens()
{
    return fBackend->Screens();
}

BRect DisplayServer::ScreenFrameFor(BRect frame)
{
    std::vector<BRect> screens = Screens();
    BRect best = screens.empty() ? BRect(0, 0, 1023, 767) : screens[0];
    float bestArea = 0;
    for (const BRect& screen : screens) {
        BRect overlap = IntersectionOf(screen, frame);
        if (!overlap.IsValid())
            continue;
        float area = (overlap.Width() + 1) * (overlap.Height() + 1);
        if (area > bestArea) {
            bestArea = area;
            best = screen;
        }
    }
    return best;
}

uint32 DisplayServer::CurrentWorkspace()
{
    return fBackend->CurrentWorkspace();
}

// #pragma mark - Routing

void DisplayServer::Send(const Window& window, BMessage& message)
{
    window.target.SendMessage(&message);
}

BMessage DisplayServer::PointerMessage(uint32 what, const Window& window, BPoint where,
    bool under) const
{
    BMessage message(what);
    message.AddInt64("when", system_time());
    message.AddPoint("where", where - window.state.frame.LeftTop());
    message.AddPoint("screen_where", where);
    message.AddInt32("buttons", static_cast<int32>(fButtons));
    message.AddInt32("modifiers", static_cast<int32>(fModifiers));
    message.AddBool("be:under", under);
    return message;
}

void DisplayServer::PointerEvent(BPoint where, uint32 buttons)
{
    std::lock_guard<std::mutex> guard(fLock);
    uint32 old = fButtons;
    BPoint oldWhere = fPointer;
    fPointer = where;
    fButtons = buttons;
    if (fPointerGrab.IsValid()) {
        DeliverToPointerGrab(old, where != oldWhere);
        return;
    }
    int32 previous = fUnder;
    int32 under = TopWindowAt(where);
    int32 modal = ModalWindow();
    if (modal >= 0 && under != modal)
        under = -1;
    fUnder = under;
    if (fDrag)
        MarkDragArea();

    uint32 pressed = buttons & ~old;
    uint32 released = old & ~buttons;
    if (where != oldWhere || under != previous || (pressed == 0 && released == 0))
        DeliverMoved(under, previous);
    if (pressed != 0)
        DeliverDown(under, pressed);
    if (released != 0)
        DeliverUp(under);
}

void DisplayServer::PointerLeft()
{
    std::lock_guard<std::mutex> guard(fLock);
    if (fPointerGrab.IsValid())
        return;
    int32 previous = fUnder;
    fUnder = -1;
    if (previous >= 0)
        DeliverMoved(-1, previous);
}

void DisplayServer::DeliverMoved(int32 under, int32 previous)
{
    std::vector<int32> targets;
    auto add = [&targets](int32 id) {
        if (id >= 0 && std::find(targets.begin(), targets.end(), id) == targets.end())
            targets.push_back(id);
    };
    add(under);
    add(fGrab);
    add(previous);
    for (const auto& [id, window] : fWindows)
        if (window->wantsAllPointer)
            add(id);
    for (int32 id : targets) {
        Window* window = Find(id);
        if (window == nullptr)
            continue;
        BMessage message = PointerMessage(B_MOUSE_MOVED, *window, fPointer, id == under);
        if (fDrag)
            message.AddMessage("be:drag_message", &fDrag->message);
        Send(*window, message);
    }
}

void DisplayServer::DeliverDown(int32 under, uint32 pressed)
{
    bool firstButton = fButtons == pressed;
    if (firstButton) {
        fGrab = -1;
        fSwallowPress = false;
        Window* window = Find(under);
        if (window == nullptr) {
            fSwallowPress = true;
            return;
        }
        Raise(under);
        if (under != fActive && (window->state.flags & B_AVOID_FOCUS) == 0) {
            SetActive(under);
            if ((window->state.flags & B_WILL_ACCEPT_FIRST_CLICK) == 0) {
                fSwallowPress = true;
                return;
            }
        }
        fGrab = under;

        bigtime_t now = system_time();
        float dx = fPointer.x - fLastClickWhere.x;
        float dy = fPointer.y - fLastClickWhere.y;
        if (now - fLastClickTime <= kDoubleClickInterval
            && std::sqrt(dx * dx + dy * dy) <= kDoubleClickDistance)
            fClicks++;
        else
            fClicks = 1;
        fLastClickTime = now;
        fLastClickWhere = fPointer;
    } else if (fSwallowPress || fGrab < 0) {
        return;
    }
    Window* window = Find(fGrab);
    if (window == nullptr)
        return;
    BMessage message = PointerMessage(B_MOUSE_DOWN, *window, fPointer, fGrab == under);
    message.AddInt32("clicks", fClicks);
    Send(*window, message);
}

void DisplayServer::DeliverUp(int32 under)
{
    if (fButtons == 0 && fDrag)
        Drop(under);
    std::vector<int32> targets;
    auto add = [&targets](int32 id) {
        if (id >= 0 && std::find(targets.begin(), targets.end(), id) == targets.end())
            targets.push_back(id);
    };
    if (!fSwallowPress) {
        add(fGrab);
        add(under);
    }
    for (const auto& [id, window] : fWindows)
        if (window->wantsAllPointer)
            add(id);
    for (int32 id : targets) {
        if (Window* window = Find(id)) {
            BMessage message = PointerMessage(B_MOUSE_UP, *window, fPointer, id == under);
            Send(*window, message);
        }
    }
    if (fButtons == 0) {
        fGrab = -1;
        fSwallowPress = false;
    }
}

void DisplayServer::Drop(int32 under)
{
    std::unique_ptr<Drag> drag = std::move(fDrag);
    BRect shown = drag->shownArea;
    // Repaint where the image was.
    for (const auto& [id, window] : fWindows) {
        BRect overlap = IntersectionOf(shown, window->state.frame);
        if (!overlap.IsValid() || !window->state.shown)
            continue;
        {
            std::lock_guard<std::mutex> surfaceGuard(window->surface->mutex);
            window->surface->dirty.Include(overlap.OffsetByCopy(-window->state.frame.LeftTop()));
        }
        if (std::find(fDirty.begin(), fDirty.end(), id) == fDirty.end())
            fDirty.push_back(id);
    }
    Window* window = Find(under);
    if (window == nullptr)
        return;
    BMessage::Delivery delivery = tbx::MessageDelivery::Outgoing(drag->replyTo.LooperToken(),
        drag->replyTo.HandlerToken());
    delivery.wasDropped = true;
    delivery.dropPoint = fPointer;
    delivery.dropOffset = drag->image.offset;
    tbx::MessageDelivery::Post(window->target.LooperToken(), window->target.HandlerToken(),
        drag->message, delivery);
}

void DisplayServer::MarkDragArea()
{
    BRect now;
    if (fDrag) {
        BPoint leftTop = fPointer - fDrag->image.offset;
        now = BRect(leftTop.x, leftTop.y, leftTop.x + fDrag->image.width - 1,
            leftTop.y + fDrag->image.height - 1);
    }
    BRect before = fDrag ? fDrag->shownArea : BRect();
    if (fDrag)
        fDrag->shownArea = now;
    for (const auto& [id, window] : fWindows) {
        if (!window->state.shown)
            continue;
        BRect frame = window->state.frame;
        bool touched = false;
        for (BRect area : {before, now}) {
            BRect overlap = IntersectionOf(area, frame);
            if (!area.IsValid() || !overlap.IsValid())
                continue;
            std::lock_guard<std::mutex> surfaceGuard(window->surface->mutex);
            window->surface->dirty.Include(overlap.OffsetByCopy(-frame.LeftTop()));
            touched = true;
        }
        if (touched && std::find(fDirty.begin(), fDirty.end(), id) == fDirty.end())
            fDirty.push_back(id);
    }
}

// #pragma mark - Pointer grab

void DisplayServer::SetPointerGrab(const BMessenger& target)
{
    Post([this, target] {
        std::lock_guard<std::mutex> guard(fLock);
        fPointerGrab = target;
        DeliverToPointerGrab(fButtons, true);
    });
}

void DisplayServer::ReleasePointerGrab(const BMessenger& target)
{
    Post([this, target] {
        std::lock_guard<std::mutex> guard(fLock);
        if (fPointerGrab != target)
            return;
        fPointerGrab = BMessenger();
        int32 previous = fUnder;
        int32 under = TopWindowAt(fPointer);
        int32 modal = ModalWindow();
        if (modal >= 0 && under != modal)
            under = -1;
        fUnder = under;
        DeliverMoved(under, previous);
    });
}

void DisplayServer::DeliverToPointerGrab(uint32 oldButtons, bool moved)
{
    uint32 pressed = fButtons & ~oldButtons;
    uint32 released = oldButtons & ~fButtons;
    std::vector<uint32> codes;
    if (moved || (pressed == 0 && released == 0))
        codes.push_back(B_MOUSE_MOVED);
    if (pressed != 0)
        codes.push_back(B_MOUSE_DOWN);
    if (released != 0)
        codes.push_back(B_MOUSE_UP);
    for (uint32 what : codes) {
        BMessage message(what);
        message.AddInt64("when", system_time());
        message.AddPoint("where", fPointer);
        message.AddPoint("screen_where", fPointer);
        message.AddInt32("buttons", static_cast<int32>(fButtons));
        message.AddInt32("modifiers", static_cast<int32>(fModifiers));
        status_t status = fPointerGrab.SendMessage(&message, static_cast<BHandler*>(nullptr), 0);
        if (status != B_OK && status != B_WOULD_BLOCK) {
            // The holder is gone without letting go.
            fPointerGrab = BMessenger();
                break;
        }
    }
    // The press the grab swallowed ends with it as any other would.
    if (fButtons == 0) {
        fGrab = -1;
        fSwallowPress = false;
    }
}

status_t DisplayServer::StartDrag(int32 sourceWindow, const BMessage& message, DragImage image,
    const BMessenger& replyTo)
{
    (void)sourceWindow;
    {
        std::lock_guard<std::mutex> guard(fLock);
        if (fButtons == 0)
            return B_ERROR;
        fDrag = std::make_unique<Drag>();
        fDrag->message = message;
        fDrag->image = std::move(image);
        fDrag->replyTo = replyTo;
        MarkDragArea();
    }
    fBackend->Wake();
    return B_OK;
}

bool DisplayServer::IsDragging()
{
    std::lock_guard<std::mutex> guard(fLock);
    return fDrag != nullptr;
}

void DisplayServer::WheelEvent(float dx, float dy)
{
    std::lock_guard<std::mutex> guard(fLock);
    if (fPointerGrab.IsValid())
        return;
    Window* window = Find(fUnder);
    if (window == nullptr)
        return;
    BMessage message = PointerMessage(B_MOUSE_WHEEL_CHANGED, *window, fPointer, true);
    message.AddFloat("be:wheel_delta_x", dx);
    message.AddFloat("be:wheel_delta_y", dy);
    Send(*window, message);
}

void DisplayServer::KeyEvent(bool down, uint32 rawKey, uint32 modifiers, const std::string& bytes,
    bool repeat)
{
    std::lock_guard<std::mutex> guard(fLock);
    if (modifiers != fModifiers) {
        uint32 old = fModifiers;
        fModifiers = modifiers;
        if (Window* window = Find(fActive)) {
            BMessage changed(B_MODIFIERS_CHANGED);
            changed.AddInt64("when", system_time());
            changed.AddInt32("modifiers", static_cast<int32>(modifiers));
            changed.AddInt32("be:old_modifiers", static_cast<int32>(old));
            Send(*window, changed);
        }
    }
    int32 modal = ModalWindow();
    Window* window = Find(modal >= 0 ? modal : fActive);
    if (window == nullptr)
        return;

    std::string text = bytes;
    const key_info* key = key_info_for_raw(rawKey);
    if (text.empty() && key != nullptr)
        text = key_bytes(*key, modifiers);
    uint32 what;
    if (text.empty())
        what = down ? B_UNMAPPED_KEY_DOWN : B_UNMAPPED_KEY_UP;
    else
        what = down ? B_KEY_DOWN : B_KEY_UP;
    BMessage message(what);
    message.AddInt64("when", system_time());
    message.AddInt32("key", static_cast<int32>(rawKey));
    message.AddInt32("modifiers", static_cast<int32>(modifiers));
    if (!text.empty()) {
        message.AddString("bytes", text);
        for (char c : text)
            message.AddInt8("byte", static_cast<int8>(c));
        message.AddInt32("raw_char", key != nullptr ? key_raw_char(*key)
                                                    : static_cast<uint8>(text[0]));
    }
    if (down) {
        if (repeat)
            message.AddInt32("be:key_repeat", ++fRepeats[rawKey]);
        else
            fRepeats[rawKey] = 0;
    } else {
        fRepeats.erase(rawKey);
    }
    Send(*window, message);
}

void DisplayServer::ModifiersChanged(uint32 modifiers)
{
    std::lock_guard<std::mutex> guard(fLock);
    if (modifiers == fModifiers)
        return;
    uint32 old = fModifiers;
    fModifiers = modifiers;
    if (Window* window = Find(fActive)) {
        BMessage changed(B_MODIFIERS_CHANGED);
        changed.AddInt64("when", system_time());
        changed.AddInt32("modifiers", static_cast<int32>(modifiers));
        changed.AddInt32("be:old_modifiers", static_cast<int32>(old));
        Send(*window, changed);
    }
}

// #pragma mark - Window manager events

void DisplayServer::WindowFrameChanged(int32 id, BRect frame)
{
    std::lock_guard<std::mutex> guard(fLock);
    Window* window = Find(id);
    if (window == nullptr || window->state.frame == frame)
        return;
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

void DisplayServer::WindowCloseRequested(int32 id)
{
    std::lock_guard<std::mutex> guard(fLock);
    if (Window* window = Find(id)) {
        BMessage quit(B_QUIT_REQUESTED);
        Send(*window, quit);
    }
}

void DisplayServer::WindowFocusChanged(int32 id, bool focused)
{
    std::lock_guard<std::mutex> guard(fLock);
    if (focused) {
        Window* window = Find(id);
        if (window == nullptr || id == fActive || (window->state.flags & B_AVOID_FOCUS) != 0)
            return;
        // The system gave the focus; take it without asking back.
        int32 old = fActive;
        fActive = id;
        Raise(id);
        if (Window* previous = Find(old))
            SendActivated(*previous, false);
        SendActivated(*window, true);
    } else if (fActive == id) {
        Window* window = Find(id);
        fActive = -1;
        if (window != nullptr)
            SendActivated(*window, false);
    }
}

void DisplayServer::WindowMinimized(int32 id, bool minimized)
{
    std::lock_guard<std::mutex> guard(fLock);
    Window* window = Find(id);
    if (window == nullptr || window->state.minimized == minimized)
        return;
    window->state.minimized = minimized;
    BMessage message(B_MINIMIZE);
    message.AddInt64("when", system_time());
    message.AddBool("minimize", minimized);
    message.AddBool("be:from_server", true);
    Send(*window, message);
}

void DisplayServer::WindowZoomRequested(int32 id)
{
    std::lock_guard<std::mutex> guard(fLock);
    if (Window* window = Find(id)) {
        BMessage zoom(B_ZOOM);
        Send(*window, zoom);
    }
}

void DisplayServer::FilesDropped(int32 id, BPoint where, const std::vector<std::string>& paths)
{
    std::lock_guard<std::mutex> guard(fLock);
    int32 target = TopWindowAt(where);
    Window* window = Find(target >= 0 ? target : id);
    if (window == nullptr)
        return;
    BMessage drop(B_SIMPLE_DATA);
    for (const std::string& path : paths) {
        size_t slash = path.find_last_of('/');
        if (slash == std::string::npos)
            continue;
        entry_ref ref(slash == 0 ? "/" : path.substr(0, slash).c_str(),
            path.substr(slash + 1).c_str());
        drop.AddRef("refs", &ref);
    }
    BMessage::Delivery delivery = tbx::MessageDelivery::Outgoing(-1, -1);
    delivery.wasDropped = true;
    delivery.dropPoint = where;
    tbx::MessageDelivery::Post(window->target.LooperToken(), window->target.HandlerToken(), drop,
        delivery);
}

void DisplayServer::ScreensChanged()
{
    std::lock_guard<std::mutex> guard(fLock);
    for (const auto& [id, window] : fWindows) {
        BMessage changed(B_SCREEN_CHANGED);
        changed.AddInt64("when", system_time());
        changed.AddRect("frame", ScreenFrameFor(window->state.frame));
        changed.AddInt32("mode", B_RGB32);
        Send(*window, changed);
    }
}

// #pragma mark - Made-up input

void DisplayServer::InjectPointer(BPoint where, uint32 buttons)
{
    Post([this, where, buttons] { PointerEvent(where, buttons); });
}

void DisplayServer::InjectWheel(float dx, float dy)
{
    Post([this, dx, dy] { WheelEvent(dx, dy); });
}

void DisplayServer::InjectKey(bool down, uint32 rawKey, uint32 modifiers, const std::string& bytes,
    bool repeat)
{
    Post([=, this] { KeyEvent(down, rawKey, modifiers, bytes, repeat); });
}

void DisplayServer::InjectModifiers(uint32 modifiers)
{
    Post([this, modifiers] { ModifiersChanged(modifiers); });
}

void DisplayServer::InjectCloseRequest(int32 id)
{
    Post([this, id] { WindowCloseRequested(id); });
}

void DisplayServer::InjectZoomRequest(int32 id)
{
    Post([this, id] { WindowZoomRequested(id); });
}

void DisplayServer::InjectFrame(int32 id, BRect frame)
{
    Post([this, id, frame] { WindowFrameChanged(id, frame); });
}

void DisplayServer::InjectMinimize(int32 id, bool minimized)
{
    Post([this, id, minimized] { WindowMinimized(id, minimized); });
}

void DisplayServer::InjectScreensChanged()
{
    Post([this] { ScreensChanged(); });
}

void DisplayServer::InjectFiles(BPoint where, const std::vector<std::string>& paths)
{
    Post([this, where, paths] { FilesDropped(-1, where, paths); });
}

// #pragma mark - Composing

void DisplayServer::BlendOverlay(uint32* pixels, int32 width, int32 height, int32 bytesPerRow,
    const DragOverlay& overlay)
{
    int32 left = static_cast<int32>(std::floor(overlay.leftTop.x + 0.5f));
    int32 top = static_cast<int32>(std::floor(overlay.leftTop.y + 0.5f));
    for (int32 y = std::max(0, -top); y < overlay.height; y++) {
        int32 dy = top + y;
        if (dy >= height)
            break;
        uint32* row = reinterpret_cast<uint32*>(reinterpret_cast<uint8*>(pixels)
            + static_cast<size_t>(dy) * bytesPerRow);
        const uint32* source = overlay.pixels + static_cast<size_t>(y) * overlay.width;
        for (int32 x = std::max(0, -left); x < overlay.width; x++) {
            int32 dx = left + x;
            if (dx >= width)
                break;
            uint32 src = source[x];
            uint32 alpha = src >> 24;
            switch (overlay.mode) {
                case B_OP_COPY:
                    row[dx] = src | 0xff000000;
                    break;
                case B_OP_OVER:
                    if (alpha != 0)
                        row[dx] = src | 0xff000000;
                    break;
                default:
                    if (alpha == 255)
                        row[dx] = src;
                    else if (alpha != 0)
                        row[dx] = BlendChannelPixel(row[dx], src, alpha);
                    break;
            }
        }
    }
}

void DisplayServer::ComposeScreen(BRect area, std::vector<uint32>* pixels)
{
    int32 left = static_cast<int32>(std::floor(area.left + 0.5f));
    int32 top = static_cast<int32>(std::floor(area.top + 0.5f));
    int32 width = area.IntegerWidth() + 1;
    int32 height = area.IntegerHeight() + 1;
    pixels->assign(static_cast<size_t>(width) * height, kDesktopColor);
    std::lock_guard<std::mutex> guard(fLock);
    for (int32 id : fStack) {
        const Window& window = *fWindows.at(id);
        if (!window.state.shown || window.state.minimized)
            continue;
        int32 wx = static_cast<int32>(std::floor(window.state.frame.left + 0.5f)) - left;
        int32 wy = static_cast<int32>(std::floor(window.state.frame.top + 0.5f)) - top;
        std::lock_guard<std::mutex> surfaceGuard(window.surface->mutex);
        const WindowSurface& surface = *window.surface;
        for (int32 y = 0; y < surface.height; y++) {
            int32 sy = wy + y;
            if (sy < 0 || sy >= height)
                continue;
            int32 x0 = std::max(0, -wx);
            int32 x1 = std::min(surface.width, width - wx);
            if (x1 <= x0)
                continue;
            std::memcpy(&(*pixels)[static_cast<size_t>(sy) * width + wx + x0],
                &surface.pixels[static_cast<size_t>(y) * surface.width + x0],
                static_cast<size_t>(x1 - x0) * 4);
        }
    }
    for (uint32& pixel : *pixels)
        pixel |= 0xff000000;
    if (fDrag) {
        DragOverlay overlay;
        overlay.pixels = fDrag->image.pixels.data();
        overlay.width = fDrag->image.width;
        overlay.height = fDrag->image.height;
        overlay.mode = fDrag->image.mode;
        overlay.leftTop = fPointer - fDrag->image.offset - BPoint(left, top);
        BlendOverlay(pixels->data(), width, height, width * 4, overlay);
    }
}
