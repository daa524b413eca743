#include "Window.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>

#include "AppDefs.h"
#include "Canvas.h"
#include "DisplayServer.h"
#include "MenuBar.h"
#include "Messenger.h"
#include "OS.h"
#include "View.h"
#include "WindowSurface.h"

namespace {

// Posted to the window by itself when drawing is needed and the window's
// thread would not notice on its own.
constexpr uint32 kMsgUpdate = '_UPD';

float Rounded(float value)
{
    return std::floor(value + 0.5f);
}

BRect RoundedFrame(BRect frame)
{
    float left = Rounded(frame.left);
    float top = Rounded(frame.top);
    return BRect(left, top, left + std::max(0.0f, Rounded(frame.Width())),
        top + std::max(0.0f, Rounded(frame.Height())));
}

// Takes the window's lock for a public call that may come from any thread.
class WindowLocker {
public:
    explicit WindowLocker(BWindow* window) : fWindow(window), fLocked(window->Lock()) {}
    ~WindowLocker()
    {
        if (fLocked)
            fWindow->Unlock();
    }
    WindowLocker(const WindowLocker&) = delete;
    WindowLocker& operator=(const WindowLocker&) = delete;

private:
    BWindow* fWindow;
    bool fLocked;
};

}   // namespace

struct BWindow::Shortcut {
    uint32 key;
    uint32 modifiers;
    std::unique_ptr<BMessage> message;
    BMessenger target;
};

// #pragma mark - Construction

BWindow::BWindow(BRect frame, const char* title, window_type type, uint32 flags,
    uint32 workspace)
    : BLooper(title, B_DISPLAY_PRIORITY)
{
    window_look look = B_TITLED_WINDOW_LOOK;
    window_feel feel = B_NORMAL_WINDOW_FEEL;
    switch (type) {
        case B_DOCUMENT_WINDOW:
            look = B_DOCUMENT_WINDOW_LOOK;
            break;
        case B_MODAL_WINDOW:
            look = B_MODAL_WINDOW_LOOK;
            feel = B_MODAL_APP_WINDOW_FEEL;
            break;
        case B_FLOATING_WINDOW:
            look = B_FLOATING_WINDOW_LOOK;
            feel = B_FLOATING_APP_WINDOW_FEEL;
            break;
        case B_BORDERED_WINDOW:
            look = B_BORDERED_WINDOW_LOOK;
            break;
        default:
            break;
    }
    Init(frame, title, look, feel, flags, workspace);
}

BWindow::BWindow(BRect frame, const char* title, window_look look, window_feel feel,
    uint32 flags, uint32 workspace)
    : BLooper(title, B_DISPLAY_PRIORITY)
{
    Init(frame, title, look, feel, flags, workspace);
}

void BWindow::Init(BRect frame, const char* title, window_look look, window_feel feel,
    uint32 flags, uint32 workspace)
{
    fTitle = title != nullptr ? title : "";
    fLook = look;
    fFeel = feel;
    fFlags = flags;
    fWorkspaces = workspace;
    fFrame = RoundedFrame(frame);
    fCanvas = std::make_unique<Canvas>(this, Bounds());
    fSurface = std::make_shared<WindowSurface>();
    ResizeBackBuffer();

    BackendWindow shape;
    shape.frame = fFrame;
    shape.title = fTitle;
    shape.look = look;
    shape.feel = feel;
    shape.flags = flags;
    shape.workspaces = workspace;
    fServerId = DisplayServer::Get().AddWindow(shape, BMessenger(this), fSurface);
    fCanvas->Invalidate(BRegion(Bounds()));
}

BWindow::~BWindow()
{
    // The views go first, with their hooks, while the window is whole.
    BView* root = fCanvas->Root();
    while (root->CountChildren() > 0) {
        BView* child = root->ChildAt(root->CountChildren() - 1);
        root->RemoveChild(child);
        delete child;
    }
    if (DisplayServer::IsRunning())
        DisplayServer::Get().RemoveWindow(fServerId);
    fCanvas.reset();
}

void BWindow::Quit()
{
    if (DisplayServer::IsRunning())
        DisplayServer::Get().SetWindowShown(fServerId, false);
    BLooper::Quit();
}

bool BWindow::QuitRequested()
{
    return true;
}

thread_id BWindow::Run()
{
    return BLooper::Run();
}

// #pragma mark - Hooks

