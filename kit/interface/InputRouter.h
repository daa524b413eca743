#pragma once
// Where the pointer and the keys go.
// - B_MOUSE_DOWN goes to the window under the pointer. A press in an inactive
//   window activates and raises it; unless the window has
//   B_WILL_ACCEPT_FIRST_CLICK that press and its release go nowhere else.
//   B_AVOID_FOCUS windows get their clicks but are never activated.
// - B_MOUSE_MOVED and B_MOUSE_UP go to the window under the pointer, to the
//   window the buttons were pressed in (until all are released), to every
//   window that asked for all pointer events (a view with B_POINTER_EVENTS),
//   and once to the window the pointer just left. "be:under" tells a window
//   whether the pointer is over it.
// - Keys go to the active window. While a B_MODAL_APP_WINDOW_FEEL window is
//   shown, the other windows get no input.
// - An open menu's pointer grab takes every move, press and release (in
//   screen coordinates) until it is released; presses then neither raise
//   nor activate windows, and the wheel is ignored.
//
// Threads and locks: every call is made with the server's model lock held.
// The events and the grab calls come from the server's thread; Pointer(),
// Buttons(), Modifiers() and Forget() from any thread holding the lock.

#include <map>

#include "Message.h"
#include "Messenger.h"

class DragSession;
class WindowStack;
struct ServerWindow;

class InputRouter {
public:
    InputRouter(WindowStack& windows, DragSession& drag);

    void PointerEvent(BPoint where, uint32 buttons);
    void PointerLeft();
    void WheelEvent(float dx, float dy);
    void KeyEvent(bool down, uint32 rawKey, uint32 modifiers, const std::string& bytes,
        bool repeat);
    void ModifiersChanged(uint32 modifiers);

    // The grab's target first hears of the pointer as it is now (a
    // B_MOUSE_MOVED), so a release that came before the grab is not lost.
    void SetPointerGrab(const BMessenger& target);
    // Ends the grab if it is still the target's; the window under the
    // pointer then hears of the pointer again.
    void ReleasePointerGrab(const BMessenger& target);

    // The window is gone.
    void Forget(int32 id);
    BPoint Pointer() const { return fPointer; }
    uint32 Buttons() const { return fButtons; }
    uint32 Modifiers() const { return fModifiers; }

private:
    // The window that gets the pointer at `where`: -1 beside a modal window.
    int32 Under(BPoint where) const;
    BMessage PointerMessage(uint32 what, const ServerWindow& window, bool under) const;
    void DeliverMoved(int32 under, int32 previousUnder);
    void DeliverDown(int32 under, uint32 pressed);
    void DeliverUp(int32 under);
    void CountClick();
    void DeliverToPointerGrab(uint32 oldButtons, bool moved);
    void SetModifiers(uint32 modifiers);

    WindowStack& fWindows;
    DragSession& fDrag;
    BPoint fPointer;
    uint32 fButtons = 0;
    uint32 fModifiers = 0;
    int32 fUnder = -1;
    int32 fPressedIn = -1;         // the window the held buttons went to
    bool fSwallowPress = false;    // the held buttons go to no window
    bigtime_t fLastClickTime = 0;
    BPoint fLastClickWhere;
    int32 fClicks = 0;
    std::map<uint32, int32> fRepeats;   // raw key -> auto-repeat count
    BMessenger fPointerGrab;            // invalid: no grab
};
