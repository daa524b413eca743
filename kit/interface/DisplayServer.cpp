/*
 * Runs the process's one display server: a thread that opens the backend and loops over its
 * events, and the calls by which other threads change windows, input and drags. Callers change
 * shared state under fLock and hand most backend work to that thread with Post. Loop runs those
 * commands, presents a frame when one is due and sleeps in the backend until something wakes it.
 * The backend reports back through the methods at the end, which take fLock, update the window
 * stack or input router and count the event. Some queries go straight to the backend on the
 * caller's thread.
 */
#include "DisplayServer.h"

#include <pthread.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <future>

#include "CommandQueue.h"
#include "Compositor.h"
#include "DragSession.h"
#include "Input.h"
#include "InputRouter.h"
#include "OS.h"
#include "SdlBackend.h"
#include "VirtualBackend.h"
#include "WindowDefs.h"
#include "WindowStack.h"
#include "WindowSurface.h"

namespace {

// Guards the creation and removal of sServer. It is separate from fLock, which guards the state
// inside a server.
std::mutex sServerLock;
std::unique_ptr<DisplayServer> sServer;
// The same pointer as sServer, for readers that do not take the lock. It is stored only after
// Launch has returned.
std::atomic<DisplayServer*> sCurrent{nullptr};

std::vector<BRect> ScreensFromEnvironment()
{
    int width = 1024;
    int height = 768;
    if (const char* size = getenv("TBX_VIRTUAL_SCREEN")) {
        int w = 0;
        int h = 0;
        // Both numbers must be read and be positive, or the default of 1024 by 768 stays; "800x0"
        // changes nothing.
        if (sscanf(size, "%dx%d", &w, &h) == 2 && w > 0 && h > 0) {
            width = w;
            height = h;
        }
    }
    // A BRect includes its right and bottom edges, so a width of 1024 ends at 1023.
    return {BRect(0, 0, width - 1, height - 1)};
}

bool WantsVirtualBackend()
{
    const char* choice = getenv("TBX_BACKEND");
    return choice != nullptr && strcmp(choice, "virtual") == 0;
}

}   // namespace

// #pragma mark - Starting and stopping

DisplayServer& DisplayServer::Get()
{
    // The acquire pairs with the release at the store, so a thread that sees the pointer also sees
    // the finished object behind it.
    if (DisplayServer* server = sCurrent.load(std::memory_order_acquire))
        return *server;
    std::lock_guard<std::mutex> guard(sServerLock);
    // Asked again under the lock: of two threads that both found no server above, the second gets
    // the one the first has made.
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
            // Launch has joined the failed server's thread already, so destroying that server here
            // finds no thread to stop.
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
    // A server that Get made on first use counts too, so Start has to come before the first call
    // of Get.
    if (sServer)
        return B_BUSY;
    std::unique_ptr<DisplayServer> server(new DisplayServer(std::move(backend)));
    status_t status = server->Launch();
    // sServer is still empty here, so a later Start or Get can try again.
    if (status != B_OK)
        return status;
    sServer = std::move(server);
    sCurrent.store(sServer.get(), std::memory_order_release);
    return B_OK;
}