void BWindow::FrameMoved(BPoint) {}
void BWindow::FrameResized(float, float) {}
void BWindow::WindowActivated(bool) {}
void BWindow::WorkspacesChanged(uint32, uint32) {}
void BWindow::WorkspaceActivated(int32, bool) {}
void BWindow::ScreenChanged(BRect, color_space) {}

void BWindow::Minimize(bool minimize)
{
    fMinimized = minimize;
    DisplayServer::Get().SetWindowMinimized(fServerId, minimize);
}

void BWindow::Zoom(BPoint origin, float width, float height)
{
    MoveTo(origin);
    ResizeTo(width, height);
}

void BWindow::Zoom()
{
    BRect screen = DisplayServer::Get().ScreenFrameFor(fFrame);
    float width = std::min({screen.Width(), fMaxZoomWidth, fMaxWidth});
    float height = std::min({screen.Height(), fMaxZoomHeight, fMaxHeight});
    Zoom(screen.LeftTop(), width, height);
}

// #pragma mark - Views

void BWindow::AddChild(BView* child, BView* before)
{
    WindowLocker locker(this);
    fCanvas->Root()->AddChild(child, before);
}

bool BWindow::RemoveChild(BView* child)
{
    WindowLocker locker(this);
    return fCanvas->Root()->RemoveChild(child);
}

int32 BWindow::CountChildren() const
{
    return fCanvas->Root()->CountChildren();
}

BView* BWindow::ChildAt(int32 index) const
{
    return fCanvas->Root()->ChildAt(index);
}

BView* BWindow::FindView(const char* name) const
{
    BView* root = fCanvas->Root();
    for (int32 i = 0; i < root->CountChildren(); i++)
        if (BView* found = root->ChildAt(i)->FindView(name))
            return found;
    return nullptr;
}

BView* BWindow::FindView(BPoint point) const
{
    if (!Bounds().Contains(point))
        return nullptr;
    BView* found = fCanvas->Root()->ViewAt(point);
    return found == fCanvas->Root() ? nullptr : found;
}

bool BWindow::IsViewAttached(const BView* view) const
{
    return view != nullptr && fCanvas->Root()->IsInSubtree(view);
}

void BWindow::SetFocus(BView* view)
{
    fFocus = view;
}

void BWindow::ViewDetached(BView* view)
{
    if (fFocus == view)
        fFocus = nullptr;
    if (fLastMouseMovedView == view)
        fLastMouseMovedView = nullptr;
    auto found = std::find(fPointerViews.begin(), fPointerViews.end(), view);
    bool changed = found != fPointerViews.end();
    if (changed)
        fPointerViews.erase(found);
    if ((view->fMouseOptions & B_SUSPEND_VIEW_FOCUS) != 0) {
        view->fMouseOptions &= ~B_SUSPEND_VIEW_FOCUS;
        changed = true;
    }
    // The view is still in the tree while it leaves it: it must not come
    // back as a pointer target, or a later pointer event reaches it after
    // its owner deleted it.
    if (changed)
        PointerInterestChanged(view);
}

void BWindow::PointerInterestChanged(const BView* leaving)
{
    std::vector<BView*> views;
    bool suspended = false;
    std::vector<BView*> pending{fCanvas->Root()};
    while (!pending.empty()) {
        BView* view = pending.back();
        pending.pop_back();
        if (view == leaving)
            continue;
        if (((view->fEventMask | view->fMouseMask) & B_POINTER_EVENTS) != 0)
            views.push_back(view);
        if ((view->fMouseOptions & B_SUSPEND_VIEW_FOCUS) != 0)
            suspended = true;
        for (int32 i = view->CountChildren() - 1; i >= 0; i--)
            pending.push_back(view->ChildAt(i));
    }
    fPointerViews = std::move(views);
    // A mouse event mask may hold the keys back without asking for the
    // pointer (SetMouseEventMask(0, B_SUSPEND_VIEW_FOCUS)).
    fFocusSuspended = suspended;
    bool wants = !fPointerViews.empty();
    if (wants != fWantsAllPointer) {
        fWantsAllPointer = wants;
        DisplayServer::Get().SetWantsAllPointerEvents(fServerId, wants);
    }
}

std::vector<BView*> BWindow::PointerViews() const
{
    return fPointerViews;
}

// #pragma mark - Showing

