// The view's life in the tree (construction, children, attaching to a
// window or a bitmap) and its input. Geometry and the update pass are in
// ViewGeometry.cpp, drawing in ViewDrawing.cpp.

#include "View.h"

#include <algorithm>
#include <cstring>

#include "Bitmap.h"
#include "Canvas.h"
#include "DisplayServer.h"
#include "DragImageBuilder.h"
#include "PointerRouter.h"
#include "ViewBackground.h"
#include "Window.h"

// #pragma mark - Construction

BView::BView(BRect frame, const char* name, uint32 resizingMode, uint32 flags)
    : BHandler(name),
      fFrame(frame),
      fResizingMode(resizingMode),
      fFlags(flags)
{
    // The plain font is copied, so it has to exist before the first view is made.
    fState.font = *be_plain_font;
}

BView::~BView()
{
    if (fParent != nullptr) {
        // Deleted while still in the tree: take ourselves out without the
        // parent deleting us a second time. (The hooks of a subclass cannot
        // run any more; RemoveChild() first calls them.)
        auto& siblings = fParent->fChildren;
        auto found = std::find_if(siblings.begin(), siblings.end(),
            [this](const std::unique_ptr<BView>& child) { return child.get() == this; });
        if (found != siblings.end()) {
            // Gives up the pointer, so that erasing the entry does not run this destructor again.
            found->release();
            siblings.erase(found);
        }
        fParent->MarkGeometryChanged();
        fParent = nullptr;
    }
    // Each child leaves the list and loses its parent before it is deleted, so its own destructor
    // does not search the list for itself. Children go last to first.
    while (!fChildren.empty()) {
        std::unique_ptr<BView> child = std::move(fChildren.back());
        fChildren.pop_back();
        child->fParent = nullptr;
    }
    // The children are gone by now, each having left the canvas in its own destructor, so this
    // takes out only the view itself.
    if (fCanvas != nullptr && !fIsRoot)
        Unattach();
}

// #pragma mark - Hooks

void BView::AttachedToWindow() {}
void BView::AllAttached() {}
void BView::DetachedFromWindow() {}
void BView::AllDetached() {}
void BView::Draw(BRect) {}
void BView::DrawAfterChildren(BRect) {}
void BView::MouseDown(BPoint) {}
void BView::MouseUp(BPoint) {}
void BView::MouseMoved(BPoint, uint32, const BMessage*) {}
void BView::FrameMoved(BPoint) {}
void BView::FrameResized(float, float) {}
void BView::WindowActivated(bool) {}

void BView::KeyDown(const char*, int32)
{
    // A key the view makes no use of goes to the window as the whole message being handled.
    // Outside a window or a message it is dropped.
    if (BWindow* window = Window())
        if (BMessage* message = window->CurrentMessage())
            window->MessageReceived(message);
}

void BView::KeyUp(const char*, int32)
{
    if (BWindow* window = Window())
        if (BMessage* message = window->CurrentMessage())
            window->MessageReceived(message);
}

void BView::MakeFocus(bool focus)
{
    BWindow* window = Window();
    if (window == nullptr)
        return;
    // Giving up the focus counts only for the view that has it, so MakeFocus(false) cannot take it
    // from another view.
    if (focus)
        window->SetFocus(this);
    else if (window->CurrentFocus() == this)
        window->SetFocus(nullptr);
}

void BView::MessageReceived(BMessage* message)
{
    BHandler::MessageReceived(message);
}

// #pragma mark - The tree

void BView::AddChild(BView* child, BView* before)
{
    // A refused child stays the caller's; nothing reports the refusal. A view that has a parent
    // must be removed from it first.
    if (child == nullptr || child == this || child->fParent != nullptr || child->fIsRoot)
        return;
    auto position = fChildren.end();
    if (before != nullptr) {
        // When `before` is not a child of this view the search ends at the list's end, and the
        // child is appended.
        position = std::find_if(fChildren.begin(), fChildren.end(),
            [before](const std::unique_ptr<BView>& c) { return c.get() == before; });
    }
    // From here on the tree owns the child and deletes it with its parent.
    fChildren.insert(position, std::unique_ptr<BView>(child));
    child->fParent = this;
    // Messages pass from a view to its parent, but the hidden root is left out: views directly
    // below it pass theirs to the window.
    BHandler* next = this;
    if (fIsRoot)
        next = fCanvas != nullptr ? fCanvas->Window() : nullptr;
    child->SetNextHandler(next);
    // The whole subtree is attached before the first AllAttached() of this pass, so that hook
    // finds its views in place. In a tree that is not attached, all this waits until the tree is.
    if (fCanvas != nullptr) {
        fCanvas->GeometryChanged();
        child->Attach(fCanvas);
        child->CallAllAttached();
        child->Invalidate();
    }
}

