// The messages a window handles itself: the pointer's (routed to views by
// its PointerRouter), keys and shortcuts, drops and the wheel, and the
// server's news of activation, moves and resizes. The rest of the class is
// in Window.cpp.

#include "Window.h"

#include <cstring>

#include "AppDefs.h"
#include "Canvas.h"
#include "MenuBar.h"
#include "PointerRouter.h"
#include "ShortcutTable.h"
#include "View.h"

// #pragma mark - Shortcuts

void BWindow::AddShortcut(uint32 key, uint32 modifiers, BMessage* message, BHandler* target)
{
    std::unique_ptr<BMessage> owned(message);
    if (owned != nullptr)
        fShortcuts->Add(key, modifiers, std::move(owned), BMessenger(target != nullptr ? target : this));
}

void BWindow::RemoveShortcut(uint32 key, uint32 modifiers)
{
    fShortcuts->Remove(key, modifiers);
}

bool BWindow::HasShortcut(uint32 key, uint32 modifiers) const
{
    return fShortcuts->Has(key, modifiers);
}

// True means the key is used up and HandleKey() goes no further. Without the Command modifier
// neither the menu bar nor the window's own table is asked.
bool BWindow::HandleShortcut(BMessage* message)
{
    if ((message->GetInt32("modifiers", 0) & B_COMMAND_KEY) == 0)
        return false;
    if (fKeyMenuBar != nullptr && fKeyMenuBar->InvokeShortcut(message))
        return true;
    return fShortcuts->Invoke(*message);
}

// #pragma mark - Dispatching

void BWindow::DispatchMessage(BMessage* message, BHandler* handler)
{
    if (message == nullptr || handler != this) {
        BLooper::DispatchMessage(message, handler);
        return;
    }
    // A dropped message may carry whatever code its sender chose, so this comes before the switch;
    // otherwise one with a code listed below would be taken for input or server news.
    if (message->WasDropped()) {
        HandleDrop(message);
        return;
    }
    switch (message->what) {
        case B_MOUSE_DOWN:
            fPointers->MouseDown(message);
            break;
        case B_MOUSE_MOVED:
            fPointers->MouseMoved(message);
            break;
        case B_MOUSE_UP:
            fPointers->MouseUp(message);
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
            // WindowStack::Minimized() marks its message this way after storing the state, so the
            // flag follows before the hook runs. An unmarked message only calls the hook.
            if (message->GetBool("be:from_server", false))
                fMinimized = minimize;
            Minimize(minimize);
            break;
        }
        case kMsgUpdate:
            fUpdatePosted = false;
            break;
        case kMsgWindowScaleChanged:
            ApplyScale(message->GetInt32("scale", fScale));
            break;
        default:
            BLooper::DispatchMessage(message, handler);
            break;
    }
}

void BWindow::MessageReceived(BMessage* message)
{
    switch (message->what) {
        // Keys end here when no view has the focus, as HandleKey() then calls this directly; they
        // are not passed on to BLooper.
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

void BWindow::HandleDrop(BMessage* message)
{
    // The drop point is in screen coordinates, while FindView() takes window ones: with the frame
    // at (100, 50), a drop at (130, 90) is looked up at (30, 40).
    BPoint where = ConvertFromScreen(message->DropPoint());
    fPointers->Carrying(where, 0, [&] {
        BView* view = FindView(where);
        // The call must name the base class: with no view hit the handler is the window, and this
        // class's DispatchMessage() would see a dropped message and come back here without end.
        BLooper::DispatchMessage(message, view != nullptr ? static_cast<BHandler*>(view) : this);
    });
}

void BWindow::HandleWheel(BMessage* message)
{
    // Already in window coordinates, unlike a drop point. The view found there gets the wheel,
    // whichever view has the focus.
    BPoint where = message->GetPoint("where", BPoint());
    uint32 buttons = static_cast<uint32>(message->GetInt32("buttons", 0));
    fPointers->Carrying(where, buttons, [&] {
        BView* view = FindView(where);
        BLooper::DispatchMessage(message, view != nullptr ? static_cast<BHandler*>(view) : this);
    });
}

void BWindow::HandleKey(BMessage* message)
{
    if (fKeyboardGrab != nullptr) {
        BLooper::DispatchMessage(message, fKeyboardGrab);
        return;
    }
    // Just the key down is matched; the key up of a shortcut still goes on to the focus view.
    if (message->what == B_KEY_DOWN && HandleShortcut(message))
        return;
    BView* focus = fFocus;
    if (focus == nullptr || fPointers->FocusSuspended()) {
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

// Walks the tree depth first, a parent before its children. The view passed in is not told itself,
// so the root is left out.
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
    // A move by the program has already set fFrame, and its message may be outdated on arrival:
    // after two moves in a row, taking over the first position would put the frame back.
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
        float snappedWidth = fWidthLimits.Snapped(width);
        float snappedHeight = fHeightLimits.Snapped(height);
        if (snappedWidth != width || snappedHeight != height) {
            // The server already holds the user's size, so it is applied first. Say the width is
            // 125 and the user drags to 127, which snaps back to 125: without this line ResizeTo()
            // would find no change and the server would stay at 127.
            ApplyResize(width, height);
            ResizeTo(snappedWidth, snappedHeight);
            // FrameResized() comes with the message that follows the ResizeTo() above, so the hook
            // does not see the size in between.
            return;
        }
        ApplyResize(width, height);
    }
    FrameResized(width, height);
}