void BWindow::Show()
{
    WindowLocker locker(this);
    if (--fShowLevel != 0)
        return;
    if (!IsRunning())
        Run();
    DisplayServer::Get().SetWindowShown(fServerId, true);
    if (fCanvas->NeedsUpdate() && !fUpdatePosted) {
        fUpdatePosted = true;
        PostMessage(kMsgUpdate);
    }
}

void BWindow::Hide()
{
    WindowLocker locker(this);
    if (++fShowLevel == 1)
        DisplayServer::Get().SetWindowShown(fServerId, false);
}

bool BWindow::IsHidden() const
{
    return fShowLevel > 0;
}

bool BWindow::IsMinimized() const
{
    return fMinimized;
}

void BWindow::Activate(bool active)
{
    DisplayServer::Get().ActivateWindow(fServerId, active);
}

bool BWindow::IsActive() const
{
    return DisplayServer::Get().IsWindowActive(fServerId);
}

// #pragma mark - Geometry

BRect BWindow::Frame() const
{
    return fFrame;
}

BRect BWindow::Bounds() const
{
    return BRect(0, 0, fFrame.Width(), fFrame.Height());
}

void BWindow::MoveTo(BPoint where)
{
    WindowLocker locker(this);
    BPoint rounded(Rounded(where.x), Rounded(where.y));
    if (rounded == fFrame.LeftTop())
        return;
    fFrame.OffsetTo(rounded);
    DisplayServer::Get().SetWindowFrame(fServerId, fFrame);
    BMessage moved(B_WINDOW_MOVED);
    moved.AddInt64("when", system_time());
    moved.AddPoint("where", rounded);
    PostMessage(&moved);
}

void BWindow::MoveBy(float dx, float dy)
{
    MoveTo(fFrame.LeftTop() + BPoint(dx, dy));
}

void BWindow::ResizeTo(float width, float height)
{
    WindowLocker locker(this);
    width = Rounded(std::clamp(width, fMinWidth, std::max(fMinWidth, fMaxWidth)));
    height = Rounded(std::clamp(height, fMinHeight, std::max(fMinHeight, fMaxHeight)));
    if (width == fFrame.Width() && height == fFrame.Height())
        return;
    ApplyResize(width, height);
    DisplayServer::Get().SetWindowFrame(fServerId, fFrame);
    BMessage resized(B_WINDOW_RESIZED);
    resized.AddInt64("when", system_time());
    resized.AddFloat("width", width);
    resized.AddFloat("height", height);
    PostMessage(&resized);
}

void BWindow::ResizeBy(float dx, float dy)
{
    ResizeTo(fFrame.Width() + dx, fFrame.Height() + dy);
}

void BWindow::ApplyResize(float width, float height)
{
    fFrame.right = fFrame.left + width;
    fFrame.bottom = fFrame.top + height;
    ResizeBackBuffer();
    fCanvas->Root()->ResizeTo(width, height);
    fCanvas->GeometryChanged();
    fCanvas->Invalidate(BRegion(Bounds()));
}

void BWindow::ResizeBackBuffer()
{
    int32 width = fFrame.IntegerWidth() + 1;
    int32 height = fFrame.IntegerHeight() + 1;
    PixelTarget old = fCanvas->Target();
    std::vector<uint32> buffer(static_cast<size_t>(width) * height, 0xffffffffu);
    if (old.bits != nullptr) {
        int32 copyWidth = std::min(old.width, width);
        for (int32 y = 0; y < std::min(old.height, height); y++)
            std::memcpy(&buffer[static_cast<size_t>(y) * width],
                &fBackBuffer[static_cast<size_t>(y) * old.width],
                static_cast<size_t>(copyWidth) * 4);
    }
    fBackBuffer.swap(buffer);
    PixelTarget target;
    target.bits = reinterpret_cast<uint8*>(fBackBuffer.data());
    target.width = width;
    target.height = height;
    target.bytesPerRow = width * 4;
    target.space = B_RGB32;
    fCanvas->SetTarget(target);
}

void BWindow::SetSizeLimits(float minWidth, float maxWidth, float minHeight, float maxHeight)
{
    WindowLocker locker(this);
    fMinWidth = std::max(0.0f, minWidth);
    fMaxWidth = std::max(fMinWidth, maxWidth);
    fMinHeight = std::max(0.0f, minHeight);
    fMaxHeight = std::max(fMinHeight, maxHeight);
    DisplayServer::Get().SetWindowLimits(fServerId, fMinWidth, fMaxWidth, fMinHeight, fMaxHeight);
    ResizeTo(fFrame.Width(), fFrame.Height());
}