bool BView::RemoveChild(BView* child)
{
    auto found = std::find_if(fChildren.begin(), fChildren.end(),
        [child](const std::unique_ptr<BView>& c) { return c.get() == child; });
    if (child == nullptr || found == fChildren.end())
        return false;
    if (child->fCanvas != nullptr) {
        // The area is marked and the hooks are called while the child still has its canvas, so
        // they can reach the window. Unattach() clears it after that.
        child->InvalidateArea();
        child->CallDetachedHooks();
        child->Unattach();
        if (fCanvas != nullptr)
            fCanvas->GeometryChanged();
    }
    // Ownership goes back to the caller; erasing the entry without this would delete the child.
    found->release();
    fChildren.erase(found);
    child->fParent = nullptr;
    child->SetNextHandler(nullptr);
    return true;
}

bool BView::RemoveSelf()
{
    // Goes by the real parent and not Parent(), which answers null for views directly below the
    // root though they can be removed too.
    return fParent != nullptr && fParent->RemoveChild(this);
}

int32 BView::CountChildren() const
{
    return static_cast<int32>(fChildren.size());
}

BView* BView::ChildAt(int32 index) const
{
    if (index < 0 || index >= CountChildren())
        return nullptr;
    return fChildren[index].get();
}

BView* BView::NextSibling() const
{
    if (fParent == nullptr)
        return nullptr;
    const auto& siblings = fParent->fChildren;
    for (size_t i = 0; i + 1 < siblings.size(); i++)
        if (siblings[i].get() == this)
            return siblings[i + 1].get();
    return nullptr;
}

BView* BView::PreviousSibling() const
{
    if (fParent == nullptr)
        return nullptr;
    const auto& siblings = fParent->fChildren;
    for (size_t i = 1; i < siblings.size(); i++)
        if (siblings[i].get() == this)
            return siblings[i - 1].get();
    return nullptr;
}

BView* BView::Parent() const
{
    // The root is kept from callers: a view directly below it appears to have no parent.
    return fParent != nullptr && !fParent->fIsRoot ? fParent : nullptr;
}

BWindow* BView::Window() const
{
    // Can be null for an attached view too, as a canvas need not belong to a window.
    return fCanvas != nullptr ? fCanvas->Window() : nullptr;
}

BView* BView::FindView(const char* name) const
{
    if (name == nullptr)
        return nullptr;
    // The view itself is tried before its children, and the children in order, so the first of
    // several views with the same name is found. The root is never the answer, only searched
    // through.
    if (!fIsRoot && Name() != nullptr && strcmp(Name(), name) == 0)
        return const_cast<BView*>(this);
    for (const std::unique_ptr<BView>& child : fChildren)
        if (BView* found = child->FindView(name))
            return found;
    return nullptr;
}

bool BView::IsInSubtree(const BView* view) const
{
    if (view == this)
        return true;
    for (const std::unique_ptr<BView>& child : fChildren)
        if (child->IsInSubtree(view))
            return true;
    return false;
}

// #pragma mark - Attaching

void BView::Attach(Canvas* canvas)
{
    // The canvas is set before the hook is called, so AttachedToWindow() can use Window() and add
    // children, which AddChild() then attaches at once.
    fCanvas = canvas;
    fAllAttachedPending = true;
    canvas->GeometryChanged();
    if (BWindow* window = canvas->Window()) {
        window->AddHandler(this);
        // An event mask may have been set before the view had a window; the router is told of it
        // now.
        if (fPointerInterest.WantsAllPointer())
            window->Pointers().InterestChanged();
    }
    AttachedToWindow();
    // Children added by AttachedToWindow are attached already.
    for (size_t i = 0; i < fChildren.size(); i++)
        if (fChildren[i]->fCanvas == nullptr)
            fChildren[i]->Attach(canvas);
}

void BView::CallAllAttached()
{
    // Children come before their parent. A child added in AttachedToWindow() has had its call from
    // AddChild() already, and the flag keeps this pass from making a second one. It is cleared
    // before the hook, so a nested call does not repeat it either.
    for (size_t i = 0; i < fChildren.size(); i++)
        fChildren[i]->CallAllAttached();
    if (fAllAttachedPending) {
        fAllAttachedPending = false;
        AllAttached();
    }
}

void BView::CallDetachedHooks()
{
    // Runs from the parent down, and AllDetached() from the children up. Both see the view still
    // attached.
    DetachedFromWindow();
    for (size_t i = 0; i < fChildren.size(); i++)
        fChildren[i]->CallDetachedHooks();
    AllDetached();
}

