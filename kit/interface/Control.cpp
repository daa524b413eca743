/*
 * Stores a control's state behind setters that compare first, so repeating a value costs no
 * redraw, and stamps that state onto a copy of the message when the control is invoked.
 */
#include "Control.h"

#include "OS.h"
#include "Window.h"

BControl::BControl(BRect frame, const char* name, const char* label, BMessage* message,
    uint32 resizingMode, uint32 flags)
    : BView(frame, name, resizingMode, flags),
      BInvoker(message, nullptr)
{
    // A missing label and an empty one differ: Label() returns null only for the first.
    if (label != nullptr) {
        fLabel = label;
        fHasLabel = true;
    }
}

BControl::~BControl() = default;

void BControl::AttachedToWindow()
{
    if (BView* parent = Parent()) {
        SetViewColor(parent->ViewColor());
        SetLowColor(parent->ViewColor());
    }
    // A target chosen before attaching is kept.
    if (!Messenger().IsValid() && Window() != nullptr)
        SetTarget(Window());
    BView::AttachedToWindow();
}

void BControl::MessageReceived(BMessage* message)
{
    BView::MessageReceived(message);
}

void BControl::SetLabel(const char* label)
{
    bool hasLabel = label != nullptr;
    std::string text = hasLabel ? label : "";
    // The flag is compared too, since going from null to "" leaves the text equal.
    if (hasLabel == fHasLabel && text == fLabel)
        return;
    fHasLabel = hasLabel;
    fLabel = std::move(text);
    Invalidate();
}

void BControl::SetValue(int32 value)
{
    if (value == fValue)
        return;
    fValue = value;
    Invalidate();
}

void BControl::SetEnabled(bool enabled)
{
    if (enabled == fEnabled)
        return;
    fEnabled = enabled;
    Invalidate();
}

status_t BControl::Invoke(BMessage* message)
{
    const BMessage* model = message != nullptr ? message : Message();
    if (model == nullptr)
        return B_BAD_VALUE;
    // Adding to the model itself would pile up another set of fields at each invocation.
    BMessage copy(*model);
    copy.AddInt64("when", system_time());
    copy.AddPointer("source", this);
    copy.AddInt32("be:value", fValue);
    return BInvoker::Invoke(&copy);
}