void BWindow::GetSizeLimits(float* minWidth, float* maxWidth, float* minHeight,
    float* maxHeight) const
{
    if (minWidth != nullptr)
        *minWidth = fMinWidth;
    if (maxWidth != nullptr)
        *maxWidth = fMaxWidth;
    if (minHeight != nullptr)
        *minHeight = fMinHeight;
    if (maxHeight != nullptr)
        *maxHeight = fMaxHeight;
}

void BWindow::SetZoomLimits(float maxWidth, float maxHeight)
{
    fMaxZoomWidth = maxWidth;
    fMaxZoomHeight = maxHeight;
}

status_t BWindow::SetWindowAlignment(window_alignment mode, int32, int32, int32 width,
    int32 widthOffset, int32, int32, int32 height, int32 heightOffset)
{
    if (mode != B_PIXEL_ALIGNMENT && mode != B_BYTE_ALIGNMENT)
        return B_BAD_VALUE;
    if (width < 0 || height < 0)
        return B_BAD_VALUE;
    fAlignWidth = width;
    fAlignWidthOffset = widthOffset;
    fAlignHeight = height;
    fAlignHeightOffset = heightOffset;
    DisplayServer::Get().SetWindowSizeSteps(fServerId, width, widthOffset, height, heightOffset);
    return B_OK;
}

status_t BWindow::GetWindowAlignment(window_alignment* mode, int32* h, int32* hOffset,
    int32* width, int32* widthOffset, int32* v, int32* vOffset, int32* height,
    int32* heightOffset) const
{
    if (mode != nullptr)
        *mode = B_PIXEL_ALIGNMENT;
    if (h != nullptr)
        *h = 0;
    if (hOffset != nullptr)
        *hOffset = 0;
    if (width != nullptr)
        *width = fAlignWidth;
    if (widthOffset != nullptr)
        *widthOffset = fAlignWidthOffset;
    if (v != nullptr)
        *v = 0;
    if (vOffset != nullptr)
        *vOffset = 0;
    if (height != nullptr)
        *height = fAlignHeight;
    if (heightOffset != nullptr)
        *heightOffset = fAlignHeightOffset;
    return B_OK;
}

void BWindow::ConvertToScreen(BPoint* point) const
{
    *point += fFrame.LeftTop();
}

BPoint BWindow::ConvertToScreen(BPoint point) const
{
    return point + fFrame.LeftTop();
}

void BWindow::ConvertToScreen(BRect* rect) const
{
    rect->OffsetBy(fFrame.LeftTop());
}

BRect BWindow::ConvertToScreen(BRect rect) const
{
    return rect.OffsetByCopy(fFrame.LeftTop());
}

void BWindow::ConvertFromScreen(BPoint* point) const
{
    *point -= fFrame.LeftTop();
}

BPoint BWindow::ConvertFromScreen(BPoint point) const
{
    return point - fFrame.LeftTop();
}

void BWindow::ConvertFromScreen(BRect* rect) const
{
    rect->OffsetBy(-fFrame.LeftTop());
}

BRect BWindow::ConvertFromScreen(BRect rect) const
{
    return rect.OffsetByCopy(-fFrame.LeftTop());
}

// #pragma mark - Title, look, feel, workspaces

void BWindow::SetTitle(const char* title)
{
    WindowLocker locker(this);
    fTitle = title != nullptr ? title : "";
    SetName(fTitle.c_str());
    if (IsRunning())
        rename_thread(Thread(), fTitle.c_str());
    DisplayServer::Get().SetWindowTitle(fServerId, fTitle);
}

status_t BWindow::SetLook(window_look look)
{
    fLook = look;
    DisplayServer::Get().SetWindowLook(fServerId, fLook, fFeel, fFlags);
    return B_OK;
}

status_t BWindow::SetFeel(window_feel feel)
{
    fFeel = feel;
    DisplayServer::Get().SetWindowLook(fServerId, fLook, fFeel, fFlags);
    return B_OK;
}

status_t BWindow::SetFlags(uint32 flags)
{
    fFlags = flags;
    DisplayServer::Get().SetWindowLook(fServerId, fLook, fFeel, fFlags);
    return B_OK;
}

