#pragma once
// A view that is also an invoker and holds an int32 value, a label and an
// enabled state.
//
// SetValue, SetLabel and SetEnabled redraw (invalidate) when they change
// something and do nothing otherwise. Invoke sends a copy of the message
// (or of the model message) to the target with "when" (int64), "source"
// (pointer to the control) and "be:value" (int32, the value) added behind
// the fields it has. At attach the control takes its parent's view colour
// as view and low colour, and the window becomes the target when none was
// set.

#include <string>

#include "Invoker.h"
#include "View.h"

class BControl : public BView, public BInvoker {
public:
    BControl(BRect frame, const char* name, const char* label, BMessage* message,
        uint32 resizingMode, uint32 flags);
    ~BControl() override;

    void AttachedToWindow() override;
    void MessageReceived(BMessage* message) override;

    virtual void SetLabel(const char* label);
    const char* Label() const { return fHasLabel ? fLabel.c_str() : nullptr; }
    virtual void SetValue(int32 value);
    void SetValueNoUpdate(int32 value) { fValue = value; }
    int32 Value() const { return fValue; }
    virtual void SetEnabled(bool enabled);
    bool IsEnabled() const { return fEnabled; }

    status_t Invoke(BMessage* message = nullptr) override;

protected:
    bool IsTracking() const { return fTracking; }
    void SetTracking(bool tracking) { fTracking = tracking; }

private:
    std::string fLabel;
    bool fHasLabel = false;
    int32 fValue = 0;
    bool fEnabled = true;
    bool fTracking = false;
};
