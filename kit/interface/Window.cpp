// A window's life, views, showing, geometry, looks and drawing. The
// messages it handles itself are in WindowMessages.cpp.

#include "Window.h"

#include <algorithm>
#include <cmath>

#include "AppDefs.h"
#include "BackBuffer.h"
#include "Canvas.h"
#include "DisplayServer.h"
#include "MenuBar.h"
#include "Messenger.h"
#include "OS.h"
#include "PointerRouter.h"
#include "ScopedLock.h"
#include "ShortcutTable.h"
#include "View.h"
#include "WindowKind.h"
#include "WindowSurface.h"

namespace {

// Halves go up, also below zero: 2.5 becomes 3 and -2.5 becomes -2.
float Rounded(float value)
{
    return std::floor(value + 0.5f);
}

// Rounds the size and not the right and bottom edges, so the size doesn't depend on the position.
// A frame from 10.4 to 20.6 is 10.2 wide and becomes 10 to 20, where rounding the edge would give
// 21. A negative size becomes 0.
BRect RoundedFrame(BRect frame)
{
    float left = Rounded(frame.left);
    float top = Rounded(frame.top);
    return BRect(left, top, left + std::max(0.0f, Rounded(frame.Width())),
        top + std::max(0.0f, Rounded(frame.Height())));
}

}   // namespace

// #pragma mark - Construction

BWindow::BWindow(BRect frame, const char* title, window_type type, uint32 flags,
    uint32 workspace)
    : BLooper(title, B_DISPLAY_PRIORITY)
{
    // The result of LookAndFeel() isn't checked here, so both start out with a usable value.
    window_look look = B_TITLED_WINDOW_LOOK;
    window_feel feel = B_NORMAL_WINDOW_FEEL;
    WindowKind::LookAndFeel(type, &look, &feel);
    Init(frame, title, look, feel, flags, workspace);
}

BWindow::BWindow(BRect frame, const char* title, window_look look, window_feel feel,
    uint32 flags, uint32 workspace)
    : BLooper(title, B_DISPLAY_PRIORITY)
{
    Init(frame, title, look, feel, flags, workspace);
}

// Shared by both constructors, and the order matters: the scale and the canvas are made from the
// rounded frame, the pointer router needs the canvas's root, and the back buffer can be sized only
// once buffer, canvas and scale are there. The server is told last, when the surface it gets
// exists.
void BWindow::Init(BRect frame, const char* title, window_look look, window_feel feel,
    uint32 flags, uint32 workspace)
{
    fTitle = title != nullptr ? title : "";
    fLook = look;
    fFeel = feel;
    fFlags = flags;
    fWorkspaces = workspace;
    fFrame = RoundedFrame(frame);
    fScale = std::clamp<int32>(DisplayServer::Get().ScaleFor(fFrame), 1, 3);
    fBackBuffer = std::make_unique<BackBuffer>();
    fShortcuts = std::make_unique<ShortcutTable>();
    fCanvas = std::make_unique<Canvas>(this, Bounds());
    fPointers = std::make_unique<PointerRouter>(*this, fCanvas->Root());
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
    // Marks the whole window as needing to be drawn; Show() finds this and posts the first update.
    fCanvas->Invalidate(BRegion(Bounds()));
}

BWindow::~BWindow()
{
    // The views go first, with their hooks, while the window is whole.
    BView* root = fCanvas->Root();
    while (root->CountChildren() > 0) {
        BView* child = root->ChildAt(root->CountChildren() - 1);
        // RemoveChild() takes the view out of the root's ownership, so the delete below is the
        // only one. Detaching also reaches fFocus and fPointers, which therefore must still be
        // alive.
        root->RemoveChild(child);
        delete child;
    }
    // A window may outlive the server, in which case there is nothing left to sign off from.
    if (DisplayServer::IsRunning())
        DisplayServer::Get().RemoveWindow(fServerId);
    fCanvas.reset();
}