status_t BWindow::SetType(window_type type)
{
    switch (type) {
        case B_TITLED_WINDOW:
            SetLook(B_TITLED_WINDOW_LOOK);
            return SetFeel(B_NORMAL_WINDOW_FEEL);
        case B_DOCUMENT_WINDOW:
            SetLook(B_DOCUMENT_WINDOW_LOOK);
            return SetFeel(B_NORMAL_WINDOW_FEEL);
        case B_MODAL_WINDOW:
            SetLook(B_MODAL_WINDOW_LOOK);
            return SetFeel(B_MODAL_APP_WINDOW_FEEL);
        case B_FLOATING_WINDOW:
            SetLook(B_FLOATING_WINDOW_LOOK);
            return SetFeel(B_FLOATING_APP_WINDOW_FEEL);
        case B_BORDERED_WINDOW:
            SetLook(B_BORDERED_WINDOW_LOOK);
            return SetFeel(B_NORMAL_WINDOW_FEEL);
        default:
            return B_BAD_VALUE;
    }
}

window_type BWindow::Type() const
{
    if (fLook == B_TITLED_WINDOW_LOOK && fFeel == B_NORMAL_WINDOW_FEEL)
        return B_TITLED_WINDOW;
    if (fLook == B_DOCUMENT_WINDOW_LOOK && fFeel == B_NORMAL_WINDOW_FEEL)
        return B_DOCUMENT_WINDOW;
    if (fLook == B_MODAL_WINDOW_LOOK && fFeel == B_MODAL_APP_WINDOW_FEEL)
        return B_MODAL_WINDOW;
    if (fLook == B_FLOATING_WINDOW_LOOK && fFeel == B_FLOATING_APP_WINDOW_FEEL)
        return B_FLOATING_WINDOW;
    if (fLook == B_BORDERED_WINDOW_LOOK && fFeel == B_NORMAL_WINDOW_FEEL)
        return B_BORDERED_WINDOW;
    return B_UNTYPED_WINDOW;
}

uint32 BWindow::Workspaces() const
{
    return DisplayServer::Get().WindowWorkspaces(fServerId);
}

void BWindow::SetWorkspaces(uint32 workspaces)
{
    uint32 old = Workspaces();
    fWorkspaces = workspaces;
    DisplayServer::Get().SetWindowWorkspaces(fServerId, workspaces);
    uint32 now = Workspaces();
    if (old == now)
        return;
    BMessage changed(B_WORKSPACES_CHANGED);
    changed.AddInt64("when", system_time());
    changed.AddInt32("old", static_cast<int32>(old));
    changed.AddInt32("new", static_cast<int32>(now));
    PostMessage(&changed);
}

// #pragma mark - Drawing

void BWindow::ScheduleUpdate()
{
    if (!IsRunning() || fUpdatePosted)
        return;
    // The window's own thread draws after the batch it is handling.
    if (find_thread(nullptr) == Thread())
        return;
    fUpdatePosted = true;
    PostMessage(kMsgUpdate);
}

void BWindow::MessagesDispatched()
{
    fUpdatePosted = false;
    if (fUpdatesDisabled > 0)
        return;
    fCanvas->Update();
    FlushDrawing();
}

void BWindow::FlushDrawing()
{
    if (fUpdatesDisabled > 0)
        return;
    BRegion drawn = fCanvas->TakeDrawn();
    if (drawn.IsEmpty())
        return;
    int32 width = fFrame.IntegerWidth() + 1;
    int32 height = fFrame.IntegerHeight() + 1;
    {
        std::lock_guard<std::mutex> guard(fSurface->mutex);
        fSurface->Resize(width, height);
        for (const BRegion::Box& box : drawn.Boxes()) {
            int32 left = std::max(0, box.left);
            int32 right = std::min(width - 1, box.right);
            if (right < left)
                continue;
            for (int32 y = std::max(0, box.top); y <= std::min(height - 1, box.bottom); y++) {
                size_t offset = static_cast<size_t>(y) * width + left;
                std::memcpy(&fSurface->pixels[offset], &fBackBuffer[offset],
                    static_cast<size_t>(right - left + 1) * 4);
            }
        }
        fSurface->dirty.Include(drawn);
    }
    DisplayServer::Get().SurfaceChanged(fServerId);
}

void BWindow::DisableUpdates()
{
    fUpdatesDisabled++;
}

void BWindow::EnableUpdates()
{
    if (fUpdatesDisabled == 0)
        return;
    if (--fUpdatesDisabled == 0 && (IsLocked() || find_thread(nullptr) == Thread())) {
        fCanvas->Update();
        FlushDrawing();
    }
}