void BView::Unattach()
{
    // The children are visited even if this view has no canvas of its own.
    for (std::unique_ptr<BView>& child : fChildren)
        child->Unattach();
    if (fCanvas == nullptr)
        return;
    if (BWindow* window = fCanvas->Window()) {
        window->ViewDetached(this);
        window->RemoveHandler(this);
    }
    // The canvas must not go on pointing to a view that has left it and may soon be deleted.
    if (fCanvas->painterView == this)
        fCanvas->painterView = nullptr;
    fCanvas->GeometryChanged();
    // Cleared only after the last use above; Attach() takes null to mean that a child is still to
    // be attached.
    fCanvas = nullptr;
    fPointerInterest.Detached();
}

void BView::MarkGeometryChanged()
{
    if (fCanvas != nullptr)
        fCanvas->GeometryChanged();
}

// #pragma mark - Input

void BView::GetMouse(BPoint* location, uint32* buttons, bool checkMessageQueue)
{
    BWindow* window = Window();
    BPoint where;
    uint32 held;
    // While the window handles a pointer message, the position and buttons that came with it are
    // used, so the answer fits the event even if the pointer has moved since. Otherwise the server
    // is asked for the present state.
    const PointerRouter::MessagePointer* carried =
        window != nullptr && checkMessageQueue ? window->Pointers().Carried() : nullptr;
    // The carried position counts from the canvas: (50, 40) in a view at offset (30, 10) becomes
    // (20, 30).
    if (carried != nullptr) {
        where = carried->where - OffsetInCanvas();
        held = carried->buttons;
    } else {
        DisplayServer& server = DisplayServer::Get();
        where = ConvertFromScreen(server.PointerPosition());
        held = server.PointerButtons();
    }
    if (location != nullptr)
        *location = where;
    if (buttons != nullptr)
        *buttons = held;
}

status_t BView::SetEventMask(uint32 mask, uint32 options)
{
    // Kept without a window too; Attach() then passes it on.
    fPointerInterest.SetEventMask(mask, options);
    if (BWindow* window = Window())
        window->Pointers().InterestChanged();
    return B_OK;
}

status_t BView::SetMouseEventMask(uint32 mask, uint32 options)
{
    BWindow* window = Window();
    if (window == nullptr)
        return B_ERROR;
    // This mask is taken only while a button is held. The buttons of the message being handled are
    // asked first, since a quick click may be over by now; the server is asked if they show none.
    // With none held there either, the mask is left as it was.
    const PointerRouter::MessagePointer* carried = window->Pointers().Carried();
    uint32 held = carried != nullptr ? carried->buttons : 0;
    if (held == 0)
        held = DisplayServer::Get().PointerButtons();
    if (held == 0)
        return B_ERROR;
    fPointerInterest.SetMouseEventMask(mask, options);
    window->Pointers().InterestChanged();
    return B_OK;
}

bool BView::IsFocus() const
{
    BWindow* window = Window();
    // The window alone records the focus, so two views can never both claim it.
    return window != nullptr && window->CurrentFocus() == this;
}

void BView::DragMessage(BMessage* message, BRect dragRect, BHandler* replyTo)
{
    BPoint pointer;
    // The pointer's distance from the rectangle's corner becomes the offset: a pointer at (25, 30)
    // and a corner at (20, 20) give (5, 10), which keeps the outline in place under the pointer.
    GetMouse(&pointer, nullptr);
    DragMessage(message, DragImageBuilder::Outline(dragRect).release(), B_OP_ALPHA,
        pointer - dragRect.LeftTop(), replyTo);
}

void BView::DragMessage(BMessage* message, BBitmap* image, BPoint offset, BHandler* replyTo)
{
    DragMessage(message, image, B_OP_COPY, offset, replyTo);
}

void BView::DragMessage(BMessage* message, BBitmap* image, drawing_mode mode, BPoint offset,
    BHandler* replyTo)
{
    // Takes over the image before any check, so it is deleted on the early return as well. The
    // message is not deleted here.
    std::unique_ptr<BBitmap> owned(image);
    BWindow* window = Window();
    if (message == nullptr || window == nullptr)
        return;
    DragImage drag = DragImageBuilder::FromBitmap(owned.get(), mode, offset, window->Scale());
    // Without a handler for replies they come to this view.
    BMessenger reply(replyTo != nullptr ? replyTo : this);
    DisplayServer::Get().StartDrag(window->ServerWindowId(), *message, std::move(drag), reply);
}