void BWindow::Quit()
{
    // Taken off the screen first, because BLooper::Quit() ends the looper and deletes this object;
    // no member may be used after it.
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

// Takes the smallest of the screen's size, the zoom limit and the size limit on each axis. With a
// screen 1023 wide, a zoom limit of 800 and a maximum of 2000, the width is 800. The hook with
// arguments then does the move and resize, so a subclass can change the outcome there.
void BWindow::Zoom()
{
    BRect screen = DisplayServer::Get().ScreenFrameFor(fFrame);
    float width = std::min({screen.Width(), fWidthLimits.ZoomMax(), fWidthLimits.Max()});
    float height = std::min({screen.Height(), fHeightLimits.ZoomMax(), fHeightLimits.Max()});
    Zoom(screen.LeftTop(), width, height);
}

// #pragma mark - Views

void BWindow::AddChild(BView* child, BView* before)
{
    ScopedLock locker(this);
    fCanvas->Root()->AddChild(child, before);
}

bool BWindow::RemoveChild(BView* child)
{
    ScopedLock locker(this);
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

// The root itself isn't searched, as it belongs to the canvas and not to the window's user.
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
    // A point that hits no child lands on the root, which is reported as no view.
    return found == fCanvas->Root() ? nullptr : found;
}

void BWindow::SetFocus(BView* view)
{
    fFocus = view;
}

// Drops the pointers the window holds to a view that is leaving, so that neither focus nor pointer
// routing refers to it after it is deleted.
void BWindow::ViewDetached(BView* view)
{
    if (fFocus == view)
        fFocus = nullptr;
    fPointers->ViewDetached(view);
}

BView* BWindow::LastMouseMovedView() const
{
    return fPointers->LastMouseMovedView();
}

// #pragma mark - Showing

void BWindow::Show()
{
    ScopedLock locker(this);
    // Calls to Show() and Hide() are counted. After two calls to Hide() on a shown window the
    // level is 2; the first Show() brings it to 1 and changes nothing, the second reaches 0 and
    // shows the window.
    if (--fShowLevel != 0)
        return;
    // The first Show() also starts the window's thread.
    if (!IsRunning())
        Run();
    DisplayServer::Get().SetWindowShown(fServerId, true);
    // ScheduleUpdate() posts nothing while the window isn't running, so what was marked before
    // that is picked up here.
    if (fCanvas->NeedsUpdate() && !fUpdatePosted) {
        fUpdatePosted = true;
        PostMessage(kMsgUpdate);
    }
}

void BWindow::Hide()
{
    ScopedLock locker(this);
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
    ScopedLock locker(this);
    // Frames stay on whole pixels. MoveBy() goes through here too, so a step of 0.4 from 10 rounds
    // back to 10, and repeating it never adds up to a move.
    BPoint rounded(Rounded(where.x), Rounded(where.y));
    if (rounded == fFrame.LeftTop())
        return;
    fFrame.OffsetTo(rounded);
    DisplayServer::Get().SetWindowFrame(fServerId, fFrame);
    // The move is announced as a message to the window itself, so FrameMoved() isn't called from
    // inside this method.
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
    ScopedLock locker(this);
    // Limits are applied before the comparison, so a request beyond them on a window already at
    // its limit does nothing and sends no message.
    width = Rounded(fWidthLimits.Clamped(width));
    height = Rounded(fHeightLimits.Clamped(height));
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

// Brings everything inside the window to a new size without telling the server or posting a
// message; ResizeTo() does both after it. The buffer is replaced before the root is resized, as
// the views' hooks run during that and may draw into the canvas's target.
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
    // A frame's width is the distance between its first and last pixel, so a width of 99 needs 100
    // pixels. The canvas must get the new target each time, since Resize() may replace the old
    // one.
    fCanvas->SetTarget(
        fBackBuffer->Resize(fFrame.IntegerWidth() + 1, fFrame.IntegerHeight() + 1, fScale));
}

void BWindow::ApplyScale(int32 scale)
{
    scale = std::clamp<int32>(scale, 1, 3);
    if (scale == fScale)
        return;
    // Has to be set before ResizeBackBuffer(), which reads it. The frame keeps its size, as only
    // the pixels behind it change, and so all of it must be drawn again.
    fScale = scale;
    ResizeBackBuffer();
    fCanvas->Invalidate(BRegion(Bounds()));
}

void BWindow::SetSizeLimits(float minWidth, float maxWidth, float minHeight, float maxHeight)
{
    ScopedLock locker(this);
    fWidthLimits.SetLimits(minWidth, maxWidth);
    fHeightLimits.SetLimits(minHeight, maxHeight);
    DisplayServer::Get().SetWindowLimits(fServerId, fWidthLimits.Min(), fWidthLimits.Max(),
        fHeightLimits.Min(), fHeightLimits.Max());
    // Asks for the current size again, so that a window outside the new limits is brought within
    // them; one that fits is left alone.
    ResizeTo(fFrame.Width(), fFrame.Height());
}

void BWindow::GetSizeLimits(float* minWidth, float* maxWidth, float* minHeight,
    float* maxHeight) const
{
    if (minWidth != nullptr)
        *minWidth = fWidthLimits.Min();
    if (maxWidth != nullptr)
        *maxWidth = fWidthLimits.Max();
    if (minHeight != nullptr)
        *minHeight = fHeightLimits.Min();
    if (maxHeight != nullptr)
        *maxHeight = fHeightLimits.Max();
}

void BWindow::SetZoomLimits(float maxWidth, float maxHeight)
{
    fWidthLimits.SetZoomMax(maxWidth);
    fHeightLimits.SetZoomMax(maxHeight);
}

// Only the size steps are kept. The parameters for the position have no names because they aren't
// used, and GetWindowAlignment() gives 0 for them. The current size isn't adjusted here.
status_t BWindow::SetWindowAlignment(window_alignment mode, int32, int32, int32 width,
    int32 widthOffset, int32, int32, int32 height, int32 heightOffset)
{
    if (mode != B_PIXEL_ALIGNMENT && mode != B_BYTE_ALIGNMENT)
        return B_BAD_VALUE;
    if (width < 0 || height < 0)
        return B_BAD_VALUE;
    fWidthLimits.SetSteps(width, widthOffset);
    fHeightLimits.SetSteps(height, heightOffset);
    DisplayServer::Get().SetWindowSizeSteps(fServerId, width, widthOffset, height, heightOffset);
    return B_OK;
}

// Each pointer may be null if the caller doesn't want that value.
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
        *width = fWidthLimits.Step();
    if (widthOffset != nullptr)
        *widthOffset = fWidthLimits.StepOffset();
    if (v != nullptr)
        *v = 0;
    if (vOffset != nullptr)
        *vOffset = 0;
    if (height != nullptr)
        *height = fHeightLimits.Step();
    if (heightOffset != nullptr)
        *heightOffset = fHeightLimits.StepOffset();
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
    ScopedLock locker(this);
    fTitle = title != nullptr ? title : "";
    SetName(fTitle.c_str());
    // Before the first Show() there is no thread to rename; the looper's name is set either way.
    if (IsRunning())
        rename_thread(Thread(), fTitle.c_str());
    DisplayServer::Get().SetWindowTitle(fServerId, fTitle);
}