void BWindow::UpdateIfNeeded()
{
    if (fUpdatesDisabled > 0 || !(IsLocked() || find_thread(nullptr) == Thread()))
        return;
    fCanvas->Update();
    FlushDrawing();
}

bool BWindow::NeedsUpdate() const
{
    return fCanvas->NeedsUpdate();
}

void BWindow::Flush() const
{
    const_cast<BWindow*>(this)->FlushDrawing();
}

void BWindow::Sync() const
{
    const_cast<BWindow*>(this)->FlushDrawing();
}

// #pragma mark - Shortcuts

void BWindow::AddShortcut(uint32 key, uint32 modifiers, BMessage* message, BHandler* target)
{
    std::unique_ptr<BMessage> owned(message);
    if (owned == nullptr)
        return;
    RemoveShortcut(key, modifiers);
    auto shortcut = std::make_unique<Shortcut>();
    shortcut->key = static_cast<uint32>(std::tolower(static_cast<int>(key)));
    shortcut->modifiers = modifiers & (B_SHIFT_KEY | B_OPTION_KEY);
    shortcut->message = std::move(owned);
    shortcut->target = BMessenger(target != nullptr ? target : this);
    fShortcuts.push_back(std::move(shortcut));
}

void BWindow::RemoveShortcut(uint32 key, uint32 modifiers)
{
    uint32 lower = static_cast<uint32>(std::tolower(static_cast<int>(key)));
    uint32 mods = modifiers & (B_SHIFT_KEY | B_OPTION_KEY);
    fShortcuts.erase(std::remove_if(fShortcuts.begin(), fShortcuts.end(),
                         [&](const std::unique_ptr<Shortcut>& s) {
                             return s->key == lower && s->modifiers == mods;
                         }),
        fShortcuts.end());
}

bool BWindow::HasShortcut(uint32 key, uint32 modifiers) const
{
    uint32 lower = static_cast<uint32>(std::tolower(static_cast<int>(key)));
    uint32 mods = modifiers & (B_SHIFT_KEY | B_OPTION_KEY);
    for (const std::unique_ptr<Shortcut>& s : fShortcuts)
        if (s->key == lower && s->modifiers == mods)
            return true;
    return false;
}

bool BWindow::HandleShortcut(BMessage* message)
{
    uint32 mods = static_cast<uint32>(message->GetInt32("modifiers", 0));
    if ((mods & B_COMMAND_KEY) == 0)
        return false;
    uint32 key = static_cast<uint32>(std::tolower(message->GetInt32("raw_char", 0)));
    if (fKeyMenuBar != nullptr && fKeyMenuBar->InvokeShortcut(message))
        return true;
    for (const std::unique_ptr<Shortcut>& s : fShortcuts) {
        if (s->key == key && (mods & (B_SHIFT_KEY | B_OPTION_KEY)) == s->modifiers) {
            s->target.SendMessage(s->message.get());
            return true;
        }
    }
    return false;
}

// #pragma mark - Dispatching

void BWindow::DispatchMessage(BMessage* message, BHandler* handler)
{
    if (message == nullptr || handler != this) {
        BLooper::DispatchMessage(message, handler);
        return;
    }
    if (message->WasDropped()) {
        HandleDrop(message);
        return;
    }
    switch (message->what) {
        case B_MOUSE_DOWN:
            HandleMouseDown(message);
            break;
        case B_MOUSE_MOVED:
            HandleMouseMoved(message);
            break;
        case B_MOUSE_UP:
            HandleMouseUp(message);
            break;
        case B_MOUSE_WHEEL_CHANGED:
            HandleWheel(message);
            break;
        case B_KEY_DOWN:
        case B_KEY_UP:
        case B_UNMAPPED_KEY_DOWN:
        case B_UNMAPPED_KEY_UP:
            HandleKey(message);
            break;
        case B_WINDOW_ACTIVATED:
            HandleActivated(message);
            break;
        case B_WINDOW_MOVED:
            HandleMoved(message);
            break;
        case B_WINDOW_RESIZED:
            HandleResized(message);
            break;
        case B_WORKSPACES_CHANGED:
            WorkspacesChanged(static_cast<uint32>(message->GetInt32("old", 0)),
                static_cast<uint32>(message->GetInt32("new", 0)));
            break;
        case B_SCREEN_CHANGED:
            ScreenChanged(message->GetRect("frame", BRect()),
                static_cast<color_space>(message->GetInt32("mode", B_RGB32)));
            break;
        case B_ZOOM:
            if ((fFlags & B_NOT_ZOOMABLE) == 0)
                Zoom();
            break;
        case B_MINIMIZE: {
            bool minimize = message->GetBool("minimize", true);
            if (message->GetBool("be:from_server", false))
                fMinimized = minimize;
            Minimize(minimize);
            break;
        }
        case kMsgUpdate:
            fUpdatePosted = false;
            break;
        default:
            BLooper::DispatchMessage(message, handler);
            break;
    }
}

