/*
 * Delivers each pointer message to the view under the pointer and to the views whose masks ask for
 * more. View hooks may change masks or remove views meanwhile, so the loops walk local lists and
 * check IsAttached before calling a listed view. InterestChanged rebuilds fTargets from the view
 * tree and has to follow a change of masks for it to take effect. MouseUp ends the mouse masks
 * once no button is held, which leads back to that rebuild.
 */
#include "PointerRouter.h"

#include <algorithm>

#include "DisplayServer.h"
#include "View.h"
#include "Window.h"

PointerRouter::PointerRouter(BWindow& window, BView* root) : fWindow(window), fRoot(root) {}

// handle runs before this returns, so the callers' lambdas can capture their locals by reference.
void PointerRouter::Carrying(BPoint where, uint32 buttons, const std::function<void()>& handle)
{
    fCarrying = true;
    fCarried.where = where;
    fCarried.buttons = buttons;
    handle();
    // A nested loop in the handler may have carried a pointer of its own;
    // after it none is carried any more.
    fCarrying = false;
}

bool PointerRouter::IsAttached(const BView* view) const
{
    return view != nullptr && fRoot->IsInSubtree(view);
}

BView* PointerRouter::HitView(BMessage* message, BPoint where) const
{
    // "be:under": the pointer is over this window, not only grabbed by it.
    return message->GetBool("be:under", true) ? fWindow.FindView(where) : nullptr;
}

void PointerRouter::MouseDown(BMessage* message)
{
    BPoint where = message->GetPoint("where", BPoint());
    uint32 buttons = static_cast<uint32>(message->GetInt32("buttons", 0));
    Carrying(where, buttons, [&] {
        BView* hit = HitView(message, where);
        // Collected before any hook runs: a view that asks for presses while handling this one
        // doesn't get it as well. The hit view is left out because it is called directly.
        std::vector<BView*> persistent;
        for (BView* view : fTargets)
            if (view->fPointerInterest.WantsAllPresses() && view != hit)
                persistent.push_back(view);
        if (hit != nullptr)
            hit->MouseDown(where - hit->OffsetInCanvas());
        for (BView* view : persistent)
            if (IsAttached(view))
                view->MouseDown(where - view->OffsetInCanvas());
    });
}

void PointerRouter::SendMoved(BView* view, BPoint where, uint32 transit, const BMessage* drag)
{
    // The flag is stored before the hook runs, so a nested loop in the hook starts from the new
    // state.
    view->fPointerInterest.SetInside(transit == B_ENTERED_VIEW || transit == B_INSIDE_VIEW);
    view->MouseMoved(where - view->OffsetInCanvas(), transit, drag);
}

void PointerRouter::MouseMoved(BMessage* message)
{
    BPoint where = message->GetPoint("where", BPoint());
    uint32 buttons = static_cast<uint32>(message->GetInt32("buttons", 0));
    bool under = message->GetBool("be:under", true);
    BMessage drag;
    const BMessage* dragMessage = nullptr;
    if (message->FindMessage("be:drag_message", &drag) == B_OK)
        dragMessage = &drag;
    Carrying(where, buttons, [&] {
        BView* hit = HitView(message, where);
        std::vector<BView*> notified;
        BView* last = fLastMoved;
        if (last != hit) {
            // Set before the exit hook, so a nested move compares against the new view, and
            // ViewDetached can clear it if that hook removes the view.
            fLastMoved = hit;
            if (last != nullptr) {
                SendMoved(last, where, B_EXITED_VIEW, dragMessage);
                notified.push_back(last);
            }
            // The exit hook may have removed the view that was about to be entered.
            if (hit != nullptr && IsAttached(hit)) {
                SendMoved(hit, where, B_ENTERED_VIEW, dragMessage);
                notified.push_back(hit);
            }
        } else if (hit != nullptr) {
            SendMoved(hit, where, B_INSIDE_VIEW, dragMessage);
            notified.push_back(hit);
        }
        // A copy: the views' hooks may change who wants the pointer.
        std::vector<BView*> targets = fTargets;
        for (BView* view : targets) {
            // Views told above are skipped, so none hears the same move twice.
            if (std::find(notified.begin(), notified.end(), view) != notified.end()
                || !IsAttached(view))
                continue;
            // Judged by the view's own area, not by the hit, so a target can be inside while a
            // child of it is the hit view. With the pointer only grabbed, nothing counts as
            // inside.
            bool inside = under && view->Area().Contains(where);
            bool wasInside = view->fPointerInterest.Inside();
            uint32 transit;
            // When the pointer leaves a target, the first move outside gives B_EXITED_VIEW;
            // SendMoved then clears the flag, and the next one gives B_OUTSIDE_VIEW.
            if (inside)
                transit = wasInside ? B_INSIDE_VIEW : B_ENTERED_VIEW;
            else
                transit = wasInside ? B_EXITED_VIEW : B_OUTSIDE_VIEW;
            SendMoved(view, where, transit, dragMessage);
        }
    });
}