status_t BWindow::SetLook(window_look look)
{
    fLook = look;
    // The server takes look, feel and flags together, so each of the three setters sends the other
    // two as they stand.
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
    window_look look;
    window_feel feel;
    // Checked before anything is set, so an unknown type leaves the window as it was.
    if (!WindowKind::LookAndFeel(type, &look, &feel))
        return B_BAD_VALUE;
    SetLook(look);
    return SetFeel(feel);
}

window_type BWindow::Type() const
{
    return WindowKind::TypeOf(fLook, fFeel);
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
    // The server is asked again instead of trusting the argument, as it decides what the window
    // ends up with. The message goes out only if that really changed.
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
    // One posted message is enough for any number of invalidations, until MessagesDispatched()
    // clears the flag.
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
    // Cleared before the early return below. If it stayed set while updates are disabled,
    // ScheduleUpdate() would never post again.
    fUpdatePosted = false;
    if (fUpdatesDisabled > 0)
        return;
    fCanvas->Update();
    FlushDrawing();
}

void BWindow::FlushDrawing()
{
    // Tested before the drawn region is taken from the canvas, so what was drawn in the meantime
    // is still there to be copied once updates are enabled.
    if (fUpdatesDisabled > 0)
        return;
    BRegion drawn = fCanvas->TakeDrawn();
    if (drawn.IsEmpty())
        return;
    // Only the drawn part is copied, and before the server is told, so that it finds the new
    // pixels in the surface.
    fBackBuffer->CopyTo(*fSurface, drawn);
    DisplayServer::Get().SurfaceChanged(fServerId);
}

void BWindow::DisableUpdates()
{
    fUpdatesDisabled++;
}

void BWindow::EnableUpdates()
{
    // A call without a matching DisableUpdates() is ignored, which keeps the count from going
    // below 0.
    if (fUpdatesDisabled == 0)
        return;
    // The last matching call draws at once what has piled up, but only if the caller holds the
    // lock or is the window's thread, since drawing runs the views' hooks.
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
    // Hands over what is already drawn and doesn't run the update pass, so marked areas stay
    // marked. The cast is needed because handing over changes the canvas's record of what was
    // drawn.
    const_cast<BWindow*>(this)->FlushDrawing();
}

void BWindow::Sync() const
{
    const_cast<BWindow*>(this)->FlushDrawing();
}