void BWindow::MessageReceived(BMessage* message)
{
    switch (message->what) {
        case B_KEY_DOWN:
        case B_KEY_UP:
        case B_UNMAPPED_KEY_DOWN:
        case B_UNMAPPED_KEY_UP:
        case B_MODIFIERS_CHANGED:
        case B_MOUSE_WHEEL_CHANGED:
            break;
        default:
            BLooper::MessageReceived(message);
            break;
    }
}

void BWindow::SetPointerState(BMessage* message, BPoint where)
{
    fPointer.valid = true;
    fPointer.where = where;
    fPointer.buttons = static_cast<uint32>(message->GetInt32("buttons", 0));
}

void BWindow::HandleMouseDown(BMessage* message)
{
    BPoint where = message->GetPoint("where", BPoint());
    bool under = message->GetBool("be:under", true);
    SetPointerState(message, where);
    BView* hit = under ? FindView(where) : nullptr;
    std::vector<BView*> persistent;
    for (BView* view : fPointerViews)
        if ((view->fEventMask & B_POINTER_EVENTS) != 0 && view != hit)
            persistent.push_back(view);
    if (hit != nullptr)
        hit->MouseDown(where - hit->OffsetInCanvas());
    for (BView* view : persistent)
        if (IsViewAttached(view))
            view->MouseDown(where - view->OffsetInCanvas());
    fPointer.valid = false;
}

void BWindow::SendMouseMoved(BView* view, BPoint where, uint32 transit, const BMessage* drag)
{
    view->fMouseInside = transit == B_ENTERED_VIEW || transit == B_INSIDE_VIEW;
    view->MouseMoved(where - view->OffsetInCanvas(), transit, drag);
}

void BWindow::HandleMouseMoved(BMessage* message)
{
    BPoint where = message->GetPoint("where", BPoint());
    bool under = message->GetBool("be:under", true);
    SetPointerState(message, where);
    BMessage drag;
    const BMessage* dragMessage = nullptr;
    if (message->FindMessage("be:drag_message", &drag) == B_OK)
        dragMessage = &drag;

    BView* hit = under ? FindView(where) : nullptr;
    std::vector<BView*> notified;
    BView* last = fLastMouseMovedView;
    if (last != hit) {
        fLastMouseMovedView = hit;
        if (last != nullptr) {
            SendMouseMoved(last, where, B_EXITED_VIEW, dragMessage);
            notified.push_back(last);
        }
        if (hit != nullptr && IsViewAttached(hit)) {
            SendMouseMoved(hit, where, B_ENTERED_VIEW, dragMessage);
            notified.push_back(hit);
        }
    } else if (hit != nullptr) {
        SendMouseMoved(hit, where, B_INSIDE_VIEW, dragMessage);
        notified.push_back(hit);
    }
    for (BView* view : PointerViews()) {
        if (std::find(notified.begin(), notified.end(), view) != notified.end()
            || !IsViewAttached(view))
            continue;
        bool inside = under && view->Area().Contains(where);
        uint32 transit;
        if (inside)
            transit = view->fMouseInside ? B_INSIDE_VIEW : B_ENTERED_VIEW;
        else
            transit = view->fMouseInside ? B_EXITED_VIEW : B_OUTSIDE_VIEW;
        SendMouseMoved(view, where, transit, dragMessage);
    }
    fPointer.valid = false;
}