void DisplayServer::Stop()
{
    // Declared outside the block so that the server is destroyed after sServerLock is released.
    // The destructor joins the server's thread, and the join would never end if that thread were
    // waiting for the lock in Get. References handed out by Get are dead once this returns.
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
    : fBackend(std::move(backend)),
      fQueue(std::make_unique<CommandQueue>([this] { fBackend->Wake(); })),
      fWindows(std::make_unique<::WindowStack>(
          [this](const BackendWindow& window, uint32 changes) { UpdateBackend(window, changes); }))
{
    // Each of these is built on objects made before it: the drag session needs the compositor, and
    // the input router needs the windows and the drag session.
    fCompositor = std::make_unique<Compositor>(*fWindows);
    fDrag = std::make_unique<DragSession>(*fCompositor);
    fInput = std::make_unique<InputRouter>(*fWindows, *fDrag);
    tbx_install_cursor_control();
}

DisplayServer::~DisplayServer()
{
    // There is no thread to stop when Launch failed or was not called.
    if (fThread.joinable()) {
        // Quit comes before Wake, so that the woken loop finds the request at EndPass and returns.
        // The join keeps the members alive until the thread has closed the backend.
        fQueue->Quit();
        fBackend->Wake();
        fThread.join();
    }
}

status_t DisplayServer::Launch()
{
    // Carries the result of Open from the new thread to the caller, so Launch returns only when it
    // is known whether the display opened.
    std::promise<status_t> opened;
    std::future<status_t> result = opened.get_future();
    fThread = std::thread([this, &opened] {
        pthread_setname_np(pthread_self(), "display server");
        // Open, the loop and Close all run on this one thread.
        status_t status = fBackend->Open(this);
        opened.set_value(status);
        // A backend that did not open gets neither the loop nor Close.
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
        // Runs without fLock, because commands such as the one SetPointerGrab posts take it
        // themselves and a std::mutex cannot be locked twice by one thread.
        fQueue->RunPosted();
        bigtime_t now = system_time();
        bool dirty;
        {
            std::lock_guard<std::mutex> guard(fLock);
            dirty = fCompositor->HasDirty();
        }
        // A frame that is not due yet leaves dirty set, which shortens the wait below.
        if (dirty && fCompositor->FrameDue(now)) {
            PresentDue();
            fCompositor->StartFrame(now);
            // The changes have just been presented, so the wait below need not be cut to the next
            // frame.
            dirty = false;
        }
        bool more = false;
        // False means that Quit was called; this is the only way out of the loop.
        if (!fQueue->EndPass(&more))
            return;
        // In microseconds. Idle, the loop sleeps for at most half a second; with commands waiting
        // it only polls for events; with a frame pending it sleeps until that frame is due.
        bigtime_t timeout = 500000;
        if (more)
            timeout = 0;
        else if (dirty)
            timeout = fCompositor->TimeToFrame(now);
        fBackend->WaitForEvents(timeout);
    }
}

void DisplayServer::Post(std::function<void()> command)
{
    fQueue->Post(std::move(command));
}

bool DisplayServer::WaitIdle(bigtime_t deadline)
{
    // An empty queue is not enough: events fed to the backend but not yet reported also count as
    // work.
    return fQueue->WaitIdle(deadline, [this] { return fBackend->Feed().IsPending(); });
}

uint64 DisplayServer::EventsHandled() const
{
    return fQueue->Handled();
}

void DisplayServer::PresentDue()
{
    // Held for the whole frame, so windows, drag and pointer cannot change halfway through it.
    std::lock_guard<std::mutex> guard(fLock);
    fCompositor->Present(*fBackend, *fDrag, fInput->Pointer());
}

int64 DisplayServer::FramesPresented() const
{
    return fCompositor->FramesPresented();
}

void DisplayServer::UpdateBackend(const BackendWindow& window, uint32 changes)
{
    // The window is captured by value, since the command runs later, when the stack's own entry
    // may have changed or gone.
    Post([this, window, changes] { fBackend->UpdateWindow(window, changes); });
}

// #pragma mark - Windows

int32 DisplayServer::AddWindow(const BackendWindow& shape, const BMessenger& target,
    std::shared_ptr<WindowSurface> surface)
{
    std::lock_guard<std::mutex> guard(fLock);
    int32 id = fWindows->Add(shape, target, std::move(surface));
    BackendWindow snapshot = fWindows->Find(id)->state;
    // Posted while fLock is still held, so that no other thread can change the new window and post
    // that change ahead of its creation.
    Post([this, snapshot] { fBackend->CreateWindow(snapshot); });
    return id;
}

void DisplayServer::RemoveWindow(int32 id)
{
    std::lock_guard<std::mutex> guard(fLock);
    // The compositor and the router drop the id while the window is still in the stack. An id the
    // stack does not know sends nothing to the backend.
    fCompositor->Forget(id);
    fInput->Forget(id);
    if (fWindows->Remove(id))
        Post([this, id] { fBackend->DestroyWindow(id); });
}

void DisplayServer::SetWindowShown(int32 id, bool shown)
{
    std::lock_guard<std::mutex> guard(fLock);
    if (!fWindows->SetShown(id, shown))
        return;
    // What the window drew while it was hidden was never presented.
    if (shown)
        fCompositor->MarkWhole(*fWindows->Find(id));
    fDrag->MarkArea(fInput->Pointer());
}

void DisplayServer::SetWindowFrame(int32 id, BRect frame)
{
    std::lock_guard<std::mutex> guard(fLock);
    fWindows->SetFrame(id, frame);
}

void DisplayServer::SetWindowTitle(int32 id, const std::string& title)
{
    std::lock_guard<std::mutex> guard(fLock);
    fWindows->SetTitle(id, title);
}

void DisplayServer::SetWindowLook(int32 id, int32 look, int32 feel, uint32 flags)
{
    std::lock_guard<std::mutex> guard(fLock);
    fWindows->SetLook(id, look, feel, flags);
}

void DisplayServer::SetWindowSizeSteps(int32 id, int32 widthStep, int32 widthOffset,
    int32 heightStep, int32 heightOffset)
{
    std::lock_guard<std::mutex> guard(fLock);
    fWindows->SetSizeSteps(id, widthStep, widthOffset, heightStep, heightOffset);
}

void DisplayServer::SetWindowLimits(int32 id, float minWidth, float maxWidth, float minHeight,
    float maxHeight)
{
    std::lock_guard<std::mutex> guard(fLock);
    fWindows->SetLimits(id, minWidth, maxWidth, minHeight, maxHeight);
}

void DisplayServer::SetWindowMinimized(int32 id, bool minimized)
{
    std::lock_guard<std::mutex> guard(fLock);
    fWindows->SetMinimized(id, minimized);
}

void DisplayServer::SetWindowWorkspaces(int32 id, uint32 workspaces)
{
    std::lock_guard<std::mutex> guard(fLock);
    fWindows->SetWorkspaces(id, workspaces);
}

uint32 DisplayServer::WindowWorkspaces(int32 id)
{
    uint32 workspaces = 0;
    {
        std::lock_guard<std::mutex> guard(fLock);
        if (const ServerWindow* window = fWindows->Find(id))
            workspaces = window->state.workspaces;
    }
    // B_CURRENT_WORKSPACE stands for whichever workspace is current, so it is replaced by the
    // backend's answer, asked for after fLock is released.
    if (workspaces == B_CURRENT_WORKSPACE)
        workspaces = fBackend->CurrentWorkspace();
    return workspaces;
}

void DisplayServer::ActivateWindow(int32 id, bool active)
{
    std::lock_guard<std::mutex> guard(fLock);
    fWindows->Activate(id, active);
}

bool DisplayServer::IsWindowActive(int32 id)
{
    std::lock_guard<std::mutex> guard(fLock);
    return fWindows->Active() == id;
}

void DisplayServer::SetWantsAllPointerEvents(int32 id, bool wants)
{
    std::lock_guard<std::mutex> guard(fLock);
    if (ServerWindow* window = fWindows->Find(id))
        window->wantsAllPointer = wants;
}

void DisplayServer::SurfaceChanged(int32 id)
{
    bool wake;
    {
        std::lock_guard<std::mutex> guard(fLock);
        wake = fCompositor->MarkDirty(id);
    }
    // Woken after the lock is released, because the loop takes fLock early in its pass and would
    // otherwise wake only to wait for it.
    if (wake)
        fBackend->Wake();
}

BRect DisplayServer::WindowFrame(int32 id)
{
    std::lock_guard<std::mutex> guard(fLock);
    const ServerWindow* window = fWindows->Find(id);
    // An unknown id gives the default BRect, which is not valid.
    return window != nullptr ? window->state.frame : BRect();
}

std::vector<int32> DisplayServer::WindowStack()
{
    std::lock_guard<std::mutex> guard(fLock);
    return fWindows->VisibleOrder();
}

std::vector<BMessenger> DisplayServer::WindowMessengers()
{
    std::lock_guard<std::mutex> guard(fLock);
    std::vector<BMessenger> messengers;
    for (const auto& [id, window] : fWindows->Windows())
        messengers.push_back(window->target);
    return messengers;
}

std::vector<int32> DisplayServer::WindowIds()
{
    std::lock_guard<std::mutex> guard(fLock);
    std::vector<int32> ids;
    for (const auto& [id, window] : fWindows->Windows())
        ids.push_back(id);
    return ids;
}

bool DisplayServer::CopyWindowPixels(int32 id, std::vector<uint32>* pixels, int32* width,
    int32* height, int32* scale)
{
    // Shares ownership of the surface, so it survives if another thread removes the window once
    // fLock is released.
    std::shared_ptr<WindowSurface> surface;
    {
        std::lock_guard<std::mutex> guard(fLock);
        const ServerWindow* window = fWindows->Find(id);
        if (window == nullptr)
            return false;
        surface = window->surface;
    }
    // Only the surface's own lock is held during the copy, so a large window does not hold up the
    // server. Of the out parameters only scale may be null; for an unknown id none is written.
    std::lock_guard<std::mutex> surfaceGuard(surface->mutex);
    *pixels = surface->pixels;
    *width = surface->width;
    *height = surface->height;
    if (scale != nullptr)
        *scale = surface->scale;
    return true;
}

int32 DisplayServer::WindowAt(BPoint where)
{
    std::lock_guard<std::mutex> guard(fLock);
    return fWindows->TopWindowAt(where);
}

// #pragma mark - Pointer, keyboard, cursor

BPoint DisplayServer::PointerPosition()
{
    std::lock_guard<std::mutex> guard(fLock);
    return fInput->Pointer();
}

uint32 DisplayServer::PointerButtons()
{
    std::lock_guard<std::mutex> guard(fLock);
    return fInput->Buttons();
}

uint32 DisplayServer::Modifiers()
{
    std::lock_guard<std::mutex> guard(fLock);
    return fInput->Modifiers();
}

void DisplayServer::WarpPointer(BPoint where)
{
    Post([this, where] { fBackend->WarpPointer(where); });
}

void DisplayServer::SetCursorHidden(bool hidden)
{
    {
        std::lock_guard<std::mutex> guard(fLock);
        // A repeated request posts nothing. The flag changes at once, so IsCursorHidden can give
        // the new answer before the backend has acted.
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

void DisplayServer::SetPointerGrab(const BMessenger& target)
{
    // The grab takes effect when the loop runs this command, not when the call returns. The
    // messenger is captured by value because the caller's may be gone by then.
    Post([this, target] {
        std::lock_guard<std::mutex> guard(fLock);
        fInput->SetPointerGrab(target);
    });
}

void DisplayServer::ReleasePointerGrab(const BMessenger& target)
{
    // Goes through the same queue as the grab: a direct release could overtake a grab still
    // waiting there and leave it in force.
    Post([this, target] {
        std::lock_guard<std::mutex> guard(fLock);
        fInput->ReleasePointerGrab(target);
    });
}

// #pragma mark - Drag and drop

status_t DisplayServer::StartDrag(int32 sourceWindow, const BMessage& message, DragImage image,
    const BMessenger& replyTo)
{
    (void)sourceWindow;
    {
        std::lock_guard<std::mutex> guard(fLock);
        // Refused when the button is already up by the time the request arrives.
        if (fInput->Buttons() == 0)
            return B_ERROR;
        fDrag->Start(message, std::move(image), replyTo, fInput->Pointer());
    }
    // Nothing is posted here, so the loop is woken directly; otherwise it could sleep out its
    // timeout before it shows the drag.
    fBackend->Wake();
    return B_OK;
}

bool DisplayServer::IsDragging()
{
    std::lock_guard<std::mutex> guard(fLock);
    return fDrag->IsActive();
}

// #pragma mark - Screens

std::vector<BRect> DisplayServer::Screens()
{
    return fBackend->Screens();
}

int32 DisplayServer::ScaleFor(BRect frame)
{
    return fBackend->ScaleFor(frame);
}

BRect DisplayServer::ScreenFrameFor(BRect frame)
{
    // ScreensChanged calls this with fLock held, so neither this method nor Screens may take that
    // lock.
    std::vector<BRect> screens = Screens();
    // The answer for a frame that touches no screen: the first screen, or 1024 by 768 when there
    // is none.
    BRect best = screens.empty() ? BRect(0, 0, 1023, 767) : screens[0];
    float bestArea = 0;
    for (const BRect& screen : screens) {
        BRect overlap = screen & frame;
        if (!overlap.IsValid())
            continue;
        // Edges are inclusive, so an overlap from 0 to 99 is 100 wide. Without the added 1, an
        // overlap one pixel wide would have no area and lose to nothing at all.
        float area = (overlap.Width() + 1) * (overlap.Height() + 1);
        // A tie keeps the earlier screen.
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

// #pragma mark - Composing

void DisplayServer::ComposeScreen(BRect area, std::vector<uint32>* pixels, int32 scale)
{
    std::lock_guard<std::mutex> guard(fLock);
    fCompositor->Compose(area, *fDrag, fInput->Pointer(), pixels, scale);
}

void DisplayServer::BlendOverlay(uint32* pixels, int32 width, int32 height, int32 bytesPerRow,
    const DragOverlay& overlay)
{
    Compositor::BlendOverlay(pixels, width, height, bytesPerRow, overlay);
}

// #pragma mark - What the backend reports

void DisplayServer::PointerEvent(BPoint where, uint32 buttons)
{
    std::lock_guard<std::mutex> guard(fLock);
    fInput->PointerEvent(where, buttons);
    // Counted after the router has acted, so whoever sees the count rise in EventsHandled finds
    // the event's effect in place.
    fQueue->CountHandled();
}

void DisplayServer::PointerLeft()
{
    std::lock_guard<std::mutex> guard(fLock);
    fInput->PointerLeft();
    fQueue->CountHandled();
}

void DisplayServer::WheelEvent(float dx, float dy)
{
    std::lock_guard<std::mutex> guard(fLock);
    fInput->WheelEvent(dx, dy);
    fQueue->CountHandled();
}

void DisplayServer::KeyEvent(bool down, uint32 rawKey, uint32 modifiers, const std::string& bytes,
    bool repeat)
{
    std::lock_guard<std::mutex> guard(fLock);
    fInput->KeyEvent(down, rawKey, modifiers, bytes, repeat);
    fQueue->CountHandled();
}

void DisplayServer::ModifiersChanged(uint32 modifiers)
{
    std::lock_guard<std::mutex> guard(fLock);
    fInput->ModifiersChanged(modifiers);
    fQueue->CountHandled();
}

void DisplayServer::WindowFrameChanged(int32 id, BRect frame)
{
    std::lock_guard<std::mutex> guard(fLock);
    // The frame the backend reports, as against SetFrame, which carries a program's wish.
    fWindows->FrameChanged(id, frame);
    fQueue->CountHandled();
}

void DisplayServer::WindowCloseRequested(int32 id)
{
    std::lock_guard<std::mutex> guard(fLock);
    fWindows->CloseRequested(id);
    fQueue->CountHandled();
}

void DisplayServer::WindowFocusChanged(int32 id, bool focused)
{
    std::lock_guard<std::mutex> guard(fLock);
    fWindows->FocusChanged(id, focused);
    fQueue->CountHandled();
}

void DisplayServer::WindowMinimized(int32 id, bool minimized)
{
    std::lock_guard<std::mutex> guard(fLock);
    fWindows->Minimized(id, minimized);
    fQueue->CountHandled();
}

void DisplayServer::WindowExposed(int32 id)
{
    std::lock_guard<std::mutex> guard(fLock);
    // The whole window is marked, even if it drew nothing new since the last frame. A window that
    // is not visible is skipped; SetWindowShown marks it when it is shown.
    if (ServerWindow* window = fWindows->Find(id); window != nullptr && window->IsVisible())
        fCompositor->MarkWhole(*window);
    fQueue->CountHandled();
}

void DisplayServer::WindowScaleChanged(int32 id, int32 scale)
{
    std::lock_guard<std::mutex> guard(fLock);
    // A window that has been removed in the meantime gets no message, but its event is still
    // counted below.
    if (ServerWindow* window = fWindows->Find(id); window != nullptr) {
        BMessage message(kMsgWindowScaleChanged);
        message.AddInt32("scale", scale);
        window->target.SendMessage(&message);
    }
    fQueue->CountHandled();
}

void DisplayServer::WindowZoomRequested(int32 id)
{
    std::lock_guard<std::mutex> guard(fLock);
    fWindows->ZoomRequested(id);
    fQueue->CountHandled();
}

void DisplayServer::FilesDropped(int32 id, BPoint where, const std::vector<std::string>& paths)
{
    std::lock_guard<std::mutex> guard(fLock);
    fQueue->CountHandled();
    int32 target = fWindows->TopWindowAt(where);
    // The topmost window under the point gets the files; the id the backend named is used only
    // when no window lies there.
    if (const ServerWindow* window = fWindows->Find(target >= 0 ? target : id))
        DragSession::DropFiles(*window, where, paths);
}

void DisplayServer::ScreensChanged()
{
    std::lock_guard<std::mutex> guard(fLock);
    // The callback runs while fLock is held and asks the backend for the screens afresh for each
    // frame it is given.
    fWindows->ScreensChanged([this](BRect frame) { return ScreenFrameFor(frame); });
    fQueue->CountHandled();
}
