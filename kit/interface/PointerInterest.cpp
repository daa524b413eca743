/*
 * Stores a view's two pointer masks side by side and answers from them: either mask brings moves,
 * only the persistent one brings every press, and only the mouse mask captures the release.
 */
#include "PointerInterest.h"

#include "View.h"

void PointerInterest::SetEventMask(uint32 mask, uint32 options)
{
    fEventMask = mask;
    fEventOptions = options;
}

void PointerInterest::SetMouseEventMask(uint32 mask, uint32 options)
{
    fMouseMask = mask;
    fMouseOptions = options;
}

bool PointerInterest::WantsAllPointer() const
{
    return ((fEventMask | fMouseMask) & B_POINTER_EVENTS) != 0;
}

bool PointerInterest::WantsAllPresses() const
{
    return (fEventMask & B_POINTER_EVENTS) != 0;
}

bool PointerInterest::CapturesRelease() const
{
    return (fMouseMask & B_POINTER_EVENTS) != 0;
}

bool PointerInterest::SuspendsFocus() const
{
    return (fMouseOptions & B_SUSPEND_VIEW_FOCUS) != 0;
}

bool PointerInterest::EndMouseMask()
{
    // Options count even with an empty mask, since they alone can suspend the focus.
    bool had = fMouseMask != 0 || fMouseOptions != 0;
    fMouseMask = 0;
    fMouseOptions = 0;
    return had;
}

bool PointerInterest::EndFocusSuspension()
{
    bool had = SuspendsFocus();
    fMouseOptions &= ~uint32(B_SUSPEND_VIEW_FOCUS);
    return had;
}

// The persistent mask survives, so it applies again if the view is reattached.
void PointerInterest::Detached()
{
    EndMouseMask();
    fInside = false;
}