void BWindow::HandleMouseUp(BMessage* message)
{
    BPoint where = message->GetPoint("where", BPoint());
    bool under = message->GetBool("be:under", true);
    uint32 buttons = static_cast<uint32>(message->GetInt32("buttons", 0));
    SetPointerState(message, where);
    std::vector<BView*> targets = PointerViews();
    bool captured = false;
    for (BView* view : targets)
        if ((view->fMouseMask & B_POINTER_EVENTS) != 0)
            captured = true;
    BView* hit = under ? FindView(where) : nullptr;
    if (!captured && hit != nullptr
        && std::find(targets.begin(), targets.end(), hit) == targets.end())
        targets.insert(targets.begin(), hit);
    for (BView* view : targets)
        if (IsViewAttached(view))
            view->MouseUp(where - view->OffsetInCanvas());
    if (buttons == 0) {
        bool changed = false;
        std::vector<BView*> pending{fCanvas->Root()};
        while (!pending.empty()) {
            BView* view = pending.back();
            pending.pop_back();
            if (view->fMouseMask != 0 || view->fMouseOptions != 0) {
                view->fMouseMask = 0;
                view->fMouseOptions = 0;
                changed = true;
            }
            for (int32 i = 0; i < view->CountChildren(); i++)
                pending.push_back(view->ChildAt(i));
        }
        if (changed)
            PointerInterestChanged();
    }
    fPointer.valid = false;
}

void BWindow::HandleDrop(BMessage* message)
{
    BPoint where = ConvertFromScreen(message->DropPoint());
    fPointer.valid = true;
    fPointer.where = where;
    fPointer.buttons = 0;
    BView* view = FindView(where);
    BLooper::DispatchMessage(message, view != nullptr ? static_cast<BHandler*>(view) : this);
    fPointer.valid = false;
}

void BWindow::HandleWheel(BMessage* message)
{
    BPoint where = message->GetPoint("where", BPoint());
    SetPointerState(message, where);
    BView* view = FindView(where);
    BLooper::DispatchMessage(message, view != nullptr ? static_cast<BHandler*>(view) : this);
    fPointer.valid = false;
}

void BWindow::HandleKey(BMessage* message)
{
    if (fKeyboardGrab != nullptr) {
        BLooper::DispatchMessage(message, fKeyboardGrab);
        return;
    }
    if (message->what == B_KEY_DOWN && HandleShortcut(message))
        return;
    BView* focus = fFocus;
    if (focus == nullptr || fFocusSuspended) {
        MessageReceived(message);
        return;
    }
    const char* bytes = message->GetString("bytes", "");
    int32 length = static_cast<int32>(strlen(bytes));
    if (message->what == B_KEY_DOWN)
        focus->KeyDown(bytes, length);
    else if (message->what == B_KEY_UP)
        focus->KeyUp(bytes, length);
    else
        BLooper::DispatchMessage(message, focus);
}

void BWindow::ViewsActivated(BView* view, bool active)
{
    for (int32 i = 0; i < view->CountChildren(); i++) {
        BView* child = view->ChildAt(i);
        child->WindowActivated(active);
        ViewsActivated(child, active);
    }
}

void BWindow::HandleActivated(BMessage* message)
{
    bool active = message->GetBool("active", false);
    if (active == fActive)
        return;
    fActive = active;
    WindowActivated(active);
    ViewsActivated(fCanvas->Root(), active);
}

void BWindow::HandleMoved(BMessage* message)
{
    BPoint where = message->GetPoint("where", fFrame.LeftTop());
    if (message->GetBool("be:from_server", false))
        fFrame.OffsetTo(where);
    FrameMoved(where);
}

void BWindow::HandleResized(BMessage* message)
{
    float width = message->GetFloat("width", fFrame.Width());
    float height = message->GetFloat("height", fFrame.Height());
    if (message->GetBool("be:from_server", false)) {
        // A size the user gave: snapped to the alignment and the limits.
        float snappedWidth = width;
        float snappedHeight = height;
        if (fAlignWidth > 1)
            snappedWidth = fAlignWidthOffset
                + std::round((width - fAlignWidthOffset) / fAlignWidth) * fAlignWidth;
        if (fAlignHeight > 1)
            snappedHeight = fAlignHeightOffset
                + std::round((height - fAlignHeightOffset) / fAlignHeight) * fAlignHeight;
        snappedWidth = std::clamp(snappedWidth, fMinWidth, std::max(fMinWidth, fMaxWidth));
        snappedHeight = std::clamp(snappedHeight, fMinHeight, std::max(fMinHeight, fMaxHeight));
        if (snappedWidth != width || snappedHeight != height) {
            ApplyResize(width, height);
            ResizeTo(snappedWidth, snappedHeight);
            return;
        }
        ApplyResize(width, height);
    }
    FrameResized(width, height);
}
