#pragma once
// A window's pointer bookkeeping: which of its views asked for pointer
// events beyond those over them, which view the pointer was last over, the
// pointer a message being handled carries, and the routing of presses,
// moves and releases to views. Runs in the window's thread.

#include <functional>
#include <vector>

#include "Message.h"
#include "Rect.h"

class BView;
class BWindow;

class PointerRouter {
public:
    // root: the window's root view, which outlives the router.
    PointerRouter(BWindow& window, BView* root);
    PointerRouter(const PointerRouter&) = delete;
    PointerRouter& operator=(const PointerRouter&) = delete;

    struct MessagePointer {
        BPoint where;   // window coordinates
        uint32 buttons = 0;
    };
    // The pointer of the pointer message being handled; null between them.
    const MessagePointer* Carried() const { return fCarrying ? &fCarried : nullptr; }
    // Runs `handle` with a message's pointer carried.
    void Carrying(BPoint where, uint32 buttons, const std::function<void()>& handle);

    void MouseDown(BMessage* message);
    void MouseMoved(BMessage* message);
    void MouseUp(BMessage* message);

    BView* LastMouseMovedView() const { return fLastMoved; }
    // A view's mouse event mask holds the keys back from the focus view.
    bool FocusSuspended() const { return fFocusSuspended; }

    void ViewDetached(BView* view);
    // Rebuilds the pointer targets from the tree, leaving out a view (and
    // its children) that is being removed from it.
    void InterestChanged(const BView* leaving = nullptr);

private:
    bool IsAttached(const BView* view) const;
    BView* HitView(BMessage* message, BPoint where) const;
    void SendMoved(BView* view, BPoint where, uint32 transit, const BMessage* drag);
    void EndMouseMasks();

    BWindow& fWindow;
    BView* fRoot;
    std::vector<BView*> fTargets;   // views that want every pointer event
    BView* fLastMoved = nullptr;
    bool fWantsAllPointer = false;
    bool fFocusSuspended = false;
    bool fCarrying = false;
    MessagePointer fCarried;
};
