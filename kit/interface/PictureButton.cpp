/*
 * Picks a picture from the control's value and enabled state, and changes that value as the
 * pointer is tracked. A press starts tracking and shows the new state at once, moves show or
 * withdraw it, and the release settles the value before invoking.
 */
#include "PictureButton.h"

BPictureButton::BPictureButton(BRect frame, const char* name, BPicture* off, BPicture* on,
    BMessage* message, uint32 behavior, uint32 resizingMode, uint32 flags)
    : BControl(frame, name, nullptr, message, resizingMode, flags),
      fEnabledOn(CopyOf(on)),
      fEnabledOff(CopyOf(off)),
      fBehavior(behavior)
{
}

BPictureButton::~BPictureButton() = default;

std::unique_ptr<BPicture> BPictureButton::CopyOf(const BPicture* picture)
{
    return picture != nullptr ? std::make_unique<BPicture>(*picture) : nullptr;
}

const BPicture* BPictureButton::Shown() const
{
    bool on = Value() != 0;
    // A missing disabled picture falls back to the enabled one for the same value; if that is null
    // too, Draw draws nothing.
    if (!IsEnabled()) {
        const BPicture* disabled = on ? fDisabledOn.get() : fDisabledOff.get();
        if (disabled != nullptr)
            return disabled;
    }
    return on ? fEnabledOn.get() : fEnabledOff.get();
}

void BPictureButton::Draw(BRect)
{
    if (const BPicture* picture = Shown())
        DrawPicture(picture, B_ORIGIN);
}

void BPictureButton::MouseDown(BPoint)
{
    if (!IsEnabled())
        return;
    // Two-state buttons work from this value until the release, so moving in and out cannot toggle
    // repeatedly: pressed at 1, the button shows 0 inside and 1 outside.
    fValueAtPress = Value();
    SetValue(fBehavior == B_TWO_STATE_BUTTON ? (fValueAtPress != 0 ? 0 : 1) : 1);
    SetMouseEventMask(B_POINTER_EVENTS, B_LOCK_WINDOW_FOCUS);
    SetTracking(true);
}

void BPictureButton::MouseMoved(BPoint where, uint32, const BMessage*)
{
    if (!IsTracking())
        return;
    bool inside = Bounds().Contains(where);
    if (fBehavior == B_TWO_STATE_BUTTON)
        SetValue(inside ? (fValueAtPress != 0 ? 0 : 1) : fValueAtPress);
    else
        SetValue(inside ? 1 : 0);
}

void BPictureButton::MouseUp(BPoint where)
{
    if (!IsTracking())
        return;
    SetTracking(false);
    bool inside = Bounds().Contains(where);
    if (fBehavior == B_TWO_STATE_BUTTON) {
        // Computed again from the release point, as no move need have come before it.
        SetValue(inside ? (fValueAtPress != 0 ? 0 : 1) : fValueAtPress);
    } else {
        SetValue(0);
    }
    if (inside)
        Invoke();
}

void BPictureButton::SetEnabledOn(BPicture* picture)
{
    // The old picture is destroyed here, so pointers obtained earlier from EnabledOn() become
    // invalid.
    fEnabledOn = CopyOf(picture);
    Invalidate();
}

void BPictureButton::SetEnabledOff(BPicture* picture)
{
    fEnabledOff = CopyOf(picture);
    Invalidate();
}

void BPictureButton::SetDisabledOn(BPicture* picture)
{
    fDisabledOn = CopyOf(picture);
    Invalidate();
}

void BPictureButton::SetDisabledOff(BPicture* picture)
{
    fDisabledOff = CopyOf(picture);
    Invalidate();
}