void PointerRouter::MouseUp(BMessage* message)
{
    BPoint where = message->GetPoint("where", BPoint());
    uint32 buttons = static_cast<uint32>(message->GetInt32("buttons", 0));
    Carrying(where, buttons, [&] {
        std::vector<BView*> targets = fTargets;
        // Decided before any hook runs. A capture keeps the release from a hit view that isn't a
        // target, but the other targets still get it.
        bool captured = std::any_of(targets.begin(), targets.end(),
            [](const BView* view) { return view->fPointerInterest.CapturesRelease(); });
        BView* hit = HitView(message, where);
        if (!captured && hit != nullptr
            && std::find(targets.begin(), targets.end(), hit) == targets.end())
            targets.insert(targets.begin(), hit);
        for (BView* view : targets)
            if (IsAttached(view))
                view->MouseUp(where - view->OffsetInCanvas());
        // Comes after the hooks, so views still have their masks while they handle the release.
        // With a second button still down, buttons isn't 0 and the masks stay.
        if (buttons == 0)
            EndMouseMasks();
    });
}

// All buttons are up: every mouse event mask ends.
void PointerRouter::EndMouseMasks()
{
    bool changed = false;
    // Walks the whole tree instead of fTargets, because a view that only suspends the focus isn't
    // a target but has a mask to end.
    std::vector<BView*> pending{fRoot};
    while (!pending.empty()) {
        BView* view = pending.back();
        pending.pop_back();
        if (view->fPointerInterest.EndMouseMask())
            changed = true;
        for (int32 i = 0; i < view->CountChildren(); i++)
            pending.push_back(view->ChildAt(i));
    }
    // One rebuild after the walk covers all the masks that ended.
    if (changed)
        InterestChanged();
}

void PointerRouter::ViewDetached(BView* view)
{
    // MouseMoved calls the last view without an attachment check, so a leaving view must be
    // forgotten here.
    if (fLastMoved == view)
        fLastMoved = nullptr;
    auto found = std::find(fTargets.begin(), fTargets.end(), view);
    bool changed = found != fTargets.end();
    if (changed)
        fTargets.erase(found);
    if (view->fPointerInterest.EndFocusSuspension())
        changed = true;
    // The view is still in the tree while it leaves it: it must not come
    // back as a pointer target, or a later pointer event reaches it after
    // its owner deleted it.
    if (changed)
        InterestChanged(view);
}

void PointerRouter::InterestChanged(const BView* leaving)
{
    std::vector<BView*> views;
    bool suspended = false;
    std::vector<BView*> pending{fRoot};
    while (!pending.empty()) {
        BView* view = pending.back();
        pending.pop_back();
        // Skipping the view before its children are pushed leaves out everything below it too.
        if (view == leaving)
            continue;
        if (view->fPointerInterest.WantsAllPointer())
            views.push_back(view);
        // A mouse event mask may hold the keys back without asking for the
        // pointer (SetMouseEventMask(0, B_SUSPEND_VIEW_FOCUS)).
        if (view->fPointerInterest.SuspendsFocus())
            suspended = true;
        // Pushed last to first so that they are popped first to last: targets are listed parent
        // first, then the children in order.
        for (int32 i = view->CountChildren() - 1; i >= 0; i--)
            pending.push_back(view->ChildAt(i));
    }
    fTargets = std::move(views);
    fFocusSuspended = suspended;
    bool wants = !fTargets.empty();
    // The server is told only when the list turns from empty to filled or back. If one of two
    // targets drops out, nothing is sent.
    if (wants != fWantsAllPointer) {
        fWantsAllPointer = wants;
        DisplayServer::Get().SetWantsAllPointerEvents(fWindow.ServerWindowId(), wants);
    }
}
